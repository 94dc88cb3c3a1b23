#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Param.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

namespace db
{

class ConnectionBase;
class Cursor;
class Statement;
class Transaction;
struct Column;

// An SQL query whose rows are an editable in-memory dataset (SQL query and client dataset in one).
// Parameters are the ":NAME" markers of the text, always bound. open() runs a select (again when already
// open); execSql() runs any other statement. Posted changes are written back by applyUpdates() to the single
// table after FROM (or setUpdateTable), keyed by its primary key, or else by all original non-blob values.
class SqlQuery : public DataSet
{
    Q_OBJECT
public:
    explicit SqlQuery(QObject *parent = nullptr);
    explicit SqlQuery(ConnectionBase *connection, QObject *parent = nullptr);
    ~SqlQuery() override;

    void setConnection(ConnectionBase *connection);
    ConnectionBase *connection() const;
    // The native face's way: the connection is the registered db::Database of that name (looked up on use).
    void setDatabaseName(const QString &name);
    QString databaseName() const { return m_databaseName; }

    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    void addSql(const QString &line); // one more line
    QString sql() const { return m_sql; }
    QStringList sqlLines() const { return m_sql.split(QLatin1Char('\n')); }

    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    Param &paramByName(const QString &name) { return m_params.byName(name); } // throws for an unknown name

    void open() override; // closes first when open
    int execSql();        // rows affected

    // Fetching: all rows on open (default), or on demand in packets.
    void setFetchAll(bool all) { m_fetchAll = all; }
    bool fetchAll() const { return m_fetchAll; }
    void setPacketRecords(int rows) { m_packet = rows; } // rows read by open() when not fetching all
    bool canFetchMore() const;
    int fetchMore(int rows); // returns the rows read
    // A select opened by open() reads in a read-only snapshot transaction of its own, so the rows fetched
    // later see the database as it was at open, whatever others commit meanwhile. While it lasts the server
    // keeps the record versions that moment needs. It ends (committed) when the last row has been read (a
    // full packet looks one row ahead, so a result that fills its last packet ends with it), when a fetch
    // fails, at close, at the next open, and when the query or its connection goes.
    void setOwnSnapshot(bool own) { m_ownSnapshot = own; }
    // The longest a snapshot is held, in milliseconds (0: no bound). Past it the rows not yet read are
    // read in packets from the event loop, appended at the end (the current row stays), and the snapshot
    // ends with the last of them; a failure there is told by backgroundFetchFailed.
    void setSnapshotLimit(int ms) { m_snapshotLimit = ms; }
    int snapshotLimit() const { return m_snapshotLimit; }

    // Writes the change log back; returns the number of rows that failed (their changes stay in the log,
    // their messages in applyErrors()). Past maxErrors failures (-1 = no limit) nothing is written. Raises
    // nothing for a failed row: callers check the result.
    int applyUpdates(int maxErrors = 0);
    QStringList applyErrors() const { return m_applyErrors; }            // messages of the last applyUpdates
    void setUpdateTable(const QString &table) { m_updateTable = table; } // instead of the table after FROM
    QString updateTable() const;
    void setKeyFields(const QString &names) { m_keyFields = names; } // "A;B" instead of the primary key
    // Statements of our own for writing back: ":FIELD" is the new value, ":OLD_FIELD" the original one.
    void setInsertSql(const QString &sql) { m_insertSql = sql; }
    void setModifySql(const QString &sql) { m_modifySql = sql; }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; }

signals:
    // Reading the rest of a snapshot's rows from the event loop failed; the rows read stay, the cursor and
    // its snapshot are gone.
    void backgroundFetchFailed(std::exception_ptr error);

protected:
    void doOpen() override;
    void doClose() override;
    bool fetchPacket() override;
    void beforePostRow() override;
    void beforeRemoveRow() override;
    bool keepsChangeLog() const override { return !m_writeThrough; }
    ConnectionBase &requireConnection() const;
    // Posts and removals are written at once (Table).
    void setWriteThrough(bool on) { m_writeThrough = on; }

private:
    struct Prepared;
    struct TableInfo;
    Prepared &prepared(ConnectionBase &connection);
    void buildFields(const std::vector<Column> &columns);
    int fetchRows(int max, bool reset);
    void dropCursor();
    void dropStatement();
    void endSnapshot();
    void readRestInBackground();
    void parseParams();
    TableInfo &tableInfo(ConnectionBase &connection, Transaction &tr);
    QVariantList boundValues() const;
    void onDisconnect();
    void onTransactionEnding();
    template <class F> auto guarded(ConnectionBase &connection, F &&work);
    // Writes one change; returns the rows the statement affected.
    int writeChange(ConnectionBase &connection, Transaction &tr, const QList<QVariant> *values,
                    const QList<QVariant> *original);

    QPointer<ConnectionBase> m_connection;
    QString m_databaseName;
    QString m_sql;
    QStringList m_paramNames; // per "?" of the prepared text
    Params m_params;
    bool m_fetchAll = true;
    int m_packet = 200;
    bool m_writeThrough = false;
    std::unique_ptr<Prepared> m_prepared;
    const Statement *m_fieldsFor = nullptr; // the statement the fields were built for
    bool m_ownSnapshot = false;
    std::unique_ptr<Transaction> m_snapshot; // the open cursor's own transaction
    std::unique_ptr<Cursor> m_cursor;
    std::optional<QVariantList> m_ahead; // the row a full packet read ahead
    int m_snapshotLimit = 0;
    QTimer m_snapshotAge;                     // fires when the snapshot has lasted its limit
    QTimer m_backgroundRead;                  // reads the rest, a slice each turn of the event loop
    QList<QMetaObject::Connection> m_watches; // on the connection of the open cursor
    QString m_updateTable, m_keyFields, m_insertSql, m_modifySql, m_deleteSql;
    std::unique_ptr<TableInfo> m_tableInfo;
    QStringList m_applyErrors;
};

} // namespace db
