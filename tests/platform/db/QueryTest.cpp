// SQL queries as editable datasets on the embedded engine: writing back, tables, fetching on demand,
// stored procedures and the native face by alias.

#include "EsperaEventos.h"
#include "FixtureDb.h"

#include "platform/db/AliasFile.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace db;

namespace
{

// PRODUTO has a two-column key, SEMCHAVE none, and NUMEROS a computed column; the exception and
// SOMA serve the message and procedure tests. SET TERM switches the terminator to "^" so the
// semicolons inside the procedure body do not end the statement.
const char *kSchema = R"(
CREATE TABLE PRODUTO (
  CODIGO CHAR(6) NOT NULL,
  FILIAL CHAR(2) NOT NULL,
  NOME   VARCHAR(10),
  PRECO  NUMERIC(15,2),
  OBS    BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO, FILIAL)
);
CREATE TABLE SEMCHAVE (A INTEGER, B VARCHAR(10), C DATE);
CREATE TABLE NUMEROS (N INTEGER NOT NULL PRIMARY KEY, DOBRO COMPUTED BY (N * 2));
CREATE EXCEPTION GRAVACAO_RECUSADA 'Gravação recusada: preço inválido';
SET TERM ^ ;
CREATE PROCEDURE SOMA (A INTEGER, B INTEGER) RETURNS (TOTAL INTEGER, TEXTO VARCHAR(20)) AS
BEGIN
  TOTAL = A + B;
  TEXTO = 'a=' || A;
END ^
SET TERM ; ^
)";

class QueryTest : public FixtureDbSuite<QueryTest>
{
public:
    // The fixture's database is built from this schema alone.
    static FixtureDb::Options options() { return FixtureDb::Options::only(QString::fromUtf8(kSchema)); }

protected:
    // Every test starts from the same two products and empty SEMCHAVE and NUMEROS; tests with
    // several cases call SetUp again to reset between them.
    void SetUp() override
    {
        conn().execute(QStringLiteral("delete from PRODUTO"));
        conn().execute(QStringLiteral("delete from SEMCHAVE"));
        conn().execute(QStringLiteral("delete from NUMEROS"));
        conn().execute(QStringLiteral(
            "insert into PRODUTO (CODIGO, FILIAL, NOME, PRECO) values ('000001', '01', 'Arroz', 21.9)"));
        conn().execute(QStringLiteral(
            "insert into PRODUTO (CODIGO, FILIAL, NOME, PRECO) values ('000002', '01', 'Feijão', 8)"));
    }
    // Edits the current row's NOME and posts it.
    static void rename(SqlQuery &q, const QString &nome)
    {
        q.edit();
        q.fieldByName(QStringLiteral("NOME")).setAsString(nome);
        q.post();
    }
    // NUMEROS holds 0 .. count - 1.
    static void fillNumeros(int count)
    {
        // One transaction for all rows, committed once at the end.
        conn().startTransaction();
        for (int i = 0; i < count; ++i)
            conn().execute(QStringLiteral("insert into NUMEROS (N) values (:N)"), {{QStringLiteral("N"), i}});
        conn().commit();
    }
    // The snapshot transactions of the connection's attachment, seen by another in a fresh monitoring
    // snapshot.
    static int snapshotsOf(Connection &connection, Connection &other)
    {
        // current_connection is the attachment id of the connection under test, the key into
        // mon$transactions.
        SqlQuery attachment(&connection);
        attachment.setSql(QStringLiteral("select current_connection from rdb$database"));
        attachment.open();
        // Firebird's monitoring tables keep one snapshot per transaction, so the other connection
        // starts and commits a transaction around each count to see the present state.
        other.startTransaction();
        SqlQuery m(&other);
        m.setSql(QStringLiteral("select count(*) from mon$transactions "
                                "where mon$attachment_id = :A and mon$isolation_mode = 1"));
        m.paramByName(QStringLiteral("A")).setValue(attachment.field(0).value());
        m.open();
        const int n = m.field(0).asInteger();
        other.commit();
        return n;
    }
    static QStringList rowsOf(const QString &sql)
    {
        SqlQuery q(&conn());
        q.setSql(sql);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString().trimmed());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(QueryTest, AppliedUpdatesWriteInsertsChangesAndDeletesByPrimaryKey)
{
    SqlQuery q(&conn());
    // The extra literal column does not stop PRODUTO being found as the update table from the
    // select.
    q.setSql(QStringLiteral("select p.*, 'x' as EXTRA from PRODUTO p order by CODIGO"));
    q.open();
    EXPECT_EQ(q.updateTable(), QStringLiteral("PRODUTO"));
    q.edit();
    q.fieldByName(QStringLiteral("PRECO")).setAsFloat(22.5);
    q.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("Tipo 1 – ótimo"));
    q.post();
    q.next();
    // The cursor is on the second row, Feijão, so that row is deleted.
    q.remove();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("000003"));
    q.fieldByName(QStringLiteral("FILIAL")).setAsString(QStringLiteral("02"));
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Macarrão"));
    q.post();
    // One edit, one delete and one insert are held in the change log until applyUpdates.
    EXPECT_EQ(q.changeCount(), 3);
    EXPECT_EQ(q.applyUpdates(), 0) << q.applyErrors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(q.changeCount(), 0);
    // The new row's unset PRECO and OBS are written as nulls; prices come back with a comma as the
    // decimal separator.
    EXPECT_EQ(rowsOf(QStringLiteral("select CODIGO, FILIAL, NOME, PRECO, OBS from PRODUTO order by CODIGO")),
              (QStringList{QStringLiteral("000001|01|Arroz|22,5|Tipo 1 – ótimo"),
                           QStringLiteral("000003|02|Macarrão|<null>|<null>")}));
}

TEST_F(QueryTest, TableWithoutKeyIsMatchedByAllOriginalValuesIncludingNulls)
{
    // The two rows differ only in B, one of them null, so the update must match B with a null
    // test: an "=" match would find neither row, and a match that ignored B would change both.
    conn().execute(QStringLiteral("insert into SEMCHAVE (A, B, C) values (1, null, '01.02.2025')"));
    conn().execute(QStringLiteral("insert into SEMCHAVE (A, B, C) values (1, 'b', '01.02.2025')"));
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select * from SEMCHAVE order by B"));
    q.open();
    // The null-B row is the current one, so the edit is made on it.
    ASSERT_TRUE(q.fieldByName(QStringLiteral("B")).isNull());
    q.edit();
    q.fieldByName(QStringLiteral("A")).setAsInteger(2);
    q.post();
    EXPECT_EQ(q.applyUpdates(), 0) << q.applyErrors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("select A, B from SEMCHAVE order by B")),
              (QStringList{QStringLiteral("2|<null>"), QStringLiteral("1|b")}));
}

TEST_F(QueryTest, FailedApplyIsCountedAndWritesNothingBeyondMaxErrors)
{
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select * from PRODUTO order by CODIGO"));
    q.open();
    // The rename is the first change, the duplicate insert the second.
    rename(q, QStringLiteral("Arroz 5kg"));
    q.append(); // a duplicate key
    q.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("000002"));
    q.fieldByName(QStringLiteral("FILIAL")).setAsString(QStringLiteral("01"));
    q.post();
    // maxErrors 0: the one failure undoes the whole apply, so the rename is not written either and
    // both changes stay in the log.
    EXPECT_EQ(q.applyUpdates(0), 1);
    ASSERT_EQ(q.applyErrors().size(), 1);
    EXPECT_TRUE(q.applyErrors().first().contains(QStringLiteral("PK_PRODUTO")))
        << q.applyErrors().first().toStdString();
    EXPECT_EQ(q.changeCount(), 2) << "nothing was taken as written";
    EXPECT_EQ(rowsOf(QStringLiteral("select NOME from PRODUTO where CODIGO = '000001'")),
              QStringList{QStringLiteral("Arroz")});

    // Allowing errors writes what it can and keeps the failed row in the log.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    // With -1 there is no limit: the rename is written and only the failed insert is left.
    EXPECT_EQ(q.changeCount(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("select NOME from PRODUTO where CODIGO = '000001'")),
              QStringList{QStringLiteral("Arroz 5kg")});

    // A row changed by someone else is not overwritten.
    SqlQuery r(&conn());
    // The select is set before the row exists but opened after, so the cursor reads A = 1.
    r.setSql(QStringLiteral("select * from SEMCHAVE"));
    conn().execute(QStringLiteral("insert into SEMCHAVE (A) values (1)"));
    r.open();
    // The row changes behind the open cursor; without a key the update is matched by the original
    // A = 1, which no longer holds.
    conn().execute(QStringLiteral("update SEMCHAVE set A = 5"));
    r.edit();
    r.fieldByName(QStringLiteral("B")).setAsString(QStringLiteral("x"));
    r.post();
    // The result is the count of failed rows, here one.
    EXPECT_EQ(r.applyUpdates(), 1);
    EXPECT_EQ(r.applyErrors().value(0),
              QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
}

TEST_F(QueryTest, TextLongerThanItsColumnFailsItsRowNamingTheFieldAndSize)
{
    // NOME holds 10 characters; blanks past them are no text and go.
    struct Caso {
        const char *nome;
        bool inserir;
        QString texto;
        const char *gravado; // NOME of the row afterwards; null: the apply fails
    };
    // "Arroz parboilizado" has 18 characters, "Macarrão integral" 17 and "Arroz 5 kg!" 11, one
    // past the limit; "Arroz 5 kg" has exactly 10 and fits; "Feijão" with 12 blanks after it has
    // 18, but only the 6 before the blanks count.
    const Caso casos[] = {
        {"Alteracao", false, QStringLiteral("Arroz parboilizado"), nullptr},
        {"Inclusao", true, QStringLiteral("Macarrão integral"), nullptr},
        {"UmAMais", false, QStringLiteral("Arroz 5 kg!"), nullptr},
        {"Cabe", false, QStringLiteral("Arroz 5 kg"), "Arroz 5 kg"},
        {"BrancosAoFim", true, QStringLiteral("Feijão    ") + QString(8, QLatin1Char(' ')), "Feijão"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // SetUp is called by hand so each case starts from the two products.
        SetUp();
        SqlQuery q(&conn());
        q.setSql(QStringLiteral("select * from PRODUTO where CODIGO = '000001'"));
        q.open();
        if (c.inserir) {
            q.append();
            q.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("000003"));
            q.fieldByName(QStringLiteral("FILIAL")).setAsString(QStringLiteral("01"));
        } else {
            q.edit();
            // The price changes too, so the check after a failure shows that no column of the row
            // was written.
            q.fieldByName(QStringLiteral("PRECO")).setAsFloat(30);
        }
        q.fieldByName(QStringLiteral("NOME")).setAsString(c.texto);
        q.post();
        const QString codigo = c.inserir ? QStringLiteral("000003") : QStringLiteral("000001");
        const QString linha =
            QStringLiteral("select NOME, PRECO from PRODUTO where CODIGO = '%1'").arg(codigo);
        if (c.gravado) {
            EXPECT_EQ(q.applyUpdates(0), 0) << q.applyErrors().join(QLatin1Char('\n')).toStdString();
            // The first "|" cell is NOME.
            EXPECT_EQ(rowsOf(linha).value(0).section(QLatin1Char('|'), 0, 0), QString::fromUtf8(c.gravado));
            continue;
        }
        EXPECT_EQ(q.applyUpdates(0), 1);
        ASSERT_EQ(q.applyErrors().size(), 1);
        // The message counts every character of the text given, 18 for the first case.
        EXPECT_EQ(q.applyErrors().first(),
                  QStringLiteral("O campo NOME da tabela PRODUTO aceita no máximo 10 caracteres; o texto "
                                 "informado tem %1.")
                      .arg(c.texto.size()));
        EXPECT_EQ(q.changeCount(), 1) << "the row stays to be written";
        // A failed insert leaves no row; a failed edit leaves NOME and PRECO as SetUp wrote them.
        EXPECT_EQ(rowsOf(linha), c.inserir ? QStringList() : QStringList{QStringLiteral("Arroz|21,9")})
            << "nothing of the row was written";
    }

    // Among other rows: past maxErrors nothing is written, inside a transaction its earlier work stays;
    // allowing errors writes the others and keeps the long one.
    SetUp();
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select * from PRODUTO order by CODIGO"));
    q.open();
    rename(q, QStringLiteral("Arroz 5kg"));
    q.next();
    // "Feijão carioca" has 14 characters, so this second change fails.
    rename(q, QStringLiteral("Feijão carioca"));
    conn().startTransaction();
    conn().execute(QStringLiteral("insert into SEMCHAVE (A) values (7)"));
    // The one failure past maxErrors 0 undoes the apply's own writes, the first rename among them,
    // while the transaction and its SEMCHAVE insert go on.
    EXPECT_EQ(q.applyUpdates(0), 1);
    conn().commit();
    EXPECT_EQ(rowsOf(QStringLiteral("select NOME from PRODUTO order by CODIGO")),
              (QStringList{QStringLiteral("Arroz"), QStringLiteral("Feijão")}));
    EXPECT_EQ(rowsOf(QStringLiteral("select A from SEMCHAVE")), QStringList{QStringLiteral("7")});
    // Without a limit the first rename is written and the long one stays in the log.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(q.changeCount(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("select NOME from PRODUTO order by CODIGO")),
              (QStringList{QStringLiteral("Arroz 5kg"), QStringLiteral("Feijão")}));

    // A table's post raises it and keeps the edit.
    Table t;
    t.setConnection(&conn());
    t.setTableName(QStringLiteral("SEMCHAVE"));
    t.open();
    t.edit();
    t.fieldByName(QStringLiteral("B")).setAsString(QStringLiteral("onze letras"));
    // A table writes at post, so the long text is raised there as an rtl::Exception instead of
    // being counted by an apply.
    EXPECT_THROW(t.post(), rtl::Exception);
    EXPECT_EQ(t.state(), DataSet::Edit);
    // SEMCHAVE holds only the row with A = 7, its B still null.
    EXPECT_EQ(rowsOf(QStringLiteral("select B from SEMCHAVE")), QStringList{QStringLiteral("<null>")});
}

TEST_F(QueryTest, ApplyInsideAnExplicitTransactionFollowsItsCommitOrRollback)
{
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select * from PRODUTO"));
    q.open();
    conn().startTransaction();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("000009"));
    q.fieldByName(QStringLiteral("FILIAL")).setAsString(QStringLiteral("01"));
    q.post();
    // The apply writes inside the explicit transaction, so the rollback takes the insert with it
    // and two products remain.
    EXPECT_EQ(q.applyUpdates(), 0);
    conn().rollback();
    EXPECT_EQ(rowsOf(QStringLiteral("select count(*) from PRODUTO")), QStringList{QStringLiteral("2")});

    // A failure past maxErrors undoes only this apply, not the transaction's earlier work.
    conn().startTransaction();
    conn().execute(QStringLiteral("insert into SEMCHAVE (A) values (7)"));
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("000001"));
    q.fieldByName(QStringLiteral("FILIAL")).setAsString(QStringLiteral("01"));
    q.post();
    // 000001 already exists with filial 01, so the insert fails.
    EXPECT_EQ(q.applyUpdates(), 1);
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
    EXPECT_EQ(rowsOf(QStringLiteral("select A from SEMCHAVE")), QStringList{QStringLiteral("7")});
}

TEST_F(QueryTest, CustomUpdateStatementsGetNewAndOldValues)
{
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select CODIGO, FILIAL, NOME from PRODUTO where CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsString(QStringLiteral("000001"));
    // :NOME takes the new value and the OLD_ names take the values read by the select, so the row
    // is found by its original key.
    q.setModifySql(
        QStringLiteral("update PRODUTO set NOME = :NOME || '<' || substring(:OLD_NOME from 1 for 2) "
                       "where CODIGO = :OLD_CODIGO"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Arroz"));
    // The field is set twice; only the value at post is written.
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Arroz2"));
    q.post();
    EXPECT_EQ(q.applyUpdates(), 0) << q.applyErrors().join(QLatin1Char('\n')).toStdString();
    // "Arroz2", then "<", then the first two letters of the original "Arroz".
    EXPECT_EQ(rowsOf(QStringLiteral("select NOME from PRODUTO where CODIGO = '000001'")),
              QStringList{QStringLiteral("Arroz2<Ar")});
}

TEST_F(QueryTest, OpenRunsTheSelectAgainWithCurrentParameters)
{
    SqlQuery q(&conn());
    // The SQL text is given as two lines and kept as lines.
    q.setSql(QStringList{QStringLiteral("select NOME from PRODUTO"), QStringLiteral("where CODIGO = :COD")});
    EXPECT_EQ(q.sqlLines().size(), 2);
    q.paramByName(QStringLiteral("COD")).setAsString(QStringLiteral("000001"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Arroz"));
    // The pointer is kept to check that a reopen keeps the same Field object.
    Field *nome = &q.fieldByName(QStringLiteral("NOME"));
    nome->setDisplayLabel(QStringLiteral("Nome"));
    q.paramByName(QStringLiteral("COD")).setAsString(QStringLiteral("000002"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Feijão"));
    EXPECT_EQ(&q.fieldByName(QStringLiteral("NOME")), nome) << "fields and their settings survive a reopen";
    EXPECT_EQ(nome->displayLabel(), QStringLiteral("Nome"));
    // A cleared parameter is null, and CODIGO = null matches no row.
    q.paramByName(QStringLiteral("COD")).clear();
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // The same text keeps the parameter values; a new text brings its own parameters.
    q.setSql(QStringLiteral("select count(*) from PRODUTO where CODIGO <> :COD and FILIAL = :FIL"));
    EXPECT_TRUE(q.paramByName(QStringLiteral("COD")).isNull());
    // The new text has two parameters, COD and FIL.
    EXPECT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.execSql(), 0);
    q.setSql(QStringLiteral("update PRODUTO set PRECO = PRECO + 1 where FILIAL = :FIL"));
    q.paramByName(QStringLiteral("FIL")).setAsString(QStringLiteral("01"));
    // Both products have filial 01, so two rows are updated.
    EXPECT_EQ(q.execSql(), 2);
}

TEST_F(QueryTest, TablePostsWriteAtOnceAndFailuresKeepTheEdit)
{
    Table t;
    t.setConnection(&conn());
    t.setTableName(QStringLiteral("NUMEROS"));
    t.open();
    // The computed DOBRO is listed among the table's fields.
    EXPECT_EQ(t.fieldNames(), (QStringList{QStringLiteral("N"), QStringLiteral("DOBRO")}));
    t.append();
    t.fieldByName(QStringLiteral("N")).setAsInteger(21);
    t.post();
    // DOBRO is computed by the engine from N: 21 gives 42.
    EXPECT_EQ(rowsOf(QStringLiteral("select N, DOBRO from NUMEROS")), QStringList{QStringLiteral("21|42")});
    t.append();
    t.fieldByName(QStringLiteral("N")).setAsInteger(21);
    // The duplicate key fails at post with the engine's error; the insert stays open so the value
    // can be changed and posted again.
    EXPECT_THROW(t.post(), DatabaseError);
    EXPECT_EQ(t.state(), DataSet::Insert);
    t.fieldByName(QStringLiteral("N")).setAsInteger(22);
    t.post();
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("N")).setAsInteger(20);
    t.post();
    t.last();
    // The last row, 22, is removed; the first, 21, became 20.
    t.remove();
    EXPECT_EQ(rowsOf(QStringLiteral("select N from NUMEROS")), QStringList{QStringLiteral("20")});
    // Posts write at once, so nothing is left to apply.
    EXPECT_EQ(t.changeCount(), 0);
    // A table name that is not a plain name is refused when set.
    EXPECT_THROW(t.setTableName(QStringLiteral("NUMEROS; drop table X")), rtl::Exception);
}

TEST_F(QueryTest, LargeResultsCanBeFetchedOnDemand)
{
    fillNumeros(1000);

    SqlQuery q(&conn());
    q.setSql(QStringLiteral("select N from NUMEROS order by N"));
    q.setFetchAll(false);
    // With fetchAll off, rows come 100 to a packet.
    q.setPacketRecords(100);
    q.open();
    EXPECT_EQ(q.rowCount(), 100);
    EXPECT_TRUE(q.canFetchMore());
    DataSetModel model(&q);
    EXPECT_TRUE(model.canFetchMore());
    // The model's fetchMore brings 200 more rows, to 300.
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), 300);
    // Asked for 50, the query reads 50 more, to 350.
    EXPECT_EQ(q.fetchMore(50), 50);
    EXPECT_TRUE(q.locate(QStringLiteral("N"), 999)) << "locate reads the rest";
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(model.rowCount(), 1000);

    // A cursor inside an explicit transaction reads its rest when the transaction ends.
    conn().startTransaction();
    q.open();
    EXPECT_EQ(q.rowCount(), 100);
    conn().commit();
    // The commit reads the 900 rows left.
    EXPECT_EQ(q.rowCount(), 1000);
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 999);
}

// A query in a snapshot of its own reads, packet after packet, the rows of the moment it was opened; its
// transaction ends with the last row, and on every other way the cursor goes.
TEST_F(QueryTest, OwnSnapshotReadsTheRowsOfItsOpenAndEndsWithItsCursor)
{
    fillNumeros(300);
    const std::unique_ptr<Connection> outra = s_db->newConnection();
    outra->open();
    // Counts conn()'s snapshot transactions as seen from outra.
    auto snapshots = [&] { return snapshotsOf(conn(), *outra); };

    auto q = std::make_unique<SqlQuery>(&conn());
    q->setSql(QStringLiteral("select N from NUMEROS order by N"));
    q->setFetchAll(false);
    q->setPacketRecords(100);
    q->setOwnSnapshot(true);
    q->open();
    EXPECT_EQ(snapshots(), 1);
    // Another connection removes rows 150 to 299 and adds 1000 after the open.
    outra->execute(QStringLiteral("delete from NUMEROS where N >= 150"));
    outra->execute(QStringLiteral("insert into NUMEROS (N) values (1000)"));
    // The second packet, rows 100 to 199, still holds the rows deleted after the open.
    EXPECT_EQ(q->fetchMore(100), 100);
    EXPECT_EQ(snapshots(), 1);
    q->last();
    // All 300 rows of the moment of the open: 299 is last and 1000 is not among them.
    EXPECT_EQ(q->rowCount(), 300);
    EXPECT_EQ(q->fieldByName(QStringLiteral("N")).asInteger(), 299);
    EXPECT_EQ(snapshots(), 0) << "the last row read";

    q->open();
    EXPECT_EQ(q->rowCount(), 100);
    EXPECT_EQ(snapshots(), 1);
    q->open();
    EXPECT_EQ(snapshots(), 1) << "opened again";
    q->close();
    EXPECT_EQ(snapshots(), 0) << "closed";
    q->open();
    // Destroying the query while its cursor is open.
    q.reset();
    EXPECT_EQ(snapshots(), 0) << "destroyed";

    SqlQuery r(&conn());
    r.setSql(QStringLiteral("select N from NUMEROS order by N"));
    r.setFetchAll(false);
    // Packets of 10, so the cursor still has rows unread when the connection closes.
    r.setPacketRecords(10);
    r.setOwnSnapshot(true);
    r.open();
    EXPECT_EQ(snapshots(), 1);
    conn().close();
    conn().open();
    EXPECT_EQ(snapshots(), 0) << "the connection closed";
    EXPECT_FALSE(r.canFetchMore());

    // A select that fails in its first packet.
    r.setSql(QStringLiteral("select 1 / (N - 149) from NUMEROS order by N desc"));
    EXPECT_THROW(r.open(), DatabaseError);
    EXPECT_EQ(snapshots(), 0) << "a failed open";
    EXPECT_FALSE(r.isActive());
}

// A snapshot ends as soon as its last row has been read, also when that row fills a packet, and when a fetch
// fails; one left with rows unread ends at its bound, the rest of its rows read from the event loop.
TEST_F(QueryTest, OwnSnapshotEndsWithAFullLastPacketAFailedFetchAndItsBound)
{
    fillNumeros(300);
    const std::unique_ptr<Connection> outra = s_db->newConnection();
    outra->open();
    auto snapshots = [&] { return snapshotsOf(conn(), *outra); };
    SqlQuery q(&conn());
    q.setFetchAll(false);
    q.setPacketRecords(100);
    q.setOwnSnapshot(true);

    // Each select returns a multiple of 100 rows (100, 200 and 300), so its last row fills the
    // last packet.
    const struct {
        const char *sql;
        int fetches; // of a packet each, after the open
    } fullPackets[] = {{"select N from NUMEROS where N < 100 order by N", 0},
                       {"select N from NUMEROS where N < 200 order by N", 1},
                       {"select N from NUMEROS order by N", 2}};
    for (const auto &c : fullPackets) {
        SCOPED_TRACE(c.sql);
        q.setSql(QLatin1String(c.sql));
        q.open();
        for (int i = 0; i < c.fetches; ++i)
            EXPECT_EQ(q.fetchMore(100), 100);
        EXPECT_EQ(q.rowCount(), 100 * (c.fetches + 1));
        // No further fetch is needed to learn that no rows are left.
        EXPECT_FALSE(q.canFetchMore());
        EXPECT_EQ(snapshots(), 0) << "the last row read";
    }

    // Row 149 fails: the rows before it stay, the cursor and its snapshot go.
    q.setSql(QStringLiteral("select N, 1 / (N - 149) from NUMEROS order by N"));
    q.open();
    EXPECT_EQ(snapshots(), 1);
    EXPECT_THROW(q.fetchMore(100), DatabaseError);
    EXPECT_EQ(snapshots(), 0) << "a failed fetch";
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.rowCount(), 149);

    // The bound: the rest read in packets from the event loop, each row once, the cursor kept on its row.
    q.setSnapshotLimit(20);
    q.setPacketRecords(10);
    q.setSql(QStringLiteral("select N from NUMEROS order by N"));
    q.open();
    // The current row is set before the rest arrives, to check that it stays.
    q.setCurrentRow(5);
    int appended = 0;
    QObject::connect(&q, &DataSet::rowsAppended, &q, [&] { ++appended; });
    EXPECT_EQ(snapshots(), 1);
    // esperaEventos is given the condition that nothing is left to fetch; the rest comes in while
    // the event loop runs.
    EXPECT_TRUE(esperaEventos([&] { return !q.canFetchMore(); }));
    EXPECT_EQ(snapshots(), 0) << "past the bound";
    ASSERT_EQ(q.rowCount(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(q.valueAt(i, 0).toInt(), i);
    EXPECT_EQ(q.currentRow(), 5);
    // 300 rows at 10 a packet make 30 packets; the open read the first, so 29 more were appended.
    EXPECT_EQ(appended, 29) << "in packets";
}

TEST_F(QueryTest, StoredProcedureRunsWithBoundInputsAndReturnsOutputs)
{
    StoredProc sp(&conn());
    // The lower-case name finds SOMA.
    sp.setStoredProcName(QStringLiteral("soma"));
    sp.params().add(QStringLiteral("A"), 2);
    // Parameter names match without regard to case, and "40" is taken as the integer 40, giving a
    // total of 42.
    sp.params().add(QStringLiteral("b"), QStringLiteral("40"));
    sp.execProc();
    EXPECT_EQ(sp.paramByName(QStringLiteral("TOTAL")).asInteger(), 42);
    EXPECT_EQ(sp.paramByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("a=2"));
    // A name followed by anything else is refused when set.
    EXPECT_THROW(sp.setStoredProcName(QStringLiteral("SOMA(1,2)")), rtl::Exception);
    sp.setStoredProcName(QStringLiteral("NAO_EXISTE"));
    // An unknown procedure is accepted when named and fails only when run.
    EXPECT_THROW(sp.execProc(), DatabaseError);

    // EXECUTE PROCEDURE through a query gives its one row.
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("execute procedure SOMA(:A, :B)"));
    q.paramByName(QStringLiteral("A")).setAsInteger(1);
    q.paramByName(QStringLiteral("B")).setAsInteger(1);
    // The procedure's outputs come back as the fields of a single row.
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("TOTAL")).asInteger(), 2);
}

TEST_F(QueryTest, EngineMessagesKeepTheirAccents)
{
    // A stored exception text and one given in the statement reach the message with their accents.
    const QStringList sqls = {
        QStringLiteral("execute block as begin exception GRAVACAO_RECUSADA; end"),
        QStringLiteral("execute block as begin exception GRAVACAO_RECUSADA 'Ação não permitida'; end"),
    };
    const QStringList expected = {QStringLiteral("Gravação recusada: preço inválido"),
                                  QStringLiteral("Ação não permitida")};
    for (int i = 0; i < sqls.size(); ++i) {
        try {
            conn().executeDirect(sqls[i]);
            ADD_FAILURE() << sqls[i].toStdString() << " did not fail";
        } catch (const DatabaseError &e) {
            // what() is decoded as UTF-8 to compare the accented text.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(expected[i])) << e.what();
        }
    }
}

TEST_F(QueryTest, NativeFaceOpensByAliasFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString file =
        dir.filePath(QStringLiteral("aliases.INI")); // the name's case does not matter either
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A comment line and a blank line stand between the sections, and the second header is in
        // lower case.
        f.write("; aliases\n[OUTRO]\nSERVER NAME=/nao/existe.fdb\n\n[quorian]\nSERVER NAME=" +
                s_db->path().toUtf8() + "\nUSER NAME=SYSDBA\nOPEN MODE=READ/WRITE\n");
    }
    AliasFile::setPath(file);
    EXPECT_TRUE(AliasFile::contains(QStringLiteral("Quorian")));
    // Alias names come back in upper case and in file order.
    EXPECT_EQ(AliasFile::aliasNames(), (QStringList{QStringLiteral("OUTRO"), QStringLiteral("QUORIAN")}));

    Database database;
    database.setDatabaseName(QStringLiteral("DbQuorian"));
    database.setAliasName(QStringLiteral("Quorian"));
    database.params().setValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
    // The database is registered under its name, and find matches it in any case.
    EXPECT_EQ(Database::find(QStringLiteral("DBQUORIAN")), &database);
    // The SERVER NAME line comes from the alias, while USER NAME is given in the params.
    EXPECT_EQ(database.aliasParams().line(0), QStringLiteral("SERVER NAME=") + s_db->path());
    // Keys are found without regard to case.
    EXPECT_EQ(database.aliasParams().value(QStringLiteral("open mode")), QStringLiteral("READ/WRITE"));

    // A query on the database by its registered name; the same text works on the SQL face.
    SqlQuery q;
    // The query finds its database by the registered name in any case and connects it on open.
    q.setDatabaseName(QStringLiteral("dbquorian"));
    q.setSql(QStringLiteral("select NOME from PRODUTO where CODIGO = :C"));
    q.paramByName(QStringLiteral("C")).setAsString(QStringLiteral("000002"));
    q.open();
    EXPECT_TRUE(database.isConnected());
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Feijão"));
    // The same query object moves to a Connection and runs the same text.
    q.setConnection(&conn());
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Feijão"));

    // An explicit "SERVER NAME" wins over the alias; an unknown alias is a clear error.
    Database other;
    other.setAliasName(QStringLiteral("OUTRO"));
    // OUTRO's file does not exist, so the open fails.
    EXPECT_THROW(other.open(), DatabaseError);
    // A SERVER NAME in the params is used over the alias's.
    other.params().setValue(QStringLiteral("SERVER NAME"), s_db->path());
    EXPECT_NO_THROW(other.open());
    Database unknown;
    unknown.setAliasName(QStringLiteral("NENHUM"));
    try {
        unknown.open();
        FAIL();
    } catch (const DatabaseError &e) {
        // The error names the missing alias.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NENHUM"))) << e.message().toStdString();
    }
    // A second Database with the registered name in another case is refused.
    EXPECT_THROW(Database().setDatabaseName(QStringLiteral("dbQuorian")), rtl::Exception) << "name taken";
    AliasFile::setPath(QString());
}

} // namespace
