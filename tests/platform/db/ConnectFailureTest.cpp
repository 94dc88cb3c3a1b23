// Attachments that cannot be made: a server that accepts and never answers fails within the connect
// time-out, and an embedded file that another process holds is said to be in use. Each attach runs in a
// child (zv_conecta), so that a wait without end fails the test instead of holding it.

#include "EsperaProcesso.h"
#include "FixtureDb.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>

namespace
{

struct Filho {
    bool terminou = false;
    int codigo = -1;
    QString saida;
};

Filho conecta(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZV_CONECTA), args);
    Filho f;
    if (!p.waitForStarted(10000))
        return f;
    // An attach that waits on and on (the client's own default is three minutes) is stopped.
    f.terminou = esperaOuMata(p);
    f.codigo = codigoDeSaida(p);
    f.saida = QString::fromUtf8(p.readAllStandardOutput()); // the log goes to the other channel
    return f;
}

// The listener takes the connection (the system accepts it into the queue) and never sends a byte, as a
// server that hangs, or another program on the server's port.
TEST(ConnectTimeout, AServerThatAcceptsAndNeverAnswersFailsWithinTheTimeout)
{
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    const QString banco = QStringLiteral("127.0.0.1/%1:/dados/erp.fdb").arg(mudo.serverPort());

    const Filho f = conecta({QStringLiteral("sql"), banco, QStringLiteral("2")});

    ASSERT_TRUE(f.terminou) << "the attach was still waiting";
    EXPECT_EQ(f.codigo, 1) << f.saida.toStdString();
    EXPECT_TRUE(f.saida.startsWith(QStringLiteral("erro: "))) << f.saida.toStdString();
    EXPECT_TRUE(mudo.waitForNewConnection(0)) << "the client never reached the listener";
}

// The embedded engine of this process holds the file; a second process's engine cannot open it.
TEST(DatabaseInUse, AnotherProcessOnTheSameEmbeddedFileIsToldItIsInUse)
{
    FixtureDb banco(FixtureDb::Options::only(QStringLiteral("CREATE TABLE T (A INTEGER);")));
    ASSERT_TRUE(banco.connection().isConnected());

    const Filho f = conecta({QStringLiteral("sql"), banco.path()});

    ASSERT_TRUE(f.terminou);
    EXPECT_EQ(f.codigo, 1) << f.saida.toStdString();
    EXPECT_TRUE(f.saida.startsWith(
        QStringLiteral("erro: O banco de dados está em uso por outro programa (outra cópia deste programa ou "
                       "um servidor Firebird).\r")))
        << f.saida.toStdString();
    // The engine's own words follow.
    EXPECT_TRUE(f.saida.contains(QStringLiteral("Database already opened with engine instance")))
        << f.saida.toStdString();
}

} // namespace
