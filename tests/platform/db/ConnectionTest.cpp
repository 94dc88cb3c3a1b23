// The connection faces on the embedded engine: dialect 1, parameters, text, values, transactions, locks.

#include "FixtureDb.h"

#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Win1252.h"

#include <gtest/gtest.h>
#include <ibase.h>

using namespace db;

namespace
{

// Covers the field kinds read back below: a CHAR key, NUMERIC, DOUBLE, DATE, a text blob and a
// binary blob. TEXTO's VARCHAR(300) is wide enough for the 255-character round trip.
const char *kSchema = R"(
CREATE TABLE ITEM (
  CODIGO   CHAR(6) NOT NULL PRIMARY KEY,
  NOME     VARCHAR(40),
  PRECO    NUMERIC(15,2),
  PESO     DOUBLE PRECISION,
  QTDE     INTEGER,
  VALIDADE DATE,
  OBS      BLOB SUB_TYPE TEXT,
  FOTO     BLOB SUB_TYPE 0
);
CREATE TABLE TEXTO (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(300), M BLOB SUB_TYPE TEXT);
)";

// Builds its database from options(), which holds only kSchema.
class ConnectionTest : public FixtureDbSuite<ConnectionTest>
{
public:
    static FixtureDb::Options options() { return FixtureDb::Options::only(QString::fromUtf8(kSchema)); }

protected:
    // ITEM is emptied before each test because the database outlives a single test. TEXTO is
    // cleared by the one test that uses it.
    void SetUp() override { conn().execute(QStringLiteral("delete from ITEM")); }

    // Binds each parameter by name, opens the query and returns the first column, or a null
    // QVariant when no row comes back.
    static QVariant scalar(const QString &sql, const Params &params = {})
    {
        SqlQuery q(&conn());
        q.setSql(sql);
        for (const Param &p : params)
            q.paramByName(p.name()).setValue(p.value());
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
};

TEST_F(ConnectionTest, DialectOneReadsDoubleQuotesAsTextAndDatesWithTime)
{
    // In dialect 1, double quotes delimit text, not identifiers.
    EXPECT_EQ(scalar(QStringLiteral("select \"texto\" from rdb$database")).toString(),
              QStringLiteral("texto"));
    EXPECT_EQ(scalar(QStringLiteral("select 'it''s' from rdb$database")).toString(), QStringLiteral("it's"));
    // DATE is a timestamp in dialect 1; NUMERIC(15,2) a double.
    conn().execute(QStringLiteral(
        "insert into ITEM (CODIGO, VALIDADE, PRECO) values ('A1', '31.12.2025 10:30:00', 1234.56)"));
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select VALIDADE, PRECO from ITEM"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALIDADE")).type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALIDADE")).asDateTime(),
              QDateTime(QDate(2025, 12, 31), QTime(10, 30)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("PRECO")).type(), FieldType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("PRECO")).scale(), 2);
    // displayText uses a comma as the decimal separator, shows the field's two decimals and adds
    // no thousands separator.
    EXPECT_EQ(q.fieldByName(QStringLiteral("PRECO")).displayText(), QStringLiteral("1234,56"));
}

TEST_F(ConnectionTest, NamedParametersAreBoundByNameRepeatedAndOutsideLiteralsAndComments)
{
    // The names here are spelled cod and Nome against :COD and :NOME in the statement, so matching
    // ignores case. The NOME value looks like a parameter and a comment, and it is stored as is.
    conn().execute(QStringLiteral("insert into ITEM (CODIGO, NOME, QTDE) values (:COD, :NOME, :QTDE)"),
                   {{QStringLiteral("cod"), QStringLiteral("P1")},
                    {QStringLiteral("Nome"), QStringLiteral("x ':COD' -- :Q")},
                    {QStringLiteral("QTDE"), 7}});
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select NOME, ':COD' as LIT, \":QTDE\" as LIT2 from ITEM\n"
                            "where CODIGO = :cod -- :NADA\n"
                            "  and /* :OUTRO */ (QTDE = :Q or QTDE = :q + 0)"));
    // Each name is listed once, in order of first appearance and with its first spelling: cod,
    // then Q, with :q taken as the same name. :NADA in the line comment, :OUTRO in the block
    // comment, and the quoted ':COD' and ":QTDE" are all skipped.
    EXPECT_EQ(q.params().names(), (QStringList{QStringLiteral("cod"), QStringLiteral("Q")}));
    q.paramByName(QStringLiteral("COD")).setAsString(QStringLiteral("P1"));
    q.paramByName(QStringLiteral("q")).setAsInteger(7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("x ':COD' -- :Q"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("LIT")).asString(), QStringLiteral(":COD"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("LIT2")).asString(), QStringLiteral(":QTDE"));

    // An unknown name is a clear error, both on the query and on the connection.
    try {
        q.paramByName(QStringLiteral("NADA"));
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro 'NADA' não encontrado."));
    }
    // An empty list leaves :X unbound, and execute throws.
    EXPECT_THROW(conn().execute(QStringLiteral("delete from ITEM where CODIGO = :X"), {}), rtl::Exception);
}

TEST_F(ConnectionTest, ParameterValuesAreNeverSplicedIntoTheText)
{
    // The quote, semicolon and comment stay inside the value. No row has that NOME, and the later
    // count of 1 shows that the delete never ran.
    const QString hostile = QStringLiteral("x'; delete from ITEM; --");
    conn().execute(QStringLiteral("insert into ITEM (CODIGO) values ('K1')"));
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select count(*) from ITEM where NOME = :N"));
    q.paramByName(QStringLiteral("N")).setAsString(hostile);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEM")).toInt(), 1);
}

TEST_F(ConnectionTest, EveryWindows1252CharacterRoundTripsThroughVarcharAndTextBlob)
{
    // Every byte value except 0 is decoded as Windows-1252, so text[b - 1] holds byte b.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = rtl::Win1252::decode(all);
    ASSERT_EQ(text.size(), 255);
    // Byte 0x80 is the euro sign, while 0x81, which the code page leaves unassigned, maps to code
    // point U+0081.
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(text[0x81 - 1], QChar(0x0081));

    conn().execute(QStringLiteral("delete from TEXTO"));
    conn().execute(QStringLiteral("insert into TEXTO (ID, V, M) values (1, :V, :M)"),
                   {{QStringLiteral("V"), text}, {QStringLiteral("M"), text}});
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select V, M, octet_length(V) as N from TEXTO where ID = 1"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asString(), text);
    EXPECT_EQ(q.fieldByName(QStringLiteral("M")).type(), FieldType::Memo);
    EXPECT_EQ(q.fieldByName(QStringLiteral("M")).asString(), text);
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 255); // one byte per character in the database

    // Accented text in the statement itself travels as WIN1252 too.
    EXPECT_EQ(scalar(QStringLiteral("select 'Impressão de rótulos' from rdb$database")).toString(),
              QStringLiteral("Impressão de rótulos"));
}

TEST_F(ConnectionTest, CharacterOutsideWindows1252IsRefusedClearly)
{
    try {
        // The refusal names the first character outside the code page by its code point, and the
        // count below shows nothing was inserted.
        conn().execute(QStringLiteral("insert into ITEM (CODIGO, NOME) values ('Z1', :N)"),
                       {{QStringLiteral("N"), QStringLiteral("açúcar ✓")}});
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+2713"))) << e.message().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEM")).toInt(), 0);
}

TEST_F(ConnectionTest, NullsNumbersDatesAndBlobsComeBackAsWritten)
{
    // 29 February 2024 exercises a leap day. photo is built with an explicit length of 10 because
    // it starts with a zero byte.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    const QByteArray photo("\x00\x01\xFF binary", 10);
    conn().execute(QStringLiteral("insert into ITEM (CODIGO, NOME, PRECO, PESO, QTDE, VALIDADE, FOTO) "
                                  "values (:C, :N, :P, :W, :Q, :V, :F)"),
                   {{QStringLiteral("C"), QStringLiteral("N1")},
                    {QStringLiteral("N"), QVariant()},
                    {QStringLiteral("P"), 0.1 + 0.2},
                    {QStringLiteral("W"), 1e-7},
                    {QStringLiteral("Q"), QVariant()},
                    {QStringLiteral("V"), when},
                    {QStringLiteral("F"), photo}});
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select * from ITEM where CODIGO = 'N1'"));
    q.open();
    const Field &nome = q.fieldByName(QStringLiteral("NOME"));
    // A NULL field reads as an empty string or 0, and its displayText is empty.
    EXPECT_TRUE(nome.isNull());
    EXPECT_EQ(nome.asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE")).asInteger(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE")).displayText(), QString());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO")).asFloat(), 1e-7);
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the NUMERIC(15,2) field displays it as 0,3.
    EXPECT_EQ(q.fieldByName(QStringLiteral("PRECO")).displayText(), QStringLiteral("0,3"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALIDADE")).asDateTime(), when);
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALIDADE")).displayText(), QStringLiteral("29/02/2024 23:59:58"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("FOTO")).type(), FieldType::Blob);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FOTO")).asBytes(), photo);
    // CHAR comes back padded as stored.
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("N1    "));
    EXPECT_TRUE(q.locate(QStringLiteral("CODIGO"), QStringLiteral("N1")))
        << "CHAR keys match without their padding";

    // An invalid date is NULL, as a null QVariant is.
    conn().execute(QStringLiteral("update ITEM set VALIDADE = :V"), {{QStringLiteral("V"), QDate()}});
    EXPECT_TRUE(scalar(QStringLiteral("select VALIDADE from ITEM")).isNull());

    // A date parameter (no time) matches the stored midnight value.
    conn().execute(QStringLiteral("update ITEM set VALIDADE = :V"),
                   {{QStringLiteral("V"), QDate(2025, 1, 2)}});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEM where VALIDADE = :D"),
                     {{QStringLiteral("D"), QDate(2025, 1, 2)}})
                  .toInt(),
              1);
}

TEST_F(ConnectionTest, ManyDistinctAndRepeatedTimestampsReadBackAsLocalTimes)
{
    // 10,000 rows over 5,000 distinct minutes, each twice and far apart: more than the layer keeps at hand.
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("execute block returns (I integer, T timestamp) as begin I = 0; "
                            "while (I < 10000) do begin "
                            "T = dateadd(mod(I, 5000) minute to cast('01.01.2024 00:00' as timestamp)); "
                            "suspend; I = I + 1; end end"));
    q.open();
    ASSERT_EQ(q.recordCount(), 10000);
    int wrong = 0;
    for (; !q.eof(); q.next()) {
        const int minute = q.field(0).asInteger() % 5000;
        const QDateTime expected(QDate(2024, 1, 1).addDays(minute / 1440),
                                 QTime(0, 0).addSecs(minute % 1440 * 60));
        const QDateTime got = q.field(1).asDateTime();
        // A time with the right value but a timeSpec other than local time also counts as wrong.
        if (got != expected || got.timeSpec() != Qt::LocalTime)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ConnectionTest, StatementsAutocommitOutsideATransactionAndFollowItInside)
{
    // The second attachment sees only committed rows, so its count shows what autocommit and
    // commit made visible.
    auto other = s_db->newConnection();
    other->open();
    auto count = [&] {
        SqlQuery q(other.get());
        q.setSql(QStringLiteral("select count(*) from ITEM"));
        q.open();
        return q.field(0).asInteger();
    };
    conn().execute(QStringLiteral("insert into ITEM (CODIGO) values ('T1')"));
    EXPECT_EQ(count(), 1) << "autocommitted";

    // The first value of the descriptor is read back as transactionId.
    conn().startTransaction(TransactionDesc{1, 0, Isolation::ReadCommitted});
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(conn().transactionDesc().transactionId, 1u);
    conn().execute(QStringLiteral("insert into ITEM (CODIGO) values ('T2')"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEM")).toInt(), 2) << "own changes are visible";
    EXPECT_EQ(count(), 1) << "not yet committed";
    conn().rollback();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count(), 1);

    conn().startTransaction();
    conn().execute(QStringLiteral("insert into ITEM (CODIGO) values ('T3')"));
    EXPECT_THROW(conn().startTransaction(), rtl::Exception) << "one transaction at a time";
    conn().commit(TransactionDesc());
    EXPECT_EQ(count(), 2);
    // Commit and rollback without a transaction do nothing.
    EXPECT_NO_THROW(conn().commit());
    EXPECT_NO_THROW(conn().rollback());
}

TEST_F(ConnectionTest, ALockedRowMakesTheOtherAttachmentWaitThenFailAfterTheTimeout)
{
    conn().execute(QStringLiteral("insert into ITEM (CODIGO, QTDE) values ('L1', 1)"));
    auto other = s_db->newConnection();
    other->setParam(QStringLiteral("LockTimeout"),
                    QStringLiteral("2")); // the engine counts whole seconds: 1 to 2 s
    other->open();

    // conn holds the lock on row L1 in its open transaction until the commit below.
    conn().startTransaction();
    conn().execute(QStringLiteral("update ITEM set QTDE = 2 where CODIGO = 'L1'"));
    // How long it waits is measured in bench/db_lock_wait.
    try {
        other->execute(QStringLiteral("update ITEM set QTDE = 3 where CODIGO = 'L1'"));
        FAIL() << "no lock error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O registro está bloqueado por outra transação")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update")));
        EXPECT_FALSE(e.isLostConnection());
    }
    conn().commit();

    // Without waiting it fails too, with the same lock conflict.
    other->close();
    other->setParam(QStringLiteral("WaitOnLocks"), QStringLiteral("False"));
    other->setParam(QStringLiteral("LockTimeout"), QStringLiteral("0")); // would wait without limit
    conn().startTransaction();
    conn().execute(QStringLiteral("update ITEM set QTDE = 4 where CODIGO = 'L1'"));
    try {
        other->execute(QStringLiteral("update ITEM set QTDE = 5 where CODIGO = 'L1'"));
        ADD_FAILURE() << "no lock error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isLockConflict());
    }
    conn().rollback();
}

TEST_F(ConnectionTest, EngineErrorsCarryFirebirdsTextAndCodes)
{
    try {
        scalar(QStringLiteral("select * from NAO_EXISTE"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isTableUnknown());
        EXPECT_TRUE(isTableUnknown(e));
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE"))) << e.message().toStdString();
    }
    Connection bad;
    // The database file does not exist, so open fails. The test then checks that the password set
    // here is not repeated in the message.
    bad.setParam(QStringLiteral("Database"), s_db->path() + QStringLiteral(".missing"));
    bad.setParam(QStringLiteral("Password"), QStringLiteral("segredo-123"));
    try {
        bad.open();
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo-123")));
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(bad.isConnected());
}

// On SIGINT, SIGTERM or SIGHUP the client library calls fb_shutdown with the signal's reason on a thread of
// its own; a program that ends itself on those signals keeps its connections until it closes them.
TEST_F(ConnectionTest, TheClientsShutdownOnASignalLeavesTheConnectionsOfAProgramThatEndsItself)
{
    auto other = s_db->newConnection();
    other->open();
    // With shutdown on signals turned off, fb_shutdown called with the signal reason is refused
    // with a non-zero result. Both attachments then still answer queries.
    setShutdownOnSignals(false);
    const int refused = fb_shutdown(0, fb_shutrsn_signal);
    // Restored at once, so the process-wide setting does not stay off for later tests.
    setShutdownOnSignals(true);
    EXPECT_NE(refused, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEM")).toInt(), 0);
    SqlQuery q(other.get());
    q.setSql(QStringLiteral("select count(*) from ITEM"));
    EXPECT_NO_THROW(q.open());
    other->close();
}

} // namespace
