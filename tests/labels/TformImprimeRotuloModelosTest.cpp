// Every demo label row printed through the printing window: the shipped templates (models 0 to 4) and
// the built-in reports (models 5 to 10) fit their pages and print the product's barcode.
#include "TformImprimeRotuloFixture.h"

#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QSizeF>

namespace
{

struct Rotulo {
    QString codProd;
    int modelo;
    QString referencia;
};

// The demo label rows of the models from..to, with the product's reference.
std::vector<Rotulo> rotulosDemo(db::Connection &cn, int de, int ate)
{
    db::SqlQuery q(&cn);
    q.setSql(QStringLiteral("select c.CODPROD, c.MODELOROTULO, p.REFERENCIA from PRODCORVELIN c "
                            "join PRODUTO p on p.CODPROD = c.CODPROD "
                            "where c.MODELOROTULO between :De and :Ate order by c.MODELOROTULO, c.CODPROD"));
    q.paramByName(QStringLiteral("De")).setAsInteger(de);
    q.paramByName(QStringLiteral("Ate")).setAsInteger(ate);
    q.open();
    std::vector<Rotulo> rotulos;
    for (q.first(); !q.eof(); q.next())
        rotulos.push_back(
            {q.field(0).asString().trimmed(), q.field(1).asInteger(), q.field(2).asString().trimmed()});
    return rotulos;
}

// The page sizes the model list names (width x height, millimetres).
QSizeF tamanhoDoModelo(int modelo)
{
    static const QSizeF tamanhos[] = {{105, 170}, {105, 170}, {105, 235}, {100, 346}, {105, 235}, {96, 96},
                                      {110, 88},  {200, 102}, {96, 96},   {200, 102}, {95, 42}};
    return tamanhos[modelo];
}

QStringList nutrientesDe(db::Connection &cn, const QString &codProd)
{
    db::SqlQuery q(&cn);
    q.setSql(
        QStringLiteral("select DESCRICAO from PRODNUTRIENTES where CODPROD = :C order by ID_PRODNUTRIENTES"));
    q.paramByName(QStringLiteral("C")).setAsString(codProd);
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.field(0).asString();
    return nomes;
}

class TformImprimeRotuloModelos : public ::testing::Test
{
protected:
    ImpressaoRotuloBase base;
};

TEST_F(TformImprimeRotuloModelos, ShippedTemplatesFitTheirPagesOnEveryDemoProductAndTheirBarcodeReads)
{
    const auto rotulos = rotulosDemo(base.conexao(), 0, 4);
    ASSERT_GE(rotulos.size(), 5u);
    for (const Rotulo &r : rotulos) {
        SCOPED_TRACE(str(QStringLiteral("modelo %1, produto %2").arg(r.modelo).arg(r.codProd)));
        base.previas.clear();
        base.imprime(r.modelo, r.codProd);
        ASSERT_EQ(base.previas.size(), 1u) << str(base.mensagens.textos().join(QLatin1Char('|')));
        const report::PreparedReport &previa = base.previas.front();
        ASSERT_EQ(previa.pages.size(), 1u);
        const report::PreparedPage &pagina = previa.pages.front();
        EXPECT_EQ(pagina.size, tamanhoDoModelo(r.modelo));
        EXPECT_EQ(str(problemasDeLayout(pagina).join(QLatin1Char('\n'))), "");
        EXPECT_TRUE(previa.warnings.isEmpty()) << str(previa.warnings.join(QLatin1Char('\n')));
        EXPECT_EQ(codigosLidos(pagina), QStringList{QStringLiteral("EAN-13:") + r.referencia});
        EXPECT_EQ(textosDe(pagina, QStringLiteral("Nutriente")), nutrientesDe(base.conexao(), r.codProd));
        EXPECT_EQ(textosDe(pagina, QStringLiteral("TabelaTitulo")),
                  QStringList{QStringLiteral("INFORMAÇÃO NUTRICIONAL")});
    }
}

TEST_F(TformImprimeRotuloModelos, BuiltInReportsFitTheirPagesOnEveryDemoProductAndPrintTheReference)
{
    const auto rotulos = rotulosDemo(base.conexao(), 5, 10);
    ASSERT_GE(rotulos.size(), 6u);
    for (const Rotulo &r : rotulos) {
        SCOPED_TRACE(str(QStringLiteral("modelo %1, produto %2").arg(r.modelo).arg(r.codProd)));
        base.previas.clear();
        base.escolhePicker = [&r](const QStringList &linhas) {
            return int(linhas.indexOf(r.codProd + QLatin1Char('|') + QString::number(r.modelo)));
        };
        base.imprime(r.modelo, r.codProd);
        ASSERT_EQ(base.previas.size(), 1u) << str(base.mensagens.textos().join(QLatin1Char('|')));
        const report::PreparedReport &previa = base.previas.front();
        ASSERT_EQ(previa.pages.size(), 1u);
        const report::PreparedPage &pagina = previa.pages.front();
        EXPECT_EQ(pagina.size, tamanhoDoModelo(r.modelo));
        EXPECT_EQ(str(problemasDeLayout(pagina).join(QLatin1Char('\n'))), "");
        EXPECT_TRUE(previa.warnings.isEmpty()) << str(previa.warnings.join(QLatin1Char('\n')));

        int barras = 0;
        for (const report::PreparedItem &item : pagina.items) {
            if (const auto *b = std::get_if<report::PreparedBarcode>(&item)) {
                ++barras;
                EXPECT_EQ(b->data, r.referencia);
                EXPECT_TRUE(b->error.isEmpty()) << str(b->error);
            }
        }
        EXPECT_EQ(barras, 1);
        // zbar reads the interleaved 2 of 5 codes (it has no matrix 2 of 5 decoder); an odd digit
        // count gets a leading zero.
        if (r.modelo == 6 || r.modelo == 8 || r.modelo == 10) {
            EXPECT_EQ(codigosLidos(pagina), QStringList{QStringLiteral("I2/5:0") + r.referencia});
        }
    }
}

} // namespace
