#pragma once

#include "platform/db/Field.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db
{

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text values match when they start with the key
};

struct SortKey {
    QString field;
    bool descending = false;
};

// Rows held in memory with ordered fields, a current-row cursor and Delphi-style editing.
// Posted changes are kept in a change log (inserted, modified, deleted rows with their original values)
// that SqlQuery::applyUpdates writes back; an in-memory dataset simply keeps them.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- fields ---
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int i) const { return *m_fields.at(i); }
    Field &fieldByName(const QString &name) const; // throws rtl::Exception "Campo 'X' não encontrado."
    Field *findField(const QString &name) const;   // nullptr when missing
    int fieldIndex(const QString &name) const;     // -1 when missing
    QStringList fieldNames() const;

    // --- in-memory definition ---
    void addFieldDef(const QString &name, FieldType type, int size = 0, int scale = 0);
    void clearFieldDefs();
    void createDataSet(); // opens an empty dataset with the defined fields
    void emptyDataSet();  // removes every row (and the change log)

    // --- open / close ---
    virtual void open();
    virtual void close();
    bool isActive() const { return m_state != Inactive; }
    void setActive(bool active) { active ? open() : close(); }

    // --- cursor ---
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_current < 0 ? 0 : m_current + 1; } // 1-based; 0 when there is no row
    void setRecNo(int recNo);
    int currentRow() const { return m_current; } // 0-based; -1 when there is no row
    void setCurrentRow(int row);

    // "A;B" with as many values; moves to the first matching row.
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});

    // --- editing ---
    void append(); // a new row at the end, state Insert
    void insert(); // a new row before the current one, state Insert
    void edit();
    virtual void post();
    void cancel();
    virtual void remove(); // Delphi Delete
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }

    // --- sorting ---
    void setIndexFieldNames(const QString &names); // "A;B", ascending; "" keeps the current order
    QString indexFieldNames() const;
    void setSortKeys(const QList<SortKey> &keys); // any field may be descending
    QList<SortKey> sortKeys() const { return m_sortKeys; }

    // --- change log ---
    int changeCount() const;
    void mergeChangeLog(); // the posted changes become the original data
    void cancelUpdates();  // back to the original data

    // --- row access for views ---
    int rowCount() const { return int(m_rows.size()); }
    QVariant valueAt(int row, int field) const; // the edit buffer for the row being edited

signals:
    // Each change of the row set comes as an "about to" signal, the change, then the signal after it.
    void aboutToReset();
    void dataReset(); // opened, closed, sorted, emptied
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last); // fetched rows at the end
    void rowChanged(int row);               // values of the row (or of its edit buffer) changed
    void fieldsChanged();                   // fields added or removed, or a field shown or hidden
    void currentRowChanged(int row);
    void stateChanged(db::DataSet::State state);

protected:
    enum class RowStatus : quint8 { Unchanged, Inserted, Modified };
    struct Row {
        QList<QVariant> values;
        QList<QVariant> original; // Modified rows: the values before the first change
        RowStatus status = RowStatus::Unchanged;
    };

    Field &addField(const QString &name, FieldType type, int size, int scale);
    void clearFields();
    void setRows(std::vector<Row> rows);    // replaces the rows, Browse state, cursor on the first row
    void appendRows(std::vector<Row> rows); // fetched rows at the end, keeping the cursor
    const std::vector<Row> &rows() const { return m_rows; }
    const std::vector<QList<QVariant>> &deletedRows() const { return m_deleted; }
    // The row being posted: its values and its original values (null for an inserted row).
    const QList<QVariant> &editBuffer() const { return m_buffer; }
    const QList<QVariant> *editOriginal() const;
    // Called by post() before the buffer becomes the row; throwing keeps the Edit/Insert state.
    virtual void beforePostRow() {}
    // Called by remove() before the row goes; throwing keeps the row.
    virtual void beforeRemoveRow() {}
    // False when posts are written at once (Table): nothing is logged then.
    virtual bool keepsChangeLog() const { return true; }
    virtual void doOpen();
    virtual void doClose() {}
    // Reads more rows of a result fetched on demand; false when there are no more.
    virtual bool fetchPacket() { return false; }
    void fetchRest();
    void setState(State state);
    void resort(); // sorts and tells the views
    // The change of this row (or deleted row) was written: it becomes original data.
    void acceptRow(int row);
    void acceptDeleted(const QList<int> &indexes);
    void notifyFieldsChanged() { emit fieldsChanged(); }

private:
    friend class Field;
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant &value);
    void moveTo(int row);
    void checkActive() const;
    void checkBrowse() const;
    bool lessThan(const QList<QVariant> &a, const QList<QVariant> &b) const;
    void resortRows(); // sorts, keeping the cursor on its row

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows;
    std::vector<QList<QVariant>> m_deleted;
    QList<QVariant> m_buffer;
    QList<SortKey> m_sortKeys;
    State m_state = Inactive;
    int m_current = -1;
    bool m_eof = true, m_bof = true;
    struct FieldDef {
        QString name;
        FieldType type;
        int size, scale;
    };
    QList<FieldDef> m_defs;
};

} // namespace db
