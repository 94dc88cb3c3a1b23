/*
 * Holds field definitions and rows of values, and keeps every row exactly as wide as the field
 * list. appendRow and moveTo set the cursor that value and displayText read. Setters that take a
 * field name throw ReportError for an unknown name, while readers that take an index return empty
 * when it is out of range. formatValue turns a value into text by its type and pattern, then
 * applies the edit mask.
 */
#include "platform/report/MemoryDataSource.h"

#include "platform/report/ReportError.h"
#include "platform/rtl/Format.h"

namespace report
{

MemoryDataSource::MemoryDataSource(const QStringList &fieldNames)
{
    for (const QString &name : fieldNames)
        addField(name);
}

void MemoryDataSource::addField(const QString &name)
{
    // Existing rows get a NULL for the new field, so they stay the same width as m_fields.
    m_fields.append({name, {}, {}});
    for (QVariantList &row : m_rows)
        row.append(QVariant());
}

void MemoryDataSource::setDisplayFormat(const QString &field, const QString &pattern)
{
    // requireField throws before anything is changed.
    m_fields[requireField(field)].displayFormat = pattern;
}

void MemoryDataSource::setEditMask(const QString &field, const QString &mask)
{
    m_fields[requireField(field)].editMask = mask;
}

void MemoryDataSource::appendRow(const QVariantList &values)
{
    // Extra values are dropped and missing ones become NULL. With 3 fields, {a,b,c,d} becomes
    // {a,b,c} and {a} becomes {a,NULL,NULL}.
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
    m_current = int(m_rows.size()) - 1;
}

void MemoryDataSource::clearRows()
{
    m_rows.clear();
    // -1 means there is no current row, so value and displayText return empty.
    m_current = -1;
}

void MemoryDataSource::setValue(int row, const QString &field, const QVariant &value)
{
    m_rows[row][requireField(field)] = value;
}

void MemoryDataSource::moveTo(int row)
{
    // The row is clamped into range: with 5 rows, moveTo(9) gives 4 and moveTo(-3) gives 0. With
    // no rows the cursor is -1.
    m_current = m_rows.isEmpty() ? -1 : qBound(0, row, int(m_rows.size()) - 1);
}

int MemoryDataSource::fieldIndex(const QString &name) const
{
    // The first match ignoring case wins, so a later field whose name differs only in case can't
    // be reached by name.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int MemoryDataSource::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw ReportError(QStringLiteral("Campo \"%1\" não encontrado.").arg(name));
    return i;
}

QVariant MemoryDataSource::value(int field) const
{
    // An invalid QVariant is returned here, which isNull reports as NULL.
    if (m_current < 0 || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[m_current][field];
}

bool MemoryDataSource::isNull(int field) const
{
    return value(field).isNull();
}

QString MemoryDataSource::displayText(int field) const
{
    if (m_current < 0 || field < 0 || field >= m_fields.size())
        return {};
    return formatValue(m_rows[m_current][field], m_fields[field].displayFormat, m_fields[field].editMask);
}

QString MemoryDataSource::formatValue(const QVariant &value, const QString &displayFormat,
                                      const QString &editMask)
{
    // A NULL value gives empty text, and the edit mask is not applied to it.
    if (value.isNull())
        return {};
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDate:
        text = displayFormat.isEmpty() ? rtl::dateToStr(value.toDate())
                                       : rtl::formatDateTime(displayFormat, value.toDate());
        break;
    case QMetaType::QDateTime:
        text = displayFormat.isEmpty() ? rtl::dateTimeToStr(value.toDateTime())
                                       : rtl::formatDateTime(displayFormat, value.toDateTime());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = displayFormat.isEmpty() ? rtl::floatToStr(value.toDouble())
                                       : rtl::formatFloat(displayFormat, value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // With a pattern, integers are formatted as doubles through formatFloat; without one they
        // print as plain digits.
        text = displayFormat.isEmpty() ? value.toString() : rtl::formatFloat(displayFormat, value.toDouble());
        break;
    default:
        text = value.toString();
    }
    // The mask is applied to the already formatted text.
    return editMask.isEmpty() ? text : rtl::formatMaskText(editMask, text);
}

} // namespace report
