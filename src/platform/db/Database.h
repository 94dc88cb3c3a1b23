#pragma once

#include "platform/db/ConnectionBase.h"
#include "platform/db/ParamList.h"

namespace db
{

// The native face: a database registered by name in a process-wide registry, opened from its own parameters
// ("SERVER NAME", "USER NAME", "PASSWORD") or, for what they leave blank, from its alias in the alias file.
class Database : public ConnectionBase
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    // Registers the database under `name` (not case-sensitive); the previous name is released.
    void setDatabaseName(const QString &name);
    QString databaseName() const { return m_databaseName; }
    QString name() const override { return m_databaseName; }

    void setAliasName(const QString &alias) { m_aliasName = alias; }
    QString aliasName() const { return m_aliasName; }

    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    // The alias's parameter lines, in the file's order (empty when the alias is unknown).
    ParamList aliasParams() const;

    // The registered database of that name, or nullptr.
    static Database *find(const QString &name);

protected:
    ConnectOptions connectOptions() const override;

private:
    QString m_databaseName;
    QString m_aliasName;
    ParamList m_params;
};

} // namespace db
