/*
 * Tests TQueryBdeDbExpress, a query wrapper built over either a SQL connection or a native
 * Database object, against one shared three-row table. The suite creates the table and fills it
 * through the fixture's connection, then opens a separate Database on the same file so that both
 * kinds of connection run the same SQL. A wrapper around a plain in-memory dataset shows how the
 * SQL and parameter members behave when the wrapped dataset is not a query.
 */
#include "framework/TQueryBdeDbExpress.h"

#include "ErrorText.h"
#include "FixtureDb.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{

// A wrapper around a dataset that is no query.
class WrapsMemoryTable : public TQueryBdeDbExpress
{
public:
    // Hands over a ready-made dataset instead of a connection, so the SQL and parameter members
    // have no query to work on.
    WrapsMemoryTable() : TQueryBdeDbExpress(makeTable(), nullptr) {}

private:
    static std::unique_ptr<db::DataSet> makeTable()
    {
        auto table = std::make_unique<db::DataSet>();
        table->addFieldDef(QStringLiteral("NOME"), db::FieldType::String, 10);
        table->createDataSet();
        return table;
    }
};

class TQueryBdeDbExpressTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The table and its rows are created once per suite; the one test that adds a row deletes
        // it again, so the table goes back to three rows.
        fixture = new FixtureDb();
        fixture->connection().executeDirect(QStringLiteral(
            "CREATE TABLE TESTE_QUERY (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), GRUPO CHAR(2))"));
        for (const auto &[id, nome, grupo] :
             {std::tuple{1, "Açúcar", "A"}, {2, "Sal", "A"}, {3, "Café", "B"}})
            fixture->connection().execute(
                QStringLiteral("INSERT INTO TESTE_QUERY (ID, NOME, GRUPO) VALUES (:ID, :NOME, :GRUPO)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("NOME"), QString::fromUtf8(nome)},
                 {QStringLiteral("GRUPO"), QString::fromUtf8(grupo)}});
        // Second route to the same database file, used as the native-database face in
        // SameSqlOnBothFaces.
        database = new db::Database();
        database->setDatabaseName(QStringLiteral("DbTesteQuery"));
        database->params().setValue(QStringLiteral("SERVER NAME"), fixture->path());
        database->params().setValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
        database->params().setValue(QStringLiteral("PASSWORD"), QStringLiteral("masterkey"));
        database->open();
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
        delete fixture;
        fixture = nullptr;
    }
    static FixtureDb *fixture;
    static db::Database *database;
};
FixtureDb *TQueryBdeDbExpressTest::fixture = nullptr;
db::Database *TQueryBdeDbExpressTest::database = nullptr;

} // namespace

// A null object and an object that is no connection are refused in the constructor with different
// messages. On the memory-table wrapper every SQL and parameter member raises the unknown-dataset
// error, yet Open and IsEmpty still work on the dataset.
TEST_F(TQueryBdeDbExpressTest, RefusesWhatIsNoConnection)
{
    QObject notAConnection;
    EXPECT_EQ(errorOf([] { TQueryBdeDbExpress q(nullptr); }),
              QStringLiteral("Objeto de conexão não informado"));
    EXPECT_EQ(errorOf([&] { TQueryBdeDbExpress q(&notAConnection); }),
              QStringLiteral("Objeto de conexão inválido"));

    WrapsMemoryTable memory;
    const QString unknown = QStringLiteral("Tipo de dataset desconhecido.");
    EXPECT_EQ(errorOf([&] { memory.SQL(); }), unknown);
    EXPECT_EQ(errorOf([&] { memory.setSQL(QStringLiteral("select 1 from rdb$database")); }), unknown);
    EXPECT_EQ(errorOf([&] { memory.Params(); }), unknown);
    EXPECT_EQ(errorOf([&] { memory.ParamByName(QStringLiteral("X")); }), unknown);
    memory.Open();
    EXPECT_TRUE(memory.IsEmpty());
}

TEST_F(TQueryBdeDbExpressTest, SameSqlOnBothFaces)
{
    struct Face {
        const char *name;
        QObject *connection;
    } faces[] = {{"SQL connection", &fixture->connection()}, {"native database", database}};
    for (const Face &face : faces) {
        SCOPED_TRACE(face.name);
        TQueryBdeDbExpress q(face.connection);
        // GRUPO appears twice in the SQL, and setting it once must fill both places. With GRUPO =
        // 'A' and ID = 3 the result is rows 1 and 2 (group A) and row 3 (by ID), in ID order.
        q.setSQL(QStringList{QStringLiteral("select ID, NOME from TESTE_QUERY"),
                             QStringLiteral("where GRUPO = :GRUPO or ID = :ID or NOME = :GRUPO"),
                             QStringLiteral("order by ID")});
        q.ParamByName(QStringLiteral("GRUPO")).setAsString(QStringLiteral("A"));
        q.ParamByName(QStringLiteral("ID")).setAsInteger(3);
        q.Open();
        QStringList names;
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName(QStringLiteral("NOME")).asString();
        EXPECT_EQ(names,
                  (QStringList{QStringLiteral("Açúcar"), QStringLiteral("Sal"), QStringLiteral("Café")}));

        q.ParamByName(QStringLiteral("GRUPO")).setAsString(QStringLiteral("Z"));
        q.ParamByName(QStringLiteral("ID")).setAsInteger(99);
        q.Open(); // open again: runs the SQL with the new values
        EXPECT_TRUE(q.IsEmpty());
        EXPECT_TRUE(q.Eof());
        q.Close();

        // After Close, asking for an unknown parameter must raise an error; after reopening, so
        // must asking for an unknown field.
        EXPECT_FALSE(errorOf([&] { q.ParamByName(QStringLiteral("NAOEXISTE")); }).isEmpty());
        q.Open();
        EXPECT_NE(errorOf([&] { q.FieldByName(QStringLiteral("NAOEXISTE")); }), QStringLiteral("(no error)"));
    }
}

// A second Open without Close runs the count again, so the row inserted in between shows up. The
// row is then deleted so the table is back to three rows.
TEST_F(TQueryBdeDbExpressTest, OpenOnAnOpenQueryRunsItAgain)
{
    TQueryBdeDbExpress q(&fixture->connection());
    q.setSQL(QStringLiteral("select count(*) as N from TESTE_QUERY"));
    q.Open();
    const int before = q.FieldByName(QStringLiteral("N")).asInteger();
    fixture->connection().execute(
        QStringLiteral("INSERT INTO TESTE_QUERY (ID, NOME, GRUPO) VALUES (50, 'Novo', 'C')"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).asInteger(), before + 1);
    fixture->connection().execute(QStringLiteral("DELETE FROM TESTE_QUERY WHERE ID = 50"));
}

// Database errors are not wrapped: the caller catches db::DatabaseError and can still test for an
// unknown table.
TEST_F(TQueryBdeDbExpressTest, DatabaseErrorsPassThrough)
{
    TQueryBdeDbExpress q(&fixture->connection());
    q.setSQL(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
    try {
        q.Open();
        FAIL() << "no error";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.isTableUnknown());
    }
}
