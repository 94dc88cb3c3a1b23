/*
 * Forwards the report's cursor and field reads to the dataset, and treats an inactive dataset as
 * having no rows.
 */
#include "platform/report/DataSetSource.h"

#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"

namespace report
{

int DataSetSource::rowCount() const
{
    if (!m_dataSet.isActive())
        return 0;
    // A query read on demand: a band walks every row, so the rest is read first.
    if (auto *query = qobject_cast<db::SqlQuery *>(&m_dataSet))
        while (query->canFetchMore() && query->fetchMore(1000) > 0) {
        }
    return m_dataSet.recordCount();
}

int DataSetSource::currentRow() const
{
    return m_dataSet.isActive() ? m_dataSet.currentRow() : -1;
}

void DataSetSource::moveTo(int row)
{
    // Rows outside 0..recordCount-1, or any row on an inactive dataset, are ignored and the cursor
    // stays where it was.
    if (m_dataSet.isActive() && row >= 0 && row < m_dataSet.recordCount())
        m_dataSet.setCurrentRow(row);
}

int DataSetSource::fieldIndex(const QString &name) const
{
    return m_dataSet.fieldIndex(name);
}

QString DataSetSource::displayText(int field) const
{
    // No current row reads as empty text; value and isNull follow the same rule.
    return currentRow() < 0 ? QString() : m_dataSet.field(field).displayText();
}

QVariant DataSetSource::value(int field) const
{
    return currentRow() < 0 ? QVariant() : m_dataSet.field(field).value();
}

bool DataSetSource::isNull(int field) const
{
    return currentRow() < 0 || m_dataSet.field(field).isNull();
}

} // namespace report
