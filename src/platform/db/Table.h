#pragma once

#include "platform/db/SqlQuery.h"

namespace db
{

// A table opened by name (all its rows); post() and remove() write at once, raising the engine's error.
class Table : public SqlQuery
{
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);

    void setTableName(const QString &name);
    QString tableName() const { return m_tableName; }

    void open() override;

private:
    QString m_tableName;
};

} // namespace db
