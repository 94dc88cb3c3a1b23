#pragma once

#include "BaseErp.h"

#include "labels/TformImprimeRotulo.h"
#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db
{
class SqlQuery;
}

// The demo database (schema, label tables, demo data) with the printing window on it: the connection
// singleton uses its connection (see BaseErp), the logged branch is "00", FILIAIS is open as the main window
// keeps it, the templates come from resources/templates of the source tree, the label owner's settings come
// from a settings file of the test. Previews and the row picker never block: each preview's prepared
// report is recorded, and the picker chooses the row `escolhePicker` says (or cancels).
class ImpressaoRotuloBase : public BaseErp
{
public:
    ImpressaoRotuloBase();
    ~ImpressaoRotuloBase();

    db::SqlQuery &filiais() { return *m_filiais; }
    TformImprimeRotulo &janela() { return *m_janela; }

    // Selects the model and product code and presses "Imprimir".
    void imprime(int modelo, const QString &codigo);

    static QString pastaModelosFonte(); // resources/templates of the source tree

    // Replaces the test's label owner settings with the ones run-demo writes (scripts/demo-settings).
    void usaConfiguracaoDemo();

    std::vector<report::PreparedReport> previas;
    bool botoesDuranteAPrevia = false; // whether "Imprimir" or "Cancelar" was enabled in a preview

    // The picker: the rows it showed (CODPROD|MODELOROTULO), and how it answers.
    QStringList linhasPicker;
    int vezesPicker = 0;
    // Returns the row to choose, or -1 to cancel; default: the first row.
    std::function<int(const QStringList &linhas)> escolhePicker;

private:
    std::unique_ptr<db::SqlQuery> m_filiais;
    QTemporaryDir m_dirConfig;
    TformImprimeRotulo *m_janela = nullptr;
};

// --- checks on prepared pages ---------------------------------------------------------------------

// The texts of a page's text objects of that name, in page order.
QStringList textosDe(const report::PreparedPage &pagina, const QString &objeto);
// Every text of the page joined by "\n".
QString textoDaPagina(const report::PreparedPage &pagina);

// What does not fit: objects leaving the page and texts that need more room than their box at the
// report's fonts (one line per problem; empty when everything fits).
QStringList problemasDeLayout(const report::PreparedPage &pagina);

// Every barcode zbar reads on the page rendered at `dpi`: "type:data" ("EAN-13:...", "I2/5:...").
QStringList codigosLidos(const report::PreparedPage &pagina, double dpi = 600);

// Readable texts in test failures.
inline std::string str(const QString &t)
{
    return t.toStdString();
}
