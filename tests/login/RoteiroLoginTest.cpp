/*
 * Tests the list that runs the login's work as named steps grouped by moment, first with recording
 * steps and then as the program's registration functions fill it. A step gets the login context
 * and returns a result that may ask to end the program. `executa` runs one moment's steps in
 * registration order and hands each result to a handler; it stops when the handler returns false.
 * The program's steps are also run against the demo database through a hand-built context. A real
 * login window is then checked for the context it builds from its session.
 */
#include "BaseLogin.h"
#include "app/PosLogin.h"
#include "app/ServicosLogin.h"
#include "app/TMenuPrin.h"
#include "login/ContextoLogin.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"

#include <QLineEdit>

namespace
{

// Handler that lets the moment go on unless the step's result asks to end the program.
bool segue(const ResultadoPasso &p)
{
    return !p.encerra;
}

} // namespace

TEST(RoteiroLoginTest, RunsTheStepsOfAMomentInTheirOrderUntilOneEndsTheProgram)
{
    RoteiroLogin r;
    QStringList feitos;
    // Builds a step that records its name and the context's user, and ends the program only when
    // `encerra` is true; `nome` points at a string literal, which outlives the lambda.
    auto passo = [&feitos](const char *nome, bool encerra) {
        return [&feitos, nome, encerra](const ContextoLogin &c) {
            feitos << QString::fromLatin1(nome) + QLatin1Char(' ') + c.usuario;
            return encerra ? ResultadoPasso::encerrar(MensagemLogin::dialogo(QStringLiteral("fim")))
                           : ResultadoPasso::segue();
        };
    };
    // The moments are interleaved: running PosLogin must not run the FimOk step x.
    r.registra(MomentoLogin::PosLogin, QStringLiteral("a"), passo("a", false));
    r.registra(MomentoLogin::FimOk, QStringLiteral("x"), passo("x", false));
    r.registra(MomentoLogin::PosLogin, QStringLiteral("b"), passo("b", true));
    r.registra(MomentoLogin::PosLogin, QStringLiteral("c"), passo("c", false));
    ContextoLogin c;
    c.usuario = QStringLiteral("OPERADOR");

    int tratados = 0;
    // Trace: a goes on; b asks to end, so the handler returns false for it. c never runs, the
    // handler is called twice, and b's result is returned.
    const ResultadoPasso fim = r.executa(MomentoLogin::PosLogin, c, [&](const ResultadoPasso &p) {
        ++tratados;
        return segue(p);
    });
    EXPECT_EQ(feitos, QStringList({QStringLiteral("a OPERADOR"), QStringLiteral("b OPERADOR")}));
    EXPECT_EQ(tratados, 2);
    EXPECT_TRUE(fim.encerra);
    EXPECT_EQ(fim.mensagem.texto, QStringLiteral("fim"));

    // A name registered again keeps its place; the window may stop the moment itself.
    r.registra(MomentoLogin::PosLogin, QStringLiteral("b"), passo("b2", false));
    EXPECT_EQ(r.nomes(MomentoLogin::PosLogin),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    feitos.clear();
    // The re-registered b goes on, so all three run in their first order and nothing ends.
    EXPECT_FALSE(r.executa(MomentoLogin::PosLogin, c, segue).encerra);
    EXPECT_EQ(feitos, QStringList({QStringLiteral("a OPERADOR"), QStringLiteral("b2 OPERADOR"),
                                   QStringLiteral("c OPERADOR")}));
    feitos.clear();
    // A handler that refuses the first result stops the moment after a, even though a did not ask
    // to end.
    r.executa(MomentoLogin::PosLogin, c, [](const ResultadoPasso &) { return false; });
    EXPECT_EQ(feitos, QStringList{QStringLiteral("a OPERADOR")});
    // With no steps in a moment, the result does not ask to end the program.
    EXPECT_FALSE(r.executa(MomentoLogin::Ativacao, c, segue).encerra); // no step: nothing to end
}

TEST(RoteiroLoginTest, TheProgramRegistersItsStepsInTheirMoments)
{
    RoteiroLogin r;
    RegistraPosLogin(r);
    RegistraServicosLogin(r);
    // Registering by the same names again leaves each moment's list with one entry per name, in
    // the first order.
    RegistraPosLogin(r); // registering again changes nothing
    EXPECT_EQ(r.nomes(MomentoLogin::Ativacao), QStringList{QStringLiteral("TriggersDesativados")});
    EXPECT_EQ(r.nomes(MomentoLogin::AposFilial), QStringList{QStringLiteral("AtualizacaoEmAndamento")});
    EXPECT_EQ(r.nomes(MomentoLogin::Sessao), QStringList{QStringLiteral("AtualizaPeriodoCaixa")});
    EXPECT_EQ(r.nomes(MomentoLogin::AposSessao), QStringList{QStringLiteral("VerificaAlertaFiscal")});
    EXPECT_EQ(r.nomes(MomentoLogin::PosLogin),
              QStringList({QStringLiteral("AlteraContexto"), QStringLiteral("AtualizaArquivosNFe"),
                           QStringLiteral("VerificaCodigoBeneficio")}));
    EXPECT_EQ(r.nomes(MomentoLogin::FimOk),
              QStringList({QStringLiteral("IdentidadeBanco"), QStringLiteral("RelatorioVersao")}));
}

// The program's steps over a context on the demo database, without a login window.
class PassosDoProgramaTest : public BaseBancoLogin
{
protected:
    void SetUp() override
    {
        BaseBancoLogin::SetUp();
        preparaBanco();
        // The fixture fills its own list, so the steps run here are only those from
        // RegistraPosLogin.
        RegistraPosLogin(passos);
    }
    ContextoLogin contexto()
    {
        ContextoLogin c;
        c.conexao = &conexao();
        c.usuario = QStringLiteral("OPERADOR");
        c.codEmpresa = QStringLiteral("00");
        c.filiaisAtivas = {QStringLiteral("00"), QStringLiteral("01")};
        // A fixed movement date makes the cash period checks below exact dates.
        c.dataMovimento = QDate(2026, 3, 10);
        return c;
    }
    QDate data(const QString &sql)
    {
        db::SqlQuery q(&conexao());
        q.setSql(sql);
        q.open();
        // An empty result and a null first field both give an invalid date, which the checks read
        // as no period.
        return q.isEmpty() || q.field(0).isNull() ? QDate() : q.field(0).asDateTime().date();
    }

    RoteiroLogin passos;
};

TEST_F(PassosDoProgramaTest, InactiveMovementTriggersEndTheProgramAtActivation)
{
    EXPECT_FALSE(passos.executa(MomentoLogin::Ativacao, contexto(), segue).encerra);
    EXPECT_EQ(mensagens.count(), 0);
    // Making one movement trigger inactive is enough for the activation step to end the program
    // and show one message.
    conexao().executeDirect(QStringLiteral("ALTER TRIGGER MVGERAL_AU0 INACTIVE"));
    EXPECT_TRUE(passos.executa(MomentoLogin::Ativacao, contexto(), segue).encerra);
    EXPECT_EQ(mensagens.count(), 1);
}

TEST_F(PassosDoProgramaTest, TheSessionStepOpensTheCashPeriodOfTheContextsBranchAndDate)
{
    passos.executa(MomentoLogin::Sessao, contexto(), segue);
    // 10 March minus three days gives 7 March, and plus three days gives 13 March.
    EXPECT_EQ(data(QStringLiteral("SELECT DATAINI FROM PERICXA WHERE CODEMPRESA = '00'")), QDate(2026, 3, 7));
    EXPECT_EQ(data(QStringLiteral("SELECT DATAFIM FROM PERICXA WHERE CODEMPRESA = '00'")),
              QDate(2026, 3, 13));
}

// Uses the full login window fixture rather than the bare database one.
class TelaSenhaContextoTest : public BaseLogin
{
};

// The context the login window builds: the session's values, and the rows of the logged branch and of
// the branch box as values, each its own.
TEST_F(TelaSenhaContextoTest, HoldsTheLoggedAndTheChosenBranchRows)
{
    inicia();
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01"));
    ASSERT_TRUE(tela().LoginEfetuado());
    // The branch box is changed after login, so the context must keep the logged branch and the
    // chosen one apart, each from its own row.
    tela().CodEmpresa()->setText(QStringLiteral("00"));

    const ContextoLogin c = tela().Contexto();
    EXPECT_EQ(c.conexao, &menu().CnQuorian());
    EXPECT_EQ(c.usuario, QStringLiteral("OPERADOR"));
    EXPECT_EQ(c.codEmpresa, QStringLiteral("01"));
    EXPECT_EQ(c.filialLogada.codigo, QStringLiteral("01"));
    EXPECT_EQ(c.filialLogada.cgc, QStringLiteral("90731154000237"));
    EXPECT_EQ(c.filialLogada.estado, QStringLiteral("SC"));
    EXPECT_EQ(c.codEmpresaEscolhida, QStringLiteral("00"));
    EXPECT_EQ(c.filialEscolhida.codigo, QStringLiteral("00"));
    EXPECT_EQ(c.filialEscolhida.estado, QStringLiteral("PR"));
    // The two branches have different tax numbers, which shows that the two rows are distinct.
    EXPECT_NE(c.filialEscolhida.cgc, c.filialLogada.cgc);
    EXPECT_EQ(c.filiaisAtivas, QStringList({QStringLiteral("00"), QStringLiteral("01")}));
    EXPECT_EQ(c.dataMovimento, QDate::fromString(dataServidor(), QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(c.codSistema, QStringLiteral("CRV"));
}
