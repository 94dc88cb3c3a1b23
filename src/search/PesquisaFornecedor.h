#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace db
{
class Connection;
class ConnectionBase;
class SqlQuery;
} // namespace db

// The chosen supplier, read by the opener after the search has closed (empty: none chosen).
extern QString PesqCodFornec;
extern QString PesqNomeFornec;

// The supplier search without its window: the statement built from the columns configured under
// "COMBOFORNECE", the search by name, trade name or registration number, and the chosen row. It reads
// through DbQuorian and writes nothing; the manager check runs on CnQuorian.
class PesquisaFornecedor : public QObject
{
    Q_OBJECT
public:
    // The kinds of search, as the window lists them.
    enum Tipo { NomeFornecedor = 0, NomeFantasia = 1, CpfCnpj = 2 };

    PesquisaFornecedor(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QObject *parent = nullptr);

    db::SqlQuery *Fornece() const { return FFornece; }
    db::SqlQuery *ConfPesquisa() const { return FConfPesquisa; }

    // Builds the base statement from the stored list of "COMBOFORNECE": CODFORNEC and the listed
    // columns that FORNECE (CIDADE from CIDADES, DESCTIPO from TIPOFOR) really has. The grid's
    // columns, in order; empty when there is no configuration row (the default statement and columns).
    QStringList MontaSqlFornecedor();
    const QString &SqlBaseFornecedor() const { return FSqlBase; }

    // Searches the active suppliers (Ativo "S" or null) by the kind's column, beginning with the text
    // or containing it, ordered by name; true when some were found.
    bool Pesquisa(int TipoPesquisa, bool Contendo, const QString &Texto);
    void Limpa();

    // The logged user may configure the columns (MESTRE, ADMIN or a manager).
    bool PodeConfigurar() const;

    // The current row; nothing when the result is closed or empty.
    struct Fornecedor {
        QString codFornec;
        QString nome; // empty when the configured columns have no NOME
    };
    std::optional<Fornecedor> Atual() const;
    // The hand-back values take the choice (both empty for none).
    static void Devolve(const std::optional<Fornecedor> &Escolhido);

private:
    db::ConnectionBase *FDbQuorian;
    db::Connection *FCnQuorian;
    db::SqlQuery *FFornece;
    db::SqlQuery *FConfPesquisa;
    QString FSqlBase;
};
