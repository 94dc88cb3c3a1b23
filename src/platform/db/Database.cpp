/*
 * Keeps a process-wide map from each database's normalized name to its object, and builds
 * connection options from the object's own parameters, falling back to its alias for any left
 * blank. A name is normalized by trimming and upper-casing it, so " main " and "MAIN" are the same
 * key. setDatabaseName checks for a clash before it touches anything, the destructor drops the
 * entry, and find reads the same map.
 */
#include "platform/db/Database.h"

#include "platform/db/AliasFile.h"
#include "platform/db/DatabaseError.h"

#include <QHash>

namespace db
{

namespace
{

// Keys are trimmed, upper-cased names. Values are pointers the map does not own; each object
// removes its own entry when renamed or destroyed.
QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> databases;
    return databases;
}

} // namespace

Database::Database(QObject *parent) : ConnectionBase(parent) {}

Database::~Database()
{
    // Leaves the registry as setDatabaseName(QString()) would, without its check that may throw.
    const QString oldKey = m_databaseName.trimmed().toUpper();
    // Removes the entry only while it still points at this object, so another database's entry
    // under that key is never dropped.
    if (!oldKey.isEmpty() && registry().value(oldKey) == this)
        registry().remove(oldKey);
}

void Database::setDatabaseName(const QString &name)
{
    const QString key = name.trimmed().toUpper();
    // Renaming to the same key finds `this` and passes. An empty name looks nothing up, because an
    // empty key is never stored.
    Database *other = key.isEmpty() ? nullptr : registry().value(key);
    if (other && other != this)
        throw rtl::Exception(QStringLiteral("Já existe um banco de dados com o nome '%1'.").arg(name));
    // The old key is released only after the clash check, so a throw leaves both the name and the
    // map unchanged.
    const QString oldKey = m_databaseName.trimmed().toUpper();
    if (!oldKey.isEmpty() && registry().value(oldKey) == this)
        registry().remove(oldKey);
    m_databaseName = name;
    if (!key.isEmpty())
        registry().insert(key, this);
}

Database *Database::find(const QString &name)
{
    return registry().value(name.trimmed().toUpper());
}

ParamList Database::aliasParams() const
{
    if (m_aliasName.isEmpty())
        return ParamList();
    try {
        return AliasFile::params(m_aliasName);
    } catch (const DatabaseError &) {
        return ParamList(); // a file that cannot be read: connectOptions() says why when it needs the alias
    }
}

ConnectOptions Database::connectOptions() const
{
    const ParamList alias = aliasParams();
    // Takes the object's own value unless it is blank or only spaces. For example, an own PASSWORD
    // of " " with the alias's "x" gives "x". Only the server name is trimmed afterwards.
    auto pick = [&](const QString &key) {
        const QString own = m_params.value(key);
        return own.trimmed().isEmpty() ? alias.value(key) : own;
    };
    ConnectOptions o;
    o.database = pick(QStringLiteral("SERVER NAME")).trimmed();
    o.user = pick(QStringLiteral("USER NAME"));
    o.password = pick(QStringLiteral("PASSWORD"));
    if (o.database.isEmpty()) {
        // With an alias set, AliasFile::check runs before the generic missing-path error, so a
        // problem with the alias can be reported first.
        if (!m_aliasName.isEmpty())
            AliasFile::check(m_aliasName);
        throw DatabaseError(QStringLiteral("O caminho do banco de dados (SERVER NAME) não foi informado."));
    }
    return o;
}

} // namespace db
