/*
 * Tests loading CADUSUA users through the TUsuarioBO singleton and through TCadusuaDao. The suite
 * creates one fixture database, points TConexao at it and inserts three rows: one that fills most
 * columns, one whose name has spaces around it, and one where nearly every column is null. Each
 * test only reads. The checks cover the type each column converts to, initial values for nulls and
 * for a new entity, exact-name lookup with a trimmed result, and a null result for an unknown
 * user.
 */
#include "framework/TUsuarioBO.h"

#include "FixtureDb.h"
#include "framework/TCadusuaDao.h"
#include "framework/TConexao.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

class TUsuarioBOTest : public ::testing::Test
{
protected:
    // Runs once before every test in the suite. TConexao must point at the database before any
    // getUsuario call.
    static void SetUpTestSuite()
    {
        banco = std::make_unique<FixtureDb>();
        TConexao::usaConexao(&banco->connection());
        db::Connection &c = banco->connection();
        // Integer columns that load as flags hold 1, 2, 0, NULL and -1 here, and only 1 comes back
        // true. Other integer columns such as 9 and 6 load as numbers.
        c.execute(QStringLiteral(R"(
            INSERT INTO CADUSUA (USUARIO, SENHA, NOME, CODEMPRESA, PODEMEXERDATA, ALFA, GERENTE, PERCDESCMAX,
              PERCDESCMAXCART, PRAZOMEDIOMAX, TEMPOOCIOSO, APROVACONFERENCIAOC, ORDENAMENU, DIGITAL3, VERSION,
              HABILITAPRECODECUSTOORDPROD, CANCELAFATURAMENTOAPOSPRAZO, IDUSUARIOJAVA, PERMISSAOLISTACLIENTES,
              NIVELPERMISSAOPESQUISA, PERCMAXDESCCHECKOUT, EXCLUIRITEMDAV, FATURARDAV, GRAVARDAV,
              PESQCLIENTECPFCNPJ, ALTERAPRECOCUSTOVENDAMANUAL, ALTERATPOIMPOSTOSPREVENDA,
              BAIXANEGATIVACAOCLIENTE, CONSULTACLIENTEPORCPFCNPJ, LIBERANFDEVOLUCAOCOMDIFERENCA,
              IMPRIMERELOUTRASFILIAIS)
            VALUES ('MESTRE', '052051050049032032032032', 'José Conceição', '01', 'S', '38976', 'S', 12.5,
              7.25, 30, 5, 2, 'N', 'modelo', '2025-01-02 03:04:05', 1, 2, 77, 3, 4, 7.5, 1, 2, 0, NULL, 9, 1,
              -1, 1, 6, 0))"));
        // The stored name keeps its leading and trailing spaces, so lookup and trimming can be
        // told apart.
        c.execute(QStringLiteral("INSERT INTO CADUSUA (USUARIO, NOME) VALUES ('  ANA ', 'Ana')"));
        c.execute(QStringLiteral("INSERT INTO CADUSUA (USUARIO) VALUES ('NULOS')"));
    }
    static void TearDownTestSuite()
    {
        // The connection singleton is reset before the database is destroyed, so it never points
        // at a connection that is gone.
        TConexao::resetInstancia();
        banco.reset();
    }

    static inline std::unique_ptr<FixtureDb> banco;
};

// The date-time value expected when Version is null and in a new entity.
const QDateTime kZero(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

TEST_F(TUsuarioBOTest, LoadsEveryKindOfColumnOfTheRow)
{
    std::unique_ptr<TCadusua> u = TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("MESTRE"));
    ASSERT_TRUE(u);
    // Each row holds a property name, the value read as a QVariant and the expected value.
    // Digital1 and CodigoAleatorio are not in the insert, so they show the values given for absent
    // data.
    const struct {
        const char *propriedade;
        QVariant lido;
        QVariant esperado;
    } casos[] = {
        {"Usuario", u->Usuario, QStringLiteral("MESTRE")},
        {"Senha", u->Senha, QStringLiteral("052051050049032032032032")},
        {"Nome", u->Nome, QStringLiteral("José Conceição")},
        {"Codempresa", u->Codempresa, QStringLiteral("01")},
        {"Podemexerdata", u->Podemexerdata, QStringLiteral("S")},
        {"Alfa", u->Alfa, QStringLiteral("38976")},
        {"Gerente", u->Gerente, QStringLiteral("S")},
        {"Percdescmax", u->Percdescmax, 12.5},
        {"Percdescmaxcart", u->Percdescmaxcart, 7.25},
        {"Prazomediomax", u->Prazomediomax, 30},
        {"Tempoocioso", u->Tempoocioso, 5},
        {"Aprovaconferenciaoc", u->Aprovaconferenciaoc, 2},
        {"Ordenamenu", u->Ordenamenu, QStringLiteral("N")},
        {"Digital3", u->Digital3, QStringLiteral("modelo")},
        {"Digital1", u->Digital1, QString()},
        {"Version", u->Version, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))},
        {"HabilitaPrecodeCustoOrdProd", u->HabilitaPrecodeCustoOrdProd, 1},
        {"CancelaFaturamentoAposPrazo", u->CancelaFaturamentoAposPrazo, 2},
        {"IdUsuarioJava", u->IdUsuarioJava, 77},
        {"PermissaoListaClientes", u->PermissaoListaClientes, 3},
        {"CodigoAleatorio", u->CodigoAleatorio, 0},
        {"NivelPermissaoPesquisa", u->NivelPermissaoPesquisa, 4},
        {"PercMaxDescCheckout", u->PercMaxDescCheckout, 7.5},
        {"ExcluirItemDAV (1)", u->ExcluirItemDAV, true},
        {"FaturarDAV (2)", u->FaturarDAV, false},
        {"GravarDAV (0)", u->GravarDAV, false},
        {"PesqClienteCPFCNPJ (NULL)", u->PesqClienteCPFCNPJ, false},
        {"AlteraPrecoCustoVendaManual", u->AlteraPrecoCustoVendaManual, 9},
        {"AlteraTPOImpostosPrevenda (1)", u->AlteraTPOImpostosPrevenda, true},
        {"BaixaNegativacaoCliente (-1)", u->BaixaNegativacaoCliente, false},
        {"Consultaclienteporcpfcnpj (1)", u->Consultaclienteporcpfcnpj, true},
        {"Liberanfdevolucaocomdiferenca", u->Liberanfdevolucaocomdiferenca, 6},
        {"ImprimeRelOutrasFiliais", u->ImprimeRelOutrasFiliais, 0},
    };
    // The property name is attached to any failing comparison.
    for (const auto &c : casos)
        EXPECT_EQ(c.lido, c.esperado) << c.propriedade;
}

// Nulls give empty strings, zero numbers, kZero and false. ImprimeRelOutrasFiliais loads 0 even
// though a new entity starts at 1.
TEST_F(TUsuarioBOTest, NullColumnsGiveInitialValues)
{
    std::unique_ptr<TCadusua> u = TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("NULOS"));
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->Senha.isEmpty());
    EXPECT_TRUE(u->Ativo.isEmpty());
    EXPECT_EQ(u->Percdescmax, 0.0);
    EXPECT_EQ(u->Tempoocioso, 0);
    EXPECT_EQ(u->Version, kZero);
    EXPECT_FALSE(u->ExcluirItemDAV);
    EXPECT_EQ(u->ImprimeRelOutrasFiliais, 0); // the column is there, NULL
}

// Lookup uses the name exactly as given: the wrong case or the name without its spaces finds
// nothing. The loaded Usuario, however, is trimmed.
TEST_F(TUsuarioBOTest, NameGoesToTheDatabaseUnchangedAndComesBackTrimmed)
{
    EXPECT_FALSE(TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("mestre")));
    EXPECT_FALSE(TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("ANA")));
    std::unique_ptr<TCadusua> ana = TUsuarioBO::get()->getUsuario(QStringLiteral("  ANA "));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->Usuario, QStringLiteral("ANA"));
}

// An unknown user yields nullptr from both the business object and the DAO, with no exception.
TEST_F(TUsuarioBOTest, MissingUserIsNoFailure)
{
    EXPECT_EQ(TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("NINGUEM")), nullptr);
    EXPECT_EQ(TCadusuaDao(&banco->connection()).Carrega(QStringLiteral("NINGUEM")), nullptr);
}

// A default-built entity has an empty name, kZero, ImprimeRelOutrasFiliais at 1 and GravarDAV
// false.
TEST_F(TUsuarioBOTest, NewEntityStartsAtInitialValues)
{
    const TCadusua u;
    EXPECT_TRUE(u.Usuario.isEmpty());
    EXPECT_EQ(u.Version, kZero);
    EXPECT_EQ(u.ImprimeRelOutrasFiliais, 1);
    EXPECT_FALSE(u.GravarDAV);
}
