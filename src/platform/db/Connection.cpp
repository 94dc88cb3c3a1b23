/*
 * Turns the named parameters into the options an attachment is opened with; a parameter that is
 * missing or unreadable keeps that field's default from ConnectOptions.
 */
#include "platform/db/Connection.h"

namespace db
{

Connection::Connection(QObject *parent) : ConnectionBase(parent) {}

Connection::~Connection() = default;

ConnectOptions Connection::connectOptions() const
{
    ConnectOptions o;
    o.database = param(QStringLiteral("Database")).trimmed();
    o.user = param(QStringLiteral("User_Name"));
    o.password = param(QStringLiteral("Password"));
    const QString role = param(QStringLiteral("RoleName")).trimmed();
    // Compared without regard to case, so "rolename" also means no role; an empty value is kept as
    // an empty role.
    if (role.compare(QLatin1String("RoleName"), Qt::CaseInsensitive) != 0)
        o.role = role;
    // Any value but "False" (any case), including an empty one, keeps waiting on locks.
    o.waitOnLocks =
        param(QStringLiteral("WaitOnLocks")).trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) !=
        0;
    bool ok = false;
    const int timeout = param(QStringLiteral("LockTimeout")).trimmed().toInt(&ok);
    // A non-number or a negative value leaves the default of 5 seconds.
    if (ok && timeout >= 0)
        o.lockTimeoutSeconds = timeout;
    if (param(QStringLiteral("Interbase TransIsolation"))
            .contains(QLatin1String("Repeatable"), Qt::CaseInsensitive))
        o.isolation = Isolation::RepeatableRead;
    return o;
}

} // namespace db
