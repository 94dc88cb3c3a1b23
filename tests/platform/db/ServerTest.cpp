// The same layer against a Firebird server on this host. Skipped unless FB_TEST_SERVER names the host
// (e.g. "127.0.0.1/40123"); FB_USER / FB_PASS give the credentials and FB_TEST_DIR a folder the server can
// write. With FB_TEST_SERVER_CTL (scripts/fbtest-server.sh, for the instance of FB_TEST_ROOT) the test also
// stops and restarts that server: scripts/test starts a private one for the tests.

#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

using namespace db;

namespace
{

// Each test gets a fresh database file on the server, named by the process id so parallel runs do
// not clash, and removed afterwards.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = qEnvironmentVariable("FB_TEST_SERVER");
        if (host.isEmpty())
            GTEST_SKIP() << "FB_TEST_SERVER is not set";
        folder = qEnvironmentVariable("FB_TEST_DIR", QStringLiteral("/var/lib/firebird/3.0/data/tests"));
        file = QStringLiteral("%1/zv_server_%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        // A leftover file from an earlier run with the same pid would make the create fail.
        QFile::remove(file);
        createDatabase(database(), user(), password());
    }
    void TearDown() override
    {
        // file stays empty when SetUp skipped before assigning it, and TearDown still runs after a
        // skip.
        if (!file.isEmpty())
            QFile::remove(file); // the test runs as a user that may delete it (root in CI)
    }
    QString database() const { return host + QLatin1Char(':') + file; }
    static QString user() { return qEnvironmentVariable("FB_USER", QStringLiteral("SYSDBA")); }
    static QString password() { return qEnvironmentVariable("FB_PASS"); }
    std::unique_ptr<Connection> connect() const
    {
        auto c = std::make_unique<Connection>();
        c->setParam(QStringLiteral("Database"), database());
        c->setParam(QStringLiteral("User_Name"), user());
        c->setParam(QStringLiteral("Password"), password());
        c->open();
        return c;
    }
    // Returns the first column of the first row as text.
    static QString scalar(Connection &c, const QString &sql)
    {
        SqlQuery q(&c);
        q.setSql(sql);
        q.open();
        return q.field(0).asString();
    }
    static bool control(const QString &command)
    {
        const QString ctl = qEnvironmentVariable("FB_TEST_SERVER_CTL");
        // True only on exit code 0; QProcess::execute gives -2 when the program cannot start and
        // -1 when it crashes.
        return QProcess::execute(ctl, {command}) == 0;
    }

    QString host, folder, file;
};

TEST_F(ServerTest, RoundTripAndTransactionsThroughTheServer)
{
    auto c = connect();
    c->executeDirect(
        QStringLiteral("create table T (ID integer not null primary key, NOME varchar(30), D date)"));
    // Named markers are bound from the map by name, with Unicode text and a date-time.
    c->execute(QStringLiteral("insert into T values (1, :N, :D)"),
               {{QStringLiteral("N"), QStringLiteral("Impressão de rótulos €")},
                {QStringLiteral("D"), QDateTime(QDate(2025, 9, 1), QTime(12, 0))}});
    EXPECT_EQ(scalar(*c, QStringLiteral("select NOME from T")), QStringLiteral("Impressão de rótulos €"));
    // The 22 characters are stored one byte each, so the text is kept in a single-byte character
    // set; in UTF-8 ã, ó and € would make 26 bytes.
    EXPECT_EQ(scalar(*c, QStringLiteral("select octet_length(NOME) from T")), QStringLiteral("22"));
    // Double quotes delimit a string only in dialect 1, which confirms the connection's dialect.
    EXPECT_EQ(scalar(*c, QStringLiteral("select \"dialeto 1\" from rdb$database")),
              QStringLiteral("dialeto 1"));
    // A dialect 1 DATE keeps the time of day, shown as dd/MM/yyyy hh:mm:ss.
    EXPECT_EQ(scalar(*c, QStringLiteral("select D from T")), QStringLiteral("01/09/2025 12:00:00"));

    auto other = connect();
    c->startTransaction();
    c->execute(QStringLiteral("insert into T (ID) values (2)"));
    // The second connection sees only committed rows, so the uncommitted insert is invisible.
    EXPECT_EQ(scalar(*other, QStringLiteral("select count(*) from T")), QStringLiteral("1"));
    c->commit();
    EXPECT_EQ(scalar(*other, QStringLiteral("select count(*) from T")), QStringLiteral("2"));
    c->startTransaction();
    c->execute(QStringLiteral("delete from T"));
    c->rollback();
    // The rolled-back delete leaves both rows.
    EXPECT_EQ(scalar(*other, QStringLiteral("select count(*) from T")), QStringLiteral("2"));
}

TEST_F(ServerTest, LostConnectionFailsClearlyThenReconnects)
{
    if (qEnvironmentVariableIsEmpty("FB_TEST_SERVER_CTL"))
        GTEST_SKIP() << "FB_TEST_SERVER_CTL is not set";
    auto c = connect();
    EXPECT_EQ(scalar(*c, QStringLiteral("select 1 from rdb$database")), QStringLiteral("1"));
    // An open transaction here lets the test check that losing the server drops it.
    c->startTransaction();
    // A cursor in a snapshot of its own, part read.
    SqlQuery q(c.get());
    q.setSql(QStringLiteral("select rdb$relation_id from rdb$relations"));
    // Fetching only 5 rows per packet leaves the cursor open with more to read when the server
    // stops.
    q.setFetchAll(false);
    q.setPacketRecords(5);
    q.setOwnSnapshot(true);
    q.open();
    ASSERT_TRUE(q.canFetchMore());

    ASSERT_TRUE(control(QStringLiteral("stop")));
    try {
        scalar(*c, QStringLiteral("select 2 from rdb$database"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isLostConnection()) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida.")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(c->isConnected());
    EXPECT_FALSE(c->inTransaction()) << "the transaction went with the connection";
    EXPECT_FALSE(q.canFetchMore()) << "the cursor and its snapshot went with it";
    // Rows fetched before the loss stay in the query.
    EXPECT_EQ(q.rowCount(), 5);
    // While the server is down each use fails at once.
    EXPECT_THROW(scalar(*c, QStringLiteral("select 3 from rdb$database")), DatabaseError);

    ASSERT_TRUE(control(QStringLiteral("start")));
    // After the restart the next use reconnects the same Connection without an explicit open.
    EXPECT_EQ(scalar(*c, QStringLiteral("select 4 from rdb$database")), QStringLiteral("4"));
    EXPECT_TRUE(c->isConnected());
}

} // namespace
