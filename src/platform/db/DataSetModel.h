#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <functional>

namespace db
{

class DataSet;
class Field;

// A table model over a dataset, following the dataset's changes and fetching more rows of an
// on-demand SqlQuery when the view asks.
//
// Its columns are one per visible field (title from displayLabel, the field's alignment), or the
// columns given to setColumns: each bound to a field by name, with its own title and alignment (a
// field the dataset lacks leaves the column empty). A field's displayed text may come from a
// function instead of the field (setFieldText), and rows may be coloured and cells decorated.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // One column bound to a field by name.
    struct Column {
        QString field;
        QString title;           // empty: the field's name
        Qt::Alignment alignment; // empty: the field's alignment
    };
    // The displayed text of a field's values.
    using FieldText = std::function<QString(const QVariant &value)>;

    explicit DataSetModel(DataSet *dataSet = nullptr, QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    Field *fieldAt(int column) const;             // the field shown in that column (nullptr: none)
    int columnOf(const QString &fieldName) const; // -1 when not shown

    // --- columns ---
    // The columns shown; an empty list goes back to one column per visible field.
    void setColumns(const QList<Column> &columns);
    bool hasOwnColumns() const { return !m_own.isEmpty(); }
    // The column as shown (for an automatic column: its field's name, title and alignment).
    Column column(int i) const;
    // Title and alignment of a shown column: of the column itself, or of the field behind an
    // automatic one.
    void setColumnTitle(int i, const QString &title);
    void setColumnAlignment(int i, Qt::Alignment alignment);

    // --- text, colours, pictures ---
    // An empty function gives the field its own text back. Names are not case-sensitive.
    void setFieldText(const QString &fieldName, FieldText text);
    // Asked for each painted row and cell; they must not query the database.
    void setRowBackground(std::function<QColor(int row)> background);
    void setDecoration(std::function<QVariant(int row, const QString &fieldName)> decoration);
    // Every cell of these rows is drawn again.
    void rowsChanged(int first, int last);

    // Rows read each time the view asks for more (default 200).
    void setFetchSize(int rows) { m_fetchSize = rows; }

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
    Qt::Alignment alignmentOf(int column) const;
    QPointer<DataSet> m_dataSet;
    QList<Column> m_own;
    QList<int> m_columns;              // field index per column, -1 when the dataset lacks it
    QHash<QString, FieldText> m_texts; // by field name, upper-cased
    std::function<QColor(int)> m_background;
    std::function<QVariant(int, const QString &)> m_decoration;
    int m_fetchSize = 200;
};

} // namespace db
