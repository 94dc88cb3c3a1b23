#pragma once

#include <QString>
#include <QVariant>

namespace report
{

// What a report reads from a dataset: rows with a current-row cursor and fields looked up by name
// (not case-sensitive). Values are read at the current row; with no current row (an empty source)
// every field reads as NULL with an empty display text.
class DataSource
{
public:
    virtual ~DataSource() = default;

    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0; // 0-based, -1 when there are no rows
    virtual void moveTo(int row) = 0;

    virtual int fieldIndex(const QString &name) const = 0; // -1 when the source has no such field
    virtual QString displayText(int field) const = 0;      // what a report prints
    virtual QVariant value(int field) const = 0;           // null QVariant for NULL
    virtual bool isNull(int field) const = 0;
};

} // namespace report
