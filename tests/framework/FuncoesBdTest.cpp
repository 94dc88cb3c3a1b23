/*
 * Exercises the database helpers of funcoes.h against one fixture database shared by the suite. It
 * covers table, column and procedure existence checks, the manager check, ConsultaValor, the
 * printer configuration name, the shared transaction keyed by an id, and AlteraContexto.
 * SetUpTestSuite seeds three CADUSUA rows once. TearDown rolls back any transaction a test leaves
 * open, so later tests start without one.
 */
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include "FixtureDb.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class FuncoesBd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FixtureDb::Options o;
        // CHEFE is 'S', OPER and ADMIN are 'N'. UsuarioGerenteAndConsultaValor still expects ADMIN
        // to be a manager, so that result does not come from GERENTE alone.
        o.extraSql = "INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('CHEFE', 'S');\n"
                     "INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('OPER', 'N');\n"
                     "INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('ADMIN', 'N');\n";
        // Owned by the suite through this raw pointer and deleted in TearDownTestSuite.
        fx = new FixtureDb(o);
    }
    static void TearDownTestSuite()
    {
        delete fx;
        fx = nullptr;
    }
    void TearDown() override
    {
        // Without this, an expectation failing in the middle of a transaction test would leave the
        // transaction open for the next test.
        if (conn().inTransaction())
            conn().rollback();
    }
    static db::Connection &conn() { return fx->connection(); }
    // Takes a ConnectionBase so it can count through the second connection as well, which sees
    // only committed rows; the user is bound as a parameter.
    static int conta(db::ConnectionBase &c, const QString &usuario)
    {
        db::SqlQuery q(&c);
        q.setSql("select count(*) as N from CADUSUA where USUARIO = :U");
        q.paramByName("U").setAsString(usuario);
        q.open();
        return q.fieldByName("N").asInteger();
    }
    static FixtureDb *fx;
};
FixtureDb *FuncoesBd::fx = nullptr;

} // namespace

// Table, column and procedure names match whatever their case. CONFPESQUISA is absent from the
// fixture. TFuncoesBD::ExisteTabela must give the same answers as the free function.
TEST_F(FuncoesBd, ExistenceChecksOnTheSystemTables)
{
    struct Case {
        const char *tabela, *campo;
        bool tabelaExiste, campoExiste;
    } cases[] = {
        {"CADUSUA", "GERENTE", true, true},
        {"cadusua", "gerente", true, true},
        {"Paracad", "ConfigImpressoraPorFilial", true, true},
        {"CADUSUA", "NAOEXISTE", true, false},
        {"CONFPESQUISA", "TABELA", false, false}, // the program makes it when missing
        {"NAOEXISTE", "X", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExisteTabela(&conn(), c.tabela), c.tabelaExiste) << c.tabela;
        EXPECT_EQ(TFuncoesBD::ExisteTabela(&conn(), c.tabela), c.tabelaExiste) << c.tabela;
        EXPECT_EQ(ExisteCampo(&conn(), c.tabela, c.campo), c.campoExiste) << c.tabela << "." << c.campo;
    }
    EXPECT_FALSE(TFuncoesBD::ExisteTabela(&conn(), "RDB$RELATIONS")); // a system table is not a user table
    EXPECT_TRUE(ExisteProcedure("paltera_contexto", &conn()));
    EXPECT_TRUE(ExisteProcedure("PALTERA_CONTEXTO", &conn()));
    EXPECT_FALSE(ExisteProcedure("PNAOEXISTE", &conn()));
}

// The free function also accepts a db::Database, set up here only with the fixture's path, user
// and password parameters.
TEST_F(FuncoesBd, ExisteTabelaAlsoWorksOnTheNativeFace)
{
    db::Database banco;
    banco.params().setValue("SERVER NAME", fx->path());
    banco.params().setValue("USER NAME", fx->user());
    banco.params().setValue("PASSWORD", fx->password());
    EXPECT_TRUE(ExisteTabela(&banco, "FILIAIS"));
    EXPECT_FALSE(ExisteTabela(&banco, "NAOEXISTE"));
}

TEST_F(FuncoesBd, UsuarioGerenteAndConsultaValor)
{
    struct Case {
        const char *login;
        bool gerente;
    } cases[] = {
        {"CHEFE", true},    {"OPER", false},  {"NINGUEM", false},
        {"ADMIN", true},    {"MESTRE", true}, // by name, whatever the table says
        {"O'BRIEN", false},                   // a value, never SQL
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsuarioGerente(&conn(), c.login), c.gerente) << c.login;

    // ConsultaValor binds the filter's parameters and returns the value, or "" when no row
    // matches.
    EXPECT_EQ(ConsultaValor("CADUSUA", "GERENTE", &conn(), "USUARIO = :U", {{"U", "CHEFE"}}), "S");
    EXPECT_EQ(ConsultaValor("CADUSUA", "GERENTE", &conn(), "USUARIO = :U", {{"U", "NINGUEM"}}), "");
    // Table or column names carrying extra SQL, and an empty table name, throw. The CHEFE count of
    // 1 afterwards shows the DELETE never ran.
    for (auto [tabela, campo] : {std::pair{"CADUSUA; DELETE FROM CADUSUA", "GERENTE"},
                                 {"CADUSUA", "GERENTE FROM CADUSUA --"},
                                 {"", "GERENTE"}}) {
        EXPECT_THROW(ConsultaValor(tabela, campo, &conn()), rtl::Exception) << tabela << " " << campo;
    }
    EXPECT_EQ(conta(conn(), "CHEFE"), 1);
    // A database failure comes back with the database's message.
    EXPECT_THROW(ConsultaValor("NAOEXISTE", "X", &conn()), rtl::Exception);
}

TEST_F(FuncoesBd, NomeConfigImpressora)
{
    // CodEmpresaLogada is global, so it is saved and restored and the PARACAD row is deleted at
    // the end. With the flag 'S', the logged company code goes in front: "03" + "ETIQUETA" gives
    // "03ETIQUETA".
    const QString antes = CodEmpresaLogada;
    CodEmpresaLogada = "03";
    EXPECT_EQ(NomeConfigImpressora(&conn(), "ETIQUETA"), "ETIQUETA"); // no PARACAD row
    conn().execute("INSERT INTO PARACAD (CONFIGIMPRESSORAPORFILIAL) VALUES ('S')");
    EXPECT_EQ(NomeConfigImpressora(&conn(), "ETIQUETA"), "03ETIQUETA");
    conn().execute("UPDATE PARACAD SET CONFIGIMPRESSORAPORFILIAL = 'N'");
    EXPECT_EQ(NomeConfigImpressora(&conn(), "ETIQUETA"), "ETIQUETA");
    conn().execute("DELETE FROM PARACAD");
    CodEmpresaLogada = antes;
}

// TransacaoGlobal records the open transaction's id and isolation. outra is a second connection,
// used to see only what has been committed.
TEST_F(FuncoesBd, SharedTransactionWithIdOne)
{
    std::unique_ptr<db::Connection> outra = fx->newConnection();
    outra->open();

    // Commit and roll back with nothing open: nothing happens.
    ConfirmaTransacaoGlobal(&conn(), 1);
    CancelaTransacaoGlobal(&conn(), 1);
    EXPECT_FALSE(conn().inTransaction());

    // Started twice with 1: the second call leaves the open transaction alone.
    IniciaTransacaoGlobal(&conn(), 1);
    conn().execute("INSERT INTO CADUSUA (USUARIO) VALUES ('T1')");
    IniciaTransacaoGlobal(&conn(), 1);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(TransacaoGlobal.transactionId, 1u);
    EXPECT_EQ(TransacaoGlobal.isolation, db::Isolation::ReadCommitted);
    EXPECT_EQ(conta(*outra, "T1"), 0); // not committed by the second call
    CancelaTransacaoGlobal(&conn(), 1);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conta(conn(), "T1"), 0);

    IniciaTransacaoGlobal(&conn(), 1);
    conn().execute("INSERT INTO CADUSUA (USUARIO) VALUES ('T2')");
    ConfirmaTransacaoGlobal(&conn(), 1);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conta(*outra, "T2"), 1);
    conn().execute("DELETE FROM CADUSUA WHERE USUARIO = 'T2'");

    // A negative id never equals the open one's: it starts a transaction.
    IniciaTransacaoGlobal(&conn(), -1);
    EXPECT_TRUE(conn().inTransaction());
    // -1 is stored as the unsigned 4294967295. After the commit called with id 1, the recorded id
    // reads 1 even though the transaction was started with -1.
    EXPECT_EQ(TransacaoGlobal.transactionId, quint32(-1));
    ConfirmaTransacaoGlobal(&conn(), 1);
    EXPECT_EQ(TransacaoGlobal.transactionId, 1u);
}

TEST_F(FuncoesBd, AlteraContextoCallsTheProcedureOnDbQuorian)
{
    // Throws while no db::Database named "DbQuorian" exists. Once the local one below exists, the
    // call goes through, and the quotes inside the text argument raise no error.
    EXPECT_ANY_THROW(AlteraContexto("MESTRE", "01", "Zirovuzur")); // no DbQuorian yet
    db::Database banco;
    banco.setDatabaseName("DbQuorian");
    banco.params().setValue("SERVER NAME", fx->path());
    banco.params().setValue("USER NAME", fx->user());
    banco.params().setValue("PASSWORD", fx->password());
    EXPECT_NO_THROW(AlteraContexto("MESTRE", "01", "Zirovuzur Corvelin 'v.25'"));
}
