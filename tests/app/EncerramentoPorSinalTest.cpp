#include "BaseLogin.h"
#include "EscutaFirebird.h"
#include "EsperaProcesso.h"

#include "app/EncerramentoPorSinal.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <pthread.h>

namespace
{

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
    // and waits for the program's end; saida gets what it printed. The child's Firebird client has its
    // server port on a listener of ours, which no connection may reach.
    void encerraPorSinal(const QString &modo, QByteArray &saida)
    {
        ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
        QProcessEnvironment ambiente = escuta.ambiente();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::SeparateChannels);
        filho.start(QStringLiteral(ZV_PROGRAMA_FILHO), {pasta.filePath(QStringLiteral("programa")), modo});
        ASSERT_TRUE(filho.waitForStarted(10000));
        const QDeadlineTimer limite(60000);
        while (!saida.contains("pronto\n") && !limite.hasExpired() && filho.state() == QProcess::Running) {
            filho.waitForReadyRead(200);
            saida += filho.readAllStandardOutput();
            escuta.conexoes();
        }
        ASSERT_TRUE(saida.contains("pronto\n")) << filho.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(pid_t(filho.processId()), GetParam().sinal), 0);
        // A bound for a program that ignores the signal, not a measure of speed.
        ASSERT_TRUE(filho.waitForFinished(30000)) << "the program is still running";
        saida += filho.readAllStandardOutput();
        EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 0) << filho.readAllStandardError().toStdString();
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
    EXPECT_TRUE(saida.contains("fim 0\n")) << saida.toStdString(); // the program returned from its loop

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
    EXPECT_TRUE(saida.contains("fim 0\n")) << saida.toStdString();
}

// The program waits in its start-up for a database server that accepts and never answers (its setting lets
// it wait ten minutes): the event loop cannot take the signal, and the process ends by itself after the
// grace period, with the signal's status.
TEST_P(EncerramentoPorSinalTest, EndsTheProgramHeldInADatabaseCall)
{
    QTcpServer mudo; // the system accepts the connection; nothing is ever sent back
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    preparaBanco(QString(), QStringLiteral("[Banco]\r\nTempoLimiteConexao=600"));
    conexao().close();
    apontaAlias(QStringLiteral("127.0.0.1/%1:/dados/erp.fdb").arg(mudo.serverPort()));
    ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
    filho.setProcessEnvironment(escuta.ambiente());
    filho.start(QStringLiteral(ZV_PROGRAMA_FILHO), {pasta.filePath(QStringLiteral("programa"))});
    ASSERT_TRUE(filho.waitForStarted(10000));
    // The program is in the connect once its connection came.
    ASSERT_TRUE(esperaConexao(mudo, filho)) << filho.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(filho.processId()), GetParam().sinal), 0);
    // A bound for a program that ignores the signal, not a measure of speed.
    ASSERT_TRUE(filho.waitForFinished(60000)) << "the program is still running";
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), 128 + GetParam().sinal) << filho.readAllStandardError().toStdString();
    EXPECT_FALSE(filho.readAllStandardOutput().contains("fim")); // it never returned from its loop
    EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
}

struct CasoPrazo {
    const char *nome;
    const char *modo; // of zv_sinal_filho
    int codigo;       // the status of its end
    bool ordenado;    // it returned from its loop
};

void PrintTo(const CasoPrazo &c, std::ostream *os)
{
    *os << c.nome;
}

class PrazoEncerramentoTest : public ::testing::TestWithParam<CasoPrazo>
{
};

// The grace period bounds the wait for the orderly end to begin, not for it to finish: an orderly end
// longer than the period goes on to its end; a held loop ends with the signal's status.
TEST_P(PrazoEncerramentoTest, OnlyAHeldLoopIsCutShort)
{
    const CasoPrazo &c = GetParam();
    QProcess filho;
    filho.start(QStringLiteral(ZV_SINAL_FILHO), {QString::fromLatin1(c.modo)});
    ASSERT_TRUE(filho.waitForStarted(10000));
    QByteArray saida;
    const QDeadlineTimer limite(30000);
    while (!saida.contains("pronto\n") && !limite.hasExpired() && filho.state() == QProcess::Running) {
        filho.waitForReadyRead(200);
        saida += filho.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.contains("pronto\n")) << filho.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(filho.processId()), SIGTERM), 0);
    // A bound for a child that never ends, not a measure of speed.
    const bool terminou = filho.waitForFinished(60000);
    if (!terminou) {
        filho.kill();
        filho.waitForFinished(5000);
    }
    ASSERT_TRUE(terminou) << "the child is still running";
    saida += filho.readAllStandardOutput();
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), c.codigo) << filho.readAllStandardError().toStdString();
    EXPECT_EQ(saida.contains("fim 0\n"), c.ordenado) << saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, PrazoEncerramentoTest,
                         ::testing::Values(CasoPrazo{"EncerramentoLento", "lento", 0, true},
                                           CasoPrazo{"LacoPreso", "preso", 128 + SIGTERM, false}),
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
    QTemporaryDir casa;
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.insert(QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:%1").arg(tela.serverPort() - 6000));
    QProcess programa;
    programa.setProcessEnvironment(ambiente);
    programa.setWorkingDirectory(casa.path());
    programa.start(QStringLiteral(ZV_PROGRAMA), {QStringLiteral("-platform"), QStringLiteral("xcb")});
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
