// Each attachment uses only the client's provider its database name means: a file never falls back to a
// server on this host, and "host:path" never to the embedded engine. The children run with a private
// client configuration whose default server port is a listener of the test's own.

#include "EscutaFirebird.h"

#include "platform/db/ConnectionBase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

struct Filho {
    int codigo = -1;
    QString saida;
};

// Runs a child with the listener's configuration; connections are taken while it runs, so a child that
// reached the listener fails at once instead of waiting for an answer.
Filho executa(EscutaFirebird &escuta, const QString &programa, const QStringList &args,
              const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(escuta.ambiente(ambiente));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    Filho f;
    if (!p.waitForStarted(10000))
        return f;
    // A bound for a child that hangs, not a measure of speed.
    const QDeadlineTimer limite(60000);
    while (!p.waitForFinished(50) && !limite.hasExpired())
        escuta.conexoes();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    escuta.conexoes();
    f.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.saida = QString::fromUtf8(p.readAll());
    return f;
}

void escreve(const QString &caminho, const QByteArray &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

struct CasoArquivo {
    const char *nome;
    std::function<QStringList(const QDir &pasta, QString &programa)> argumentos;
};

void PrintTo(const CasoArquivo &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoArquivo kCasos[] = {
    {"SqlFace",
     [](const QDir &pasta, QString &) {
         return QStringList{QStringLiteral("sql"), pasta.filePath(QStringLiteral("nao-existe.fdb"))};
     }},
    {"Alias",
     [](const QDir &pasta, QString &) {
         const QString aliases = pasta.filePath(QStringLiteral("Aliases.ini"));
         escreve(aliases,
                 "[QUORIAN]\nSERVER NAME=" + pasta.filePath(QStringLiteral("nao-existe.fdb")).toUtf8() +
                     "\nUSER NAME=SYSDBA\n");
         return QStringList{QStringLiteral("alias"), aliases, QStringLiteral("quorian")};
     }},
    {"RelativePath",
     [](const QDir &, QString &) {
         return QStringList{QStringLiteral("sql"), QStringLiteral("nao-existe.fdb")};
     }},
    {"Create",
     [](const QDir &pasta, QString &) {
         return QStringList{QStringLiteral("cria"), pasta.filePath(QStringLiteral("sem-pasta/novo.fdb"))};
     }},
    {"ScriptConnect",
     [](const QDir &pasta, QString &) {
         return QStringList{QStringLiteral("script"), pasta.filePath(QStringLiteral("nao-existe.fdb"))};
     }},
    {"DatabaseTool",
     [](const QDir &pasta, QString &programa) {
         programa = QStringLiteral(ZV_MKDB);
         const QString script = pasta.filePath(QStringLiteral("vazio.sql"));
         escreve(script, "");
         return QStringList{pasta.filePath(QStringLiteral("sem-pasta/novo.fdb")), script};
     }},
};

class ProviderTest : public ::testing::TestWithParam<CasoArquivo>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
    }
    QTemporaryDir pasta;
    EscutaFirebird escuta;
};

// A file the embedded engine cannot open or create is an error; nothing reaches the port where the
// client would look for a server.
TEST_P(ProviderTest, AMissingFileReachesNoServer)
{
    QString programa = QStringLiteral(ZV_CONECTA);
    const QStringList args = GetParam().argumentos(QDir(pasta.path()), programa);
    if (HasFatalFailure())
        return;
    const Filho f = executa(escuta, programa, args);
    EXPECT_NE(f.codigo, 0) << f.saida.toStdString();
    EXPECT_TRUE(f.saida.contains(QStringLiteral("No such file or directory"))) << f.saida.toStdString();
    EXPECT_EQ(escuta.conexoes(), 0) << escuta.recebido().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faces, ProviderTest, ::testing::ValuesIn(kCasos),
                         [](const auto &c) { return std::string(c.param.nome); });

// The listener is where the client goes for a server: "host:path" without a port reaches it (and only
// the server: the path is not looked for on this host).
TEST(ProviderListener, AHostPathReachesTheServerPort)
{
    QTemporaryDir pasta;
    EscutaFirebird escuta;
    ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
    const QString arquivo = pasta.filePath(QStringLiteral("existe.fdb"));
    for (const QString &banco :
         {QStringLiteral("127.0.0.1:") + arquivo, QStringLiteral("localhost:") + arquivo}) {
        const int antes = escuta.conexoes();
        const Filho f = executa(escuta, QStringLiteral(ZV_CONECTA), {QStringLiteral("sql"), banco});
        EXPECT_NE(f.codigo, 0) << f.saida.toStdString();
        EXPECT_GT(escuta.conexoes(), antes) << banco.toStdString() << ": " << f.saida.toStdString();
    }
    EXPECT_TRUE(escuta.recebido().contains(arquivo.toUtf8()));
}

// A "host:path" alias reaches the loopback test server (scripts/test starts one, FB_TEST_SERVER names it).
TEST(ProviderListener, AHostPathAliasReachesTheTestServer)
{
    const QString host = qEnvironmentVariable("FB_TEST_SERVER");
    if (host.isEmpty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set";
    const QString folder =
        qEnvironmentVariable("FB_TEST_DIR", QStringLiteral("/var/lib/firebird/3.0/data/tests"));
    const QString arquivo =
        QStringLiteral("%1/zv_provider_%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
    QFile::remove(arquivo);
    QTemporaryDir pasta;
    EscutaFirebird escuta;
    ASSERT_TRUE(escuta.erro().isEmpty()) << escuta.erro().toStdString();
    const QString banco = host + QLatin1Char(':') + arquivo;

    Filho f = executa(escuta, QStringLiteral(ZV_CONECTA), {QStringLiteral("cria"), banco});
    EXPECT_EQ(f.codigo, 0) << f.saida.toStdString();
    const QString aliases = pasta.filePath(QStringLiteral("Aliases.ini"));
    escreve(aliases, "[QUORIAN]\nSERVER NAME=" + banco.toUtf8() + "\nUSER NAME=" +
                         qEnvironmentVariable("FB_USER", QStringLiteral("SYSDBA")).toUtf8() + "\n");
    f = executa(escuta, QStringLiteral(ZV_CONECTA),
                {QStringLiteral("alias"), aliases, QStringLiteral("QUORIAN")});
    EXPECT_EQ(f.codigo, 0) << f.saida.toStdString();
    EXPECT_EQ(f.saida.trimmed(), QStringLiteral("ok"));
    EXPECT_EQ(escuta.conexoes(), 0); // the test server has a port of its own
    QFile::remove(arquivo);
}

TEST(ProviderChoice, DatabaseNamesThatReachAServer)
{
    for (const char *servidor : {"localhost:/dados/erp.fdb", "127.0.0.1/3050:/dados/erp.fdb", "srv:erp",
                                 "inet://127.0.0.1:3050//dados/erp.fdb", "[::1]:/dados/erp.fdb",
                                 "servidor/gds_db:C:\\dados\\erp.fdb"})
        EXPECT_TRUE(db::isServerDatabase(QString::fromLatin1(servidor))) << servidor;
    for (const char *arquivo : {"/dados/erp.fdb", "erp.fdb", "dados/erp.fdb", "/dados/a:b.fdb", "./a:b.fdb",
                                "C:\\dados\\erp.fdb", "c:/dados/erp.fdb", "servidor:", ""})
        EXPECT_FALSE(db::isServerDatabase(QString::fromLatin1(arquivo))) << arquivo;
}

} // namespace
