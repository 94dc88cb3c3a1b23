#include "platform/os/ChildProcess.h"

#include "AbridorTeste.h"
#include "FixtureDb.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString kDescritores = QStringLiteral(ZV_DESCRITORES);

// What a child reported (see filho/Descritores.cpp).
struct Relato {
    QStringList descritores; // "n target"
    QString bloqueados, ignorados;
};

Relato le(const QByteArray &texto)
{
    Relato r;
    for (const QByteArray &linha : texto.split('\n')) {
        if (linha.startsWith("fd "))
            r.descritores << QString::fromLocal8Bit(linha.mid(3));
        else if (linha.startsWith("SigBlk:"))
            r.bloqueados = QString::fromLatin1(linha.mid(7)).trimmed();
        else if (linha.startsWith("SigIgn:"))
            r.ignorados = QString::fromLatin1(linha.mid(7)).trimmed();
    }
    return r;
}

// The report file once it is there; a bound for a child that never writes, not a measure of speed.
QByteArray esperaRelato(const QString &arquivo)
{
    const QDeadlineTimer limite(30000);
    while (!QFile::exists(arquivo) && !limite.hasExpired())
        QThread::msleep(20);
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList numeros(const QStringList &descritores)
{
    QStringList n;
    for (const QString &d : descritores)
        n << d.section(QLatin1Char(' '), 0, 0);
    n.sort();
    return n;
}

// While it lives: SIGTERM, SIGINT and SIGHUP blocked in this thread (as the program keeps them), SIGPIPE
// and SIGUSR2 ignored, and a descriptor of ours open without close-on-exec.
class EstadoDoPrograma
{
public:
    explicit EstadoDoPrograma(const QString &arquivo)
    {
        sigset_t sinais;
        sigemptyset(&sinais);
        for (const int s : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&sinais, s);
        pthread_sigmask(SIG_BLOCK, &sinais, &m_mascara);
        struct sigaction ignora {
        };
        ignora.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignora, &m_pipe);
        sigaction(SIGUSR2, &ignora, &m_usr2);
        m_fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CREAT, 0600);
    }
    ~EstadoDoPrograma()
    {
        ::close(m_fd);
        sigaction(SIGUSR2, &m_usr2, nullptr);
        sigaction(SIGPIPE, &m_pipe, nullptr);
        pthread_sigmask(SIG_SETMASK, &m_mascara, nullptr);
    }
    EstadoDoPrograma(const EstadoDoPrograma &) = delete;
    EstadoDoPrograma &operator=(const EstadoDoPrograma &) = delete;
    int fd() const { return m_fd; }

private:
    sigset_t m_mascara;
    struct sigaction m_pipe {
    };
    struct sigaction m_usr2 {
    };
    int m_fd = -1;
};

// Ends a detached child at the end of the test (it is not ours to wait for).
struct Encerra {
    qint64 pid = 0;
    ~Encerra()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }
};

// A program started from a process with an embedded attachment open holds none of its files: neither
// the database, nor the engine's lock files, nor any other descriptor but 0, 1 and 2. So once our
// attachment is closed another process attaches while the program still runs. It starts with no
// signal blocked or ignored, and it is not our child.
TEST(ChildProcessTest, ADetachedProgramHoldsNoneOfOurFiles)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    FixtureDb banco(FixtureDb::Options::only(QStringLiteral("CREATE TABLE T (N INTEGER);")));
    const QString relato = pasta.filePath(QStringLiteral("relato"));
    Encerra filho;
    {
        const EstadoDoPrograma estado(pasta.filePath(QStringLiteral("nosso")));
        ASSERT_GE(estado.fd(), 3);
        QString erro;
        ASSERT_TRUE(os::startDetached(kDescritores, {relato, QStringLiteral("300")}, &erro, &filho.pid))
            << erro.toStdString();
    }
    ASSERT_GT(filho.pid, 0);
    const Relato r = le(esperaRelato(relato));
    EXPECT_EQ(numeros(r.descritores), QStringList({"0", "1", "2"})) << r.descritores.join('\n').toStdString();
    EXPECT_EQ(r.bloqueados, QStringLiteral("0000000000000000"));
    EXPECT_EQ(r.ignorados, QStringLiteral("0000000000000000"));

    // Seen from outside while it runs; its parent is not this process.
    const QString proc = QStringLiteral("/proc/%1").arg(filho.pid);
    EXPECT_EQ(
        QDir(proc + QStringLiteral("/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({"0", "1", "2"}));
    QFile status(proc + QStringLiteral("/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray texto = status.readAll();
    EXPECT_FALSE(texto.contains("\nPPid:\t" + QByteArray::number(::getpid()) + '\n'));
    EXPECT_EQ(::waitpid(pid_t(filho.pid), nullptr, WNOHANG), -1);

    banco.connection().close();
    QProcess outro;
    outro.setProcessChannelMode(QProcess::MergedChannels);
    outro.start(QStringLiteral(ZV_CONECTA), {QStringLiteral("sql"), banco.path()});
    ASSERT_TRUE(outro.waitForFinished(60000));
    EXPECT_EQ(QString::fromLocal8Bit(outro.readAll()).trimmed(), QStringLiteral("ok"));
    EXPECT_EQ(::kill(pid_t(filho.pid), 0), 0) << "the program ended before the second attachment";
}

// A program that cannot be started is reported, with the reason, whichever way it fails.
TEST(ChildProcessTest, AStartThatFailsIsReported)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const auto arquivo = [&](const char *nome, const QByteArray &conteudo, bool executavel) {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        f.close();
        if (executavel)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return f.fileName();
    };
    const struct {
        const char *nome;
        QString programa;
    } casos[] = {
        {"no such file", pasta.filePath(QStringLiteral("nenhum"))},
        {"not on PATH", QStringLiteral("zv-programa-que-nao-existe")},
        {"empty", QString()},
        {"not executable", arquivo("texto", "#!/bin/sh\n", false)},
        {"no program inside", arquivo("sem-formato", "nada que rodar", true)},
        {"an interpreter that is not there", arquivo("sem-interprete", "#!/nao/existe\n", true)},
        {"a folder", pasta.path()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        EXPECT_FALSE(os::startDetached(c.programa, {}, &erro));
        EXPECT_FALSE(erro.isEmpty());
        const os::RunResult r = os::run(c.programa, {}, 30000, 1024);
        EXPECT_FALSE(r.finished && r.exitCode == 0);
        EXPECT_FALSE(r.error.isEmpty() && r.exitCode == 0);
    }
}

// A program run and waited for holds none of our files either (Qt runs the child modifier for
// start()); its output is bounded, and so is its time.
TEST(ChildProcessTest, ARunProgramHoldsNoneOfOurFilesAndIsBounded)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    FixtureDb banco(FixtureDb::Options::only(QStringLiteral("CREATE TABLE T (N INTEGER);")));
    os::RunResult r;
    {
        const EstadoDoPrograma estado(pasta.filePath(QStringLiteral("nosso")));
        r = os::run(kDescritores, {QStringLiteral("-")}, 30000, 64 * 1024);
    }
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    const Relato relato = le(r.output);
    EXPECT_EQ(numeros(relato.descritores), QStringList({"0", "1", "2"}))
        << relato.descritores.join('\n').toStdString();
    EXPECT_EQ(relato.bloqueados, QStringLiteral("0000000000000000"));
    EXPECT_EQ(relato.ignorados, QStringLiteral("0000000000000000"));

    const os::RunResult saida =
        os::run(QStringLiteral("/bin/sh"), {"-c", "echo um; echo dois >&2; exit 3"}, 30000, 1024);
    EXPECT_TRUE(saida.finished);
    EXPECT_EQ(saida.exitCode, 3);
    EXPECT_EQ(saida.output, "um\ndois\n");

    const os::RunResult demais = os::run(QStringLiteral("/bin/sh"), {"-c", "yes"}, 30000, 4096);
    EXPECT_FALSE(demais.finished);
    EXPECT_EQ(demais.output.size(), 4096);
    EXPECT_FALSE(demais.error.isEmpty());

    const os::RunResult lento = os::run(QStringLiteral("/bin/sh"), {"-c", "exec sleep 300"}, 200, 1024);
    EXPECT_TRUE(lento.started);
    EXPECT_FALSE(lento.finished);
    EXPECT_FALSE(lento.error.isEmpty());
}

// Without close_range the descriptors are marked through the list in /proc/self/fd.
TEST(ChildProcessTest, TheListMarksEveryDescriptorButTheStandardThree)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QByteArray relato = QFile::encodeName(pasta.filePath(QStringLiteral("relato")));
    const QByteArray programa = QFile::encodeName(kDescritores);
    const EstadoDoPrograma estado(pasta.filePath(QStringLiteral("nosso")));
    const int alto = ::fcntl(estado.fd(), F_DUPFD, 700);
    ASSERT_GE(alto, 700);
    char *const argv[] = {const_cast<char *>(programa.constData()), const_cast<char *>(relato.constData()),
                          nullptr};
    const pid_t filho = ::fork();
    if (filho == 0) {
        if (!os::markInheritedByList())
            ::_exit(2);
        ::execv(argv[0], argv);
        ::_exit(3);
    }
    ::close(alto);
    ASSERT_GT(filho, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Relato r = le(esperaRelato(QFile::decodeName(relato)));
    EXPECT_EQ(numeros(r.descritores), QStringList({"0", "1", "2"})) << r.descritores.join('\n').toStdString();
}

// URLs and files go to "xdg-open" on PATH, as one argument (a file as a file:// URL).
TEST(ChildProcessTest, UrlsOpenThroughXdgOpen)
{
    AbridorTeste abridor;
    const struct {
        const char *nome;
        QUrl url;
        const char *aberto;
    } casos[] = {
        {"a web address", QUrl(QStringLiteral("https://exemplo.test/a b?x=1")),
         "1|https://exemplo.test/a%20b?x=1"},
        {"a file", QUrl::fromLocalFile(QStringLiteral("/tmp/boleto ç.html")),
         "1|file:///tmp/boleto%20%C3%A7.html"},
    };
    QString erro;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(os::openUrl(c.url, &erro)) << erro.toStdString();
        EXPECT_EQ(abridor.aberto(), QString::fromUtf8(c.aberto));
    }
    EXPECT_FALSE(os::openUrl(QUrl(), &erro));
    abridor.semAbridor();
    erro.clear();
    EXPECT_FALSE(os::openUrl(QUrl(QStringLiteral("https://exemplo.test/")), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace
