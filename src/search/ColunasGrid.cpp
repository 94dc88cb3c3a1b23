/*
 * Sets up the columns of the search grids from the stored CONFPESQUISA list for the key in
 * TabelaPesquisa. It also adjusts titles, value formats, date widths and free-text titles.
 * PMontaColunasGrid rebuilds the columns. The other procedures walk the columns the grid shows
 * when they are called and work on each one's dataset field.
 */
#include "search/ColunasGrid.h"

#include "framework/funcoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Format.h"
#include "search/CamposPesquisa.h"
#include "search/GradeDados.h"

#include <QFontMetrics>
#include <QHash>

void PMontaColunasGrid(db::SqlQuery &ConfPesquisa, db::DataSet * /*Resultado*/, GradeDados *Grid)
{
    // Upper-cased once, so the comparison with "COMBOPRODUTO" below ignores case.
    const QString tabela = TabelaPesquisa.toString().toUpper();
    QString campos;
    try {
        // False means the database has no CONFPESQUISA table.
        if (!CamposPesquisa::AbreConfPesquisa(ConfPesquisa, tabela))
            return;
        campos = CamposPesquisa::CamposDe(ConfPesquisa);
    } catch (const std::exception &) {
        return;
    }
    const bool produto = tabela == QLatin1String("COMBOPRODUTO");

    // From here the old columns are gone; an empty list adds no column back here.
    Grid->limpaColunas();
    for (const QString &nome : CamposPesquisa::Separa(campos)) {
        ColunaGrade &coluna = Grid->adicionaColuna(nome);
        // Only the product search gets special titles and extra description columns.
        if (!produto)
            continue;
        // Empty for every field but the four that TituloEspecial knows.
        coluna.titulo = TituloEspecial(nome);
        // Each code column is followed by its description column: "CODPROD#CODGRUPO#" gives
        // CODPROD, CODGRUPO, GRUPO.
        if (nome == QLatin1String("CODGRUPO")) {
            Grid->adicionaColuna(QStringLiteral("GRUPO"));
        } else if (nome == QLatin1String("CODSUBGRUPO")) {
            Grid->adicionaColuna(QStringLiteral("SUB_GRUPO"));
        } else if (nome == QLatin1String("CODLOCAL")) {
            Grid->adicionaColuna(QStringLiteral("LOCALIZACAO"));
        } else if (nome == QLatin1String("CODFABRIC")) {
            Grid->adicionaColuna(QStringLiteral("FABRICANTE"));
        } else if (nome == QLatin1String("PRINCIPALFORNEC")) {
            Grid->adicionaColuna(QStringLiteral("FORNECEDOR"));
        } else if (nome == QLatin1String("CODCLASFIS")) {
            // The class code itself is hidden, and its description column shows in its place.
            coluna.visivel = false;
            Grid->adicionaColuna(QStringLiteral("DESCCLASFISCAL")).titulo =
                QStringLiteral("DESC. CLAS. FISCAL");
        }
    }
    Grid->atualizaColunas();
}

QString TituloEspecial(const QString &Campo)
{
    static const QHash<QString, QString> titulos = {
        {QStringLiteral("CODPROD"), QStringLiteral("PROD")},
        {QStringLiteral("ATIVO"), QStringLiteral("AT")},
        {QStringLiteral("PRODBLOQUEADO"), QStringLiteral("BL")},
        {QStringLiteral("PRINCIPALFORNEC"), QStringLiteral("CODFORNEC")}};
    // Looked up in upper case, so "codprod" also gives "PROD".
    return titulos.value(Campo.toUpper());
}

void PTitulosEspeciais(GradeDados *Grid)
{
    if (TabelaPesquisa.toString().toUpper() != QLatin1String("COMBOPRODUTO"))
        return;
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        const QString campo = Grid->colunaExibida(i).campo;
        const QString titulo = TituloEspecial(campo);
        // Only a title still equal to the field name is replaced, so a title set elsewhere stays.
        if (!titulo.isEmpty() && Grid->tituloColuna(i).compare(campo, Qt::CaseInsensitive) == 0)
            Grid->setTituloColuna(i, titulo);
    }
}

QString FormatoCamposValor(int Decimais)
{
    // Decimais 2 gives "##0.00"; 0 or a negative count gives "##0.".
    return QStringLiteral("##0.") + QString(std::max(Decimais, 0), QLatin1Char('0'));
}

void PFormataCamposValor(GradeDados *Grid, int Decimais)
{
    const QString formato = FormatoCamposValor(Decimais);
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        db::Field *campo = Grid->campoDaColuna(i);
        // Only Float fields; every other column is left as it is.
        if (!campo || campo->type() != db::FieldType::Float)
            continue;
        campo->setEditMask(formato);
        campo->setAlignment(Qt::AlignRight);
        Grid->setAlinhamentoColuna(i, Qt::AlignRight);
        // The shared text handler of value columns: the value with the field's edit mask (NULL as 0).
        Grid->setTextoDoCampo(campo->name(), [formato](const QVariant &valor) {
            // formato is captured by value, so the handler keeps it after this call returns; a
            // NULL value converts to 0.
            return rtl::formatFloat(formato, valor.toDouble());
        });
    }
}

void PAjustaLarguraDatas(GradeDados *Grid)
{
    // Measured once, in the grid's font at the time of the call.
    const int largura = QFontMetrics(Grid->font()).horizontalAdvance(QStringLiteral(" 99/99/9999 "));
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        db::Field *campo = Grid->campoDaColuna(i);
        if (campo && (campo->type() == db::FieldType::Date || campo->type() == db::FieldType::DateTime))
            Grid->setLarguraColuna(i, largura);
    }
}

void PTituloCamposLivres(GradeDados *Grid, db::DataSet &Titulos, const QString &Prefixo)
{
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        const QString nome = Grid->colunaExibida(i).campo;
        if (!nome.toUpper().contains(QLatin1String("CAMPOLIVRE")))
            continue;
        // "CAMPOLIVRE" has 10 characters, so for CAMPOLIVRE12 and Prefixo "For" the title comes
        // from CampoLivreFor12, and for CAMPOLIVRE1 from CampoLivreFor1.
        const QString titulo = QStringLiteral("CampoLivre") + Prefixo + nome.mid(10, 2);
        Grid->setTituloColuna(i, Titulos.fieldByName(titulo).asString());
    }
}
