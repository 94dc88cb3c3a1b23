/*
 * Tests the built-in packaging reports that RelatoriosEmbalagem::monta builds for models 5 to 10.
 * Dados holds one in-memory label row and one branch row. prepara binds them under FRDBProdutos
 * and FRDBFiliais, gives the five Envasador variables empty values, prepares the report and
 * returns its first page. The tests then read object texts from that page, or inspect the report's
 * page, band and barcode settings.
 */
#include "TformImprimeRotuloFixture.h"

#include "labels/RelatoriosEmbalagem.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace
{

using report::MemoryDataSource;

// appendRow in Dados passes its values in this same order, so the two lists must stay aligned.
const QStringList CamposProdutos = {
    QStringLiteral("DESCRESUMIDA1"), QStringLiteral("DESCRESUMIDA2"), QStringLiteral("DESCRESUMIDA3"),
    QStringLiteral("CONTEM"),        QStringLiteral("PESOLIQUI"),     QStringLiteral("FABRICACAO"),
    QStringLiteral("VALIDADE"),      QStringLiteral("LOTE"),          QStringLiteral("DOSAGEM"),
    QStringLiteral("INGREDIENTES"),  QStringLiteral("OBS"),           QStringLiteral("REFERENCIA"),
    QStringLiteral("CGCCPF"),
};

// One label row for FRDBProdutos (the fields every built-in report reads) and the logged branch.
struct Dados {
    std::shared_ptr<MemoryDataSource> produtos = std::make_shared<MemoryDataSource>(CamposProdutos);
    std::shared_ptr<MemoryDataSource> filiais = std::make_shared<MemoryDataSource>(
        QStringList{QStringLiteral("NOMEEMPRESA"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO")});

    Dados()
    {
        // Known values for the checks below: expiry 01/03/2026, batch L0301, and REFERENCIA as the
        // barcode data.
        produtos->appendRow({QStringLiteral("DENOMINAÇÃO"), QStringLiteral("SABOR"), QString(), QString(),
                             QStringLiteral("1 kg"), QDateTime(QDate(2025, 3, 1), QTime()),
                             QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("L0301"),
                             QStringLiteral("20 g"), QStringLiteral("Açúcar."), QString(),
                             QStringLiteral("2007315000013"), QStringLiteral("90731154000156")});
        filiais->appendRow({QStringLiteral("FILIAL"), QStringLiteral("CIDADE"), QStringLiteral("UF")});
    }

    const report::PreparedPage &prepara(report::Report &r)
    {
        r.setDataSource(QStringLiteral("FRDBProdutos"), produtos);
        r.setDataSource(QStringLiteral("FRDBFiliais"), filiais);
        // Each of the five packaging variables is given a value, empty here, before prepare runs.
        for (const char *v :
             {"EnvasadorNome", "EnvasadorMarca", "EnvasadorCidadeUF", "EnvasadorCNPJ", "EnvasadorFones"})
            r.setVariable(QString::fromLatin1(v), QString());
        return r.prepare().pages.front();
    }
};

TEST(RelatoriosEmbalagem, OutrosAndDulvixCutFlavourAndDosageIntoTheirLines)
{
    const QString sabor30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY12345");
    const QString dosagem100 = QString(QStringLiteral("0123456789")).repeated(10);
    struct Caso {
        const char *relatorio;
        const char *campo;
        QString valor;
        const char *objeto;
        QString esperado;
        const char *objeto2;
        QString esperado2;
    } casos[] = {
        {"FROutros", "DESCRESUMIDA2", sabor30, "Produto", sabor30.left(25), "Produto2", sabor30.mid(25)},
        {"FROutros", "DOSAGEM", dosagem100, "Dosagem", dosagem100.left(25), "Dosagem2",
         dosagem100.mid(25, 30)},
        {"FROutros", "DOSAGEM", QStringLiteral("20 g"), "Dosagem", QStringLiteral("20 g"), "Dosagem2",
         QString()},
        {"FRDulvix", "DOSAGEM", dosagem100, "Dosagem", QStringLiteral("Dosagem: ") + dosagem100.left(15),
         "Dosagem2", dosagem100.mid(15, 25)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.relatorio) + " " + c.campo);
        Dados dados;
        dados.produtos->setValue(0, QString::fromLatin1(c.campo), c.valor);
        report::Report r;
        // Model 8 builds FROutros and model 6 builds FRDulvix, as the page table below also shows.
        RelatoriosEmbalagem::monta(QLatin1String(c.relatorio) == QLatin1String("FROutros") ? 8 : 6, r);
        const report::PreparedPage &pagina = dados.prepara(r);
        EXPECT_EQ(textosDe(pagina, QString::fromLatin1(c.objeto)), QStringList{c.esperado});
        EXPECT_EQ(textosDe(pagina, QString::fromLatin1(c.objeto2)), QStringList{c.esperado2});
    }
}

TEST(RelatoriosEmbalagem, AnEmptyExpiryDatePrintsAsAnEmptyText)
{
    // For each of models 5 to 10, a null expiry prints no date: the fixture's 01/03/2026 is
    // absent, while the batch still prints.
    for (int modelo = 5; modelo <= 10; ++modelo) {
        SCOPED_TRACE(modelo);
        Dados dados;
        dados.produtos->setValue(0, QStringLiteral("VALIDADE"), QVariant());
        report::Report r;
        RelatoriosEmbalagem::monta(modelo, r);
        const QString texto = textoDaPagina(dados.prepara(r));
        EXPECT_FALSE(texto.contains(QStringLiteral("01/03/2026")));
        EXPECT_TRUE(texto.contains(QStringLiteral("L0301")));
    }
}

TEST(RelatoriosEmbalagem, PageSizesMarginsAndBarcodes)
{
    struct Caso {
        int modelo;
        const char *nome;
        QSizeF pagina;
        double margem;
        report::BarcodeType barras;
        int rotacao;
    } casos[] = {
        {5, "FRCaixa", {96, 96}, 5, report::BarcodeType::C25Matrix, 0},
        {6, "FRDulvix", {110, 88}, 5, report::BarcodeType::C25Interleaved, 0},
        {7, "FRLeiteChocolateEmPo", {200, 102}, 2, report::BarcodeType::C25Matrix, 0},
        {8, "FROutros", {96, 96}, 5, report::BarcodeType::C25Interleaved, 0},
        {9, "FRPasta", {200, 102}, 2, report::BarcodeType::C25Matrix, 0},
        {10, "FRPo1Kg", {95, 42}, 2, report::BarcodeType::C25Interleaved, 90},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        report::Report r;
        RelatoriosEmbalagem::monta(c.modelo, r);
        EXPECT_EQ(str(r.name()), c.nome);
        EXPECT_EQ(r.page().size(), c.pagina);
        EXPECT_EQ(r.page().margins(), QMarginsF(c.margem, c.margem, c.margem, c.margem));
        // Each report has exactly one band, over FRDBProdutos, and its barcode reads REFERENCIA.
        ASSERT_EQ(r.page().bands().size(), 1u);
        const report::Band &banda = *r.page().bands().front();
        EXPECT_EQ(str(banda.dataSet()), "FRDBProdutos");
        const auto *barras =
            dynamic_cast<const report::BarcodeObject *>(banda.findObject(QStringLiteral("CodigoBarras")));
        ASSERT_NE(barras, nullptr);
        EXPECT_EQ(barras->type, c.barras);
        EXPECT_EQ(barras->rotation, c.rotacao);
        EXPECT_EQ(str(barras->data), "[FRDBProdutos.\"REFERENCIA\"]");
    }
    // Model 4 is regulatory and prints from a template file, so monta has no built-in report for
    // it and throws std::out_of_range.
    EXPECT_THROW(
        {
            report::Report r;
            RelatoriosEmbalagem::monta(4, r);
        },
        std::out_of_range);
}

} // namespace
