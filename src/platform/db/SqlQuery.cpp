/*
 * Runs one SQL text with named parameters on a connection, holds its result rows and writes edited
 * rows back to a table. prepared() prepares the statement lazily and caches it per connection and
 * attachment generation. doOpen opens a cursor on the read transaction or on an own
 * repeatable-read snapshot, and fetchRows pulls rows in packets; once the snapshot has aged, a
 * timer reads the rest a slice at a time. Closing, disconnecting or changing the SQL goes through
 * dropCursor and dropStatement, which release the cursor before its snapshot. Edits reach the
 * table through writeChange, either batched by applyUpdates or row by row in the before-post and
 * before-remove hooks.
 */
#include "platform/db/SqlQuery.h"

#include "platform/db/Attachment.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NamedSql.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

namespace db
{

// Holds the prepared statement together with the connection and attachment generation it was
// prepared for; prepared() reuses it only while both still match.
struct SqlQuery::Prepared {
    ConnectionBase *connection;
    quint64 generation;
    std::unique_ptr<Statement> statement;
};

// Holds what writeChange needs about the update table. tableInfo() reads it once from the system
// tables and keeps it until the SQL or the table name changes.
struct SqlQuery::TableInfo {
    QString table;
    QStringList keys;             // primary key columns in order
    QHash<QString, int> maxChars; // CHAR and VARCHAR columns: their length in characters
    QSet<QString> writable;       // stored (not computed) columns
};

namespace
{

// Maps a column's SQL type to a field type, filling size for text columns and scale as a positive
// digit count. A negative engine scale turns every integer kind into Float, so a SQL_LONG with
// scale -2 gives Float with scale 2. Unknown types fall back to String.
FieldType fieldTypeOf(const Column &c, int *size, int *scale)
{
    *size = 0;
    *scale = c.scale < 0 ? -c.scale : 0;
    switch (c.type) {
    case SQL_TEXT:
        *size = int(c.length);
        return FieldType::FixedChar;
    case SQL_VARYING:
        *size = int(c.length);
        return FieldType::String;
    case SQL_SHORT:
        return c.scale < 0 ? FieldType::Float : FieldType::SmallInt;
    case SQL_LONG:
        return c.scale < 0 ? FieldType::Float : FieldType::Integer;
    case SQL_INT64:
        return c.scale < 0 ? FieldType::Float : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
        return FieldType::DateTime;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_BLOB:
        // Subtype 1 is read as a memo; any other subtype becomes a binary blob.
        return c.subType == 1 ? FieldType::Memo : FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// The first table after a top-level FROM, upper-cased; "" when there is none.
QString tableAfterFrom(const QString &sql)
{
    // Blank out literals and comments, so only the statement's own words remain.
    QString plain;
    plain.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype end = skipLiteralOrComment(sql, i); end > i) {
            plain += QString(end - i, QLatin1Char(' '));
            i = end;
        } else {
            plain += sql[i++];
        }
    }
    // Parenthesis depth keeps the FROM of subqueries out. In "select (select max(x) from t2) from
    // t1" the first FROM sits at depth 1, so "T1" is returned. FROM must stand as a whole word on
    // both sides.
    int depth = 0;
    auto isWord = [](QChar ch) {
        return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$');
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isWord(plain[i - 1])) &&
                 plain.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 &&
                 (i + 4 >= plain.size() || !isWord(plain[i + 4]))) {
            qsizetype j = i + 4;
            while (j < plain.size() && plain[j].isSpace())
                ++j;
            qsizetype k = j;
            while (k < plain.size() && isWord(plain[k]))
                ++k;
            // Only word characters after FROM are taken, so a name that starts with any other
            // character, or a FROM at the very end, gives an empty string.
            return plain.mid(j, k - j).toUpper();
        }
    }
    return QString();
}

bool isBlobType(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::Blob;
}

// The time one turn of the event loop gives to reading the rest of a snapshot's rows.
constexpr qint64 kBackgroundSliceMs = 10;

} // namespace

SqlQuery::SqlQuery(QObject *parent) : DataSet(parent)
{
    // The age timer fires once after the snapshot limit and starts the background timer with
    // interval 0. readRestInBackground then runs on each event-loop turn until dropCursor stops
    // it.
    m_snapshotAge.setSingleShot(true);
    connect(&m_snapshotAge, &QTimer::timeout, this, [this] { m_backgroundRead.start(0); });
    connect(&m_backgroundRead, &QTimer::timeout, this, &SqlQuery::readRestInBackground);
}

SqlQuery::SqlQuery(ConnectionBase *connection, QObject *parent) : SqlQuery(parent)
{
    setConnection(connection);
}

SqlQuery::~SqlQuery()
{
    dropCursor();
    dropStatement();
}

// Runs work and hands any std::exception to the connection's rethrow, so errors leave in the form
// the connection gives them; work's return value passes through.
template <class F> auto SqlQuery::guarded(ConnectionBase &connection, F &&work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        connection.rethrow(e);
    }
}

void SqlQuery::setConnection(ConnectionBase *connection)
{
    // Only a call that changes nothing returns early. Any other call closes the query and drops
    // the prepared statement, which belongs to the former connection.
    if (connection == m_connection && m_databaseName.isEmpty())
        return;
    close();
    dropStatement();
    m_connection = connection;
    m_databaseName.clear();
}

void SqlQuery::setDatabaseName(const QString &name)
{
    close();
    dropStatement();
    m_connection = nullptr;
    m_databaseName = name;
}

ConnectionBase *SqlQuery::connection() const
{
    if (m_connection)
        return m_connection;
    // A name is looked up on each call, so a database registered later is found; the result is
    // null when neither a pointer nor a name is set.
    return m_databaseName.isEmpty() ? nullptr : Database::find(m_databaseName);
}

ConnectionBase &SqlQuery::requireConnection() const
{
    if (ConnectionBase *c = connection())
        return *c;
    if (!m_databaseName.isEmpty())
        throw rtl::Exception(QStringLiteral("Banco de dados desconhecido: %1").arg(m_databaseName));
    throw rtl::Exception(QStringLiteral("Nenhuma conexão foi definida para a consulta."));
}

void SqlQuery::setSql(const QString &sql)
{
    // Setting the same text keeps the open result and the prepared statement.
    if (sql == m_sql)
        return;
    close();
    dropStatement();
    m_sql = sql;
    m_tableInfo.reset();
    parseParams();
}

void SqlQuery::addSql(const QString &line)
{
    setSql(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void SqlQuery::parseParams()
{
    // The parameters follow the text; values of names that stay are kept.
    const NamedSql parsed = NamedSql::parse(m_sql);
    // Changing ":A, :B" to ":B, :C" keeps B's value, gives C a null value and drops A.
    Params fresh;
    for (const QString &name : parsed.uniqueNames()) {
        const Param *old = m_params.find(name);
        fresh.add(name, old ? old->value() : QVariant());
    }
    m_params = fresh;
    m_paramNames = parsed.names;
}

QVariantList SqlQuery::boundValues() const
{
    QVariantList values;
    values.reserve(m_paramNames.size());
    // Yields one value per entry of m_paramNames, in that order, each read from the params by
    // name.
    for (const QString &name : m_paramNames)
        values << m_params.byName(name).value();
    return values;
}

SqlQuery::Prepared &SqlQuery::prepared(ConnectionBase &connection)
{
    Attachment &att = connection.attachment();
    // A new attachment generation means the statement handle belongs to an earlier attach, so the
    // statement is prepared again.
    if (m_prepared && m_prepared->connection == &connection && m_prepared->generation == att.generation())
        return *m_prepared;
    dropStatement();
    const NamedSql parsed = NamedSql::parse(m_sql);
    auto statement = std::make_unique<Statement>(att, connection.readTransaction(), parsed.sql);
    m_prepared.reset(new Prepared{&connection, att.generation(), std::move(statement)});
    m_paramNames = parsed.names;
    // UniqueConnection keeps repeated prepares from stacking onDisconnect calls.
    connect(&connection, &ConnectionBase::aboutToDisconnect, this, &SqlQuery::onDisconnect,
            Qt::UniqueConnection);
    return *m_prepared;
}

void SqlQuery::onDisconnect()
{
    dropCursor();
    dropStatement();
}

void SqlQuery::onTransactionEnding()
{
    // Cursors in the ending transaction read their remaining rows now.
    ConnectionBase *c = connection();
    // Only a cursor that lives in the connection's explicit transaction is affected; a snapshot or
    // read-transaction cursor keeps fetching on demand.
    if (!m_cursor || !c || &m_cursor->transaction() != c->explicitTransaction())
        return;
    try {
        // All remaining rows are appended now. If that fails, the rows read so far stay and the
        // cursor is dropped.
        fetchRows(-1, false);
    } catch (const std::exception &) {
        dropCursor();
    }
}

void SqlQuery::dropCursor()
{
    m_snapshotAge.stop();
    m_backgroundRead.stop();
    // The read-ahead row and the cursor go before endSnapshot commits the transaction they were
    // read in.
    m_ahead.reset();
    m_cursor.reset();
    endSnapshot();
    for (const auto &w : m_watches)
        disconnect(w);
    m_watches.clear();
}

void SqlQuery::endSnapshot()
{
    if (!m_snapshot)
        return;
    // The handle is moved out first, so m_snapshot is null and the handle is freed even when
    // commit throws.
    const std::unique_ptr<Transaction> tr = std::move(m_snapshot);
    try {
        tr->commit();
    } catch (const std::exception &) {
        // A lost connection took the transaction with it; the handle is released below.
    }
}

void SqlQuery::dropStatement()
{
    dropCursor();
    m_prepared.reset();
    // Cleared so the next open compares fields anew, even if a new Statement lands at the same
    // address.
    m_fieldsFor = nullptr;
}

void SqlQuery::open()
{
    // Closing first makes every open run the statement again with the current parameter values.
    close();
    DataSet::open();
}

void SqlQuery::doOpen()
{
    ConnectionBase &conn = requireConnection();
    guarded(conn, [&] {
        Statement &st = *prepared(conn).statement;
        const QVariantList values = boundValues();
        if (st.isSelect()) {
            dropCursor();
            try {
                // An own snapshot is a new repeatable-read transaction for each open, so all
                // packets see the data as it was at open time.
                if (m_ownSnapshot)
                    m_snapshot = conn.attachment().startTransaction(Isolation::RepeatableRead, true);
                Transaction &tr = m_snapshot ? *m_snapshot : conn.readTransaction();
                m_cursor = st.open(tr, values);
                // Only a cursor in the explicit transaction needs to read its remaining rows when
                // that transaction ends.
                if (&tr == conn.explicitTransaction())
                    m_watches << connect(&conn, &ConnectionBase::transactionEnding, this,
                                         &SqlQuery::onTransactionEnding);
                // Fields are rebuilt for a new statement or a changed column count; buildFields
                // still keeps unchanged fields in place.
                if (m_fieldsFor != &st || fieldCount() != int(st.outputs().size())) {
                    buildFields(st.outputs());
                    m_fieldsFor = &st;
                }
                // With m_fetchAll set every row is read now; otherwise one packet is read and the
                // rest on demand.
                fetchRows(m_fetchAll ? -1 : m_packet, true);
                // With a positive limit the snapshot is held only that many milliseconds. After
                // that the rest is read in the background, and the snapshot ends together with the
                // cursor.
                if (m_snapshot && m_snapshotLimit > 0)
                    m_snapshotAge.start(m_snapshotLimit);
            } catch (...) {
                // A failed open leaves no cursor nor transaction behind.
                dropCursor();
                throw;
            }
        } else if (!st.outputs().empty()) {
            // EXECUTE PROCEDURE with outputs: its one row.
            QVariantList out;
            // The single output row of the write-transaction execution becomes the whole result.
            conn.inWriteTransaction([&](Transaction &tr) { st.execute(tr, values, &out); });
            buildFields(st.outputs());
            m_fieldsFor = &st;
            std::vector<Row> rows(1);
            rows[0].values = out;
            setRows(std::move(rows));
        } else {
            // A statement with no outputs is refused here; execSql runs such statements.
            throw rtl::Exception(QStringLiteral("O comando não retorna registros."));
        }
    });
}

void SqlQuery::doClose()
{
    dropCursor();
}

int SqlQuery::execSql()
{
    ConnectionBase &conn = requireConnection();
    // Returns the result of execute, run in the connection's write transaction.
    return guarded(conn, [&] {
        Statement &st = *prepared(conn).statement;
        const QVariantList values = boundValues();
        return conn.inWriteTransaction([&](Transaction &tr) { return st.execute(tr, values); });
    });
}

void SqlQuery::buildFields(const std::vector<Column> &columns)
{
    struct Def {
        QString name;
        FieldType type;
        int size, scale;
    };
    std::vector<Def> defs;
    QSet<QString> seen;
    for (const Column &c : columns) {
        Def d;
        d.type = fieldTypeOf(c, &d.size, &d.scale);
        d.name = c.name;
        // Repeated names get a suffix, as Delphi does: CODIGO, CODIGO_1, ...
        for (int n = 1; seen.contains(d.name.toUpper()); ++n)
            d.name = c.name + QLatin1Char('_') + QString::number(n);
        seen.insert(d.name.toUpper());
        defs.push_back(d);
    }
    // The same names, types, sizes and scales in the same order keep the existing Field objects
    // and their settings untouched.
    bool same = fieldCount() == int(defs.size());
    for (int i = 0; same && i < fieldCount(); ++i)
        same = field(i).name() == defs[size_t(i)].name && field(i).type() == defs[size_t(i)].type &&
               field(i).size() == defs[size_t(i)].size && field(i).scale() == defs[size_t(i)].scale;
    if (!same) {
        // New Field objects, keeping the display settings of fields with the same name.
        std::vector<std::unique_ptr<Field>> old;
        old.reserve(size_t(fieldCount()));
        // Settings are copied into temporary fields because clearFields destroys the originals.
        for (int i = 0; i < fieldCount(); ++i)
            old.push_back(std::make_unique<Field>(this, i, field(i).name(), field(i).type(), 0));
        for (int i = 0; i < fieldCount(); ++i)
            old[size_t(i)]->assignSettings(field(i));
        clearFields();
        for (const Def &d : defs) {
            Field &f = addField(d.name, d.type, d.size, d.scale);
            for (const auto &o : old)
                if (o->name().compare(d.name, Qt::CaseInsensitive) == 0)
                    f.assignSettings(*o);
        }
    }
    // Origins are set even when the fields are kept, since the same layout may come from other
    // tables.
    for (size_t i = 0; i < columns.size(); ++i)
        field(int(i)).setOrigin(columns[i].relation, columns[i].field);
    // Listeners are told only when the field set really changed.
    if (!same)
        notifyFieldsChanged();
}

int SqlQuery::fetchRows(int max, bool reset)
{
    std::vector<Row> rows;
    int n = 0;
    if (m_cursor) {
        ConnectionBase &conn = requireConnection();
        try {
            guarded(conn, [&] {
                QVariantList values;
                // A negative max reads to the end. A row held in m_ahead from the previous packet
                // is delivered first.
                while (max < 0 || n < max) {
                    if (m_ahead) {
                        values = std::move(*m_ahead);
                        m_ahead.reset();
                    } else if (!m_cursor->fetch(values)) {
                        break;
                    }
                    rows.push_back(Row{std::move(values), {}, RowStatus::Unchanged});
                    ++n;
                }
                // A full packet reads one row ahead: a cursor at its end goes now, with its snapshot.
                if (max > 0 && n == max && m_cursor->isOpen() && m_cursor->fetch(values))
                    m_ahead = std::move(values);
            });
        } catch (...) {
            // A failed fetch ends the cursor and its snapshot; the rows read before it stay.
            dropCursor();
            // When appending, the rows already fetched are kept before the error goes on; with
            // reset they are discarded.
            if (!reset)
                appendRows(std::move(rows));
            throw;
        }
        // A cursor that has run out is dropped now, which also ends its snapshot and stops the
        // background timers.
        if (!m_cursor->isOpen())
            dropCursor();
    }
    // With reset the row set is replaced, as for a fresh open; otherwise the rows are appended.
    if (reset)
        setRows(std::move(rows));
    else
        appendRows(std::move(rows));
    // n counts the rows delivered and leaves out the extra read-ahead row.
    return n;
}

bool SqlQuery::canFetchMore() const
{
    return m_cursor && m_cursor->isOpen();
}

int SqlQuery::fetchMore(int rows)
{
    if (!canFetchMore() || rows <= 0)
        return 0;
    return fetchRows(rows, false);
}

bool SqlQuery::fetchPacket()
{
    // True only when at least one more row arrived.
    return canFetchMore() && fetchRows(m_packet, false) > 0;
}

void SqlQuery::readRestInBackground()
{
    QElapsedTimer slice;
    slice.start();
    try {
        // Reads whole packets until about 10 ms have passed. A packet started before the limit
        // still finishes, so a slice can run longer.
        while (canFetchMore() && slice.elapsed() < kBackgroundSliceMs)
            fetchRows(m_packet, false);
    } catch (...) {
        // No caller waits on a timer slot, so the failure is passed on by signal; fetchRows has
        // already dropped the cursor.
        emit backgroundFetchFailed(std::current_exception());
    }
}

// --- writing back ---

QString SqlQuery::updateTable() const
{
    // An explicit update table wins, upper-cased to match the names in the system tables.
    if (!m_updateTable.isEmpty())
        return m_updateTable.trimmed().toUpper();
    return tableAfterFrom(m_sql);
}

SqlQuery::TableInfo &SqlQuery::tableInfo(ConnectionBase &connection, Transaction &tr)
{
    const QString table = updateTable();
    // The cache is keyed by table name, so changing the update table reads it again; setSql resets
    // the cache.
    if (m_tableInfo && m_tableInfo->table == table)
        return *m_tableInfo;
    if (table.isEmpty())
        throw rtl::Exception(QStringLiteral("Não foi possível determinar a tabela a ser atualizada."));
    auto info = std::make_unique<TableInfo>();
    info->table = table;
    Attachment &att = connection.attachment();
    {
        Statement st(
            att, tr,
            QStringLiteral(
                "select trim(rf.rdb$field_name), "
                "case when f.rdb$field_type in (14, 37) then f.rdb$character_length end, "
                "case when f.rdb$computed_blr is null then 0 else 1 end "
                "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                "where rf.rdb$relation_name = ?"));
        auto cursor = st.open(tr, {table});
        QVariantList row;
        while (cursor->fetch(row)) {
            const QString column = row[0].toString();
            // Only the column kinds named in the case expression get a length; the others give
            // null and no limit.
            if (!row[1].isNull())
                info->maxChars.insert(column, row[1].toInt());
            // Computed columns are left out of writable, so they are never inserted or set.
            if (row[2].toInt() == 0)
                info->writable.insert(column);
        }
    }
    {
        Statement st(
            att, tr,
            QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints rc "
                           "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                           "where rc.rdb$relation_name = ? and rc.rdb$constraint_type = 'PRIMARY KEY' "
                           "order by s.rdb$field_position"));
        auto cursor = st.open(tr, {table});
        QVariantList row;
        // Primary key columns arrive in index position order. A table without a primary key leaves
        // keys empty, and updates then match on values.
        while (cursor->fetch(row))
            info->keys << row[0].toString();
    }
    // No stored column at all means the table was not found, or has only computed columns.
    if (info->writable.isEmpty())
        throw rtl::Exception(QStringLiteral("Tabela desconhecida: %1").arg(table));
    m_tableInfo = std::move(info);
    return *m_tableInfo;
}

int SqlQuery::writeChange(ConnectionBase &connection, Transaction &tr, const QList<QVariant> *values,
                          const QList<QVariant> *original)
{
    Attachment &att = connection.attachment();
    // A null original means insert, null values means delete, and both set means update.
    const bool inserting = original == nullptr;
    const bool removing = values == nullptr;

    // Statements of the caller's own: ":FIELD" is the new value, ":OLD_FIELD" the original one.
    const QString &custom = inserting ? m_insertSql : removing ? m_deleteSql : m_modifySql;
    if (!custom.isEmpty()) {
        const NamedSql parsed = NamedSql::parse(custom);
        QVariantList bound;
        // In "update t set nome = :NOME where id = :OLD_ID", NOME binds the new value and OLD_ID
        // the original ID. When deleting, a plain name binds the original; when inserting, an OLD_
        // name binds the new value. A field actually named OLD_X is matched before the prefix
        // rule.
        for (const QString &name : parsed.names) {
            int i = fieldIndex(name);
            if (i >= 0) {
                bound << (removing ? original : values)->value(i);
            } else if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) &&
                       (i = fieldIndex(name.mid(4))) >= 0) {
                bound << (inserting ? values : original)->value(i);
            } else {
                throw rtl::Exception(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
            }
        }
        Statement st(att, tr, parsed.sql);
        return st.execute(tr, bound);
    }

    TableInfo &info = tableInfo(connection, tr);
    // The fields that are stored columns of the table.
    struct Target {
        int field;
        QString column;
    };
    QList<Target> targets;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &f = field(i);
        // Fields with no origin table count as coming from the update table. The column is the
        // origin column, or else the field name, upper-cased.
        const bool fromTable =
            f.originTable().isEmpty() || f.originTable().compare(info.table, Qt::CaseInsensitive) == 0;
        const QString column = (f.originColumn().isEmpty() ? f.name() : f.originColumn()).toUpper();
        if (fromTable && info.writable.contains(column))
            targets.append({i, column});
    }
    auto newValue = [&](const Target &t) {
        QVariant v = values->value(t.field);
        // Text longer than its column fails the row; only blanks at its end may go.
        const int max = info.maxChars.value(t.column, -1);
        // Only string values of columns with a known length are checked; all others pass
        // unchanged.
        if (max < 0 || v.typeId() != QMetaType::QString)
            return v;
        QString text = v.toString();
        if (text.size() <= max)
            return v;
        qsizetype end = text.size();
        // With max 5, "AB   X" fails, while "ABC" plus three blanks loses one blank and is written
        // as "ABC" plus two blanks.
        while (end > max && text.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end > max)
            throw rtl::Exception(
                QStringLiteral(
                    "O campo %1 da tabela %2 aceita no máximo %3 caracteres; o texto informado tem %4.")
                    .arg(field(t.field).name(), info.table)
                    .arg(max)
                    .arg(text.size()));
        text.truncate(end);
        return QVariant(text);
    };

    QString sql;
    QVariantList bound;
    if (inserting) {
        QStringList columns, marks;
        for (const Target &t : targets) {
            const QVariant v = newValue(t);
            // Null values are left out so that column defaults apply; with no columns left the
            // insert uses default values.
            if (v.isNull())
                continue;
            columns << t.column;
            marks << QStringLiteral("?");
            bound << v;
        }
        sql = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(info.table)
                                : QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(info.table, columns.join(QStringLiteral(", ")),
                                           marks.join(QStringLiteral(", ")));
    } else {
        // The row is found by the key columns, or else by every original non-blob value.
        QStringList keyNames = m_keyFields.isEmpty()
                                   ? info.keys
                                   : m_keyFields.toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QList<Target> keys;
        for (const QString &k : keyNames)
            for (const Target &t : targets)
                if (t.column == k.trimmed() ||
                    field(t.field).name().compare(k.trimmed(), Qt::CaseInsensitive) == 0)
                    keys.append(t);
        // The key list is used only when it yields exactly one target per name. A missing key, or
        // a name that matches two fields, falls back to all non-blob columns.
        if (keys.isEmpty() || keys.size() != keyNames.size()) {
            keys.clear();
            for (const Target &t : targets)
                if (!isBlobType(field(t.field).type()))
                    keys.append(t);
        }
        QStringList sets;
        QVariantList setValues;
        if (!removing) {
            for (const Target &t : targets) {
                const QVariant v = newValue(t);
                const QVariant &o = original->value(t.field);
                // A column is not set when it is unchanged: both values null, or both non-null and
                // equal.
                if (v.isNull() == o.isNull() && (v.isNull() || v == o))
                    continue;
                sets << t.column + QStringLiteral(" = ?");
                setValues << v;
            }
            if (sets.isEmpty())
                return 1; // nothing of the table changed
        }
        QStringList where;
        QVariantList whereValues;
        for (const Target &t : keys) {
            const QVariant &o = original->value(t.field);
            // A null original needs "is null", since "= ?" with a null never matches.
            if (o.isNull()) {
                where << t.column + QStringLiteral(" is null");
            } else {
                where << t.column + QStringLiteral(" = ?");
                whereValues << o;
            }
        }
        if (where.isEmpty())
            throw rtl::Exception(
                QStringLiteral("Não há campos para localizar o registro na tabela %1.").arg(info.table));
        sql = removing ? QStringLiteral("delete from %1 where %2")
                             .arg(info.table, where.join(QStringLiteral(" and ")))
                       : QStringLiteral("update %1 set %2 where %3")
                             .arg(info.table, sets.join(QStringLiteral(", ")),
                                  where.join(QStringLiteral(" and ")));
        // Set values come before where values, the order of their marks in the update; a delete
        // has no set values.
        bound = setValues + whereValues;
    }
    Statement st(att, tr, sql);
    return st.execute(tr, bound);
}

namespace
{

const QString kChangedElsewhere = QStringLiteral("Registro não encontrado ou alterado por outro usuário.");

// Runs one parameterless statement in the given transaction; here it is used for the savepoint
// commands.
void runDirect(Attachment &att, Transaction &tr, const QString &sql)
{
    Statement st(att, tr, sql);
    st.execute(tr, {});
}

} // namespace

int SqlQuery::applyUpdates(int maxErrors)
{
    m_applyErrors.clear();
    if (!isActive())
        return 0;
    // A pending edit is posted first, so it takes part in the batch.
    if (isEditing())
        post();
    if (changeCount() == 0)
        return 0;
    ConnectionBase &conn = requireConnection();
    return guarded(conn, [&] {
        Attachment &att = conn.attachment();
        Transaction *tr = conn.explicitTransaction();
        std::unique_ptr<Transaction> own;
        if (!tr) {
            own = conn.beginWrite();
            tr = own.get();
        } else {
            // Inside a caller's transaction, a savepoint lets this batch be undone on its own
            // without ending that transaction.
            runDirect(att, *tr, QStringLiteral("savepoint zv_apply_updates"));
        }
        int errors = 0;
        QList<int> doneRows, doneDeleted;
        auto attempt = [&](const QList<QVariant> *values, const QList<QVariant> *original) {
            try {
                // Zero rows affected means the original row was not found, and it counts as an
                // error like any other.
                if (writeChange(conn, *tr, values, original) == 0)
                    throw DatabaseError(kChangedElsewhere);
                return true;
            } catch (const DatabaseError &e) {
                // A lost connection aborts the whole batch. Other database errors and application
                // errors are recorded in m_applyErrors, and the batch goes on.
                if (e.isLostConnection())
                    throw;
                m_applyErrors << e.message();
            } catch (const rtl::Exception &e) {
                m_applyErrors << e.message();
            }
            ++errors;
            return false;
        };
        // Deletions are written first, then modifications, then insertions.
        const auto &deleted = deletedRows();
        for (int i = 0; i < int(deleted.size()); ++i)
            if (attempt(nullptr, &deleted[size_t(i)]))
                doneDeleted << i;
        for (int i = 0; i < rowCount(); ++i) {
            const Row &r = rows()[size_t(i)];
            if (r.status == RowStatus::Modified && attempt(&r.values, &r.original))
                doneRows << i;
        }
        for (int i = 0; i < rowCount(); ++i) {
            const Row &r = rows()[size_t(i)];
            if (r.status == RowStatus::Inserted && attempt(&r.values, nullptr))
                doneRows << i;
        }
        // A negative maxErrors accepts any number of failures. With maxErrors 0, a single failure
        // undoes the batch and every row keeps its pending change.
        if (maxErrors >= 0 && errors > maxErrors) {
            // Too many failures: nothing is written.
            if (own)
                own->rollback();
            else
                runDirect(att, *tr, QStringLiteral("rollback to savepoint zv_apply_updates"));
            return errors;
        }
        if (own)
            own->commit();
        else
            runDirect(att, *tr, QStringLiteral("release savepoint zv_apply_updates"));
        // Only rows written successfully lose their pending state; failed ones stay for a later
        // attempt.
        for (int i : doneRows)
            acceptRow(i);
        acceptDeleted(doneDeleted);
        return errors;
    });
}

void SqlQuery::beforePostRow()
{
    // Without write-through the change stays pending until applyUpdates.
    if (!m_writeThrough)
        return;
    ConnectionBase &conn = requireConnection();
    const QList<QVariant> values = editBuffer();
    const QList<QVariant> *original = editOriginal();
    // With no original the row is new and is inserted; otherwise the copy of the original is what
    // the update matches on.
    const QList<QVariant> originalCopy = original ? *original : QList<QVariant>();
    const int n = conn.inWriteTransaction(
        [&](Transaction &tr) { return writeChange(conn, tr, &values, original ? &originalCopy : nullptr); });
    // Zero rows updated means the row changed or vanished in the table; the exception leaves this
    // hook with the row unwritten.
    if (n == 0)
        throw DatabaseError(kChangedElsewhere);
}

void SqlQuery::beforeRemoveRow()
{
    if (!m_writeThrough)
        return;
    ConnectionBase &conn = requireConnection();
    // The current row's values as they stand now locate the row to delete.
    const QList<QVariant> original = rows()[size_t(currentRow())].values;
    const int n =
        conn.inWriteTransaction([&](Transaction &tr) { return writeChange(conn, tr, nullptr, &original); });
    if (n == 0)
        throw DatabaseError(kChangedElsewhere);
}

} // namespace db
