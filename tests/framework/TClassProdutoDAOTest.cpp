/*
 * Checks TClassProdutoDAO::PesquisaProduto against the shared test database: which product each
 * typed text finds, the EncontradoPor value and Encontrado flag of each path, and the Referencia
 * and single variant it carries. It also checks how the branch rule ParaCad.CodEmpresaProd and
 * per-branch prices in ParaFat.PrecoPorFilial narrow the search. The fixture rewrites both
 * parameters and the logged branch before each case and restores "N", "N", "01" after each test.
 * Smaller tests cover TClassParaPesq::TipoChave and the zero padding of product and variant codes.
 */
#include "BaseRotulos.h"

#include "framework/TClassParaPesq.h"
#include "framework/TClassProdutoDAO.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"

#include <gtest/gtest.h>

namespace
{

class TClassProdutoDAOTest : public SuiteComBase<TClassProdutoDAOTest>
{
protected:
    // Restored after every test so the next one starts with no branch rule, no per-branch prices
    // and branch 01, whatever the last case set.
    void TearDown() override { parametros("N", "N", "01"); }

    // The tables are updated before the cached parameters are forgotten, so the next read sees the
    // new values; the logged branch goes to the global CodEmpresaLogada.
    static void parametros(const char *codEmpresaProd, const char *precoPorFilial, const char *filial)
    {
        base->executa(
            QStringLiteral("Update ParaCad Set CodEmpresaProd = '%1'").arg(QLatin1String(codEmpresaProd)));
        base->executa(
            QStringLiteral("Update ParaFat Set PrecoPorFilial = '%1'").arg(QLatin1String(precoPorFilial)));
        BaseRotulos::esqueceParametros();
        CodEmpresaLogada = QLatin1String(filial);
    }
};

} // namespace

TEST_F(TClassProdutoDAOTest, LookupChain)
{
    struct Caso {
        const char *texto;
        quint8 modo;
        const char *codEmpresaProd; // PARACAD's branch rule
        const char *filial;         // the logged branch
        const char *codProd;        // "" when nothing is found
        quint8 encontradoPor;
        bool encontrado;
        const char *referencia;
        const char *grade; // "code:description" of the variant found
    };
    const std::string longo(150, '7'); // longer than any reference: not found, as the product search may type
    // Text case does not matter: "dl-400" finds the reference "DL-400" and "p7" the code "P00007".
    // With EncontradoPor 4 the Referencia is the typed text cut to 20 characters, so 22 letters
    // give "ABCDEFGHIJKLMNOPQRST". Rule "S" with branch 02 finds "020005" but not "010005" or the
    // reference "G01"; rule "E" finds "010005" for branch 10 but not "020005" for branch 12.
    const Caso casos[] = {
        {"12", 0, "N", "01", "000012", 1, true, "7891000000012", ""},
        {"7891000000012", 0, "N", "01", "000012", 2, true, "7891000000012", ""},
        {"REFVELHA", 0, "N", "01", "000012", 2, true, "7891000000012", ""},
        {"dl-400", 0, "N", "01", "000012", 3, true, "DL-400", ""},
        {"P7", 0, "N", "01", "P00007", 1, false, "POLPA7", ""},
        {"p7", 0, "N", "01", "P00007", 1, false, "POLPA7", ""},
        {"X7", 0, "N", "01", "", 0, false, "", ""},
        {"1234567", 0, "N", "01", "", 0, false, "", ""},
        {"REFDUP", 0, "N", "01", "000021", 2, true, "REFDUP", ""},
        {"7890000000301", 0, "N", "01", "000030", 0, true, "7890000000301", "0001:Pote 500 g"},
        {"0000310102", 0, "N", "01", "000031", 0, true, "7890000000318", "0102:Morango-Grande"},
        {"7890000000400", 0, "N", "01", "000040", 4, false, "7890000000400", ""},
        {"ABCDEFGHIJKLMNOPQRSTUV", 0, "N", "01", "000040", 4, false, "ABCDEFGHIJKLMNOPQRST", ""},
        {"010005", 0, "S", "02", "", 0, false, "", ""},
        {"020005", 0, "S", "02", "020005", 1, true, "G02", ""},
        {"G01", 0, "S", "02", "", 0, false, "", ""},
        {"010005", 0, "E", "10", "010005", 1, true, "G01", ""},
        {"020005", 0, "E", "12", "", 0, false, "", ""},
        {"P7", 0, "S", "02", "P00007", 1, false, "POLPA7", ""}, // the short code knows no branch rule
        {"020005", 0, "M", "01", "020005", 1, true, "G02", ""},
        {"12", 1, "N", "01", "", 0, false, "", ""},
        {"7891000000012", 1, "N", "01", "000012", 2, true, "7891000000012", ""},
        {longo.c_str(), 0, "N", "01", "", 0, false, "", ""},
        {longo.c_str(), 1, "N", "01", "", 0, false, "", ""},
    };
    // With modo 1 the text "12" is not found by code, while a reference is still found as in modo
    // 0.
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message()
                     << c.texto << " modo " << int(c.modo) << " rule " << c.codEmpresaProd);
        parametros(c.codEmpresaProd, "N", c.filial);
        const auto p =
            TClassProdutoDAO::PesquisaProduto(&base->conexao(), QString::fromUtf8(c.texto), false, c.modo);
        // A record comes back even when nothing is found, with an empty code and EncontradoPor 0.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->CodProd(), QString::fromUtf8(c.codProd));
        EXPECT_EQ(p->EncontradoPor, c.encontradoPor);
        EXPECT_EQ(p->Encontrado, c.encontrado);
        EXPECT_EQ(p->Referencia, QString::fromUtf8(c.referencia));
        QString grade;
        if (!p->Grades.isEmpty())
            grade = p->Grades.first().CodGrade() + QLatin1Char(':') + p->Grades.first().Descricao;
        EXPECT_EQ(grade, QString::fromUtf8(c.grade));
        // A search carries at most the one variant it matched.
        EXPECT_LE(p->Grades.size(), 1);
    }
}

TEST_F(TClassProdutoDAOTest, FoundRecordCarriesTheProductColumns)
{
    const auto p = TClassProdutoDAO::PesquisaProduto(&base->conexao(), QStringLiteral("12"), false, 0);
    EXPECT_EQ(p->Descricao, QStringLiteral("Doce de leite 400 g"));
    EXPECT_EQ(p->UnidadeEnt, QStringLiteral("CX"));
    EXPECT_EQ(p->UnidadeSaida, QStringLiteral("UN"));
    EXPECT_EQ(p->TipoProd, QStringLiteral("PA"));
    EXPECT_TRUE(p->Ativo);
    EXPECT_FALSE(p->Bloqueado);

    // A variant found by its barcode takes its own active flag.
    const auto variante =
        TClassProdutoDAO::PesquisaProduto(&base->conexao(), QStringLiteral("7890000000318"), false, 0);
    EXPECT_EQ(variante->CodProd(), QStringLiteral("000031"));
    EXPECT_FALSE(variante->Ativo);
}

TEST_F(TClassProdutoDAOTest, SalesUnitBarcodeOfTheLoggedBranchWhenPricesArePerBranch)
{
    // Both the session and the global branch are 02 here. Further down only the session moves to
    // 01 and the same barcode is then not found, so the sales-unit lookup follows the session's
    // branch.
    TSessao::getInstancia()->setFilialLogada(QStringLiteral("02"));
    parametros("N", "S", "02");
    EXPECT_EQ(TClassProdutoDAO::PesquisaProduto(&base->conexao(), QStringLiteral("7890000000509"), false, 0)
                  ->CodProd(),
              QStringLiteral("000050"));
    EXPECT_EQ(TClassProdutoDAO::PesquisaProduto(&base->conexao(), QStringLiteral("7890000000400"), false, 0)
                  ->CodProd(),
              QString()); // a unit of no branch

    TSessao::getInstancia()->setFilialLogada(QStringLiteral("01"));
    EXPECT_EQ(TClassProdutoDAO::PesquisaProduto(&base->conexao(), QStringLiteral("7890000000509"), false, 0)
                  ->CodProd(),
              QString());
}

// Letters that upper-case to themselves in Windows-1252, typed and stored in either case.
TEST_F(TClassProdutoDAOTest, ReferencesWithMicroSignAndSharpS)
{
    base->executa(
        QString::fromUtf8("INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, REFFABRICANTE, ATIVO, GRADE) "
                          "VALUES ('000090', 'Vitamina', '10µg', 'straße', 'S', 0)"));
    const struct {
        const char *texto;
        quint8 encontradoPor;
    } casos[] = {{"10µg", 2}, {"10µG", 2}, {"STRAßE", 3}, {"straße", 3}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto p =
            TClassProdutoDAO::PesquisaProduto(&base->conexao(), QString::fromUtf8(c.texto), false, 0);
        EXPECT_EQ(p->CodProd(), QStringLiteral("000090"));
        EXPECT_EQ(p->EncontradoPor, c.encontradoPor);
    }
    // The checks above are EXPECTs, so this removal runs even when one fails, and later tests
    // never see product 000090.
    base->executa(QStringLiteral("DELETE FROM PRODUTO WHERE CODPROD = '000090'"));
}

TEST_F(TClassProdutoDAOTest, EmptyTextQueriesNothing)
{
    // No connection at all: any query would fail.
    const auto p = TClassProdutoDAO::PesquisaProduto(nullptr, QString(), false, 0);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->CodProd().isEmpty());
    EXPECT_EQ(p->EncontradoPor, 0);
}

TEST(TClassParaPesq, KeyKinds)
{
    const struct {
        const char *texto;
        quint8 tipo;
    } casos[] = {{"Referência Fabricante", 3},
                 {"Referência", 2},
                 {"Código Produto", 1},
                 {"Ref. antiga", 2},
                 {"Descrição", 0},
                 {"", 0},
                 {"referência", 0}};
    // Matching is on the exact label: the lower-case "referência" and the empty text both give 0,
    // while "Ref. antiga" counts as a reference.
    for (const auto &c : casos)
        EXPECT_EQ(TClassParaPesq::TipoChave(QString::fromUtf8(c.texto)), c.tipo) << c.texto;
}

TEST(TClassProdutoBase, CodesArePadded)
{
    TClassProdutoBase p;
    // Codes are trimmed and padded with zeros to six characters; a longer one keeps its last six,
    // so "1234567" becomes "234567", and blank text gives an empty code.
    p.setCodProd(QStringLiteral(" 12 "));
    EXPECT_EQ(p.CodProd(), QStringLiteral("000012"));
    p.setCodProd(QStringLiteral("1234567"));
    EXPECT_EQ(p.CodProd(), QStringLiteral("234567"));
    p.setCodProd(QStringLiteral("   "));
    EXPECT_EQ(p.CodProd(), QString());
    TClassGrade g;
    // Variant codes pad to four characters: "7" becomes "0007".
    g.setCodGrade(QStringLiteral("7"));
    EXPECT_EQ(g.CodGrade(), QStringLiteral("0007"));
}
