/*
 * A table opened by name is a SqlQuery whose text is "select * from NAME" and whose update table
 * is that name, with write-through on.
 */
#include "platform/db/Table.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>

namespace db
{

Table::Table(QObject *parent) : SqlQuery(parent)
{
    setWriteThrough(true);
}

void Table::setTableName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const QString trimmed = name.trimmed();
    // The name is pasted unquoted into the select text, so only a plain identifier passes, and its
    // case is kept.
    if (!identifier.match(trimmed).hasMatch())
        throw rtl::Exception(QStringLiteral("Nome de tabela inválido: %1").arg(name));
    m_tableName = trimmed;
    setSql(QStringLiteral("select * from ") + trimmed);
    setUpdateTable(trimmed);
}

void Table::open()
{
    if (m_tableName.isEmpty())
        throw rtl::Exception(QStringLiteral("O nome da tabela não foi informado."));
    SqlQuery::open();
}

} // namespace db
