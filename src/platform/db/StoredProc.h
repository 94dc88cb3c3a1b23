#pragma once

#include "platform/db/Param.h"

#include <QObject>
#include <QPointer>

namespace db
{

class ConnectionBase;

// EXECUTE PROCEDURE with bound inputs. The procedure's parameters are read from the database; inputs not set
// are NULL. After execProc() the output parameters are in params() too.
class StoredProc : public QObject
{
    Q_OBJECT
public:
    explicit StoredProc(QObject *parent = nullptr);
    explicit StoredProc(ConnectionBase *connection, QObject *parent = nullptr);

    void setConnection(ConnectionBase *connection) { m_connection = connection; }
    ConnectionBase *connection() const;
    void setDatabaseName(const QString &name) { m_databaseName = name; }

    void setStoredProcName(const QString &name); // a plain identifier
    QString storedProcName() const { return m_name; }

    Params &params() { return m_params; }
    Param &paramByName(const QString &name) { return m_params.byName(name); }

    void execProc();

private:
    QPointer<ConnectionBase> m_connection;
    QString m_databaseName;
    QString m_name;
    Params m_params;
};

} // namespace db
