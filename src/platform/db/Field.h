#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <Qt>

namespace db
{

class DataSet;

enum class FieldType {
    String,
    FixedChar,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Date,
    DateTime,
    Memo,
    Blob,
    Boolean
};

// One column of a dataset. Its value is that of the dataset's current row (or of the row being edited).
// Conversions follow Delphi: AsString of NULL is "", AsInteger/AsFloat of NULL are 0, AsFloat of text reads a
// decimal comma; text that is not a number raises rtl::Exception.
class Field
{
public:
    Field(DataSet *dataSet, int index, QString name, FieldType type, int size, int scale = 0);

    DataSet *dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }   // characters of a text column
    int scale() const { return m_scale; } // digits after the decimal point of a NUMERIC/DECIMAL column
    bool isNumeric() const;
    bool isText() const
    {
        return m_type == FieldType::String || m_type == FieldType::FixedChar || m_type == FieldType::Memo;
    }

    // Where the column comes from (empty for computed columns and in-memory datasets).
    const QString &originTable() const { return m_originTable; }
    const QString &originColumn() const { return m_originColumn; }
    void setOrigin(const QString &table, const QString &column);

    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    // Setting a value needs the dataset in Edit or Insert state; the value is converted to the field's type.
    void setValue(const QVariant &value);
    void setAsString(const QString &value);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsDateTime(const QDateTime &value);
    void setAsBoolean(bool value);
    void clear();

    // Text for grids: displayFormat/editMask when set; dates "dd/mm/yyyy" (with " hh:nn:ss" when there is a
    // time part); numbers with decimal comma rounded to the scale; "" for NULL.
    QString displayText() const;
    QString displayTextOf(const QVariant &value) const;

    // Converts `value` to what this field stores (throws rtl::Exception when it cannot).
    QVariant coerce(const QVariant &value) const;

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Takes over the display settings above from `other` (a field of the same name before a reopen).
    void assignSettings(const Field &other);

private:
    DataSet *m_dataSet;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    int m_scale;
    QString m_originTable, m_originColumn;
    QString m_displayFormat, m_editMask, m_displayLabel;
    int m_displayWidth = -1;
    bool m_visible = true, m_required = false, m_readOnly = false;
    Qt::Alignment m_alignment;
};

} // namespace db
