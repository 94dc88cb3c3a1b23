/*
 * Tests TTratamentoOffline against a fixture database whose PARAWEB table is dropped and rebuilt
 * for each case, plus an IGFMAQUINA table that holds one machine. For each variant, the answers
 * about offline use, server role and a centralized branch register are checked. The static
 * ParametroWebAtivo is checked on columns that are present, absent or malformed. The process-wide
 * flags UsaModuloITD and ModoOffline, which the code under test reads or writes, are put back
 * after every test.
 */
#include "framework/TTratamentoOffline.h"

#include "FixtureDb.h"
#include "framework/funcoes.h"

#include <gtest/gtest.h>

namespace
{

class TTratamentoOfflineTest : public FixtureDbSuite<TTratamentoOfflineTest>
{
public:
    // The fixture database is built from this script: one machine row, CAIXA01, which the machine
    // register test looks up.
    static FixtureDb::Options options()
    {
        return FixtureDb::Options::only(
            QStringLiteral("CREATE TABLE IGFMAQUINA (MAQUINA VARCHAR(50));\n"
                           "INSERT INTO IGFMAQUINA (MAQUINA) VALUES ('CAIXA01');\n"));
    }

protected:
    // Restores the process-wide flags so the next test starts from UsaModuloITD true and
    // ModoOffline false.
    void TearDown() override
    {
        UsaModuloITD = true;
        ModoOffline = false;
    }

    // A connection of its own for each variant: one that read PARAWEB keeps it from being dropped.
    static std::unique_ptr<db::Connection> conecta()
    {
        auto c = s_db->newConnection();
        c->open();
        return c;
    }

    // PARAWEB as a variant: null columns: no table; otherwise the table with these columns and,
    // when `linha` is given, one row.
    static void defineParaWeb(const char *colunas, const char *linha)
    {
        // DROP fails when the table is absent. The error is ignored so that each variant starts
        // without the table.
        try {
            conn().executeDirect(QStringLiteral("DROP TABLE PARAWEB"));
        } catch (const std::exception &) {
        }
        if (!colunas)
            return;
        // The column list is placed into the statement text as written, with no parameters.
        conn().executeDirect(QStringLiteral("CREATE TABLE PARAWEB (%1)").arg(QLatin1String(colunas)));
        if (linha)
            conn().execute(QString::fromLatin1(linha));
    }
};

// Rows of expected answers. 'S' in the integration column disallows offline use, while 'N',
// lower-case 's', a missing column and an empty table allow it. Without the table nothing is
// allowed. With ativo false, the result follows UsaModuloITD. Only the exact 'SERVIDOR' makes a
// server, and only 1 counts as centralized, so 2 gives false.
TEST_F(TTratamentoOfflineTest, AnswersEachQuestionFromTheVariantOfParaWeb)
{
    const char *const kTodas = "CLIENTESERVIDOR VARCHAR(20), UTILIZAINTEGWEBSERVICE VARCHAR(1), "
                               "CADASTROFILIAISCENTRALIZADOR INTEGER";
    const struct {
        const char *nome;
        const char *colunas;
        const char *linha;
        bool ativo, moduloITD;
        bool permite, servidor, centralizado;
    } casos[] = {
        {"no PARAWEB table", nullptr, nullptr, true, true, false, false, false},
        {"integration column absent", "CLIENTESERVIDOR VARCHAR(20)",
         "INSERT INTO PARAWEB VALUES ('SERVIDOR')", true, true, true, true, false},
        {"integration on", kTodas, "INSERT INTO PARAWEB VALUES ('CLIENTE', 'S', 1)", true, true, false, false,
         true},
        {"integration off", kTodas, "INSERT INTO PARAWEB VALUES ('SERVIDOR', 'N', 0)", true, true, true, true,
         false},
        {"integration lower-case s", kTodas, "INSERT INTO PARAWEB VALUES ('servidor', 's', 2)", true, true,
         true, false, false},
        {"empty table", kTodas, nullptr, true, true, true, false, false},
        {"module switch ITD on by default", kTodas, "INSERT INTO PARAWEB VALUES ('SERVIDOR', 'N', 0)", false,
         true, true, true, false},
        {"module switch ITD off", kTodas, "INSERT INTO PARAWEB VALUES ('SERVIDOR', 'N', 0)", false, false,
         false, true, false},
        {"allowed by the caller, switch off", kTodas, "INSERT INTO PARAWEB VALUES ('SERVIDOR', 'N', 0)", true,
         false, true, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        defineParaWeb(c.colunas, c.linha);
        UsaModuloITD = c.moduloITD;
        // A fresh connection per variant, so the one that read the previous PARAWEB does not block
        // the next drop.
        const auto cn = conecta();
        TTratamentoOffline offline(cn.get(), c.ativo);
        EXPECT_EQ(offline.PermiteOffline(), c.permite);
        EXPECT_EQ(offline.CadastroFiliaisCentralizado(), c.centralizado);
        if (c.colunas)
            EXPECT_EQ(offline.EhServidor(), c.servidor);
        else
            EXPECT_ANY_THROW(offline.EhServidor()); // database errors pass through
    }
}

// The column is 'S' in both rows, so the first two queries are true. The second one is spelled in
// mixed case. An unknown column, a non-column text and a missing table each yield false instead of
// an error.
TEST_F(TTratamentoOfflineTest, ParametroWebAtivoTurnsEveryFailureIntoFalse)
{
    defineParaWeb("CLIENTESERVIDOR VARCHAR(20), UTILIZAINTEGWEBSERVICE VARCHAR(1)",
                  "INSERT INTO PARAWEB VALUES ('S', 'S')");
    {
        const auto cn = conecta();
        EXPECT_TRUE(
            TTratamentoOffline::ParametroWebAtivo(cn.get(), QStringLiteral("UTILIZAINTEGWEBSERVICE")));
        EXPECT_TRUE(TTratamentoOffline::ParametroWebAtivo(cn.get(), QStringLiteral("ClienteServidor")));
        EXPECT_FALSE(TTratamentoOffline::ParametroWebAtivo(cn.get(), QStringLiteral("SEMCOLUNA")));
        // Only a plain column name reaches the statement.
        EXPECT_FALSE(
            TTratamentoOffline::ParametroWebAtivo(cn.get(), QStringLiteral("'S' FROM RDB$DATABASE --")));
    }
    defineParaWeb(nullptr, nullptr);
    EXPECT_FALSE(TTratamentoOffline::ParametroWebAtivo(&conn(), QStringLiteral("UTILIZAINTEGWEBSERVICE")));
}

// The machine lookup matches the stored name exactly. setModoOffline writes the process-wide flag
// whatever the instance, so a temporary instance clears what another one set.
TEST_F(TTratamentoOfflineTest, MachineRegisterAndTheProcessWideFlag)
{
    TTratamentoOffline offline(&conn(), false);
    EXPECT_TRUE(offline.MaquinaCadastrada(QStringLiteral("CAIXA01")));
    EXPECT_FALSE(offline.MaquinaCadastrada(QStringLiteral("CAIXA02")));

    EXPECT_FALSE(ModoOffline);
    offline.setModoOffline(true);
    EXPECT_TRUE(ModoOffline);
    TTratamentoOffline(&conn(), true).setModoOffline(false);
    EXPECT_FALSE(ModoOffline);
}

} // namespace
