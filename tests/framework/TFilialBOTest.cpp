/*
 * Checks that the branch business object loads a FILIAIS row by its code together with its city
 * from CIDADES and its state from ESTADOS. The suite fixture builds one FixtureDb for all tests
 * and points TConexao at it. It seeds one state, one city and two branches: '01' filled in and
 * linked, and '02' pointing at a state and city that have no rows. The tests only read, so they
 * share these rows. TearDownTestSuite resets the connection singleton before the database is
 * destroyed.
 */
#include "framework/TFilialBO.h"

#include "FixtureDb.h"
#include "framework/TCidadesDao.h"
#include "framework/TConexao.h"
#include "framework/TEstadosDao.h"
#include "framework/TFiliaisDao.h"

#include <gtest/gtest.h>

namespace
{

class TFilialBOTest : public ::testing::Test
{
protected:
    // Runs once before the first test, so the rows below exist for every test in the suite.
    static void SetUpTestSuite()
    {
        banco = std::make_unique<FixtureDb>();
        // getFilial is reached through the TFilialBO singleton without a connection argument, so
        // TConexao has to point at the fixture first.
        TConexao::usaConexao(&banco->connection());
        db::Connection &c = banco->connection();
        // DESCBASEICMSST is 1 and DESCABATEICMS is 2, so the state test can show that only 1 reads
        // as true.
        c.execute(QStringLiteral("INSERT INTO ESTADOS (ESTADO, ALIQICM, ALIQICMSST, BASEICMSST, MVA, "
                                 "USACONVENIOICMS5291, DESCBASEICMSST, DESCABATEICMS) "
                                 "VALUES ('SP', 18, 12.5, 100, 35.75, 1, 1, 2)"));
        // The city name here differs from FILIAIS.CIDADE ('Cidade ao lado'), which shows which
        // table the loaded name comes from.
        c.execute(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO, CODMUNICIPIO, CODSIAFI) "
                                 "VALUES ('3550308', 'São Paulo', 'SP', '3550308', '7107')"));
        // ABERTOFIM is left out, so it loads as 1899-12-30 00:00. INDEXIGIBILIDADEISS and
        // INDINCENTIVOFISCAL are stored as 9 while the loaded branch must show 0.
        c.execute(QStringLiteral(R"(
            INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, CGC, CIDADE, ESTADO, CODCIDADE, ABERTOINICIO,
              ORDEMDIARIO, CODCAPS, VERSION, IDFILIALJAVA, CADESPINSS_CEI, GERARETENCAOISS, CST_PADRAO_SN,
              CSOSN_PADRAO_SN, UTILIZAQUORIANCHECKOUT, CODVERTICAL, INDEXIGIBILIDADEISS, INDINCENTIVOFISCAL)
            VALUES ('01', 'Matriz Doçaria', '12345678000199', 'Cidade ao lado', 'SP', '3550308',
              '2025-02-01 00:00:00', 4, 5, '2025-02-03 10:11:12', 6, 'CEI', 1, '102', '101', 1, 3, 9, 9))"));
        // Branch '02' names state 'XX' and city '999', and neither has a row.
        c.execute(
            QStringLiteral("INSERT INTO FILIAIS (CODEMPRESA, ESTADO, CODCIDADE) VALUES ('02', 'XX', '999')"));
    }
    static void TearDownTestSuite()
    {
        // The singleton is cleared before the database it points at goes away.
        TConexao::resetInstancia();
        banco.reset();
    }

    // An inline static member, so the one database is shared by the static set-up, the tear-down
    // and the tests.
    static inline std::unique_ptr<FixtureDb> banco;
};

} // namespace

TEST_F(TFilialBOTest, LoadsBranchWithItsCityAndState)
{
    std::unique_ptr<TFiliais> f = TFilialBO::getInstancia()->getFilial(QStringLiteral("01"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Codempresa, QStringLiteral("01"));
    EXPECT_EQ(f->Nomeempresa, QStringLiteral("Matriz Doçaria"));
    EXPECT_EQ(f->Cgc, QStringLiteral("12345678000199"));
    EXPECT_EQ(f->Estado, QStringLiteral("SP"));
    EXPECT_EQ(f->Codcidade, QStringLiteral("3550308"));
    EXPECT_EQ(f->Abertoinicio, QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    // The column was NULL in the insert, and a missing date reads as 1899-12-30 midnight.
    EXPECT_EQ(f->Abertofim, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(f->Ordemdiario, 4);
    EXPECT_EQ(f->Codcaps, 5);
    EXPECT_EQ(f->Version, QDateTime(QDate(2025, 2, 3), QTime(10, 11, 12)));
    EXPECT_EQ(f->Idfilialjava, 6);
    EXPECT_EQ(f->CadEspInss_Cei, QStringLiteral("CEI"));
    EXPECT_EQ(f->GeraRetencaoISS, 1);
    EXPECT_EQ(f->CST_Padrao_SN, QStringLiteral("102"));
    EXPECT_EQ(f->CSOSN_Padrao_SN, QStringLiteral("101"));
    EXPECT_EQ(f->UtilizaquorianCheckout, 1);
    EXPECT_EQ(f->CodVertical, 3);
    EXPECT_EQ(f->INDEXIGIBILIDADEISS, 0); // never loaded
    EXPECT_EQ(f->INDINCENTIVOFISCAL, 0);

    ASSERT_TRUE(f->Cidade);
    EXPECT_EQ(f->Cidade->Cidade, QStringLiteral("São Paulo")); // from CIDADES, not FILIAIS.CIDADE
    EXPECT_EQ(f->Cidade->Codsiafi, QStringLiteral("7107"));
    ASSERT_TRUE(f->UF);
    EXPECT_EQ(f->UF->Estado, QStringLiteral("SP"));
    EXPECT_DOUBLE_EQ(f->UF->Aliqicm, 18);
    EXPECT_DOUBLE_EQ(f->UF->Aliqicmsst, 12.5);
    EXPECT_DOUBLE_EQ(f->UF->Mva, 35.75);
    EXPECT_EQ(f->UF->Usaconvenioicms5291, 1);
    EXPECT_TRUE(f->UF->Descbaseicmsst);
    EXPECT_FALSE(f->UF->Descabateicms); // 2 is not 1
}

TEST_F(TFilialBOTest, MissingCityAndStateLeaveThemEmpty)
{
    std::unique_ptr<TFiliais> f = TFilialBO::getInstancia()->getFilial(QStringLiteral("02"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Estado, QStringLiteral("XX"));
    // A missing reference gives a null pointer, unlike a default-constructed TFiliais, which holds
    // empty objects.
    EXPECT_FALSE(f->Cidade);
    EXPECT_FALSE(f->UF);
}

TEST_F(TFilialBOTest, UnknownCodeGivesNothing)
{
    EXPECT_EQ(TFilialBO::getInstancia()->getFilial(QStringLiteral("99")), nullptr);
    // The DAOs also return nullptr for unknown keys instead of an empty object.
    EXPECT_EQ(TCidadesDao(&banco->connection()).getCidade(QStringLiteral("0")), nullptr);
    EXPECT_EQ(TEstadosDao(&banco->connection()).getEstado(QStringLiteral("ZZ")), nullptr);
}

TEST_F(TFilialBOTest, NewBranchHasEmptyCityAndState)
{
    // A default-constructed branch owns an empty city and an empty state, so Cidade and UF are
    // never null here.
    const TFiliais f;
    ASSERT_TRUE(f.Cidade);
    EXPECT_TRUE(f.Cidade->Codcidade.isEmpty());
    ASSERT_TRUE(f.UF);
    EXPECT_EQ(f.UF->Aliqicm, 0.0);
    // The query selects by the bound parameter :CODEMPRESA rather than text spliced into the SQL.
    EXPECT_EQ(TFiliaisDao::getSQL(), QStringLiteral("Select * From Filiais Where CODEMPRESA = :CODEMPRESA"));
}
