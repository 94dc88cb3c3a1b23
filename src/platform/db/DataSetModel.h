#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace db
{

class DataSet;
class Field;

// A table model over a dataset: one column per visible field (display text, header = displayLabel,
// alignment), following the dataset's changes; fetches more rows of an on-demand SqlQuery when asked.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet = nullptr, QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    Field *fieldAt(int column) const;             // the field shown in that column
    int columnOf(const QString &fieldName) const; // -1 when not shown

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    // Call after changing which fields are visible.
    void refreshColumns();

private:
    void refreshColumnList();
    QPointer<DataSet> m_dataSet;
    QList<int> m_columns; // field index per column
};

} // namespace db
