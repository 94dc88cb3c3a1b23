#include "BaseLogin.h"
#include "EscutaFirebird.h"
#include "EsperaProcesso.h"
#include "LugarDoPrograma.h"
#include "ProxyTcp.h"

#include "app/EncerramentoPorSinal.h"
#include "framework/Mensagens.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <pthread.h>

namespace
{

// Starts the child program on the settings of `pasta` (in `modo`, see ProgramaFilho) and waits until it says
// it is ready; saida gets what it printed.
void iniciaFilho(QProcess &filho, const QProcessEnvironment &ambiente, const QString &pasta,
                 const QString &modo, QByteArray &saida, EscutaFirebird &escuta)
{
    QProcessEnvironment comTela = ambiente;
    comTela.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    filho.setProcessEnvironment(comTela);
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList argumentos = {pasta};
    if (!modo.isEmpty())
        argumentos << modo;
    filho.start(QStringLiteral(ZV_PROGRAMA_FILHO), argumentos);
    ASSERT_TRUE(filho.waitForStarted(10000));
    const QDeadlineTimer limite(60000);
    while (!saida.contains("pronto\n") && !limite.hasExpired() && filho.state() == QProcess::Running) {
        filho.waitForReadyRead(200);
        saida += filho.readAllStandardOutput();
        escuta.conexoes();
    }
    ASSERT_TRUE(saida.contains("pronto\n")) << filho.readAllStandardError().toStdString();
}

struct CasoSinal {
    const char *nome;
    int sinal;
};

void PrintTo(const CasoSinal &c, std::ostream *os)
{
    *os << c.nome;
}

// Waits until the running program connects to `servidor` (a minute at most: a bound, not a measure of
// speed); false when the program ended or the minute passed first.
bool esperaConexao(QTcpServer &servidor, const QProcess &programa)
{
    const QDeadlineTimer limite(60000);
    while (!limite.hasExpired() && programa.state() == QProcess::Running)
        if (servidor.waitForNewConnection(200))
            return true;
    return false;
}

// The program runs as a child process on the demo database, with its login window up (modal).
class EncerramentoPorSinalTest : public BaseBancoLogin, public ::testing::WithParamInterface<CasoSinal>
{
protected:
    void TearDown() override
    {
        if (filho.state() != QProcess::NotRunning) {
            filho.kill();
            filho.waitForFinished(5000);
        }
        BaseBancoLogin::TearDown();
    }

    // Starts the child program in the given mode, waits until it says it is ready, sends the case's signal
    // and waits for the program's end, with the signal's status; saida gets what it printed. The child's
    // Firebird client has its server port on a listener of ours, which no connection may reach.
    void encerraPorSinal(const QString &modo, QByteArray &saida,
                         const std::function<void()> &antesDoSinal = {})
    {
        ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
        iniciaFilho(filho, escuta.ambiente(), pasta.filePath(QStringLiteral("programa")), modo, saida,
                    escuta);
        if (HasFatalFailure())
            return;
        if (antesDoSinal)
            antesDoSinal();

        ASSERT_EQ(::kill(pid_t(filho.processId()), GetParam().sinal), 0);
        // A bound for a program that ignores the signal, not a measure of speed.
        ASSERT_TRUE(filho.waitForFinished(30000)) << "the program is still running";
        saida += filho.readAllStandardOutput();
        EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 128 + GetParam().sinal) << filho.readAllStandardError().toStdString();
    }

    // What the child prints once the program returned from its loop, ended by the case's signal.
    QByteArray fimPorSinal() const { return "fim " + QByteArray::number(128 + GetParam().sinal) + "\n"; }

    // The program's database is on the server `servidor` plays (with the settings `configuracao`); once the
    // program's attach reached it and it sent `enviados` bytes, the case's signal ends the program held
    // there, after the grace period, with the signal's status.
    void encerraPresoNaConexao(ProxyTcp &servidor, const QString &configuracao, int enviados)
    {
        ASSERT_TRUE(servidor.escutando());
        preparaBanco(QString(), configuracao);
        conexao().close();
        apontaAlias(QStringLiteral("127.0.0.1/%1:/dados/erp.fdb").arg(servidor.porta()));
        ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
        filho.setProcessEnvironment(escuta.ambiente());
        filho.start(QStringLiteral(ZV_PROGRAMA_FILHO), {pasta.filePath(QStringLiteral("programa"))});
        ASSERT_TRUE(filho.waitForStarted(10000));
        // The program is in the connect once its connection came.
        const QDeadlineTimer limite(60000);
        while ((servidor.conexoes() == 0 || servidor.enviados() < enviados) && !limite.hasExpired() &&
               filho.state() == QProcess::Running)
            filho.waitForFinished(100);
        ASSERT_GT(servidor.conexoes(), 0) << filho.readAllStandardError().toStdString();
        ASSERT_GE(servidor.enviados(), enviados) << filho.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(pid_t(filho.processId()), GetParam().sinal), 0);
        // A bound for a program that ignores the signal, not a measure of speed.
        ASSERT_TRUE(filho.waitForFinished(60000)) << "the program is still running";
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 128 + GetParam().sinal) << filho.readAllStandardError().toStdString();
        EXPECT_FALSE(filho.readAllStandardOutput().contains("fim")); // it never returned from its loop
        EXPECT_EQ(servidor.conexoes(), 1);
        EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
    }

    QProcess filho;
    EscutaFirebird escuta;
};

TEST_P(EncerramentoPorSinalTest, EndsTheProgramAsSairDoes)
{
    preparaBanco();
    const QString empresa = [&] {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT EMPRESA FROM EMPRESA"));
        q.open();
        return q.fieldByName(QStringLiteral("EMPRESA")).asString();
    }();
    conexao().close(); // the child opens the file with its own engine

    QByteArray saida;
    encerraPorSinal(QStringLiteral("transacao"), saida);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(saida.contains(fimPorSinal())) << saida.toStdString(); // the program returned from its loop

    // The change written in the open transaction was rolled back.
    conexao().open();
    db::SqlQuery q(&conexao());
    q.setSql(QStringLiteral("SELECT EMPRESA FROM EMPRESA"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA")).asString(), empresa);
}

// The main window cannot open its database and says so at start-up: the signal ends the program from
// that message too.
TEST_P(EncerramentoPorSinalTest, EndsTheProgramAtAMessageOfTheStartUp)
{
    preparaBanco();
    conexao().close();
    apontaAlias(pasta.filePath(QStringLiteral("nao-existe.fdb")));

    QByteArray saida;
    encerraPorSinal(QStringLiteral("mensagem"), saida);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(saida.contains(fimPorSinal())) << saida.toStdString();
}

// The main window says it cannot connect (the server refused); the signal then ends the program from that
// message without a try at the server again, which now accepts and never answers.
TEST_P(EncerramentoPorSinalTest, EndsWithoutConnectingAgain)
{
    ProxyTcp servidor(ProxyTcp::Modo::Recusa);
    ASSERT_TRUE(servidor.escutando());
    preparaBanco(QString(), QStringLiteral("[Banco]\r\nTempoLimiteConexao=600"));
    conexao().close();
    apontaAlias(QStringLiteral("127.0.0.1/%1:/dados/erp.fdb").arg(servidor.porta()));

    QByteArray saida;
    encerraPorSinal(QStringLiteral("mensagem"), saida,
                    [&servidor] { servidor.defineModo(ProxyTcp::Modo::Muda); });
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(saida.contains(fimPorSinal())) << saida.toStdString();
    EXPECT_EQ(servidor.conexoes(), 1);
}

// "Opção de Menu" holds a tick not saved when the signal comes, its question "Deseja salvar as alterações?"
// not asked yet or up: the ending answers "Não" and nothing reaches MEUMENU.
TEST_P(EncerramentoPorSinalTest, LeavesTheMenuOptionsUnsaved)
{
    preparaBanco();
    const auto opcoes = [this] {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM MEUMENU WHERE USUARIO = 'OPERADOR'"));
        q.open();
        return q.field(0).asInteger();
    };
    ASSERT_EQ(opcoes(), 0);
    for (const char *modo : {"meumenu", "meumenu-pergunta"}) {
        SCOPED_TRACE(modo);
        conexao().close(); // the child opens the file with its own engine
        QByteArray saida;
        encerraPorSinal(QString::fromLatin1(modo), saida);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(saida.contains(fimPorSinal())) << saida.toStdString();
        conexao().open();
        EXPECT_EQ(opcoes(), 0);
        // The next case starts from no options, whatever this one did.
        conexao().startTransaction();
        conexao().executeDirect(QStringLiteral("DELETE FROM MEUMENU WHERE USUARIO = 'OPERADOR'"));
        conexao().commit();
    }
}

// The program waits in its start-up for a database server that accepts and never answers (its setting lets
// it wait ten minutes): the event loop cannot take the signal, and the process ends by itself after the
// grace period, with the signal's status.
TEST_P(EncerramentoPorSinalTest, EndsTheProgramHeldInADatabaseCall)
{
    ProxyTcp mudo(ProxyTcp::Modo::Muda); // the connection is accepted; nothing is ever sent back
    encerraPresoNaConexao(mudo, QStringLiteral("[Banco]\r\nTempoLimiteConexao=600"), 0);
}

// A server that sends a keep-alive packet a byte at a time holds the attach past the connect time-out
// (three seconds here: the client waits that long for each packet, not for the attach); a signal ends the
// program all the same.
TEST_P(EncerramentoPorSinalTest, EndsTheProgramHeldByATricklingServer)
{
    ProxyTcp gotejando(ProxyTcp::Modo::Goteja, 0, 500);
    encerraPresoNaConexao(gotejando, QStringLiteral("[Banco]\r\nTempoLimiteConexao=3"), 8);
}

// How a test ends the program at its login window.
enum class Fim { Sinal, DoisSinais, Sair, CaixaFechar };

struct CasoFim {
    const char *nome;
    Fim fim;
    bool servidorParado; // the server stops answering before the end; else it goes on answering
    int codigo;          // the status of its end
    const char *motivo;  // what it said on standard error when it was cut short; nullptr: an orderly end
};

void PrintTo(const CasoFim &c, std::ostream *os)
{
    *os << c.nome;
}

// The program at its login window, connected through a proxy of the test to the test server
// (FB_TEST_SERVER). When the proxy stops forwarding and keeps both sides open (a server that stopped
// answering), every ending of the program finishes within its bound (ten seconds), cut short where it
// waits for that server; with the server answering it ends in order. No ending opens a connection, and
// the status says how it ended: 128 + the signal for a signal's end either way, 124 for another end cut
// short, 0 for an orderly "Sair".
class FimComServidorTest : public BaseBancoLogin, public ::testing::WithParamInterface<CasoFim>
{
protected:
    void SetUp() override
    {
        const QString servidor = qEnvironmentVariable("FB_TEST_SERVER");
        if (servidor.isEmpty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set";
        BaseBancoLogin::SetUp();
        portaServidor = quint16(servidor.section(QLatin1Char('/'), 1).toUInt());
        const QString pastaServidor =
            qEnvironmentVariable("FB_TEST_DIR", QStringLiteral("/var/lib/firebird/3.0/data/tests"));
        arquivoServidor =
            QStringLiteral("%1/zv_fim_%2.fdb").arg(pastaServidor).arg(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        if (filho.state() != QProcess::NotRunning) {
            filho.kill();
            filho.waitForFinished(5000);
        }
        if (!arquivoServidor.isEmpty())
            QFile::remove(arquivoServidor);
        BaseBancoLogin::TearDown();
    }

    quint16 portaServidor = 0;
    QString arquivoServidor;
    QProcess filho;
    EscutaFirebird escuta;
};

TEST_P(FimComServidorTest, EveryEndingFinishesWithinItsBound)
{
    const CasoFim &c = GetParam();
    preparaBanco(QString(),
                 QStringLiteral("[Banco]\r\nSenhaAdministrador=%1").arg(qEnvironmentVariable("FB_PASS")));
    conexao().close(); // the server opens the file
    QFile::remove(arquivoServidor);
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("banco.fdb")), arquivoServidor));
    ProxyTcp proxy(ProxyTcp::Modo::Encaminha, portaServidor);
    ASSERT_TRUE(proxy.escutando());
    apontaAlias(QStringLiteral("127.0.0.1/%1:%2").arg(proxy.porta()).arg(arquivoServidor));
    ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
    QByteArray saida;
    iniciaFilho(filho, escuta.ambiente(), pasta.filePath(QStringLiteral("programa")), QString(), saida,
                escuta);
    if (HasFatalFailure())
        return;
    ASSERT_GT(proxy.conexoes(), 0);

    if (c.servidorParado)
        proxy.para();
    const int conexoes = proxy.conexoes();
    switch (c.fim) {
    case Fim::Sinal:
        ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
        break;
    case Fim::DoisSinais:
        ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
        filho.waitForFinished(1000); // the ending begins meanwhile
        ASSERT_EQ(filho.state(), QProcess::Running);
        ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
        break;
    case Fim::Sair:
        filho.write("sair\n");
        break;
    case Fim::CaixaFechar:
        filho.write("fecha\n");
        break;
    }
    // A bound for a program that never ends, not a measure of speed.
    ASSERT_TRUE(esperaOuMata(filho)) << "the program is still running";
    const QByteArray erros = filho.readAllStandardError();
    saida += filho.readAllStandardOutput();
    EXPECT_EQ(codigoDeSaida(filho), c.codigo) << erros.toStdString();
    if (c.motivo) {
        EXPECT_TRUE(erros.contains(c.motivo)) << erros.toStdString();
        EXPECT_FALSE(saida.contains("fim ")) << saida.toStdString();
    } else {
        // It returned from its loop, with that status.
        EXPECT_TRUE(saida.contains("fim " + QByteArray::number(c.codigo) + "\n")) << saida.toStdString();
        EXPECT_FALSE(erros.contains("encerrado já")) << erros.toStdString();
    }
    EXPECT_EQ(proxy.conexoes(), conexoes) << "the ending opened a connection";
    EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fins, FimComServidorTest,
    ::testing::Values(
        CasoFim{"Sinal", Fim::Sinal, true, 128 + SIGTERM, "o encerramento não terminou em 10000 ms"},
        CasoFim{"DoisSinais", Fim::DoisSinais, true, 128 + SIGTERM, "sinal 15 durante o encerramento"},
        CasoFim{"Sair", Fim::Sair, true, 124, "o encerramento não terminou em 10000 ms"},
        CasoFim{"CaixaFechar", Fim::CaixaFechar, true, 124, "o encerramento não terminou em 10000 ms"},
        CasoFim{"SinalComServidor", Fim::Sinal, false, 128 + SIGTERM, nullptr},
        CasoFim{"SairComServidor", Fim::Sair, false, 0, nullptr},
        CasoFim{"CaixaFecharComServidor", Fim::CaixaFechar, false, 0, nullptr}),
    [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoPrazo {
    const char *nome;
    const char *modo;   // of zv_sinal_filho
    int segundoSinal;   // sent once the orderly end began; 0: none
    int codigo;         // the status of its end
    bool ordenado;      // it returned from its loop
    const char *motivo; // what it said on standard error when it was cut short
};

void PrintTo(const CasoPrazo &c, std::ostream *os)
{
    *os << c.nome;
}

class PrazoEncerramentoTest : public ::testing::TestWithParam<CasoPrazo>
{
};

// The grace period bounds the wait for the orderly end to begin: an orderly end longer than the period goes
// on to its end, with the signal's status too; a held loop ends with the signal's status. The bound on the
// ending cuts short an orderly end that does not finish, and a further signal during it ends the process at
// once, with that signal's status.
TEST_P(PrazoEncerramentoTest, OnlyAHeldLoopIsCutShort)
{
    const CasoPrazo &c = GetParam();
    QProcess filho;
    filho.start(QStringLiteral(ZV_SINAL_FILHO), {QString::fromLatin1(c.modo)});
    ASSERT_TRUE(filho.waitForStarted(10000));
    QByteArray saida;
    ASSERT_TRUE(esperaLinha(filho, "pronto", saida, 30000)) << filho.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
    if (c.segundoSinal) {
        ASSERT_TRUE(esperaLinha(filho, "encerrando", saida, 30000))
            << filho.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(filho.processId()), c.segundoSinal), 0);
    }
    // A bound for a child that never ends, not a measure of speed.
    const bool terminou = esperaOuMata(filho);
    ASSERT_TRUE(terminou) << "the child is still running";
    saida += filho.readAllStandardOutput();
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    const QByteArray erros = filho.readAllStandardError();
    EXPECT_EQ(filho.exitCode(), c.codigo) << erros.toStdString();
    EXPECT_EQ(saida.contains("fim " + QByteArray::number(c.codigo) + "\n"), c.ordenado)
        << saida.toStdString();
    EXPECT_TRUE(erros.contains(c.motivo)) << erros.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PrazoEncerramentoTest,
    ::testing::Values(CasoPrazo{"EncerramentoLento", "lento", 0, 128 + SIGTERM, true, ""},
                      CasoPrazo{"LacoPreso", "preso", 0, 128 + SIGTERM, false, "não começou a encerrar"},
                      CasoPrazo{"EncerramentoParado", "parado", 0, 128 + SIGTERM, false,
                                "o encerramento não terminou em 5000 ms"},
                      CasoPrazo{"SegundoSinal", "parado", SIGINT, 128 + SIGINT, false,
                                "sinal 2 durante o encerramento"}),
    [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoPergunta {
    const char *nome;
    msg::Botoes botoes;
    bool caixa;          // its box is up when the ending begins; else the ending asks it
    msg::Botao resposta; // the answer it gets
};

void PrintTo(const CasoPergunta &c, std::ostream *os)
{
    *os << c.nome;
}

class PerguntaNoEncerramentoTest : public ::testing::TestWithParam<CasoPergunta>
{
};

// Once the ending began, every message gets the answer that changes nothing, whether its box was up then
// or the ending asks it (no box is shown then); the program still ends with the signal's status.
TEST_P(PerguntaNoEncerramentoTest, GetsTheAnswerThatChangesNothing)
{
    const CasoPergunta &c = GetParam();
    QProcess filho;
    filho.start(QStringLiteral(ZV_SINAL_FILHO), {QStringLiteral("pergunta"), QString::number(int(c.botoes)),
                                                 c.caixa ? QStringLiteral("1") : QStringLiteral("0")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    QByteArray saida;
    ASSERT_TRUE(esperaLinha(filho, "pronto", saida, 30000)) << filho.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
    // A bound for a child that never ends, not a measure of speed.
    ASSERT_TRUE(esperaOuMata(filho)) << "the child is still running";
    saida += filho.readAllStandardOutput();
    EXPECT_EQ(codigoDeSaida(filho), 128 + SIGTERM) << filho.readAllStandardError().toStdString();
    EXPECT_TRUE(saida.contains("resposta " + QByteArray::number(int(c.resposta)) + "\nfim 143\n"))
        << saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PerguntaNoEncerramentoTest,
    ::testing::Values(
        CasoPergunta{"SimNao", msg::Sim | msg::Nao, false, msg::Nao},
        CasoPergunta{"SimNaoCancelar", msg::Sim | msg::Nao | msg::Cancelar, false, msg::Cancelar},
        CasoPergunta{"OKCancelar", msg::OK | msg::Cancelar, false, msg::Cancelar},
        CasoPergunta{"OK", msg::OK, false, msg::OK},
        CasoPergunta{"SimNaoNaCaixa", msg::Sim | msg::Nao, true, msg::Nao},
        CasoPergunta{"SimNaoCancelarNaCaixa", msg::Sim | msg::Nao | msg::Cancelar, true, msg::Cancelar},
        CasoPergunta{"OKCancelarNaCaixa", msg::OK | msg::Cancelar, true, msg::Cancelar},
        CasoPergunta{"OKNaCaixa", msg::OK, true, msg::OK}),
    [](const auto &caso) { return std::string(caso.param.nome); });

// The program keeps the termination signals blocked in every thread; a program started by a fork made
// elsewhere than the OS layer (a library's) starts with them unblocked, so that SIGTERM still stops it.
TEST(EncerramentoPorSinal, AProgramStartedDetachedHasNoSignalBlocked)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sigblk"));
    // Python, since the shell clears the blocked signals itself; the file appears whole (renamed into place).
    const QString codigo =
        QStringLiteral("import os\n"
                       "linha = [l for l in open('/proc/self/status') if l.startswith('SigBlk')][0]\n"
                       "open('%1.tmp', 'w').write(linha)\n"
                       "os.rename('%1.tmp', '%1')\n")
            .arg(arquivo);
    sigset_t antes;
    pthread_sigmask(SIG_SETMASK, nullptr, &antes);
    EncerramentoPorSinal::bloqueiaSinais();
    const bool iniciado = QProcess::startDetached(QStringLiteral("/usr/bin/env"),
                                                  {QStringLiteral("python3"), QStringLiteral("-c"), codigo});
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    ASSERT_TRUE(iniciado);

    // A bound for a program that never writes, not a measure of speed.
    const QDeadlineTimer limite(30000);
    while (!QFile::exists(arquivo) && !limite.hasExpired())
        QThread::msleep(20);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program wrote nothing";
    const QString linha = QString::fromLatin1(f.readAll()).trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SigBlk:\\s*0+$")).match(linha).hasMatch())
        << linha.toStdString();
}

const CasoSinal kSinais[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(Sinais, EncerramentoPorSinalTest, ::testing::ValuesIn(kSinais),
                         [](const auto &caso) { return std::string(caso.param.nome); });

class PartidaPorSinalTest : public ::testing::TestWithParam<CasoSinal>
{
};

// From the start of the program, before its signal object exists: here the application is being made, on an
// X display that accepts the connection and never answers. The signal ends the program at once, with its
// status.
TEST_P(PartidaPorSinalTest, EndsTheProgramWhileTheApplicationIsMade)
{
    QTcpServer tela; // X display n listens on port 6000 + n; nothing is ever sent back
    ASSERT_TRUE(tela.listen(QHostAddress::LocalHost));
    ASSERT_GE(tela.serverPort(), 6000);
    const LugarDoPrograma lugar(QStringLiteral(ZV_PROGRAMA));
    ASSERT_TRUE(lugar.valido());
    QProcess programa;
    lugar.inicia(programa, {QStringLiteral("-platform"), QStringLiteral("xcb")},
                 {QStringLiteral("DISPLAY=127.0.0.1:%1").arg(tela.serverPort() - 6000)});
    ASSERT_TRUE(programa.waitForStarted(10000));
    // The program is in the making of its application once its connection came.
    ASSERT_TRUE(esperaConexao(tela, programa)) << programa.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(programa.processId()), GetParam().sinal), 0);
    ASSERT_TRUE(esperaOuMata(programa, 30000)) << "the program is still running";
    EXPECT_EQ(codigoDeSaida(programa), 128 + GetParam().sinal)
        << programa.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sinais, PartidaPorSinalTest, ::testing::ValuesIn(kSinais),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
