#pragma once

#include "platform/report/DataSource.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace report
{

// A data source held in memory: named fields, rows of values. Display text follows the data layer's
// rules: NULL is empty, dates "dd/mm/yyyy" (plus the time when there is one), numbers with a decimal
// comma; a field may carry a display format (FormatFloat / FormatDateTime pattern) or an edit mask.
class MemoryDataSource : public DataSource
{
public:
    explicit MemoryDataSource(const QStringList &fieldNames = {});

    void addField(const QString &name);
    void setDisplayFormat(const QString &field, const QString &pattern);
    void setEditMask(const QString &field, const QString &mask);

    void appendRow(const QVariantList &values); // missing trailing values are NULL; moves to the new row
    void clearRows();
    void setValue(int row, const QString &field, const QVariant &value);

    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void moveTo(int row) override;

    int fieldIndex(const QString &name) const override;
    QString displayText(int field) const override;
    QVariant value(int field) const override;
    bool isNull(int field) const override;

    // The display text of a value with a display format and an edit mask, as a field shows it.
    static QString formatValue(const QVariant &value, const QString &displayFormat = {},
                               const QString &editMask = {});

private:
    struct FieldDef {
        QString name;
        QString displayFormat;
        QString editMask;
    };
    int requireField(const QString &name) const;

    QList<FieldDef> m_fields;
    QList<QVariantList> m_rows;
    int m_current = -1;
};

} // namespace report
