#pragma once

// The Firebird attachment under both faces, on the Firebird 3 OO API. Used by this layer only.

#include "platform/db/ConnectionBase.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Firebird
{
class IAttachment;
class IMaster;
class IMessageMetadata;
class IResultSet;
class IStatement;
class IStatus;
class ITransaction;
class IUtil;
} // namespace Firebird

namespace db
{

class Attachment;

// Describes one column of a statement's input or output message.
struct Column {
    QString name;      // alias (output) or field name
    QString field;     // the column in its table
    QString relation;  // its table
    unsigned type = 0; // SQL_xxx without the null bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0; // bytes
    unsigned charSet = 0;
    unsigned offset = 0, nullOffset = 0;
};

class Transaction
{
public:
    Transaction(Attachment &att, Firebird::ITransaction *handle) : m_att(att), m_handle(handle) {}
    ~Transaction(); // rolls back what is still open, quietly
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_handle != nullptr; }
    Firebird::ITransaction *handle() const { return m_handle; }
    Attachment &attachment() const { return m_att; }
    void forget(); // after the attachment died: drop the handle without a call

private:
    Attachment &m_att;
    Firebird::ITransaction *m_handle;
};

class Cursor;

// Local QDateTimes of the timestamps read last (ISC_DATE and ISC_TIME): rows repeat their dates, and a copy
// costs less than making a local QDateTime. Four-way sets filled in place, so a fetch allocates nothing here.
class TimestampCache
{
public:
    QDateTime value(qint32 date, quint32 time);

private:
    static constexpr unsigned kSets = 1024, kWays = 4;
    struct Slot {
        quint64 key = ~quint64(0); // no timestamp has this key (a time is below 864,000,000)
        QDateTime value;
    };
    std::vector<Slot> m_slots; // kSets * kWays once used, each set's most recent first
};

// A prepared statement (dialect 1). Values are bound by position from QVariants; text is sent as WIN1252
// VARCHAR and the engine converts it to the parameter's type.
class Statement
{
public:
    Statement(Attachment &att, Transaction &tr, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const std::vector<Column> &inputs() const { return m_inputs; }
    const std::vector<Column> &outputs() const { return m_outputs; }
    bool isSelect() const; // returns rows through a cursor
    unsigned type() const { return m_type; }
    quint64 generation() const { return m_generation; } // of the attachment it was prepared on

    // Runs a statement without a cursor; `outputs` receives the returned row (EXECUTE PROCEDURE, RETURNING).
    int execute(Transaction &tr, const QVariantList &values, QVariantList *outputs = nullptr);
    std::unique_ptr<Cursor> open(Transaction &tr, const QVariantList &values);

private:
    friend class Cursor;
    int run(Transaction &tr, const QVariantList &values, QVariantList *outputs);
    const unsigned char *bind(Transaction &tr, const QVariantList &values);
    QVariantList decodeRow(Transaction &tr, const unsigned char *buffer) const;

    Attachment &m_att;
    QString m_sql; // for the log
    Firebird::IStatement *m_handle = nullptr;
    Firebird::IMessageMetadata *m_inMeta = nullptr; // as described by the engine
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    Firebird::IMessageMetadata *m_bindMeta = nullptr; // as we send it
    // How each value travels: its type, length, character set and subtype.
    struct Wire {
        unsigned type;
        unsigned length;
        unsigned charSet;
        int subType;
        bool operator==(const Wire &) const = default;
    };
    std::vector<Wire> m_wires, m_bindWires;         // this execution's, and those m_bindMeta was built for
    std::vector<char> m_text;                       // this execution's text values, WIN1252
    std::vector<std::pair<size_t, size_t>> m_spans; // a text value's place in m_text
    std::vector<QByteArray> m_blobs;                // blob values until they are written
    std::vector<Column> m_inputs, m_outputs, m_bound;
    std::vector<unsigned char> m_inBuffer, m_outBuffer;
    unsigned m_type = 0;
    quint64 m_generation = 0;
    mutable TimestampCache m_timestamps;
};

class Cursor
{
public:
    Cursor(Statement &st, Transaction &tr, Firebird::IResultSet *rs) : m_st(st), m_tr(tr), m_rs(rs) {}
    ~Cursor();
    bool fetch(QVariantList &row); // false at the end (the cursor is closed then)
    void close();
    bool isOpen() const { return m_rs != nullptr; }
    Transaction &transaction() const { return m_tr; }

private:
    Statement &m_st;
    Transaction &m_tr;
    Firebird::IResultSet *m_rs;
    Firebird::IStatus *m_status = nullptr; // kept for the many fetch calls
};

class Attachment
{
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    void attach(const ConnectOptions &options);
    void detach(); // quietly
    bool isAttached() const { return m_handle != nullptr; }
    Firebird::IAttachment *handle() const { return m_handle; }
    quint64 generation() const { return m_generation; }
    const ConnectOptions &options() const { return m_options; }

    std::unique_ptr<Transaction> startTransaction(Isolation isolation, bool readOnly = false);
    // A read-only read-committed transaction kept open for autocommitted reads.
    Transaction &readTransaction();
    // After a lost connection: release every handle without calling the server.
    void abandon();

    static void createDatabase(const QString &path, const QString &user, const QString &password,
                               int pageSize, bool forcedWrites);

private:
    Firebird::IAttachment *m_handle = nullptr;
    std::unique_ptr<Transaction> m_read;
    ConnectOptions m_options;
    quint64 m_generation = 0;
};

// While false, the client library keeps every connection when the process gets SIGINT, SIGTERM or SIGHUP.
// By default it then shuts them all down on a thread of its own, under whatever the program is doing (for
// a program that ends itself on those signals: the connections go in its own order).
void setShutdownOnSignals(bool shutdown);

// The client configuration (isc_dpb_config) that keeps an attachment to the provider its database name
// means (see isServerDatabase): the embedded engine for a file, the remote provider for a server. Without
// it the client tries its other providers when the first fails, and a missing file ends in a connection to
// whatever listens on this host's default port, offered the user and the login.
QByteArray providersFor(const QString &database);

// The client library, loaded once.
Firebird::IMaster *fbMaster();
Firebird::IUtil *fbUtil();
// The status as a DatabaseError (Firebird's message text, SQLCODE, GDS codes).
[[noreturn]] void throwStatus(const Firebird::IStatus *status);

template <class F> auto ConnectionBase::inWriteTransaction(F &&work)
{
    try {
        if (Transaction *tr = explicitTransaction())
            return work(*tr);
        std::unique_ptr<Transaction> tr = beginWrite(); // rolls back when `work` throws
        if constexpr (std::is_void_v<decltype(work(*tr))>) {
            work(*tr);
            tr->commit();
        } else {
            auto result = work(*tr);
            tr->commit();
            return result;
        }
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

} // namespace db
