/*
 * Holds one Attachment for the life of the object and at most one explicit Transaction, and routes
 * every statement through either that transaction or an autocommitted one from beginWrite. Each
 * engine failure caught here goes through rethrow, which drops the attachment on a lost connection
 * so that the next attachment() call attaches again. The signals are emitted before the handles
 * go, so listeners can still release cursors and statements on a live attachment.
 */
#include "platform/db/ConnectionBase.h"

#include "platform/db/Attachment.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NamedSql.h"

namespace db
{

ConnectionBase::ConnectionBase(QObject *parent) : QObject(parent), m_att(std::make_unique<Attachment>()) {}

ConnectionBase::~ConnectionBase()
{
    if (m_att->isAttached())
        emit aboutToDisconnect();
    // The transaction goes before the detach, since its destructor still needs the attachment to
    // roll back.
    m_tr.reset();
    m_att->detach();
}

void ConnectionBase::open()
{
    if (m_att->isAttached())
        return;
    m_att->attach(connectOptions());
    emit connectedChanged(true);
}

void ConnectionBase::close()
{
    if (!m_att->isAttached())
        return;
    // Only an explicit transaction ends here; the shared read transaction goes with the detach.
    if (m_tr)
        emit transactionEnding();
    emit aboutToDisconnect();
    m_tr.reset(); // an open transaction is rolled back
    m_att->detach();
    emit connectedChanged(false);
}

bool ConnectionBase::isConnected() const
{
    return m_att->isAttached();
}

void ConnectionBase::setConnected(bool connected)
{
    connected ? open() : close();
}

Attachment &ConnectionBase::attachment()
{
    // Attaches on demand, so callers never see a detached attachment; attach failures reach them
    // as thrown.
    open();
    return *m_att;
}

Transaction *ConnectionBase::explicitTransaction()
{
    return m_tr && m_tr->isActive() ? m_tr.get() : nullptr;
}

Transaction &ConnectionBase::readTransaction()
{
    if (Transaction *tr = explicitTransaction())
        return *tr;
    try {
        return attachment().readTransaction();
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

std::unique_ptr<Transaction> ConnectionBase::beginWrite()
{
    Attachment &att = attachment();
    return att.startTransaction(att.options().isolation);
}

void ConnectionBase::rethrow(const std::exception &e)
{
    // Uses `throw;`, so it must be called from inside a catch block: it rethrows the exception
    // being handled, with its own type, not a copy sliced to std::exception.
    auto *error = dynamic_cast<const DatabaseError *>(&e);
    if (error && error->isLostConnection())
        dropAttachment();
    throw;
}

void ConnectionBase::dropAttachment()
{
    if (!m_att->isAttached())
        return;
    emit aboutToDisconnect();
    // The handle is dropped without a server call first, so the reset below does not try to roll
    // back on a dead connection.
    if (m_tr)
        m_tr->forget();
    m_tr.reset();
    m_att->abandon();
    emit connectedChanged(false);
}

int ConnectionBase::execute(const QString &sql, const Params &params)
{
    const NamedSql parsed = NamedSql::parse(sql);
    QVariantList values;
    // Values follow the order of the markers in the parsed text; a name absent from `params` takes
    // whatever byName returns for it.
    for (const QString &name : parsed.names)
        values << params.byName(name).value();
    return run(parsed.sql, values);
}

void ConnectionBase::executeDirect(const QString &sql)
{
    run(sql, {});
}

int ConnectionBase::run(const QString &sql, const QVariantList &values)
{
    return inWriteTransaction([&](Transaction &tr) {
        Statement st(*m_att, tr, sql);
        return st.execute(tr, values);
    });
}

void ConnectionBase::startTransaction(const TransactionDesc &desc)
{
    if (inTransaction())
        throw DatabaseError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    try {
        // DirtyRead and Custom are both started as ReadCommitted, while m_desc still keeps the
        // isolation the caller asked for.
        m_tr = attachment().startTransaction(desc.isolation == Isolation::RepeatableRead
                                                 ? Isolation::RepeatableRead
                                                 : Isolation::ReadCommitted);
        m_desc = desc;
        // Counted only after the start succeeded.
        ++m_serial;
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

void ConnectionBase::commit()
{
    if (!inTransaction())
        return;
    emit transactionEnding();
    try {
        m_tr->commit();
        // Cleared only after a successful commit; on failure m_tr stays, so the caller can still
        // roll back.
        m_tr.reset();
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

void ConnectionBase::rollback()
{
    if (!inTransaction())
        return;
    emit transactionEnding();
    try {
        // Moved out first, so m_tr is empty even when the rollback throws, and the Transaction is
        // destroyed when this scope ends.
        std::unique_ptr<Transaction> tr = std::move(m_tr);
        tr->rollback();
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

bool ConnectionBase::inTransaction() const
{
    return m_tr && m_tr->isActive();
}

} // namespace db
