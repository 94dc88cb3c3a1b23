/*
 * Presents a DataSet as a flat Qt table model by turning the dataset's row signals into the
 * model's begin/end insert, remove and reset calls. m_columns maps each view column to a field
 * index. refreshColumnList rebuilds it either from the columns given to setColumns or from the
 * visible fields, and every cell lookup goes through it. Cell values come from DataSet::valueAt,
 * so a row being edited shows its buffer. Display text, background and decoration can each come
 * from a stored function instead. More rows are fetched only when the dataset is an SqlQuery.
 */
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
    // The reset spans both the disconnection and the reconnection, so views never see a
    // half-switched model.
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        // The dataset's aboutToReset and dataReset pair drives a model reset. The column list is
        // rebuilt inside that reset, so fields rebuilt by createDataSet are picked up.
        connect(dataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
        connect(dataSet, &DataSet::dataReset, this, [this] {
            refreshColumnList();
            endResetModel();
        });
        // A change of fields causes a separate full reset through refreshColumns.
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
        connect(dataSet, &DataSet::rowChanged, this, [this](int row) { rowsChanged(row, row); });
        // When the dataset is destroyed the QPointer becomes null, and the columns are cleared
        // inside a reset so that views drop everything.
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_columns.clear();
            endResetModel();
        });
    }
    refreshColumnList();
    endResetModel();
}

DataSet *DataSetModel::dataSet() const
{
    return m_dataSet;
}

void DataSetModel::refreshColumnList()
{
    m_columns.clear();
    if (!m_own.isEmpty()) {
        // Each given column is resolved by name. A name the dataset lacks, or no dataset at all,
        // gives -1, and the column stays in the list so it is shown empty.
        for (const Column &c : m_own)
            m_columns << (m_dataSet ? m_dataSet->fieldIndex(c.field) : -1);
        return;
    }
    if (!m_dataSet)
        return;
    // Only visible fields get a column, so hidden ones leave gaps: with fields 0 to 3 and field 1
    // hidden, m_columns is [0, 2, 3].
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

void DataSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_own = columns;
    refreshColumnList();
    endResetModel();
}

DataSetModel::Column DataSetModel::column(int i) const
{
    if (i < 0 || i >= m_columns.size())
        return Column();
    if (!m_own.isEmpty())
        return m_own.at(i);
    const Field *f = fieldAt(i);
    // An automatic column is built on each call from the field's current name, label and
    // alignment.
    return f ? Column{f->name(), f->displayLabel(), f->alignment()} : Column();
}

void DataSetModel::setColumnTitle(int i, const QString &title)
{
    if (i < 0 || i >= m_columns.size())
        return;
    if (!m_own.isEmpty())
        m_own[i].title = title;
    else if (Field *f = fieldAt(i))
        f->setDisplayLabel(title);
    emit headerDataChanged(Qt::Horizontal, i, i);
}

void DataSetModel::setColumnAlignment(int i, Qt::Alignment alignment)
{
    if (i < 0 || i >= m_columns.size())
        return;
    if (!m_own.isEmpty())
        m_own[i].alignment = alignment;
    else if (Field *f = fieldAt(i))
        f->setAlignment(alignment);
    emit headerDataChanged(Qt::Horizontal, i, i);
    // Alignment is also cell data, so every cell of the column is repainted.
    if (rowCount() > 0)
        emit dataChanged(index(0, i), index(rowCount() - 1, i));
}

void DataSetModel::setFieldText(const QString &fieldName, FieldText text)
{
    if (text)
        m_texts.emplace(fieldName.toUpper(), std::move(text));
    else
        m_texts.remove(fieldName.toUpper());
    // On an empty model rowCount() - 1 is -1, which rowsChanged ignores.
    rowsChanged(0, rowCount() - 1);
}

void DataSetModel::setRowBackground(std::function<QColor(int row)> background)
{
    // No signal is emitted; the new colours appear at the next repaint.
    m_background = std::move(background);
}

void DataSetModel::setDecoration(std::function<QVariant(int row, const QString &fieldName)> decoration)
{
    m_decoration = std::move(decoration);
}

void DataSetModel::rowsChanged(int first, int last)
{
    if (first < 0 || last < first || m_columns.isEmpty())
        return;
    emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
}

Field *DataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_columns.size())
        return nullptr;
    const int i = m_columns[column];
    // A -1 entry, or an index past the dataset's fields, gives nullptr.
    return i < 0 || i >= m_dataSet->fieldCount() ? nullptr : &m_dataSet->field(i);
}

int DataSetModel::columnOf(const QString &fieldName) const
{
    if (!m_dataSet)
        return -1;
    const int i = m_dataSet->fieldIndex(fieldName);
    // A field that exists but is hidden, or is not among the given columns, gives -1.
    return i < 0 ? -1 : int(m_columns.indexOf(i));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Qt::Alignment DataSetModel::alignmentOf(int column) const
{
    // A given column's own alignment wins over the field's. If no vertical part is set, VCenter is
    // added, so AlignRight becomes AlignRight | AlignVCenter.
    Qt::Alignment a = m_own.isEmpty() ? Qt::Alignment() : m_own.at(column).alignment;
    if (!a)
        if (const Field *f = fieldAt(column))
            a = f->alignment();
    // A horizontal alignment alone would draw the text at the top of the cell.
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || index.row() >= m_dataSet->rowCount() || index.column() >= m_columns.size())
        return QVariant();
    Field *f = fieldAt(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (!f)
            return QVariant();
        const QVariant v = m_dataSet->valueAt(index.row(), f->index());
        // A function set through setFieldText replaces the field's displayTextOf and receives the
        // raw value, including an unposted edit.
        if (!m_texts.isEmpty())
            if (const auto t = m_texts.constFind(f->name().toUpper()); t != m_texts.constEnd())
                return (*t)(v);
        return f->displayTextOf(v);
    }
    case Qt::EditRole:
        return f ? m_dataSet->valueAt(index.row(), f->index()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(index.column()));
    case Qt::BackgroundRole:
        if (m_background) {
            // An invalid colour leaves the view's default background.
            const QColor cor = m_background(index.row());
            if (cor.isValid())
                return cor;
        }
        return QVariant();
    case Qt::DecorationRole:
        // The decoration receives the column's field name: the given name for a given column, or
        // the field's name for an automatic one.
        return m_decoration ? m_decoration(index.row(), column(index.column()).field) : QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!m_own.isEmpty()) {
            const Column &c = m_own.at(section);
            // A given column with no title shows its field name as written in setColumns.
            return c.title.isEmpty() ? c.field : c.title;
        }
        const Field *f = fieldAt(section);
        return f ? f->displayLabel() : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section));
    return QVariant();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // qobject_cast returns null for a dataset that is not an SqlQuery or one that no longer
    // exists, and then nothing more is fetched.
    auto *query = qobject_cast<SqlQuery *>(m_dataSet.data());
    return !parent.isValid() && query && query->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (auto *query = qobject_cast<SqlQuery *>(m_dataSet.data()); query && !parent.isValid())
        query->fetchMore(m_fetchSize);
}

} // namespace db
