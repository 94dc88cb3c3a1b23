#include "platform/db/DataSetModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"

namespace db
{

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(DataSet *dataSet)
{
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
        connect(dataSet, &DataSet::dataReset, this, [this] {
            refreshColumnList();
            endResetModel();
        });
        connect(dataSet, &DataSet::fieldsChanged, this, &DataSetModel::refreshColumns);
        connect(dataSet, &DataSet::rowAboutToBeInserted, this,
                [this](int row) { beginInsertRows({}, row, row); });
        connect(dataSet, &DataSet::rowInserted, this, [this] { endInsertRows(); });
        connect(dataSet, &DataSet::rowAboutToBeRemoved, this,
                [this](int row) { beginRemoveRows({}, row, row); });
        connect(dataSet, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
        connect(dataSet, &DataSet::rowsAboutToBeAppended, this,
                [this](int first, int last) { beginInsertRows({}, first, last); });
        connect(dataSet, &DataSet::rowsAppended, this, [this] { endInsertRows(); });
        connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
            if (row >= 0 && !m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_columns.clear();
            endResetModel();
        });
    }
    refreshColumnList();
    endResetModel();
}

void DataSetModel::refreshColumnList()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        if (m_dataSet->field(i).isVisible())
            m_columns << i;
}

void DataSetModel::refreshColumns()
{
    beginResetModel();
    refreshColumnList();
    endResetModel();
}

Field *DataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_columns.size())
        return nullptr;
    return &m_dataSet->field(m_columns[column]);
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    if (!m_dataSet)
        return -1;
    return int(m_columns.indexOf(m_dataSet->fieldIndex(fieldName)));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    Field *f = fieldAt(index.column());
    if (!f || index.row() >= m_dataSet->rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return f->displayTextOf(m_dataSet->valueAt(index.row(), f->index()));
    case Qt::EditRole:
        return m_dataSet->valueAt(index.row(), f->index());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(f->alignment());
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    Field *f = fieldAt(section);
    if (!f)
        return QVariant();
    if (role == Qt::DisplayRole)
        return f->displayLabel();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(f->alignment());
    return QVariant();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    auto *query = qobject_cast<SqlQuery *>(m_dataSet.data());
    return !parent.isValid() && query && query->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (auto *query = qobject_cast<SqlQuery *>(m_dataSet.data()); query && !parent.isValid())
        query->fetchMore(200);
}

} // namespace db
