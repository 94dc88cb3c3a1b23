// SQL scripts: splitting on terminators (SET TERM), comments and literals; running DDL, PSQL and data.

#include "FixtureDb.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedSql.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace db;

namespace
{

TEST(ScriptRunnerSplit, HonoursTerminatorsCommentsAndLiterals)
{
    // Traces the splitter: the header block comment and the later comment-only line (whose
    // semicolon sits inside the comment) stay attached to the next statement, which is why
    // statements 0 and 4 are checked with endsWith; the trailing comment after the first
    // terminator starts statement 1; semicolons inside single quotes (with a doubled quote) and
    // double quotes do not split; both SET TERM lines yield no statement; the final statement
    // needs no terminator.
    const QString script =
        QStringLiteral("/* header; with a semicolon */\n"
                       "CREATE TABLE A (X VARCHAR(10)); -- trailing; comment\n"
                       "INSERT INTO A VALUES ('a;b'' -- ^');\n"
                       "INSERT INTO A VALUES (\"dq;\");\n"
                       "SET TERM ^ ;\n"
                       "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES ('x;y');\nEND^\n"
                       "set term ; ^\n"
                       "-- only a comment;\n"
                       "COMMIT;\n"
                       "SELECT 1 FROM RDB$DATABASE");
    const QStringList statements = ScriptRunner::split(script);
    // On a wrong count the message prints every statement separated by a bar line, so the faulty
    // boundary is visible.
    ASSERT_EQ(statements.size(), 6) << statements.join(QStringLiteral("\n|\n")).toStdString();
    EXPECT_TRUE(statements[0].endsWith(QStringLiteral("CREATE TABLE A (X VARCHAR(10))")));
    EXPECT_EQ(statements[1], QStringLiteral("-- trailing; comment\nINSERT INTO A VALUES ('a;b'' -- ^')"));
    EXPECT_EQ(statements[2], QStringLiteral("INSERT INTO A VALUES (\"dq;\")"));
    // While ^ is the terminator the inner semicolons stay in the body, and the ^ itself is
    // stripped after END.
    EXPECT_EQ(statements[3],
              QStringLiteral("CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES ('x;y');\nEND"));
    EXPECT_TRUE(statements[4].endsWith(QStringLiteral("COMMIT")));
    EXPECT_EQ(statements[5], QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

TEST(NamedSqlParse, RewritesMarkersOutsideLiteralsAndComments)
{
    // Each case gives the input, the expected SQL with every marker turned into ?, and the marker
    // names in order of appearance, duplicates and spelling kept.
    const struct {
        const char *in;
        const char *out;
        QStringList names;
    } cases[] = {
        {"select * from T where A = :A and B = :b", "select * from T where A = ? and B = ?", {"A", "b"}},
        {"where A = :A or A2 = :a", "where A = ? or A2 = ?", {"A", "a"}},
        {"values (':X', \":Y\", 'it''s :Z')", "values (':X', \":Y\", 'it''s :Z')", {}},
        {"a = :P -- :Q\n/* :R */ and b = :S_1", "a = ? -- :Q\n/* :R */ and b = ?", {"P", "S_1"}},
        {"select 1 from T where X = :a:b", "select 1 from T where X = ??", {"a", "b"}},
    };
    for (const auto &c : cases) {
        const NamedSql parsed = NamedSql::parse(QString::fromUtf8(c.in));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(parsed.names, c.names) << c.in;
    }
    // uniqueNames drops later names that differ only by case and keeps the first spelling and
    // order: ":A :b :a" gives A, b.
    EXPECT_EQ(NamedSql::parse(QStringLiteral(":A :b :a")).uniqueNames(),
              (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
}

TEST(ScriptRunnerRun, CreatesTheDatabaseAndRunsDdlProceduresTriggersAndData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.fdb"));
    Connection conn;
    ScriptRunner runner(&conn);
    // CREATE DATABASE both creates the file and opens conn on it; the script's eight statements
    // are CREATE DATABASE, the two SET lines other than SET TERM, the table, the generator, the
    // trigger and the two inserts. Under dialect 1 "dois" is a string literal, not an identifier.
    runner.run(
        QStringLiteral(
            "CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'x' PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1252;\n"
            "SET SQL DIALECT 1;\n"
            "SET NAMES WIN1252;\n"
            "CREATE TABLE LOG (ID INTEGER NOT NULL, TXT VARCHAR(40));\n"
            "CREATE GENERATOR GEN_LOG;\n"
            "SET TERM !! ;\n"
            "CREATE TRIGGER LOG_BI FOR LOG BEFORE INSERT AS\n"
            "BEGIN\n"
            "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_LOG, 1);\n"
            "  NEW.TXT = UPPER(NEW.TXT);\n"
            "END!!\n"
            "SET TERM ; !!\n"
            "INSERT INTO LOG (TXT) VALUES ('ação; um');\n"
            "INSERT INTO LOG (TXT) VALUES (\"dois\");\n")
            .arg(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(conn.isConnected());
    EXPECT_EQ(conn.param(QStringLiteral("Database")), path);
    EXPECT_EQ(runner.statementCount(), 8);
    // The runner commits at the end, so no transaction stays open.
    EXPECT_FALSE(conn.inTransaction());

    SqlQuery q(&conn);
    q.setSql(QStringLiteral("select ID, TXT from LOG order by ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // The trigger upper-cased the text, keeping the accents and the semicolon from the literal;
    // the first row got ID 1 from the generator.
    EXPECT_EQ(q.fieldByName(QStringLiteral("TXT")).asString(), QStringLiteral("AÇÃO; UM"));
    q.next();
    // The second insert drew the next generator value, 2.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);

    // A failing statement rolls back the script's uncommitted data and names the statement by its place in
    // this script (not by the runner's count).
    try {
        // The failing insert is the second statement of this script, though the runner's count
        // would make it the tenth.
        runner.run(QStringLiteral("INSERT INTO LOG (TXT) VALUES ('tres');\nINSERT INTO NADA VALUES (1);\n"));
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no comando 2 do script:\nINSERT INTO NADA")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NADA")));
    }
    q.open();
    // Still 2 rows: the 'tres' insert was rolled back with the failure.
    EXPECT_EQ(q.recordCount(), 2);
}

TEST(FixtureDbDefault, BuildsTheErpAndLabelSchemas)
{
    // The default fixture builds the schemas, and both checked tables must exist in rdb$relations.
    FixtureDb fixture;
    SqlQuery q(&fixture.connection());
    q.setSql(QStringLiteral(
        "select count(*) from rdb$relations where rdb$relation_name in ('PARACAD', 'PRODCORVELIN')"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    EXPECT_TRUE(QFileInfo::exists(fixture.path()));
}

} // namespace
