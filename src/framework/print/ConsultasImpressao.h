#pragma once

#include <QString>
#include <memory>

namespace db
{
class ConnectionBase;
class SqlQuery;
} // namespace db

// The main window's queries of the print settings, which the print dialogs share: RelatorP (a report's
// row of RELATORP by system, report key and computer, its values bound) and RlPadrao (every row of
// RLPADRAO). They read through the native database, found by its name or given.
class ConsultasImpressao
{
public:
    // The queries on the native database of that name ("DbQuorian" in the program).
    explicit ConsultasImpressao(const QString &nomeBanco);
    // The queries on that database.
    explicit ConsultasImpressao(db::ConnectionBase *banco);
    ~ConsultasImpressao();
    ConsultasImpressao(const ConsultasImpressao &) = delete;
    ConsultasImpressao &operator=(const ConsultasImpressao &) = delete;

    db::SqlQuery &RelatorP() const { return *FRelatorP; }
    db::SqlQuery &RlPadrao() const { return *FRlPadrao; }

    // Opens both (RelatorP with empty keys: no row until a report looks its row up).
    void abre();

private:
    ConsultasImpressao();

    std::unique_ptr<db::SqlQuery> FRelatorP, FRlPadrao;
};
