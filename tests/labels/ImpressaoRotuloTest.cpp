/*
 * Tests ImpressaoRotulo, which gathers what a label print needs from the demo database. The
 * fixture opens FILIAIS sorted by company code and hands that query, together with the connection,
 * to the ImpressaoRotulo under test. The tests cover the data set names given to templates,
 * opening a label record with its nutrients and manufacturer, and finding a product's label rows.
 * They also cover copying the chosen row, placing the branch cursor by model, reading packaging
 * variables from a settings file and locating templates whatever the case of their names. Tests
 * that change static settings (the settings file, the template folder) reset them to empty before
 * they end.
 */
#include "BaseErp.h"

#include "framework/Configuracao.h"
#include "labels/ImpressaoRotulo.h"
#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// Loads demo_data.sql, so the products these tests name (000003, 000004, 000011, 000012) and their
// label rows exist.
FixtureDb::Options opcoesDemonstracao()
{
    FixtureDb::Options opcoes;
    opcoes.scripts << QStringLiteral("demo_data.sql");
    return opcoes;
}

// The print data on the demo database, without the window; FILIAIS open as the main window keeps it.
class ImpressaoRotuloTest : public ::testing::Test, public BaseErp
{
protected:
    // The BaseErp base is built first, so cnQuorian() is ready when the filiais and impressao
    // members take it. The body then opens FILIAIS, so posicionaFilial has rows to move through.
    ImpressaoRotuloTest() : BaseErp(opcoesDemonstracao(), QStringLiteral("DbQuorianImpressao"))
    {
        filiais.setSql(QStringLiteral("select * from FILIAIS order by CODEMPRESA"));
        filiais.open();
    }

    // Joins name=value pairs in the order the variables come, so a comparison also checks that
    // order.
    static QString valores(const ImpressaoRotulo::Variaveis &v)
    {
        QStringList s;
        for (const auto &[nome, valor] : v)
            s << nome + QLatin1Char('=') + valor.toString();
        return s.join(QLatin1Char(';'));
    }

    db::SqlQuery filiais{&cnQuorian()};
    ImpressaoRotulo impressao{&cnQuorian(), &filiais};
};

TEST_F(ImpressaoRotuloTest, TheDataSetsGoUnderTheTemplatesNames)
{
    QStringList nomes;
    for (const auto &[nome, dados] : impressao.dataSets())
        nomes << nome;
    // Five data sets in this order. Built without a FILIAIS query, the object offers only four.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("FRDBRotulos"), QStringLiteral("FRDBNutrientes"),
                                  QStringLiteral("FRDBCadFabr"), QStringLiteral("FRDBProdutos"),
                                  QStringLiteral("FRDBFiliais")}));
    ImpressaoRotulo semFiliais(&cnQuorian(), nullptr);
    EXPECT_EQ(semFiliais.dataSets().size(), 4);
}

TEST_F(ImpressaoRotuloTest, OpensTheLabelRecordNutrientsSupplierAndManufacturer)
{
    // Product 000004, model 3, has a label record: one label row, nine nutrient rows and a
    // manufacturer row with the label's CODFORNEC.
    ASSERT_TRUE(impressao.abreRotulo(QStringLiteral("000004"), 3));
    EXPECT_EQ(impressao.SDSRotulos->recordCount(), 1);
    EXPECT_EQ(impressao.SDSNutrientes->recordCount(), 9);
    EXPECT_EQ(impressao.SDSCadFabr->fieldByName(QStringLiteral("CODFORNEC")).asString(),
              impressao.SDSRotulos->fieldByName(QStringLiteral("CODFORNEC")).asString());
    EXPECT_FALSE(impressao.SDSCadFabr->isEmpty());
    // Both variables come from that manufacturer row.
    EXPECT_EQ(valores(impressao.variaveisRotulo()),
              QStringLiteral("CNPJ=90731154000156;DescFabri=DORANTA ALIMENTOS LTDA"));

    // Another model of the same product: no label record, nothing of the supplier.
    EXPECT_FALSE(impressao.abreRotulo(QStringLiteral("000004"), 0));
    // A failed open also empties the manufacturer set, so nothing of the previous label is left
    // for printing.
    EXPECT_TRUE(impressao.SDSCadFabr->isEmpty());
}

TEST_F(ImpressaoRotuloTest, ACodeWithQuotesIsAValueNotSql)
{
    // The code box takes six characters, as the column.
    EXPECT_FALSE(impressao.abreRotulo(QStringLiteral("0'or'1"), 0));
    // The quoted text is bound as a value, so it matches no product instead of every row; both
    // searches report nothing found.
    EXPECT_FALSE(impressao.buscaEtiquetas(QStringLiteral("0'or'1"), 8));
}

TEST_F(ImpressaoRotuloTest, FindsTheModelsLabelRowsOrElseEveryRowOfTheProduct)
{
    // 000003 has labels of models 2 and 8.
    struct Caso {
        const char *codigo;
        int modelo;
        bool acha;
        int linhas;
    } casos[] = {{"000003", 8, true, 1}, {"000003", 9, true, 2}, {"000012", 8, false, 0}};
    for (const Caso &c : casos) {
        EXPECT_EQ(impressao.buscaEtiquetas(QString::fromLatin1(c.codigo), c.modelo), c.acha) << c.codigo;
        EXPECT_EQ(impressao.Produto->recordCount(), c.linhas) << c.codigo << " " << c.modelo;
    }
    // After the searches, the CGC field of FILIAIS carries a CNPJ edit mask.
    EXPECT_EQ(filiais.fieldByName(QStringLiteral("CGC")).editMask(),
              QStringLiteral("99.999.999/9999-99;0; "));
}

TEST_F(ImpressaoRotuloTest, TheCopyHoldsOnlyTheRowChosen)
{
    ASSERT_TRUE(impressao.buscaEtiquetas(QStringLiteral("000003"), 9));
    // Copied twice, so the second copy must replace the first: the copy always holds exactly one
    // row, with all the fields of Produto.
    for (int vez = 0; vez < 2; ++vez) {
        impressao.Produto->last();
        impressao.copiaEtiquetaEscolhida();
        ASSERT_EQ(impressao.cdsProdutosAux->recordCount(), 1);
        EXPECT_EQ(impressao.cdsProdutosAux->fieldCount(), impressao.Produto->fieldCount());
        EXPECT_EQ(impressao.cdsProdutosAux->fieldByName(QStringLiteral("MODELOROTULO")).asString(),
                  impressao.Produto->fieldByName(QStringLiteral("MODELOROTULO")).asString());
    }
    // Copying right after a search takes the row the search left current, here the one row of
    // product 000011.
    ASSERT_TRUE(impressao.buscaEtiquetas(QStringLiteral("000011"), 9));
    impressao.copiaEtiquetaEscolhida();
    ASSERT_EQ(impressao.cdsProdutosAux->recordCount(), 1);
    EXPECT_EQ(impressao.cdsProdutosAux->fieldByName(QStringLiteral("CODPROD")).asString(),
              QStringLiteral("000011"));
}

TEST_F(ImpressaoRotuloTest, OnlyCaixaAndDulvixMoveFiliaisToTheLoggedBranch)
{
    // With branch "00" logged in, models 7 to 10 leave FILIAIS on its last row. Models 5 and 6
    // (Caixa and Dulvix in the model table) move it to the row whose CODEMPRESA is "00".
    CodEmpresaLogada = QStringLiteral("00");
    for (int modelo : {7, 8, 9, 10}) {
        filiais.last();
        const QString antes = filiais.fieldByName(QStringLiteral("CODEMPRESA")).asString();
        impressao.posicionaFilial(modelo);
        EXPECT_EQ(filiais.fieldByName(QStringLiteral("CODEMPRESA")).asString(), antes) << modelo;
    }
    for (int modelo : {5, 6}) {
        filiais.last();
        impressao.posicionaFilial(modelo);
        EXPECT_EQ(filiais.fieldByName(QStringLiteral("CODEMPRESA")).asString(), QStringLiteral("00"))
            << modelo;
    }
}

TEST_F(ImpressaoRotuloTest, ThePackagingVariablesComeFromTheLabelOwnersSettings)
{
    // Writes an [Envasador] section into a temporary INI and points Configuracao at it. Only while
    // it is active are the five variables read, and they come back in the order of the section.
    // The file is then unset so later tests read the default settings.
    QTemporaryDir pasta;
    QFile ini(pasta.filePath(QStringLiteral("Zirovuzur.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Envasador]\nEnvasadorNome=DORANTA ALIMENTOS LTDA\nEnvasadorMarca=Doranta\n"
              "EnvasadorCidadeUF=SERRA AZULADA - PR\nEnvasadorCNPJ=90.731.154/0001-56\n"
              "EnvasadorFones=(99) 3000-0100\n");
    ini.close();
    Configuracao::defineArquivo(ini.fileName());
    const QString v = valores(ImpressaoRotulo::variaveisEmbalagem());
    Configuracao::defineArquivo(QString());
    EXPECT_EQ(v, QStringLiteral("EnvasadorNome=DORANTA ALIMENTOS LTDA;EnvasadorMarca=Doranta;"
                                "EnvasadorCidadeUF=SERRA AZULADA - PR;EnvasadorCNPJ=90.731.154/0001-56;"
                                "EnvasadorFones=(99) 3000-0100"));
}

TEST_F(ImpressaoRotuloTest, TemplatesAreFoundWhateverTheCaseOfTheirNames)
{
    QTemporaryDir pasta;
    // An empty file named in lower case. The upper-case lookup must return this file's real path,
    // and a name with no file returns an empty string.
    QFile f(pasta.filePath(QStringLiteral("rl_ef0303.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ImpressaoRotulo::defineDiretorioModelos(pasta.path());
    EXPECT_EQ(ImpressaoRotulo::localizaModelo(QStringLiteral("RL_EF0303.fr3")), f.fileName());
    EXPECT_TRUE(ImpressaoRotulo::localizaModelo(QStringLiteral("RL_EF0304.fr3")).isEmpty());
    ImpressaoRotulo::defineDiretorioModelos(QString());
}

} // namespace
