/*
 * Scopes one explicit transaction by remembering the connection's transaction serial at start. The
 * guard acts only while the connection still reports that serial, so a transaction that ended and
 * was replaced is never committed or rolled back here.
 */
#include "platform/db/TransactionGuard.h"

#include "platform/db/DatabaseError.h"

namespace db
{

TransactionGuard::TransactionGuard(ConnectionBase &connection, const TransactionDesc &desc)
    : m_connection(&connection)
{
    connection.startTransaction(desc);
    // Read after the start, so the serial is the one just begun.
    m_serial = connection.transactionSerial();
}

TransactionGuard::~TransactionGuard()
{
    try {
        rollback();
    } catch (...) {
        // Lost connection or a failed rollback: the engine drops the transaction with the attachment.
    }
}

bool TransactionGuard::isActive() const
{
    return m_serial && m_connection && m_connection->inTransaction() &&
           m_connection->transactionSerial() == m_serial;
}

void TransactionGuard::commit()
{
    if (m_committed)
        return;
    if (!isActive())
        throw DatabaseError(QStringLiteral("A transação foi encerrada sem confirmação."));
    m_connection->commit();
    m_serial = 0;
    m_committed = true;
}

void TransactionGuard::rollback()
{
    if (!isActive())
        return;
    // Cleared before the rollback, so that if the rollback throws, the destructor sees an inactive
    // guard and does not try again.
    m_serial = 0;
    m_connection->rollback();
}

} // namespace db
