/*
 * Runs the fiscal alert controller's check for branch "01" against a fresh test database, once per
 * row of kCasos, and compares any message shown with the month expected. SetUp inserts three
 * users, one configuration and two listed users. Each case may then run extra SQL, set the session
 * user and pin the controller's today before calling VerificaAlertaFiscal. TearDown clears the
 * pinned date and the connection, because both live in process-wide singletons that outlive the
 * test.
 */
#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "framework/TConexao.h"
#include "framework/TSessao.h"
#include "services/TConfigAlertaFiscalController.h"

#include <gtest/gtest.h>

namespace
{

// The configuration of branch 01 (id 7): day 10, from 01/2024, users MESTRE and "OPERADOR  " (padded).
struct CasoAlerta {
    const char *nome;
    // The date the controller takes as today.
    QDate hoje;
    const char *usuario; // the session's user
    const char *ajuste;  // SQL run after the standard rows, or nullptr
    const char *mes;     // the month named in the reminder; nullptr: no reminder
};

// With due day 10, 09/06/2025 names April and 10/06/2025 names May: before the due day the month
// two back is due, and from it on the month one back. A due day past the month's end counts as its
// last day, so 31 becomes 30 in June and 30 becomes 28 in February 2025. A log row for the same
// month and branch silences the reminder. No reminder comes before the start month's due day or
// with a malformed month or day.
const CasoAlerta kCasos[] = {
    {"DayBeforeDueDayTwoMonthsBack", QDate(2025, 6, 9), "MESTRE", nullptr, "Abril"},
    {"DueDayOneMonthBack", QDate(2025, 6, 10), "MESTRE", nullptr, "Maio"},
    {"LastDayOfTheWindow", QDate(2025, 7, 9), "MESTRE", nullptr, "Maio"},
    {"AcrossTheYear", QDate(2025, 1, 5), "MESTRE", nullptr, "Novembro"},
    {"PaddedUserMatches", QDate(2025, 6, 10), "OPERADOR", nullptr, "Maio"},
    {"UserNotListed", QDate(2025, 6, 10), "GERENTE", nullptr, nullptr},
    {"CaseDiffers", QDate(2025, 6, 10), "MESTRE",
     "UPDATE USUARIOALERTAFISCAL SET USUARIO = 'Mestre' WHERE USUARIO = 'MESTRE'", nullptr},
    {"NoUsers", QDate(2025, 6, 10), "MESTRE", "DELETE FROM USUARIOALERTAFISCAL", nullptr},
    {"SintegraOff", QDate(2025, 6, 10), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET ALERTASINTEGRA = 0",
     nullptr},
    {"Inactive", QDate(2025, 6, 10), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET ATIVO = 0", nullptr},
    {"IdNotPositive", QDate(2025, 6, 10), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET ID = 0; UPDATE USUARIOALERTAFISCAL SET ID_CONFIGURAALERTAFISCAL = 0",
     nullptr},
    {"MonthGenerated", QDate(2025, 6, 10), "MESTRE",
     "INSERT INTO LOGALERTAFISCAL (ID, CODEMPRESA, MESANO, USUARIO) VALUES (1, '01', '05/2025', 'GERENTE')",
     nullptr},
    {"MonthGeneratedAcrossTheYear", QDate(2025, 1, 5), "MESTRE",
     "INSERT INTO LOGALERTAFISCAL (ID, CODEMPRESA, MESANO, USUARIO) VALUES (1, '01', '11/2024', 'GERENTE')",
     nullptr},
    {"AnotherMonthGenerated", QDate(2025, 6, 10), "MESTRE",
     "INSERT INTO LOGALERTAFISCAL (ID, CODEMPRESA, MESANO, USUARIO) VALUES (1, '01', '04/2025', 'GERENTE')",
     "Maio"},
    {"AnotherBranchGenerated", QDate(2025, 6, 10), "MESTRE",
     "INSERT INTO LOGALERTAFISCAL (ID, CODEMPRESA, MESANO, USUARIO) VALUES (1, '00', '05/2025', 'GERENTE')",
     "Maio"},
    {"StartMonthLater", QDate(2025, 6, 10), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET MESANOINICIOALERTA = '07/2025'", nullptr},
    {"StartDayLater", QDate(2025, 6, 9), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET MESANOINICIOALERTA = '06/2025'", nullptr},
    {"StartDay", QDate(2025, 6, 10), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET MESANOINICIOALERTA = '06/2025'", "Maio"},
    {"DueDayClampedToTheMonthsEnd", QDate(2025, 6, 30), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET DIAINICIOALERTA = 31", "Maio"},
    {"BeforeTheClampedDueDay", QDate(2025, 6, 29), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET DIAINICIOALERTA = 31", "Abril"},
    {"FebruaryClamped", QDate(2025, 2, 28), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET DIAINICIOALERTA = 30",
     "Janeiro"},
    {"MalformedStartMonth", QDate(2025, 6, 10), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET MESANOINICIOALERTA = '2025-01'", nullptr},
    {"StartMonthThirteen", QDate(2025, 6, 10), "MESTRE",
     "UPDATE CONFIGURAALERTAFISCAL SET MESANOINICIOALERTA = '13/2024'", nullptr},
    {"DayZero", QDate(2025, 6, 10), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET DIAINICIOALERTA = 0",
     nullptr},
    {"DayThirtyTwo", QDate(2025, 6, 10), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET DIAINICIOALERTA = 32",
     nullptr},
    {"OtherBranchOnly", QDate(2025, 6, 10), "MESTRE", "UPDATE CONFIGURAALERTAFISCAL SET CODEMPRESA = '00'",
     nullptr},
    {"NoTables", QDate(2025, 6, 10), "MESTRE",
     "DROP TABLE USUARIOALERTAFISCAL; DROP TABLE LOGALERTAFISCAL; DROP TABLE CONFIGURAALERTAFISCAL", nullptr},
    {"SessionUserUnknown", QDate(2025, 6, 10), "NINGUEM", nullptr, nullptr},
};

// Each case gets a new FixtureDb, so SQL run for one case never reaches another.
class AlertaFiscalTest : public ::testing::TestWithParam<CasoAlerta>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<FixtureDb>();
        // Routes the controller's queries to this fixture's connection.
        TConexao::usaConexao(&m_db->connection());
        // The second listed user is stored with trailing spaces; PaddedUserMatches relies on them.
        executa(
            "INSERT INTO CADUSUA (USUARIO) VALUES ('MESTRE'); INSERT INTO CADUSUA (USUARIO) VALUES "
            "('OPERADOR');"
            "INSERT INTO CADUSUA (USUARIO) VALUES ('GERENTE');"
            "INSERT INTO CONFIGURAALERTAFISCAL (ID, CODEMPRESA, ATIVO, ALERTASINTEGRA, DIAINICIOALERTA, "
            "MESANOINICIOALERTA, SENHAEMAIL) VALUES (7, '01', 1, 1, 10, '01/2024', 'segredo');"
            "INSERT INTO USUARIOALERTAFISCAL (ID, ID_CONFIGURAALERTAFISCAL, USUARIO) VALUES (1, 7, 'MESTRE');"
            "INSERT INTO USUARIOALERTAFISCAL (ID, ID_CONFIGURAALERTAFISCAL, USUARIO) VALUES (2, 7, 'OPERADOR "
            " ');");
    }
    void TearDown() override
    {
        // Cleared so later tests see the real date and no pointer to a connection that is
        // destroyed with m_db.
        TConfigAlertaFiscalController::getInstancia()->setHoje(nullptr);
        TConexao::usaConexao(nullptr);
    }

    void executa(const char *sql)
    {
        // Splits on semicolons, drops empty pieces and runs each statement on its own, so one case
        // can hold several statements.
        for (const QString &comando : QString::fromUtf8(sql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            m_db->connection().execute(comando);
    }

    std::unique_ptr<FixtureDb> m_db;
    RecordingPresenter mensagens;
};

TEST_P(AlertaFiscalTest, RemindsTheListedUserOfTheDueMonth)
{
    const CasoAlerta &c = GetParam();
    // Runs after the standard rows from SetUp, so a case can only change or remove them.
    if (c.ajuste)
        executa(c.ajuste);
    TSessao::getInstancia()->setUsuarioLogado(QString::fromLatin1(c.usuario));
    TConfigAlertaFiscalController::getInstancia()->setHoje([&c] { return c.hoje; });

    // Missing tables and bad settings must not throw, or the test would fail here.
    TConfigAlertaFiscalController::getInstancia()->VerificaAlertaFiscal(QStringLiteral("01"));

    // No month means no message at all, whether the cause is the settings, the log or the user.
    if (!c.mes) {
        EXPECT_EQ(mensagens.textos(), QStringList());
        return;
    }
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().titulo, msg::tituloDe(msg::Tipo::Alerta));
    // Lines are separated by a lone carriage return.
    EXPECT_EQ(
        mensagens.last().texto,
        QStringLiteral("ALERTA DE GERAÇÃO DO ARQUIVO SINTEGRA\r\rO arquivo do Sintegra referente ao mês \"") +
            QString::fromUtf8(c.mes) +
            QStringLiteral("\" deve ser gerado.\rUtilize a rotina de geração do Sintegra dos módulos Livros, "
                           "\rSintegra ou Retaguarda ECF para efetuar a geração do arquivo."));
}

// Each case's nome becomes the test name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, AlertaFiscalTest, ::testing::ValuesIn(kCasos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// Month numbers 1 to 12 give Portuguese names; numbers outside that range give an empty string.
TEST(DateUtilTest, NamesTheTwelveMonths)
{
    EXPECT_EQ(TDateUtil::NomeMes(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(TDateUtil::NomeMes(3), QStringLiteral("Março"));
    EXPECT_EQ(TDateUtil::NomeMes(12), QStringLiteral("Dezembro"));
    EXPECT_EQ(TDateUtil::NomeMes(0), QString());
    EXPECT_EQ(TDateUtil::NomeMes(13), QString());
}

} // namespace
