#include "platform/report/DataSetSource.h"

#include "platform/db/DataSet.h"

namespace report
{

int DataSetSource::rowCount() const
{
    return m_dataSet.isActive() ? m_dataSet.recordCount() : 0;
}

int DataSetSource::currentRow() const
{
    return m_dataSet.isActive() ? m_dataSet.currentRow() : -1;
}

void DataSetSource::moveTo(int row)
{
    if (m_dataSet.isActive() && row >= 0 && row < m_dataSet.recordCount())
        m_dataSet.setCurrentRow(row);
}

int DataSetSource::fieldIndex(const QString &name) const
{
    return m_dataSet.fieldIndex(name);
}

QString DataSetSource::displayText(int field) const
{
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
