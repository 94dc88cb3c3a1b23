#pragma once

#include "platform/db/ConnectionBase.h"
#include "platform/db/ParamList.h"

namespace db
{

// The SQL face: a connection set up by named parameters.
//   "Database"      file path, "host:path" or "host/port:path"
//   "User_Name", "Password", "RoleName" (the placeholder value "RoleName" means none)
//   "ServerCharSet" the connection always talks WIN1252 (the value is accepted and ignored)
//   "SQLDialect"    always 1
//   "WaitOnLocks"   "True" (default) waits on a locked row, "False" fails at once
//   "LockTimeout"   seconds to wait on a lock (default 5; 0 = without limit)
//   "Interbase TransIsolation" "ReadCommited" (default) or "RepeatableRead": autocommitted statements
class Connection : public ConnectionBase
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    void setParam(const QString &name, const QString &value) { m_params.setValue(name, value); }
    QString param(const QString &name) const { return m_params.value(name); }

    void setConnectionName(const QString &name) { m_connectionName = name; }
    QString connectionName() const { return m_connectionName; }
    QString name() const override { return m_connectionName; }

    using ConnectionBase::commit;
    using ConnectionBase::rollback;
    using ConnectionBase::startTransaction;
    void commit(const TransactionDesc &) { commit(); }
    void rollback(const TransactionDesc &) { rollback(); }

protected:
    ConnectOptions connectOptions() const override;

private:
    ParamList m_params;
    QString m_connectionName;
};

} // namespace db
