#pragma once

#include "platform/db/ConnectionBase.h"

#include <QPointer>

namespace db
{

// One explicit transaction for a scope: started by the constructor, committed by commit(), rolled
// back by the destructor otherwise (on an early return or an exception). The destructor never
// throws: when the connection was lost the transaction went with it and there is nothing to undo.
//
//     db::TransactionGuard tr(conexao);
//     conexao.execute(...);
//     tr.commit();
//
// Ask the user before the guard is made, never while it is open.
class TransactionGuard
{
public:
    // Raises the connection's error when the transaction cannot start (also when one is open).
    explicit TransactionGuard(ConnectionBase &connection, const TransactionDesc &desc = TransactionDesc());
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits; a failure passes through and leaves the transaction to the destructor. Raises when
    // the transaction has already ended without a commit (lost connection, rollback()): what was
    // written in it is gone. A second commit() does nothing.
    void commit();
    // Rolls back now (errors pass through); the destructor then does nothing.
    void rollback();
    // The transaction this guard started is still open.
    bool isActive() const;

private:
    QPointer<ConnectionBase> m_connection;
    quint64 m_serial = 0; // ours among the connection's transactions; 0 once ended here
    bool m_committed = false;
};

} // namespace db
