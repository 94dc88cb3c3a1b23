/*
 * Wraps the Firebird client interfaces for the rest of the program: process-wide setup (lock
 * folder, time zone, master, utility and dispatcher interfaces, shutdown confirmation), attaching
 * through a parameter block, transactions, prepared statements and cursors. All SQL runs in
 * dialect 1 with text in WIN1252. Each client call reports through a Status, and a failure becomes
 * a DatabaseError whose text throwStatus builds, with passwords masked wherever a statement or
 * connection is logged. A Statement binds parameters into an input message laid out to fit the
 * values given and decodes output rows into QVariants. Attach, detach and abandon each advance the
 * attachment's generation, which a Statement records when it is prepared.
 */
#include "platform/db/Attachment.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Log.h"
#include "platform/db/PasswordMask.h"
#include "platform/rtl/Win1252.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <utility>

using namespace Firebird;

namespace db
{

namespace
{

// Used both in the connection's parameter block and in every prepare, so the two agree.
constexpr unsigned kDialect = 1;
constexpr unsigned kWin1252 = 53; // Firebird's charset id
// Character set id of raw bytes: text in it is returned as QByteArray and bound without
// conversion.
constexpr unsigned kOctets = 1;

// Without root, the engine's lock files cannot go to /tmp/firebird (owned by the server's user).
void prepareLockDir()
{
    // Nothing is changed when running as root, when the user already chose a lock folder, or when
    // the shared folder can be written.
    if (geteuid() == 0 || qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    if (QFileInfo(QStringLiteral("/tmp/firebird")).isWritable())
        return;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isWritable())
        base = QDir::tempPath();
    // A per-user folder such as "<runtime>/firebird-1000" for user id 1000. The overwrite flag 0
    // keeps any value set meanwhile; fbMaster calls this before the client library is loaded.
    const QString dir = base + QStringLiteral("/firebird-%1").arg(geteuid());
    QDir().mkpath(dir);
    setenv("FIREBIRD_LOCK", QFile::encodeName(dir).constData(), 0);
}

// A local QDateTime asks the C library for the time zone, and with TZ unset the library checks the zone file
// again for every conversion (a file status call per fetched timestamp). Naming the file it reads then
// resolves the zone once for the process; a TZ the user set is kept.
void resolveTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // Overwrite flag 0 keeps a TZ set between the check and this call; tzset applies the new value
    // at once.
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

// A status that raises DatabaseError when a call failed.
class Status
{
public:
    // A fresh status from the master, disposed with this object.
    Status() : m_raw(fbMaster()->getStatus()), m_owned(true), m_wrapper(m_raw) {}
    // On a status object kept for repeated calls (cleared here, not disposed).
    explicit Status(IStatus *reuse) : m_raw(reuse), m_owned(false), m_wrapper(reuse) { m_wrapper.init(); }
    ~Status()
    {
        if (m_owned)
            m_raw->dispose();
    }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    // Lets a call be written as `call(&st)`, handing the checking wrapper to the client interface.
    CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Only errors count; warnings leave the call as succeeded.
    bool failed() const { return m_wrapper.getState() & IStatus::STATE_ERRORS; }
    void check()
    {
        if (failed())
            throwStatus(&m_wrapper);
    }

private:
    IStatus *m_raw;
    bool m_owned;
    CheckStatusWrapper m_wrapper;
};

// Ends an interface with the call that releases it when it succeeds (close, free, detach, rollback); when
// that call fails the interface is released anyway. The handle is null afterwards; `st` tells how it went.
template <class I, class End> void finish(I *&handle, Status &st, End end)
{
    // A null handle is ignored, so ending an interface twice does nothing.
    if (!handle)
        return;
    (handle->*end)(&st);
    // On success the end call itself has released the interface; on failure it is released here,
    // and `st` keeps the error for the caller to check or ignore, as destructors do.
    if (st.failed())
        handle->release();
    handle = nullptr;
}

// Obtained once and shared for the process.
IProvider *dispatcher()
{
    static IProvider *provider = fbMaster()->getDispatcher();
    return provider;
}

// Builds a connection or transaction parameter block; each insert throws at once when the client
// refuses it. The buffer belongs to the builder, so it is used while this object lives, as attach
// and createDatabase do.
class Xpb
{
public:
    explicit Xpb(unsigned kind)
    {
        Status st;
        m_xpb = fbUtil()->getXpbBuilder(&st, kind, nullptr, 0);
        st.check();
    }
    ~Xpb() { m_xpb->dispose(); }
    Xpb &tag(unsigned char t)
    {
        Status st;
        m_xpb->insertTag(&st, t);
        st.check();
        return *this;
    }
    Xpb &integer(unsigned char t, int v)
    {
        Status st;
        m_xpb->insertInt(&st, t, v);
        st.check();
        return *this;
    }
    Xpb &string(unsigned char t, const QByteArray &v)
    {
        Status st;
        m_xpb->insertString(&st, t, v.constData());
        st.check();
        return *this;
    }
    unsigned length()
    {
        Status st;
        return m_xpb->getBufferLength(&st);
    }
    const unsigned char *buffer()
    {
        Status st;
        return m_xpb->getBuffer(&st);
    }

private:
    IXpbBuilder *m_xpb;
};

// Read at every connect; changed by setConnectTimeout.
std::atomic<int> g_connectTimeout{kDefaultConnectTimeout};

// Fills `dpb` in place and returns the database name to attach to. The provider choice comes
// first, the user, password and role only when given; the name goes out as UTF-8, which the
// utf8_filename tag announces, while the role is encoded as WIN1252.
QByteArray connectionDpb(Xpb &dpb, const ConnectOptions &o)
{
    dpb.string(isc_dpb_config, providersFor(o.database));
    dpb.integer(isc_dpb_connect_timeout, g_connectTimeout.load());
    dpb.integer(isc_dpb_sql_dialect, kDialect);
    dpb.string(isc_dpb_lc_ctype, "WIN1252");
    dpb.tag(isc_dpb_utf8_filename);
    if (!o.user.isEmpty())
        dpb.string(isc_dpb_user_name, o.user.toUtf8());
    if (!o.password.isEmpty())
        dpb.string(isc_dpb_password, o.password.toUtf8());
    if (!o.role.isEmpty())
        dpb.string(isc_dpb_sql_role_name, rtl::Win1252::encode(o.role));
    return o.database.toUtf8();
}

ISC_TIMESTAMP encodeTimestamp(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    ISC_TIMESTAMP ts;
    ts.timestamp_date = fbUtil()->encodeDate(d.year(), d.month(), d.day());
    // The engine counts fractions of a second in ten-thousandths: 123 ms becomes 1230.
    ts.timestamp_time = fbUtil()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
    return ts;
}

QDate decodeDate(ISC_DATE date)
{
    unsigned y, m, d;
    fbUtil()->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME time)
{
    unsigned h, m, s, f;
    fbUtil()->decodeTime(time, &h, &m, &s, &f);
    // Back to milliseconds: a fraction of 1237 becomes 123 ms, the last digit dropped.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

Column describe(IMessageMetadata *meta, unsigned i)
{
    Status st;
    Column c;
    c.name = QString::fromUtf8(meta->getAlias(&st, i));
    c.field = QString::fromUtf8(meta->getField(&st, i));
    c.relation = QString::fromUtf8(meta->getRelation(&st, i));
    // The lowest bit only marks the column as nullable, so it is cleared to leave the plain type.
    c.type = meta->getType(&st, i) & ~1u;
    c.subType = meta->getSubType(&st, i);
    c.scale = meta->getScale(&st, i);
    c.length = meta->getLength(&st, i);
    c.charSet = meta->getCharSet(&st, i);
    c.offset = meta->getOffset(&st, i);
    c.nullOffset = meta->getNullOffset(&st, i);
    // Errors from all the calls above are checked once, here.
    st.check();
    // A column without an alias takes its field's name.
    if (c.name.isEmpty())
        c.name = c.field;
    return c;
}

std::vector<Column> describeAll(IMessageMetadata *meta)
{
    Status st;
    const unsigned n = meta->getCount(&st);
    st.check();
    std::vector<Column> out;
    out.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        out.push_back(describe(meta, i));
    return out;
}

QByteArray readBlob(Attachment &att, Transaction &tr, const ISC_QUAD &id)
{
    Status st;
    IBlob *blob = att.handle()->openBlob(&st, tr.handle(), const_cast<ISC_QUAD *>(&id), 0, nullptr);
    st.check();
    QByteArray data;
    char chunk[32768];
    unsigned got = 0;
    int r;
    // A partial segment (RESULT_SEGMENT) is appended like a full one; the loop ends on the end of
    // the blob or an error.
    while ((r = blob->getSegment(&st, sizeof chunk, chunk, &got)) == IStatus::RESULT_OK ||
           r == IStatus::RESULT_SEGMENT)
        data.append(chunk, got);
    // A blob read to its end is closed; after an error it is released and the check below throws
    // that error.
    if (r == IStatus::RESULT_NO_DATA)
        finish(blob, st, &IBlob::close<CheckStatusWrapper>);
    else
        blob->release();
    st.check();
    return data;
}

ISC_QUAD writeBlob(Attachment &att, Transaction &tr, const QByteArray &data)
{
    Status st;
    ISC_QUAD id;
    IBlob *blob = att.handle()->createBlob(&st, tr.handle(), &id, 0, nullptr);
    st.check();
    // Written in 32768-byte segments: 70000 bytes go as 32768, 32768 and 4464. Empty data creates
    // an empty blob.
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const unsigned n = unsigned(std::min<qsizetype>(32768, data.size() - pos));
        blob->putSegment(&st, n, data.constData() + pos);
        if (st.failed()) {
            blob->release();
            st.check();
        }
    }
    finish(blob, st, &IBlob::close<CheckStatusWrapper>);
    st.check();
    return id;
}

// An integer of a message (a NUMERIC/DECIMAL column's scaled one becomes a double).
template <class Stored, class Plain> QVariant integerValue(const unsigned char *p, int scale)
{
    Stored x;
    std::memcpy(&x, p, sizeof x);
    // A negative scale divides: stored 12345 with scale -2 becomes 123.45.
    return scale < 0 ? QVariant(double(x) / std::pow(10.0, -scale)) : QVariant(Plain(x));
}

// Text of a message: the bytes themselves for OCTETS, else WIN1252.
QVariant textValue(const unsigned char *p, unsigned length, unsigned charSet)
{
    const auto *data = reinterpret_cast<const char *>(p);
    return charSet == kOctets ? QVariant(QByteArray(data, length))
                              : QVariant(rtl::Win1252::decode(data, length));
}

// A failed attach or create: the engine's message, with the password masked wherever it shows.
void checkConnect(Status &st, const ConnectOptions &options)
{
    // Rethrown with the same SQL and engine codes, only the text masked.
    try {
        st.check();
    } catch (const DatabaseError &e) {
        const QString text = maskPasswords(e.message(), {options.password});
        qCWarning(lcDb).noquote() << QStringLiteral("falha ao conectar a %1 como %2: %3")
                                         .arg(maskPasswords(options.database), options.user, text);
        throw DatabaseError(text, e.sqlCode(), e.gdsCodes());
    }
}

// A statement's text as logged: on one line, any password written in it masked. Parameter values are
// never logged.
QString logText(const QString &sql)
{
    return maskPasswords(sql, passwordsIn(sql)).simplified();
}

// Logs a statement that failed (the engine's message masked as the statement's own passwords) and
// lets the error go on.
[[noreturn]] void logFailure(const QString &sql)
{
    try {
        throw;
    } catch (const std::exception &e) {
        qCWarning(lcDb).noquote() << QStringLiteral("falha no comando: %1 -- %2")
                                         .arg(logText(sql),
                                              maskPasswords(QString::fromUtf8(e.what()), passwordsIn(sql)));
        throw;
    }
}

// Both flags can be changed from any thread at any time; readers load them when needed.
std::atomic<bool> g_shutdownOnSignals{true};
std::atomic<bool> g_attachmentsRefused{false};

// The client library's question before it shuts its connections down; a non-zero answer refuses.
int confirmShutdown(const int reason, const int, void *)
{
    // Refuses only a shutdown caused by a signal, and only while setShutdownOnSignals(false) is in
    // force.
    return reason == fb_shutrsn_signal && !g_shutdownOnSignals.load() ? 1 : 0;
}

} // namespace

void setConnectTimeout(int seconds)
{
    // Zero or a negative value restores the default; attachments made afterward use it.
    g_connectTimeout = seconds > 0 ? seconds : kDefaultConnectTimeout;
}

void setAttachmentsRefused(bool refused)
{
    // Only later attach calls are refused; existing attachments stay.
    g_attachmentsRefused = refused;
}

void setShutdownOnSignals(bool shutdown)
{
    // The callback is registered once per process, after fbMaster has set up the environment. The
    // outcome is kept, so a failed registration makes every call throw.
    static const bool registered = [] {
        fbMaster();
        ISC_STATUS_ARRAY status = {};
        return fb_shutdown_callback(status, confirmShutdown, fb_shut_confirmation, nullptr) == 0;
    }();
    if (!registered)
        throw rtl::Exception(
            QStringLiteral("Falha ao registrar a confirmação de encerramento do banco de dados."));
    g_shutdownOnSignals = shutdown;
}

IMaster *fbMaster()
{
    // The lock folder and time zone are set before the client library hands out its master
    // interface, once for the process.
    static IMaster *master = [] {
        prepareLockDir();
        resolveTimeZoneOnce();
        return fb_get_master_interface();
    }();
    return master;
}

IUtil *fbUtil()
{
    static IUtil *util = fbMaster()->getUtilInterface();
    return util;
}

// The engine's status lines mix metadata texts (UTF-8) with texts in the connection's character set (a
// user exception's message, a piece of the statement): each line is read as UTF-8 when it is valid UTF-8,
// else as Windows-1252.
QString statusText(const char *buffer)
{
    QStringList lines;
    for (const QByteArray &line : QByteArray(buffer).split('\n')) {
        // A new stateless decoder per line keeps one line's error from marking the next: a line
        // holding a lone byte 0xE9 is not valid UTF-8 and is read as "é" in Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        lines << (utf8.hasError() ? rtl::Win1252::decode(line) : decoded);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

void throwStatus(const IStatus *status)
{
    char buffer[2048];
    // The formatted text is cut to fit the 2048-byte buffer.
    fbUtil()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
    const intptr_t *v = const_cast<IStatus *>(status)->getErrors();
    QList<qint64> codes;
    // The vector holds a kind followed by its value; a cstring kind carries a length and a
    // pointer, hence two steps. Each gds entry's code is collected.
    for (const intptr_t *p = v; *p != isc_arg_end;) {
        const intptr_t kind = *p++;
        if (kind == isc_arg_gds)
            codes << qint64(*p);
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(v)));
    QString text = statusText(buffer);
    // Removes the '-' that starts each continuation line in the engine's text.
    text.replace(QStringLiteral("\n-"), QStringLiteral("\n"));
    // Firebird words a lock wait that ran out as "deadlock": say what happened first.
    const DatabaseError plain(text, sqlCode, codes);
    // Only the first matching case adds its explanatory line before the engine's text.
    if (plain.isLockConflict())
        text = QStringLiteral(
                   "O registro está bloqueado por outra transação (outro usuário o está alterando).\r") +
               text;
    else if (plain.isLostConnection() && !plain.hasGdsCode(isc_network_error)) // not a failed connect
        text = QStringLiteral("A conexão com o banco de dados foi perdida.\r") + text;
    else if (plain.isDatabaseInUse())
        text = QStringLiteral(
                   "O banco de dados está em uso por outro programa (outra cópia deste programa ou um "
                   "servidor Firebird).\r") +
               text;
    throw DatabaseError(text, sqlCode, codes);
}

// --- Transaction ---

Transaction::~Transaction()
{
    // A transaction still open is rolled back; a failed rollback is ignored, the handle released
    // anyway.
    Status st;
    finish(m_handle, st, &ITransaction::rollback<CheckStatusWrapper>);
}

void Transaction::commit()
{
    Status st;
    m_handle->commit(&st);
    st.check();
    // Cleared only after a successful commit; after a failure the handle stays, and the destructor
    // rolls it back.
    m_handle = nullptr;
}

void Transaction::rollback()
{
    Status st;
    finish(m_handle, st, &ITransaction::rollback<CheckStatusWrapper>);
    st.check();
}

void Transaction::forget()
{
    // Releases the interface without a rollback or any call to the server.
    if (m_handle)
        m_handle->release();
    m_handle = nullptr;
}

// --- TimestampCache ---

QDateTime TimestampCache::value(qint32 date, quint32 time)
{
    // The date fills the upper 32 bits and the time the lower, so each timestamp has its own key.
    const quint64 key = quint64(quint32(date)) << 32 | time;
    if (m_slots.empty())
        m_slots.resize(kSets * kWays);
    // The key's hash picks one set of kWays slots, which holds the most recently added entries of
    // that set.
    Slot *set = m_slots.data() + (key * 0x9E3779B97F4A7C15u >> 54) % kSets * kWays;
    for (unsigned i = 0; i < kWays; ++i)
        if (set[i].key == key)
            return set[i].value;
    // The set's oldest gives way.
    std::move_backward(set, set + kWays - 1, set + kWays);
    set[0].key = key;
    set[0].value = QDateTime(decodeDate(date), decodeTime(time));
    return set[0].value;
}

// --- Statement ---

Statement::Statement(Attachment &att, Transaction &tr, const QString &sql)
    : m_att(att), m_sql(sql), m_generation(att.generation())
{
    // Logged before preparing, so a statement that fails to prepare still shows in the log.
    qCDebug(lcDb).noquote() << logText(sql);
    const QByteArray text = rtl::Win1252::encode(sql);
    Status st;
    m_handle = att.handle()->prepare(&st, tr.handle(), text.size(), text.constData(), kDialect,
                                     IStatement::PREPARE_PREFETCH_METADATA);
    // logFailure needs the exception being handled, hence the catch around the check.
    try {
        st.check();
    } catch (...) {
        logFailure(sql);
    }
    m_type = m_handle->getType(&st);
    m_inMeta = m_handle->getInputMetadata(&st);
    st.check();
    m_outMeta = m_handle->getOutputMetadata(&st);
    st.check();
    m_inputs = describeAll(m_inMeta);
    m_outputs = describeAll(m_outMeta);
    // Sized to the output message once, so every execute and fetch writes rows into the same
    // buffer.
    m_outBuffer.resize(m_outMeta->getMessageLength(&st));
    st.check();
}

Statement::~Statement()
{
    Status st;
    if (m_bindMeta)
        m_bindMeta->release();
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    finish(m_handle, st, &IStatement::free<CheckStatusWrapper>);
}

bool Statement::isSelect() const
{
    // A select that returns no columns is run as an ordinary statement.
    return (m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd) &&
           !m_outputs.empty();
}

const unsigned char *Statement::bind(Transaction &tr, const QVariantList &values)
{
    // No parameters: nothing to bind, and the caller passes no input message.
    if (m_inputs.empty())
        return nullptr;
    if (qsizetype(values.size()) != qsizetype(m_inputs.size()))
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.")
                                .arg(m_inputs.size())
                                .arg(values.size()));

    // Choose how each value travels; the engine converts it to the parameter's own type. Text goes to a
    // buffer kept between executions, so a repeated lookup allocates nothing here.
    m_wires.resize(m_inputs.size());
    // Text goes into one shared buffer that can move as it grows, so each value keeps its offset
    // and length rather than a pointer.
    m_spans.resize(m_inputs.size());
    m_blobs.resize(m_inputs.size());
    m_text.clear();
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        const Column &in = m_inputs[i];
        const QVariant &v = values[int(i)];
        Wire w{in.type, in.length, in.charSet, in.subType};
        // A NULL keeps the layout bound last, or the parameter's declared one, so it never forces
        // the message to be rebuilt.
        if (!isNullValue(v)) {
            const int t = v.typeId();
            if (in.type == SQL_BLOB) {
                w = {SQL_BLOB, sizeof(ISC_QUAD), 0, in.subType};
                m_blobs[i] =
                    t == QMetaType::QByteArray ? v.toByteArray() : rtl::Win1252::encode(v.toString());
            } else if (t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong ||
                       t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::UShort ||
                       t == QMetaType::Long || t == QMetaType::ULong) {
                // Every integer type travels as a 64-bit integer; the engine converts it to the
                // parameter's type.
                w = {SQL_INT64, 8, 0, 0};
            } else if (t == QMetaType::Double || t == QMetaType::Float) {
                w = {SQL_DOUBLE, 8, 0, 0};
            } else if (t == QMetaType::Bool) {
                // A bool is sent as a boolean only to a BOOLEAN parameter, otherwise as 0 or 1.
                w = in.type == SQL_BOOLEAN ? Wire{SQL_BOOLEAN, 1, 0, 0} : Wire{SQL_INT64, 8, 0, 0};
            } else if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
                w = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0};
            } else if (t == QMetaType::QTime) {
                w = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0};
            } else {
                const bool raw = t == QMetaType::QByteArray;
                const size_t at = m_text.size();
                if (raw) {
                    const QByteArray b = v.toByteArray();
                    m_text.insert(m_text.end(), b.begin(), b.end());
                } else {
                    const QString text = v.toString();
                    m_text.resize(at + size_t(text.size()));
                    rtl::Win1252::encode(text, m_text.data() + at);
                }
                m_spans[i] = {at, m_text.size() - at};
                // Room for the longer of the parameter and the value, so most executions reuse the layout.
                unsigned room = std::max<unsigned>({in.length, unsigned(m_spans[i].second), 1});
                if (!m_bound.empty() && m_bound[i].type == SQL_VARYING)
                    room = std::max(room, m_bound[i].length);
                // Character set 0 for raw bytes, WIN1252 for text.
                w = {SQL_VARYING, room, raw ? 0u : kWin1252, 0};
            }
        } else if (!m_bound.empty()) {
            w = {m_bound[i].type, m_bound[i].length, m_bound[i].charSet,
                 m_bound[i].subType}; // NULL fits any layout
        }
        m_wires[i] = w;
    }

    Status st;
    // Metadata is rebuilt only when some value's wire type, length, character set or subtype
    // changed since the last bind.
    if (!m_bindMeta || m_wires != m_bindWires) {
        IMetadataBuilder *builder = m_inMeta->getBuilder(&st);
        st.check();
        for (unsigned i = 0; i < m_wires.size(); ++i) {
            // The set lowest bit makes each parameter nullable, so every one gets a NULL
            // indicator.
            builder->setType(&st, i, m_wires[i].type | 1);
            builder->setSubType(&st, i, m_wires[i].subType);
            builder->setLength(&st, i, m_wires[i].length);
            builder->setCharSet(&st, i, m_wires[i].charSet);
            builder->setScale(&st, i, 0);
        }
        IMessageMetadata *meta = st.failed() ? nullptr : builder->getMetadata(&st);
        builder->release();
        st.check();
        if (m_bindMeta)
            m_bindMeta->release();
        m_bindMeta = meta;
        m_bindWires = m_wires;
        m_bound = describeAll(meta);
        m_inBuffer.assign(meta->getMessageLength(&st), 0);
        st.check();
    }

    unsigned char *buf = m_inBuffer.data();
    for (size_t i = 0; i < m_bound.size(); ++i) {
        const Column &c = m_bound[i];
        const QVariant &v = values[int(i)];
        auto *null = reinterpret_cast<short *>(buf + c.nullOffset);
        *null = isNullValue(v) ? -1 : 0;
        if (*null)
            continue;
        unsigned char *p = buf + c.offset;
        switch (c.type) {
        case SQL_BLOB: {
            // The blob is created within `tr` at bind time and the stored bytes are dropped, so
            // they are not held until the next bind.
            const ISC_QUAD id = writeBlob(m_att, tr, std::exchange(m_blobs[i], QByteArray()));
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_INT64: {
            const qint64 x = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt =
                v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            const ISC_TIMESTAMP ts = encodeTimestamp(dt);
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            const ISC_TIME x = fbUtil()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_VARYING: {
            const auto [at, size] = m_spans[i];
            const unsigned short n = static_cast<unsigned short>(size);
            // VARYING data is a two-byte length followed by the bytes.
            std::memcpy(p, &n, 2);
            std::memcpy(p + 2, m_text.data() + at, n);
            break;
        }
        default:
            throw DatabaseError(QStringLiteral("Tipo de parâmetro não suportado."));
        }
    }
    return buf;
}

QVariantList Statement::decodeRow(Transaction &tr, const unsigned char *buf) const
{
    QVariantList row;
    row.reserve(qsizetype(m_outputs.size()));
    for (const Column &c : m_outputs) {
        // A non-zero NULL indicator gives an invalid QVariant for that column.
        if (*reinterpret_cast<const short *>(buf + c.nullOffset)) {
            row.append(QVariant());
            continue;
        }
        const unsigned char *p = buf + c.offset;
        switch (c.type) {
        case SQL_TEXT:
            // CHAR data comes with its full declared length, padding included.
            row.append(textValue(p, c.length, c.charSet));
            break;
        case SQL_VARYING: {
            unsigned short n;
            std::memcpy(&n, p, 2);
            row.append(textValue(p + 2, n, c.charSet));
            break;
        }
        case SQL_SHORT:
            row.append(integerValue<qint16, int>(p, c.scale));
            break;
        case SQL_LONG:
            row.append(integerValue<qint32, int>(p, c.scale));
            break;
        case SQL_INT64:
            row.append(integerValue<qint64, qlonglong>(p, c.scale));
            break;
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, 4);
            row.append(double(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, 8);
            row.append(x);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            // Timestamps go through the statement's cache, so repeated values are decoded once.
            row.append(m_timestamps.value(ts.timestamp_date, ts.timestamp_time));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            row.append(decodeDate(d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            row.append(decodeTime(t));
            break;
        }
        case SQL_BOOLEAN:
            row.append(bool(*p));
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const QByteArray data = readBlob(m_att, tr, id);
            // Subtype 1 is a text blob; it is decoded unless its character set is OCTETS, else the
            // bytes are returned.
            if (c.subType == 1 && c.charSet != kOctets)
                row.append(rtl::Win1252::decode(data));
            else
                row.append(data);
            break;
        }
        default:
            row.append(QVariant());
        }
    }
    return row;
}

int Statement::execute(Transaction &tr, const QVariantList &values, QVariantList *outputs)
{
    try {
        // Failures of run are logged with this statement's text and passed on.
        return run(tr, values, outputs);
    } catch (...) {
        logFailure(m_sql);
    }
}

int Statement::run(Transaction &tr, const QVariantList &values, QVariantList *outputs)
{
    // Only the first row is fetched and its values returned; the result is always 0 rows affected.
    if (isSelect()) { // run for its effects only; the first row is the output
        std::unique_ptr<Cursor> cursor = open(tr, values);
        QVariantList row;
        cursor->fetch(row);
        if (outputs)
            *outputs = row;
        return 0;
    }
    const unsigned char *in = bind(tr, values);
    Status st;
    // Non-select statements that still return columns get their single row into the output buffer.
    const bool hasOut = !m_outputs.empty() && !isSelect();
    m_handle->execute(&st, tr.handle(), in ? m_bindMeta : nullptr, const_cast<unsigned char *>(in),
                      hasOut ? m_outMeta : nullptr, hasOut ? m_outBuffer.data() : nullptr);
    st.check();
    if (outputs)
        *outputs = hasOut ? decodeRow(tr, m_outBuffer.data()) : QVariantList();
    const ISC_UINT64 n = m_handle->getAffectedRecords(&st);
    // When the count cannot be read, 0 is returned instead of an error.
    return st.failed() ? 0 : int(n);
}

std::unique_ptr<Cursor> Statement::open(Transaction &tr, const QVariantList &values)
{
    try {
        const unsigned char *in = bind(tr, values);
        Status st;
        // The cursor fetches into the statement's output buffer, through the output metadata given
        // here.
        IResultSet *rs = m_handle->openCursor(&st, tr.handle(), in ? m_bindMeta : nullptr,
                                              const_cast<unsigned char *>(in), m_outMeta, 0);
        st.check();
        return std::make_unique<Cursor>(*this, tr, rs);
    } catch (...) {
        logFailure(m_sql);
    }
}

// --- Cursor ---

Cursor::~Cursor()
{
    // The status kept for fetches is disposed before the result set is closed.
    if (m_status)
        m_status->dispose();
    Status st;
    finish(m_rs, st, &IResultSet::close<CheckStatusWrapper>);
}

void Cursor::close()
{
    Status st;
    // Unlike the destructor, a failed close is reported.
    finish(m_rs, st, &IResultSet::close<CheckStatusWrapper>);
    st.check();
}

bool Cursor::fetch(QVariantList &row)
{
    if (!m_rs)
        return false;
    // One status is made per cursor and cleared for each fetch instead of one allocated per row.
    if (!m_status)
        m_status = fbMaster()->getStatus();
    Status st(m_status);
    const int r = m_rs->fetchNext(&st, m_st.m_outBuffer.data());
    if (r == IStatus::RESULT_OK) {
        row = m_st.decodeRow(m_tr, m_st.m_outBuffer.data());
        return true;
    }
    if (r == IStatus::RESULT_NO_DATA) {
        // At the end the result set is closed, so every later fetch returns false without a call
        // to the server.
        close();
        return false;
    }
    try {
        st.check();
    } catch (...) {
        logFailure(m_st.m_sql);
    }
    return false;
}

// --- which provider ---

bool isServerDatabase(const QString &database)
{
    // A protocol ("inet://host/path") or an IPv6 address in brackets.
    static const QRegularExpression protocol(QStringLiteral("^[A-Za-z][A-Za-z0-9]*://"));
    if (database.startsWith(QLatin1Char('[')) || protocol.match(database).hasMatch())
        return true;
    // "host:path": a host of more than one character (one is a drive letter) that is not a path itself,
    // and something after the colon, as the client reads it.
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    // "srv:/data/x.fdb" (colon at 3) is a server; "C:\db.fdb" (colon at 1), "/var/db:x", "./a:b"
    // and "host:" with nothing after the colon are local.
    return colon > 1 && colon < database.size() - 1 && !database.startsWith(QLatin1Char('/')) &&
           !database.startsWith(QLatin1Char('.'));
}

QByteArray providersFor(const QString &database)
{
    // Only the chosen provider is tried.
    return isServerDatabase(database) ? QByteArrayLiteral("Providers=Remote")
                                      : QByteArrayLiteral("Providers=Engine12");
}

// --- Attachment ---

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    detach();
}

void Attachment::attach(const ConnectOptions &options)
{
    // Any earlier connection is ended first, even when this attach then fails.
    detach();
    // Refused before any call to the client library.
    if (g_attachmentsRefused) {
        qCDebug(lcDb).noquote() << QStringLiteral("conexão a %1 recusada: o programa está encerrando")
                                       .arg(maskPasswords(options.database));
        throw DatabaseError(QStringLiteral("O programa está encerrando: nenhuma conexão é aberta."));
    }
    qCDebug(lcDb).noquote()
        << QStringLiteral("conectando a %1 como %2").arg(maskPasswords(options.database), options.user);
    Xpb dpb(IXpbBuilder::DPB);
    const QByteArray path = connectionDpb(dpb, options);
    Status st;
    IAttachment *att = dispatcher()->attachDatabase(&st, path.constData(), dpb.length(), dpb.buffer());
    // Throws with the password masked; the handle, options and generation change only after a
    // successful attach.
    checkConnect(st, options);
    m_handle = att;
    // Kept for startTransaction, which reads the lock wait settings from them.
    m_options = options;
    ++m_generation;
}

void Attachment::detach()
{
    if (!m_handle)
        return;
    // The shared read transaction is rolled back before the attachment it belongs to is detached.
    m_read.reset();
    Status st;
    // A failed detach is ignored; the handle is null either way.
    finish(m_handle, st, &IAttachment::detach<CheckStatusWrapper>);
    ++m_generation;
}

// Drops the attachment and its read transaction without a rollback or detach, so no call goes to
// the server.
void Attachment::abandon()
{
    if (m_read)
        m_read->forget();
    m_read.reset();
    if (m_handle)
        m_handle->release();
    m_handle = nullptr;
    ++m_generation;
}

std::unique_ptr<Transaction> Attachment::startTransaction(Isolation isolation, bool readOnly)
{
    Xpb tpb(IXpbBuilder::TPB);
    tpb.tag(readOnly ? isc_tpb_read : isc_tpb_write);
    // RepeatableRead maps to concurrency (snapshot); anything else is read committed with record
    // versions.
    if (isolation == Isolation::RepeatableRead) {
        tpb.tag(isc_tpb_concurrency);
    } else {
        tpb.tag(isc_tpb_read_committed);
        tpb.tag(isc_tpb_rec_version);
    }
    // Read-only transactions never wait on locks; write ones wait only when waitOnLocks is set,
    // and for a set time only when lockTimeoutSeconds is positive.
    if (readOnly || !m_options.waitOnLocks) {
        tpb.tag(isc_tpb_nowait);
    } else {
        tpb.tag(isc_tpb_wait);
        if (m_options.lockTimeoutSeconds > 0)
            tpb.integer(isc_tpb_lock_timeout, m_options.lockTimeoutSeconds);
    }
    Status st;
    ITransaction *tr = m_handle->startTransaction(&st, tpb.length(), tpb.buffer());
    st.check();
    return std::make_unique<Transaction>(*this, tr);
}

Transaction &Attachment::readTransaction()
{
    // One read-only transaction is shared by readers and started again whenever it is missing or
    // no longer active.
    if (!m_read || !m_read->isActive())
        m_read = startTransaction(Isolation::ReadCommitted, true);
    return *m_read;
}

void Attachment::createDatabase(const QString &path, const QString &user, const QString &password,
                                int pageSize, bool forcedWrites)
{
    Xpb dpb(IXpbBuilder::DPB);
    ConnectOptions o;
    o.database = path;
    o.user = user;
    o.password = password;
    // The same connection parameters as an attach, plus the database's character set, page size
    // and forced writes.
    const QByteArray name = connectionDpb(dpb, o);
    dpb.string(isc_dpb_set_db_charset, "WIN1252");
    dpb.integer(isc_dpb_page_size, pageSize);
    dpb.integer(isc_dpb_force_write, forcedWrites ? 1 : 0);
    Status st;
    IAttachment *att = dispatcher()->createDatabase(&st, name.constData(), dpb.length(), dpb.buffer());
    checkConnect(st, o);
    // The new database is detached at once; a failed detach is ignored.
    finish(att, st, &IAttachment::detach<CheckStatusWrapper>);
}

} // namespace db
