#pragma once

#include "platform/report/DataSource.h"

namespace db
{
class DataSet;
}

namespace report
{

// A data-layer dataset as a report data source: its rows, its cursor and its fields' display text.
// A query fetched on demand is read to its end when its rows are counted. The dataset must outlive the
// source.
class DataSetSource : public DataSource
{
public:
    explicit DataSetSource(db::DataSet &dataSet) : m_dataSet(dataSet) {}

    int rowCount() const override;
    int currentRow() const override;
    void moveTo(int row) override;

    int fieldIndex(const QString &name) const override;
    QString displayText(int field) const override;
    QVariant value(int field) const override;
    bool isNull(int field) const override;

private:
    db::DataSet &m_dataSet;
};

} // namespace report
