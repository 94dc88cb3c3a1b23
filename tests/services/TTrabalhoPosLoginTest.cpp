/*
 * Runs the post-login checks of TTrabalhoPosLogin against a fixture database and verifies both the
 * rows they leave and the messages they queue. SetUp builds a fresh BaseErp for each test. A test
 * seeds tables through executa, calls one TTrabalhoPosLogin method, then reads the database back
 * through periodos, valor or linhas. The cash-period cases form a table run by one parameterised
 * test, which also checks that no transaction is left open. TearDown destroys the database object
 * first and then clears the configuration file, so an ini set by the link test does not carry
 * over.
 */
#include "BaseErp.h"

#include "framework/Configuracao.h"
#include "services/TTrabalhoPosLogin.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Holds the BaseErp of one test; every helper below goes through it, so the helpers are usable
// only between SetUp and TearDown.
class TrabalhoPosLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built anew for every test with default fixture options, so each test starts from the
        // fixture's own rows.
        erp = std::make_unique<BaseErp>(FixtureDb::Options(), QStringLiteral("DbQuorian"));
    }
    void TearDown() override
    {
        erp.reset();
        // Clearing the configuration file undoes the defineArquivo call that the link test makes
        // through its ini helper.
        Configuracao::defineArquivo(QString());
    }

    // Runs statements separated by ";" (a "^" ends a statement of a SET TERM block).
    void executa(const QString &sql)
    {
        // Splitting on ';' would cut a trigger or procedure body apart, which is why the trigger
        // case and the procedure test send such bodies separately; pieces holding only whitespace
        // are skipped rather than sent as empty statements.
        for (const QString &comando : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!comando.trimmed().isEmpty())
                erp->conexao().execute(comando);
    }

    // Each call builds a new work object over the current connection, so no test shares one
    // instance between calls.
    TTrabalhoPosLogin trabalho() { return TTrabalhoPosLogin(&erp->cnQuorian()); }

    // PERICXA as "branch start end" rows, dates "yyyy-MM-dd", ordered by branch.
    QString periodos()
    {
        db::SqlQuery q(&erp->conexao());
        // Rows come ordered by branch so the joined text is stable whatever order the table
        // returns them in.
        q.setSql(QStringLiteral("SELECT CODEMPRESA, DATAINI, DATAFIM FROM PERICXA ORDER BY CODEMPRESA"));
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << q.field(0).asString().trimmed() + QLatin1Char(' ') +
                          q.field(1).asDateTime().date().toString(QStringLiteral("yyyy-MM-dd")) +
                          QLatin1Char(' ') +
                          q.field(2).asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        // Two rows join as "00 <start> <end>; 01 <start> <end>"; an empty table gives an empty
        // string, which is what the do-nothing cases expect.
        return linhas.join(QStringLiteral("; "));
    }

    std::unique_ptr<BaseErp> erp;
};

// --- cash-posting period ----------------------------------------------------------------------------

const QString kSemSaldo =
    QStringLiteral("Atenção!!! O saldo de caixa desta filial não foi encontrado. Efetuar seu cadastramento.");
// Starts with 27 blanks; the failure case checks only that the message starts with this text,
// because the database's own error text follows it.
const QString kFalhaPeriodo =
    QString(27, QLatin1Char(' ')) +
    QStringLiteral("Atenção!!!\r\rNão foi possível atualizar o período de lançamento do caixa.\r"
                   "Finalize e acesse novamente o sistema.\rSe esta mensagem persistir, avise o suporte\r");

// Branch 01 logs in on 10/06/2025 with the active branches 00, 01 and 02; PARACXA keeps the period
// automatically from 3 days before to 5 after, every branch has its opening balance.
struct CasoPeriodo {
    // Becomes the generated test name, so it must be unique and made only of letters, digits and
    // underscores.
    const char *nome;
    const char *ajuste;   // statements run first
    const char *periodos; // PERICXA afterwards
    const char *mensagem; // the one warning shown (kFalhaPeriodo: its prefix), or nullptr
};

// A sentinel compared by address: only a mensagem pointing at this very object selects the failure
// checks, while a copy of the same text would be matched as an ordinary warning.
const char *const kFalha = "(falha)";

// With login day D, 3 days before and 5 after, the expected period is D-3 to D+5. A null
// before-count makes it D to D+5. A stored start later than D leaves every row alone, even with
// TIPODOCTOSF present. A lowercase 's' in PERLANCAUT, or no PARACXA row, does nothing. A missing
// or unmarked opening balance warns, yet the period is still written. In the last case the trigger
// rejects branch 02, so the earlier write for 00 is undone as well and 01 is never inserted.
const CasoPeriodo kPeriodos[] = {
    {"InsertsTheLoggedBranch", "", "01 2025-06-07 2025-06-15", nullptr},
    {"UpdatesTheLoggedBranch", "INSERT INTO PERICXA VALUES ('01', '2025-01-01', '2025-01-31')",
     "01 2025-06-07 2025-06-15", nullptr},
    {"StartDayItselfIsUpdated", "INSERT INTO PERICXA VALUES ('01', '2025-06-10', '2025-06-12')",
     "01 2025-06-07 2025-06-15", nullptr},
    {"DateBeforeTheStoredStartChangesNothing",
     "ALTER TABLE PARACAD ADD TIPODOCTOSF VARCHAR(10); INSERT INTO PERICXA VALUES ('01', '2025-06-11', "
     "'2025-06-20'); INSERT INTO PERICXA VALUES ('00', '2025-01-01', '2025-01-31')",
     "00 2025-01-01 2025-01-31; 01 2025-06-11 2025-06-20", nullptr},
    {"NotAutomaticDoesNothing", "UPDATE PARACXA SET PERLANCAUT = 's'; DELETE FROM SALDOST", "", nullptr},
    {"NoParacxaRowDoesNothing", "DELETE FROM PARACXA; DELETE FROM SALDOST", "", nullptr},
    {"UnreadableParacxa", "ALTER TABLE PARACXA DROP DIASPOSTERIORES", "",
     "Atenção!!! Executar a atualização da base de dados."},
    {"NoOpeningBalanceWarnsAndGoesOn", "DELETE FROM SALDOST WHERE CODEMPRESA = '01'",
     "01 2025-06-07 2025-06-15",
     "Atenção!!! O saldo de caixa desta filial não foi encontrado. Efetuar seu cadastramento."},
    {"OpeningBalanceMustBeMarked", "UPDATE SALDOST SET SALDOINICIAL = 'N' WHERE CODEMPRESA = '01'",
     "01 2025-06-07 2025-06-15",
     "Atenção!!! O saldo de caixa desta filial não foi encontrado. Efetuar seu cadastramento."},
    {"EveryActiveBranchWithTipoDoctosF",
     "ALTER TABLE PARACAD ADD TIPODOCTOSF VARCHAR(10); INSERT INTO PERICXA VALUES ('00', '2025-01-01', "
     "'2025-01-31'); INSERT INTO PERICXA VALUES ('05', '2025-01-01', '2025-01-31')",
     "00 2025-06-07 2025-06-15; 01 2025-06-07 2025-06-15; 02 2025-06-07 2025-06-15; 05 2025-01-01 2025-01-31",
     nullptr},
    {"NullDaysCountAsZero", "UPDATE PARACXA SET DIASANTERIORES = NULL", "01 2025-06-10 2025-06-15", nullptr},
    {"FailingWriteRollsEverythingBack",
     "ALTER TABLE PARACAD ADD TIPODOCTOSF VARCHAR(10); INSERT INTO PERICXA VALUES ('00', '2025-01-01', "
     "'2025-01-31'); CREATE EXCEPTION E_PERIODO 'periodo recusado'; "
     "CREATE TRIGGER PERICXA_RECUSA FOR PERICXA BEFORE INSERT AS BEGIN IF (NEW.CODEMPRESA = '02') THEN "
     "EXCEPTION E_PERIODO; END",
     "00 2025-01-01 2025-01-31", kFalha},
};

// Parameterised over kPeriodos; it adds nothing to the base fixture.
class PeriodoCaixaTest : public TrabalhoPosLoginTest, public ::testing::WithParamInterface<CasoPeriodo>
{
};

TEST_P(PeriodoCaixaTest, KeepsThePeriodsOfTheBranches)
{
    const CasoPeriodo &c = GetParam();
    // Every case starts from the same base: automatic periods of 3 days before and 5 after, and a
    // marked opening balance for each of the three active branches. The case's ajuste then alters
    // this base.
    executa(
        QStringLiteral("INSERT INTO PARACXA (PERLANCAUT, DIASANTERIORES, DIASPOSTERIORES) VALUES ('S', 3, 5);"
                       "INSERT INTO SALDOST VALUES ('2025-01-01', '00', 'S');"
                       "INSERT INTO SALDOST VALUES ('2025-01-01', '01', 'S');"
                       "INSERT INTO SALDOST VALUES ('2025-01-01', '02', 'S')"));
    // The trigger's body holds ";": run it whole.
    QString ajuste = QString::fromUtf8(c.ajuste);
    // Everything before CREATE TRIGGER goes through executa's split, and the trigger text is sent
    // whole, so a trigger must be the last statement of an ajuste.
    const qsizetype gatilho = ajuste.indexOf(QLatin1String("CREATE TRIGGER"));
    executa(gatilho < 0 ? ajuste : ajuste.left(gatilho));
    if (gatilho >= 0)
        erp->conexao().execute(ajuste.mid(gatilho));
    BaseErp::esqueceParametros();

    // The list names the active branches. Branches other than the logged one are touched only when
    // PARACAD has TIPODOCTOSF, and then only those in this list, so branch 05 keeps its old
    // period.
    trabalho().PAtualizaPeriodoCaixa(QStringLiteral("01"), QDate(2025, 6, 10),
                                     {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")});

    // The whole table is compared as one string, so an unexpected extra row or a missing one also
    // fails here.
    EXPECT_EQ(periodos(), QString::fromLatin1(c.periodos));
    if (!c.mensagem) {
        EXPECT_EQ(erp->mensagens.textos(), QStringList());
    } else if (c.mensagem == kFalha) {
        // The failure yields exactly one message: it starts with kFalhaPeriodo, carries the
        // trigger exception's text and uses the alert title.
        ASSERT_EQ(erp->mensagens.count(), 1);
        EXPECT_TRUE(erp->mensagens.last().texto.startsWith(kFalhaPeriodo))
            << erp->mensagens.last().texto.toStdString();
        EXPECT_TRUE(erp->mensagens.last().texto.contains(QStringLiteral("periodo recusado")));
        EXPECT_EQ(erp->mensagens.last().titulo, msg::tituloDe(msg::Tipo::Alerta));
    } else {
        // Any other warning must be the only message and must match exactly.
        EXPECT_EQ(erp->mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)});
    }
    // Nothing is left open on the connection.
    EXPECT_FALSE(erp->cnQuorian().inTransaction());
}

// Test names come from nome, giving for example
// Casos/PeriodoCaixaTest.KeepsThePeriodsOfTheBranches/InsertsTheLoggedBranch.
INSTANTIATE_TEST_SUITE_P(Casos, PeriodoCaixaTest, ::testing::ValuesIn(kPeriodos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// --- update lock, triggers --------------------------------------------------------------------------

TEST_F(TrabalhoPosLoginTest, AnUpdateInProgressKeepsEveryoneButAdminOut)
{
    // The integer row set to 1 marks an update in progress; the string row holds the machine name
    // that the message quotes.
    executa(QStringLiteral(
        "INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOINTEGER) VALUES ('ATUALIZANDO_BD', 'I', 1);"
        "INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOSTRING) VALUES ('MAQUINA_ATLZ_BD', 'S', "
        "'CAIXA-03')"));
    // A non-admin user is kept out: the call returns true, one information message names the
    // machine, and the flag stays at 1.
    EXPECT_TRUE(trabalho().AtualizacaoEmAndamento(QStringLiteral("OPERADOR")));
    ASSERT_EQ(erp->mensagens.count(), 1);
    EXPECT_EQ(
        erp->mensagens.last().texto,
        QStringLiteral("Existe um processo de atualização de base de dados em andamento sendo realizado pela "
                       "máquina \"CAIXA-03\".\rPor segurança, o acesso ao sistema não é permitido durante o "
                       "processo.\rAguarde um momento e tente novamente."));
    EXPECT_EQ(erp->mensagens.last().titulo, msg::tituloDe(msg::Tipo::Informacao));
    EXPECT_EQ(
        erp->valor(QStringLiteral("SELECT CAMPOINTEGER FROM PARADIV WHERE ID_DESCRICAO = 'ATUALIZANDO_BD'")),
        QStringLiteral("1"));

    erp->mensagens.clear();
    // ADMIN gets in without a message and resets the flag to 0, so the following non-admin call
    // passes as well.
    EXPECT_FALSE(trabalho().AtualizacaoEmAndamento(QStringLiteral("ADMIN")));
    EXPECT_EQ(erp->mensagens.count(), 0);
    EXPECT_EQ(
        erp->valor(QStringLiteral("SELECT CAMPOINTEGER FROM PARADIV WHERE ID_DESCRICAO = 'ATUALIZANDO_BD'")),
        QStringLiteral("0"));
    EXPECT_FALSE(trabalho().AtualizacaoEmAndamento(QStringLiteral("OPERADOR")));
    EXPECT_EQ(erp->mensagens.count(), 0);
}

TEST_F(TrabalhoPosLoginTest, InactiveMovementTriggersStopTheProgramAbsentOnesDoNot)
{
    // With the fixture's triggers in place, nothing is reported.
    EXPECT_FALSE(trabalho().TriggersDesativados());
    executa(QStringLiteral("DROP TRIGGER MVGERAL_BI0"));
    // A dropped trigger is not reported, yet an inactive one is, with a single warning.
    EXPECT_FALSE(trabalho().TriggersDesativados());
    executa(QStringLiteral("ALTER TRIGGER MVGERAL_AU0 INACTIVE"));
    EXPECT_TRUE(trabalho().TriggersDesativados());
    EXPECT_EQ(erp->mensagens.textos(),
              QStringList{QStringLiteral(
                  "Atenção!!! Os triggers da MvGeral estão desativados ou não foram criados.\r"
                  "O sistema só poderá ser utilizado quando esses triggers estiverem criados e "
                  "ativados. Chamar suporte!")});
}

// --- database context, notice, link -----------------------------------------------------------------

TEST_F(TrabalhoPosLoginTest, TheContextGoesToTheProcedureWhenItExists)
{
    executa(QStringLiteral(
        "CREATE TABLE CONTEXTO (USUARIO VARCHAR(10), FILIAL VARCHAR(2), TITULO VARCHAR(100))"));
    // executeDirect sends the body whole, since executa would split it at the ';' inside. The
    // replacement procedure records its arguments in CONTEXTO so the call can be observed.
    erp->conexao().executeDirect(
        QStringLiteral("ALTER PROCEDURE PALTERA_CONTEXTO (USUARIO VARCHAR(10), FILIAL "
                       "VARCHAR(2), TITULO VARCHAR(100)) AS BEGIN INSERT INTO CONTEXTO VALUES "
                       "(:USUARIO, :FILIAL, :TITULO); END"));
    // The title goes in with blanks around it, and the stored row shows it trimmed.
    trabalho().AlteraContexto(QStringLiteral("OPERADOR"), QStringLiteral("01"),
                              QStringLiteral(" 123-Rótulos  "));
    EXPECT_EQ(erp->linhas(QStringLiteral("SELECT * FROM CONTEXTO")),
              QStringLiteral("OPERADOR|01|123-Rótulos"));

    executa(QStringLiteral("DROP PROCEDURE PALTERA_CONTEXTO"));
    // With the procedure gone the call neither writes nor fails, so the count stays at the one
    // earlier row.
    trabalho().AlteraContexto(QStringLiteral("OPERADOR"), QStringLiteral("01"), QStringLiteral("x"));
    EXPECT_EQ(erp->valor(QStringLiteral("SELECT COUNT(*) FROM CONTEXTO")), QStringLiteral("1"));
}

TEST_F(TrabalhoPosLoginTest, TheBenefitNoticeIsDueForAListedStateUntilAcknowledged)
{
    // The states are separated by a blank; only a state that appears in the list gets the notice,
    // and an empty or blank state never does.
    executa(QStringLiteral(
        "INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOSTRING) VALUES ('UF_OBRIGA_CBENEF', 'S', "
        "'PR RS')"));
    EXPECT_TRUE(trabalho().PVerificaCodigoBeneficio(QStringLiteral("PR")));
    EXPECT_TRUE(trabalho().PVerificaCodigoBeneficio(QStringLiteral("RS")));
    EXPECT_FALSE(trabalho().PVerificaCodigoBeneficio(QStringLiteral("SC")));
    EXPECT_FALSE(trabalho().PVerificaCodigoBeneficio(QString()));
    EXPECT_FALSE(trabalho().PVerificaCodigoBeneficio(QStringLiteral("  ")));
    executa(QStringLiteral("INSERT INTO MOVLOG (NOMETAB, CHAVE, ACAO, USUARIO) VALUES ('NT2019001', 'X', "
                           "'Inclusão', 'ADMIN')"));
    // Once MOVLOG holds a row with the key NT2019001, the notice no longer appears, even for a
    // listed state.
    EXPECT_FALSE(trabalho().PVerificaCodigoBeneficio(QStringLiteral("PR")));
}

TEST_F(TrabalhoPosLoginTest, TheLinkOpensOnlyWebAddresses)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("Zirovuzur.ini"));
    // Rewrites the ini with the given manual address and makes Configuracao reload it. An ASSERT
    // inside a lambda returns only from the lambda.
    auto manual = [&](const char *endereco) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Fabricante]\r\nEnderecoManual=") + endereco + "\r\n");
        f.close();
        Configuracao::defineArquivo(ini);
        Configuracao::instancia().recarrega();
    };
    manual("https://manual.example/tecnico");
    // Only http and https addresses are returned, trimmed and in any letter case; anything else,
    // whether missing, empty, another scheme, a share path or a scheme with no host, falls back to
    // the manual address.
    const struct {
        const char *link; // LINKINFORMACOESQUORIAN; nullptr: no row
        const char *abre;
    } casos[] = {
        {" http://erp.example/requisitos ", "http://erp.example/requisitos"},
        {"HTTPS://erp.example/r", "HTTPS://erp.example/r"},
        {nullptr, "https://manual.example/tecnico"},
        {"", "https://manual.example/tecnico"},
        {"file:///etc/passwd", "https://manual.example/tecnico"},
        {"javascript:alert(1)", "https://manual.example/tecnico"},
        {"\\\\servidor\\requisitos.pdf", "https://manual.example/tecnico"},
        {"http://", "https://manual.example/tecnico"},
    };
    for (const auto &c : casos) {
        // PARADIV is emptied every round, so at most one link row exists during each check.
        executa(QStringLiteral("DELETE FROM PARADIV"));
        if (c.link)
            erp->conexao().execute(
                QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOSTRING) VALUES "
                               "('LINKINFORMACOESQUORIAN', 'S', :L)"),
                {{QStringLiteral("L"), QString::fromLatin1(c.link)}});
        EXPECT_EQ(TTrabalhoPosLogin::EnderecoInformacoes(), QString::fromLatin1(c.abre)) << c.link;
    }
    manual("smb://servidor/manual");
    executa(QStringLiteral("DELETE FROM PARADIV"));
    // When the manual address is neither http nor https, EnderecoInformacoes gives an empty
    // string, while EnderecoManual still returns the address as written.
    EXPECT_EQ(TTrabalhoPosLogin::EnderecoInformacoes(), QString());
    EXPECT_EQ(TTrabalhoPosLogin::EnderecoManual(), QStringLiteral("smb://servidor/manual"));
}

} // namespace
