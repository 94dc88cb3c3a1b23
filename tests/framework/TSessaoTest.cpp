/*
 * Tests TSessao, which holds the module code, the per-form access levels and the logged branch and
 * user. The first tests need no database. TSessaoBanco fills FILIAIS and CADUSUA once per suite
 * and points TConexao at that fixture before each test. conexaoQuebrada supplies a connection that
 * cannot open, used to check how load failures are reported.
 */
#include "framework/TSessao.h"

#include "ErrorText.h"
#include "FixtureDb.h"
#include "framework/TConexao.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

// Only the listed upper-case codes are kept as set; CMP reads back as COM. CRV, lower case, empty
// text and longer codes read back empty, yet CRV still gives getNumeroSistema the value 20.
TEST(TSessao, ModuleCodes)
{
    const struct {
        const char *definido;
        const char *lido;
    } casos[] = {
        {"FAT", "FAT"}, {"BAN", "BAN"}, {"ETG", "ETG"}, {"RGM", "RGM"}, {"MXT", "MXT"}, {"RNF", "RNF"},
        {"COM", "COM"}, {"CMP", "COM"}, {"CRV", ""},    {"fat", ""},    {"", ""},       {"FATX", ""},
    };
    for (const auto &c : casos) {
        TSessao s;
        s.setSistema(QString::fromLatin1(c.definido));
        EXPECT_EQ(s.getSistema(), QString::fromLatin1(c.lido)) << c.definido;
    }
    TSessao s;
    s.setSistema(QStringLiteral("CRV"));
    EXPECT_EQ(s.getNumeroSistema(), 20);
    s.setSistema(QStringLiteral("RNF"));
    EXPECT_EQ(s.getNumeroSistema(), 28);
}

// Form names match regardless of case. Setting an existing form moves it to the end with the new
// level but keeps the name it was first given: Etiqueta 2, then PRODUTO 1, then ETIQUETA 3 gives
// [PRODUTO 1, Etiqueta 3]. Before any setting and after limpaNiveisAcesso the list pointer is
// null.
TEST(TSessao, AccessLevelsKeepOneElementPerFormInOrderOfLastSetting)
{
    TSessao s;
    EXPECT_EQ(s.getNiveisAcesso(), nullptr);
    s.setNivelAcesso(QStringLiteral("2"), QStringLiteral("Etiqueta"));
    s.setNivelAcesso(QStringLiteral("1"), QStringLiteral("PRODUTO"));
    s.setNivelAcesso(QStringLiteral("3"), QStringLiteral("ETIQUETA"));
    const TColNivelAcesso *niveis = s.getNiveisAcesso();
    ASSERT_NE(niveis, nullptr);
    ASSERT_EQ(niveis->Count(), 2);
    EXPECT_EQ(niveis->Item(0).NomeForm, QStringLiteral("PRODUTO"));
    EXPECT_EQ(niveis->Item(0).Nivel, 1);
    EXPECT_EQ(niveis->Item(1).NomeForm, QStringLiteral("Etiqueta"));
    EXPECT_EQ(niveis->Item(1).Nivel, 3);

    // A form not in the list is found as a new element at level 0, which is not added.
    auto novo = niveis->BuscaNivel(QStringLiteral("Outro"));
    EXPECT_EQ(novo->Nivel, 0);
    EXPECT_EQ(novo->NomeForm, QStringLiteral("Outro"));
    EXPECT_EQ(niveis->Count(), 2);

    s.limpaNiveisAcesso();
    EXPECT_EQ(s.getNiveisAcesso(), nullptr);
    s.setNivelAcesso(QStringLiteral("1"), QStringLiteral("Etiqueta"));
    ASSERT_EQ(s.getNiveisAcesso()->Count(), 1);
}

// Only the texts 1, 2 and 3 give a level. Every other text, including 0, -1 and empty text, is
// stored as level 0 instead of failing.
TEST(TSessao, AccessLevelTextsOutsideOneToThreeGiveZero)
{
    const struct {
        const char *texto;
        int nivel;
    } casos[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"0", 0}, {"4", 0}, {"9", 0}, {"A", 0}, {"", 0}, {"-1", 0}};
    for (const auto &c : casos) {
        TSessao s;
        s.setNivelAcesso(QString::fromLatin1(c.texto), QStringLiteral("FORM"));
        EXPECT_EQ(s.getNiveisAcesso()->Item(0).Nivel, c.nivel) << c.texto;
    }
}

// A new session holds neither a branch nor a user, and each getter throws its own message instead
// of returning null.
TEST(TSessao, GettersFailWhileNothingIsHeld)
{
    TSessao s;
    EXPECT_EQ(errorOf([&] { s.getFilialLogada(); }), QStringLiteral("Filial Logada não definida."));
    EXPECT_EQ(errorOf([&] { s.getUsuarioLogado(); }), QStringLiteral("Usuário logado não definido."));
}

namespace
{

class TSessaoBanco : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        banco = std::make_unique<FixtureDb>();
        db::Connection &c = banco->connection();
        c.execute(QStringLiteral(
            "INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, ESTADO) VALUES ('01', 'Matriz', 'SP')"));
        c.execute(QStringLiteral("INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA) VALUES ('02', 'Filial')"));
        c.execute(QStringLiteral("INSERT INTO CADUSUA (USUARIO, NOME) VALUES ('OPERADOR', 'Operador')"));
    }
    static void TearDownTestSuite()
    {
        TConexao::resetInstancia();
        banco.reset();
    }
    void SetUp() override { TConexao::usaConexao(&banco->connection()); }

    static inline std::unique_ptr<FixtureDb> banco;
};

// A connection whose database cannot be opened.
std::unique_ptr<db::Connection> conexaoQuebrada()
{
    auto c = std::make_unique<db::Connection>();
    // The path does not exist, so any query on this connection fails.
    c->setParam(QStringLiteral("Database"), QStringLiteral("/nao/existe/banco.fdb"));
    c->setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    return c;
}

} // namespace

// A holder of a branch returned earlier keeps its values after the session switches branch.
// Setting an unknown branch code or user does not throw, but it clears what is held, so the getter
// fails afterwards.
TEST_F(TSessaoBanco, HoldsTheLoggedBranchAndUser)
{
    TSessao s;
    s.setFilialLogada(QStringLiteral("01"));
    const auto matriz = s.getFilialLogada();
    EXPECT_EQ(matriz->Nomeempresa, QStringLiteral("Matriz"));
    s.setFilialLogada(QStringLiteral("02"));
    EXPECT_EQ(s.getFilialLogada()->Codempresa, QStringLiteral("02"));
    EXPECT_EQ(matriz->Codempresa, QStringLiteral("01")); // a holder keeps what it was given

    s.setFilialLogada(QStringLiteral("99"));
    EXPECT_EQ(errorOf([&] { s.getFilialLogada(); }), QStringLiteral("Filial Logada não definida."));

    s.setUsuarioLogado(QStringLiteral("OPERADOR"));
    EXPECT_EQ(s.getUsuarioLogado()->Nome, QStringLiteral("Operador"));
    s.setUsuarioLogado(QStringLiteral("NINGUEM"));
    EXPECT_EQ(errorOf([&] { s.getUsuarioLogado(); }), QStringLiteral("Usuário logado não definido."));
}

// Allows a minute either way between the server clock and the local clock.
TEST_F(TSessaoBanco, ServerTimeComesFromTheDatabase)
{
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime servidor = TSessao::getInstancia()->getDataHoraServidor();
    EXPECT_TRUE(servidor.isValid());
    EXPECT_GE(servidor, antes);
    EXPECT_LE(servidor, QDateTime::currentDateTime().addSecs(60));
}

// With TConexao on the broken connection, setFilialLogada and setUsuarioLogado throw an outer
// line, an inner line naming the key, and further text, all separated by \r. The failed load also
// clears the branch set before it. The server-time call has a single-line message. The shared
// connection is restored at the end.
TEST_F(TSessaoBanco, LoadFailuresAreWrappedTwice)
{
    TSessao s;
    s.setFilialLogada(QStringLiteral("01"));
    auto quebrada = conexaoQuebrada();
    TConexao::usaConexao(quebrada.get());

    const QString filial = errorOf([&] { s.setFilialLogada(QStringLiteral("01")); });
    EXPECT_TRUE(filial.startsWith(QStringLiteral("Falha ao definir a filial logada.\r"
                                                 "Falha ao buscar dados da Filial \"01\".\r")))
        << filial.toStdString();
    EXPECT_GT(filial.count(QLatin1Char('\r')), 1);
    EXPECT_EQ(errorOf([&] { s.getFilialLogada(); }), QStringLiteral("Filial Logada não definida."));

    const QString usuario = errorOf([&] { s.setUsuarioLogado(QStringLiteral("OPERADOR")); });
    EXPECT_TRUE(usuario.startsWith(QStringLiteral("Falha ao definir usuário logado.\r"
                                                  "Falha ao buscar dados do usuário \"OPERADOR\".\r")))
        << usuario.toStdString();

    EXPECT_EQ(errorOf([&] { s.getDataHoraServidor(); }),
              QStringLiteral("Falha ao buscar data/hora do servidor."));
    TConexao::usaConexao(&banco->connection());
}
