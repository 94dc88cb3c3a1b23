#pragma once

#include "platform/db/Param.h"

#include <QObject>
#include <QString>
#include <memory>

namespace db
{

class Attachment;
class Transaction;
class Statement;

enum class Isolation { ReadCommitted, RepeatableRead, DirtyRead, Custom };

// The description of an explicit transaction (as the callers keep it).
struct TransactionDesc {
    quint32 transactionId = 1;
    int globalId = 0;
    Isolation isolation = Isolation::ReadCommitted;
};

// What an attachment needs; each face builds it from its own parameters.
struct ConnectOptions {
    QString database; // a file path (embedded engine), "host:path" or "host/port:path" (server)
    QString user;
    QString password;
    QString role;
    bool waitOnLocks = true;
    int lockTimeoutSeconds = 5;                     // while waiting on a lock; 0 waits without limit
    Isolation isolation = Isolation::ReadCommitted; // of autocommitted statements
};

// The seconds an attachment to a server waits for each packet of the server's answer (the TCP connect itself
// is the system's), for every attachment of the process; below 1 gives the default. Without it the client
// waits about three minutes for a server that accepts and never answers. The client starts the wait again at
// every packet: a server that keeps sending holds the attach however long it does.
constexpr int kDefaultConnectTimeout = 15;
void setConnectTimeout(int seconds);

// While true, every attach of the process fails at once with a DatabaseError and reaches no engine or server:
// a program that is ending opens no connection.
void setAttachmentsRefused(bool refused);

// True when a database name reaches a server: "host:path", "host/port:path", "[ipv6]:path" or "inet://...".
// Anything else (a path, a drive letter "C:\...") is a file of the embedded engine. Each attachment uses only
// the client's provider its name means, so that nothing falls back from one to the other.
bool isServerDatabase(const QString &database);

// What both faces share: open/close, statements, autocommit and one explicit transaction at a time.
// Statements outside an explicit transaction commit on their own; inside one they run in it.
// After a lost connection the failing call raises; the next call attaches again.
class ConnectionBase : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionBase(QObject *parent = nullptr);
    ~ConnectionBase() override;

    virtual QString name() const = 0;

    void open();
    void close();
    bool isConnected() const;
    void setConnected(bool connected);

    // Runs one statement with ":NAME" parameters; returns the rows it changed.
    int execute(const QString &sql, const Params &params = {});
    // Runs one statement as written (no parameter markers are looked for: PSQL bodies, DDL).
    void executeDirect(const QString &sql);

    void startTransaction(const TransactionDesc &desc = TransactionDesc());
    void commit();
    void rollback();
    bool inTransaction() const;
    TransactionDesc transactionDesc() const { return m_desc; } // of the open transaction
    // Counts the explicit transactions started on this connection: tells one from the next.
    quint64 transactionSerial() const { return m_serial; }

    // --- for the datasets of this layer ---
    Attachment &attachment();           // attached on demand (again after a lost connection)
    Transaction *explicitTransaction(); // the open explicit transaction, or nullptr
    // Runs `work(Transaction&)` in the explicit transaction, or in a new one committed at the end (rolled
    // back on error). Defined in Attachment.h.
    template <class F> auto inWriteTransaction(F &&work);
    // The transaction for reading: the explicit one, or the attachment's shared read-only one.
    Transaction &readTransaction();
    // A read-write transaction for one autocommitted unit of work.
    std::unique_ptr<Transaction> beginWrite();
    // Rethrows a failure of the engine, closing the attachment first when the connection was lost.
    [[noreturn]] void rethrow(const std::exception &e);

signals:
    void connectedChanged(bool connected);
    // The explicit transaction is about to end: open cursors in it must finish reading.
    void transactionEnding();
    // The attachment is about to go (closed or lost): statements and cursors on it must be dropped.
    void aboutToDisconnect();

protected:
    virtual ConnectOptions connectOptions() const = 0;

private:
    void dropAttachment();
    int run(const QString &sql, const QVariantList &values); // "?" markers, autocommitted

    std::unique_ptr<Attachment> m_att;
    std::unique_ptr<Transaction> m_tr;
    TransactionDesc m_desc;
    quint64 m_serial = 0;
    bool m_wanted = false; // open() was called and close() was not
};

} // namespace db
