// The transaction guard: commit keeps the rows; leaving the scope or an exception rolls back; a lost
// connection never makes the destructor throw.

#include "FixtureDb.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace db;

namespace
{

// Each test starts from an empty table T, whose ID is the primary key, so every case inserts IDs
// that are new within it.
class TransactionGuardTest : public FixtureDbSuite<TransactionGuardTest>
{
public:
    static FixtureDb::Options options()
    {
        return FixtureDb::Options::only(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);"));
    }

protected:
    // SetUp runs once per test, not once per table case, so the loop below empties T again itself.
    void SetUp() override { conn().execute(QStringLiteral("delete from T")); }

    // Counts rows as the given connection sees them: called on a second connection, it shows only
    // what that connection's transaction can read.
    static int rows(ConnectionBase &c)
    {
        SqlQuery q(&c);
        q.setSql(QStringLiteral("select count(*) from T"));
        q.open();
        return q.field(0).asInteger();
    }
    static void insert(ConnectionBase &c, int id)
    {
        c.execute(QStringLiteral("insert into T (ID) values (:ID)"), {{QStringLiteral("ID"), id}});
    }
};

TEST_F(TransactionGuardTest, OnlyACommitKeepsTheRows)
{
    struct Case {
        const char *name;
        std::function<void(TransactionGuard &)> end; // what the scope does after writing
        int rows;
    };
    // Only the cases that call commit keep both rows (2). Leaving the scope, throwing, or an
    // explicit rollback all leave 0. "commit twice" checks that a second commit on an already
    // committed guard neither throws nor undoes the first.
    const Case cases[] = {
        {"commit", [](TransactionGuard &g) { g.commit(); }, 2},
        {"commit twice",
         [](TransactionGuard &g) {
             g.commit();
             g.commit();
         },
         2},
        {"scope exit", [](TransactionGuard &) {}, 0},
        {"exception", [](TransactionGuard &) { throw std::runtime_error("falha"); }, 0},
        {"rollback", [](TransactionGuard &g) { g.rollback(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute(QStringLiteral("delete from T"));
        // The guard lives inside the try, so in the "exception" case its destructor runs during
        // unwinding, before the catch. Only runtime_error is caught, so a DatabaseError from any
        // end would fail the test.
        try {
            TransactionGuard guard(conn());
            EXPECT_TRUE(guard.isActive());
            insert(conn(), 1);
            insert(conn(), 2);
            c.end(guard);
        } catch (const std::runtime_error &) {
        }
        // Whatever the ending, no transaction may stay open on the connection after the guard's
        // scope.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(rows(conn()), c.rows);
    }
}

TEST_F(TransactionGuardTest, RowsAreInvisibleToOthersUntilTheCommit)
{
    auto other = s_db->newConnection();
    other->open();
    TransactionGuard guard(conn(), TransactionDesc{1, 0, Isolation::ReadCommitted});
    insert(conn(), 7);
    // The second connection must not see the uncommitted row 7. After the commit it sees exactly
    // one row.
    EXPECT_EQ(rows(*other), 0);
    guard.commit();
    EXPECT_FALSE(guard.isActive());
    EXPECT_EQ(rows(*other), 1);
}

TEST_F(TransactionGuardTest, ASecondTransactionOnTheConnectionIsRefused)
{
    TransactionGuard guard(conn());
    // A guard built while the connection already has a transaction throws DatabaseError. Being
    // destroyed, that temporary must not end the transaction the first guard owns.
    EXPECT_THROW(TransactionGuard{conn()}, DatabaseError);
    EXPECT_TRUE(guard.isActive()) << "the refused guard leaves the open transaction alone";
}

TEST_F(TransactionGuardTest, ATransactionEndedElsewhereIsNotCommittedNorRolledBackByTheGuard)
{
    TransactionGuard guard(conn());
    insert(conn(), 1);
    conn().rollback(); // e.g. a window's own cancel
    EXPECT_FALSE(guard.isActive());
    // Unlike the "commit twice" case, committing after someone else's rollback throws, because the
    // rows it wrote are gone.
    EXPECT_THROW(guard.commit(), DatabaseError) << "its rows are gone: no silent success";

    conn().startTransaction(); // someone else's transaction, after ours ended
    insert(conn(), 2);
    // Rolling back a guard that is no longer active leaves the newer transaction alone, so row 2
    // survives its commit and the count is 1.
    guard.rollback();
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
    EXPECT_EQ(rows(conn()), 1);
}

TEST_F(TransactionGuardTest, ALostConnectionDoesNotThrowFromTheDestructor)
{
    auto lost = s_db->newConnection();
    lost->open();
    SqlQuery id(lost.get());
    // Reads the server's id for this attachment, so another connection can delete it through
    // mon$attachments.
    id.setSql(QStringLiteral("select current_connection from rdb$database"));
    id.open();
    const qint64 attachment = id.field(0).asLargeInt();
    id.close();

    {
        TransactionGuard guard(*lost);
        insert(*lost, 1);
        // Another attachment shuts this one down, as a server going away would.
        conn().execute(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"),
                       {{QStringLiteral("ID"), attachment}});
        try {
            insert(*lost, 2);
            ADD_FAILURE() << "the attachment is still there";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.isLostConnection()) << e.message().toStdString();
        }
        // After the lost-connection error the guard reports itself inactive, and commit throws.
        // Its destructor at the closing brace must still not throw.
        EXPECT_FALSE(guard.isActive());
        EXPECT_THROW(guard.commit(), DatabaseError);
    } // no throw here
    {
        // Lost while the guard had not noticed: its rollback fails inside the destructor.
        lost->open();
        id.open();
        const qint64 again = id.field(0).asLargeInt();
        id.close();
        // Here the guard's own rollback in the destructor is the first call to meet the lost
        // attachment. EXPECT_NO_THROW checks that the failure stays inside it.
        EXPECT_NO_THROW({
            TransactionGuard guard(*lost);
            insert(*lost, 3);
            conn().execute(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"),
                           {{QStringLiteral("ID"), again}});
        });
    }
    // Rows 1 and 3 were never committed, so neither connection sees any. Counting on lost also
    // needs it to attach again.
    EXPECT_EQ(rows(conn()), 0);
    EXPECT_EQ(rows(*lost), 0) << "the connection attaches again";
}

} // namespace
