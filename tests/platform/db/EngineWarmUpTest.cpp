// The engine warm-up: an attachment of its own through the embedded engine, held until released, that fires
// none of the database's connect triggers; a database on a server is left alone.

#include "FixtureDb.h"

#include "platform/db/EngineWarmUp.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

namespace
{

const char *kSchema = R"(
CREATE TABLE ENTRADA (ID INTEGER);
SET TERM ^ ;
CREATE TRIGGER REGISTRA_ENTRADA ON CONNECT AS
BEGIN
  INSERT INTO ENTRADA VALUES (CURRENT_CONNECTION);
END^
SET TERM ; ^
)";

int scalar(db::Connection &c, const QString &sql)
{
    db::SqlQuery q(&c);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

// The user attachments other than `c`'s own, in a transaction of its own (the monitoring tables keep what
// they showed for the rest of a transaction).
int otherAttachments(db::Connection &c)
{
    db::TransactionGuard guard(c);
    const int n =
        scalar(c, QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                 "where MON$SYSTEM_FLAG = 0 and MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    guard.commit();
    return n;
}

// Waits (up to a generous bound, not a speed goal) for the count of other attachments to become `expected`.
bool waitForOtherAttachments(db::Connection &c, int expected)
{
    const QDeadlineTimer deadline(30000);
    while (otherAttachments(c) != expected) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

TEST(EngineWarmUp, HoldsAnAttachmentUntilReleasedWithoutConnectTriggers)
{
    FixtureDb fixture(FixtureDb::Options::only(QString::fromUtf8(kSchema)));
    db::Connection &c = fixture.connection();
    const int entries = scalar(c, QStringLiteral("select count(*) from ENTRADA"));
    {
        db::EngineWarmUp warmUp(fixture.path());
        ASSERT_TRUE(waitForOtherAttachments(c, 1));
        warmUp.release();
        ASSERT_TRUE(waitForOtherAttachments(c, 0));
    }
    EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from ENTRADA")), entries);
}

TEST(EngineWarmUp, LeavesServersAndMissingFilesAlone)
{
    FixtureDb fixture(FixtureDb::Options::only(QStringLiteral("CREATE TABLE T (ID INTEGER);")));
    for (const QString &database : {QStringLiteral("localhost:%1").arg(fixture.path()),
                                    QStringLiteral("127.0.0.1/3050:%1").arg(fixture.path()),
                                    fixture.path() + QStringLiteral(".nao-existe"), QString()}) {
        db::EngineWarmUp warmUp(database); // ends at once, whatever happened
    }
    EXPECT_EQ(otherAttachments(fixture.connection()), 0);
}
