/*
 * Gives one dataset column typed read and write access. Every read fetches the current value from
 * the owning DataSet by column index, and every write passes through coerce and then back to the
 * dataset. Readers convert NULL to an empty value, parse text into numbers, dates and booleans,
 * and decode or encode WIN1252 bytes. The display helpers turn a stored value into grid text using
 * the format, mask, scale and type. They also supply a default width and alignment.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/Param.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Win1252.h"

#include <cmath>

namespace db
{

namespace
{

// Accepts a date (at midnight), a date-time, a "date [time]" text or a numeric day count. Any
// other type goes to QVariant::toDateTime. Bad text and out-of-range numbers throw.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // The date part is everything before the first space. The time part tries "H:mm:ss" and
        // then "H:mm", so a trailing "8:30" is read as 08:30.
        const qsizetype space = s.indexOf(QLatin1Char(' '));
        QDate d;
        if (!rtl::tryStrToDate(space < 0 ? s : s.left(space), &d))
            throw rtl::Exception(QStringLiteral("'%1' não é uma data válida").arg(s));
        QTime t(0, 0);
        if (space >= 0) {
            const QString ts = s.mid(space + 1).trimmed();
            t = QTime::fromString(ts, QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(ts, QStringLiteral("H:mm"));
            if (!t.isValid())
                throw rtl::Exception(QStringLiteral("'%1' não é uma data e hora válida").arg(s));
        }
        return QDateTime(d, t);
    }
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // A Delphi TDateTime: days since 30/12/1899, from 01/01/0001 to 31/12/9999.
        const double days = v.toDouble();
        // The test is written negated so that NaN also fails the range check.
        if (!(days >= -693593.0 && days < 2958466.0))
            throw rtl::Exception(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
        // floor keeps the fraction non-negative. For example, 1.5 gives whole 1 and 43,200,000 ms,
        // which is the day after the base date at 12:00. For -0.25, whole is -1 and the fraction
        // is 0.75, which is 18:00 on the day before the base date.
        const qint64 whole = qint64(std::floor(days));
        const qint64 ms = qint64(std::llround((days - double(whole)) * 86400000.0));
        return QDateTime(QDate(1899, 12, 30).addDays(whole), QTime(0, 0)).addMSecs(ms);
    }
    default:
        return v.toDateTime();
    }
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A value as text, as AsString gives it: FloatToStr, dates "dd/mm/yyyy" (plus the time when there is one,
// unless `dateOnly`), "True"/"False", WIN1252 bytes decoded.
QString textOf(const QVariant &v, bool dateOnly)
{
    // Doubles and dates go through the rtl formatters, booleans become "True"/"False" and bytes
    // are decoded as WIN1252. Any other type uses QVariant::toString.
    switch (v.typeId()) {
    case QMetaType::Double:
        return rtl::floatToStr(v.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return dateOnly ? rtl::dateToStr(toDateTime(v).date()) : rtl::dateTimeToStr(toDateTime(v));
    case QMetaType::Bool:
        return boolText(v.toBool());
    case QMetaType::QByteArray:
        return rtl::Win1252::decode(v.toByteArray());
    default:
        return v.toString();
    }
}

// Text read as a boolean: "True", "T", "S" (sim), "Y" or "1", in any case.
bool textIsTrue(const QString &text)
{
    // Any other text, including "" and "0", reads as false.
    static const QStringList yes = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("S"),
                                    QStringLiteral("Y"), QStringLiteral("1")};
    return yes.contains(text.trimmed().toUpper());
}

} // namespace

Field::Field(DataSet *dataSet, int index, QString name, FieldType type, int size, int scale)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_scale(scale)
{
}

// Only these four types right-align by default and use numeric display.
bool Field::isNumeric() const
{
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Float:
        return true;
    default:
        return false;
    }
}

void Field::setOrigin(const QString &table, const QString &column)
{
    m_originTable = table;
    m_originColumn = column;
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::value() const
{
    return m_dataSet->currentValue(m_index);
}

QString Field::asString() const
{
    const QVariant v = value();
    // A Date field's text drops any time part it holds.
    return v.isNull() ? QString() : textOf(v, m_type == FieldType::Date);
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // Text must parse as a whole number or the call throws. A double is rounded half away from
    // zero, so 2.5 gives 3 and -2.5 gives -3.
    switch (v.typeId()) {
    case QMetaType::QString: {
        qint64 x;
        if (!rtl::tryStrToInt(v.toString(), &x))
            throw rtl::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
        return x;
    }
    case QMetaType::Double:
        return std::llround(v.toDouble());
    default:
        return v.toLongLong();
    }
}

int Field::asInteger() const
{
    // Shares asLargeInt's parsing, rounding and NULL-as-0 rule before the conversion to int.
    return int(asLargeInt());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return rtl::strToFloat(v.toString());
    return v.toDouble();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : toDateTime(v);
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return textIsTrue(v.toString());
    return v.toBool();
}

// With no NULL check, a NULL value yields the empty result of QVariant::toByteArray.
QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return rtl::Win1252::encode(v.toString());
    return v.toByteArray();
}

QVariant Field::coerce(const QVariant &v) const
{
    // Invalid dates and times count as NULL here, through isNullValue.
    if (isNullValue(v))
        return QVariant();
    const bool text = v.typeId() == QMetaType::QString;
    // An empty text clears a field that is not text.
    if (text && !isText() && m_type != FieldType::Blob && v.toString().trimmed().isEmpty())
        return QVariant();
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        return textOf(v, false);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        qint64 x;
        if (text) {
            if (!rtl::tryStrToInt(v.toString(), &x))
                throw rtl::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
        } else if (v.typeId() == QMetaType::Double) {
            x = std::llround(v.toDouble());
        } else {
            x = v.toLongLong();
        }
        // SmallInt and Integer are stored as int and BigInt as qlonglong.
        return m_type == FieldType::BigInt ? QVariant(qlonglong(x)) : QVariant(int(x));
    }
    case FieldType::Float:
        return text ? rtl::strToFloat(v.toString()) : v.toDouble();
    case FieldType::Date:
        // A Date field keeps only the day, at midnight.
        return QDateTime(toDateTime(v).date(), QTime(0, 0));
    case FieldType::DateTime:
        return toDateTime(v);
    case FieldType::Boolean:
        return text ? textIsTrue(v.toString()) : v.toBool();
    case FieldType::Blob:
        return text ? rtl::Win1252::encode(v.toString()) : v.toByteArray();
    }
    // Reached only for a type value outside the cases above; the value is then returned unchanged.
    return v;
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setCurrentValue(m_index, coerce(value));
}

void Field::setAsString(const QString &value)
{
    setValue(value);
}

void Field::setAsInteger(qint64 value)
{
    // Passed as qlonglong so coerce takes its integer path rather than the double one.
    setValue(qlonglong(value));
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

void Field::setAsDateTime(const QDateTime &value)
{
    // An invalid QDateTime is turned into an explicit NULL.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    // For numbers, a display format wins. Otherwise integer types show a whole number, and Float
    // is rounded to the scale first. For example, scale 2 turns 3.14159 into 3.14 before
    // floatToStr.
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Float: {
        const double x = v.toDouble();
        if (!m_displayFormat.isEmpty())
            return rtl::formatFloat(m_displayFormat, x);
        if (m_type != FieldType::Float)
            return QString::number(v.toLongLong());
        return rtl::floatToStr(m_scale > 0 ? rtl::roundTo(x, m_scale) : x);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(v);
        if (!m_displayFormat.isEmpty())
            return rtl::formatDateTime(m_displayFormat, dt);
        return m_type == FieldType::Date ? rtl::dateToStr(dt.date()) : rtl::dateTimeToStr(dt);
    }
    case FieldType::Boolean:
        return boolText(v.toBool());
    case FieldType::Blob:
        // Blob content is never rendered, only this placeholder.
        return QStringLiteral("(BLOB)");
    default: {
        const QString s = v.toString();
        // Text and memo values pass through the edit mask when one is set.
        return m_editMask.isEmpty() ? s : rtl::formatMaskText(m_editMask, s);
    }
    }
}

int Field::displayWidth() const
{
    // The default of -1 means the width is derived: text columns use their size and the other
    // types use fixed character counts.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
        return m_size;
    case FieldType::Date:
        return 10;
    case FieldType::DateTime:
        return 18;
    case FieldType::Boolean:
        return 5;
    case FieldType::Memo:
    case FieldType::Blob:
        return 10;
    default:
        return 10;
    }
}

void Field::setVisible(bool visible)
{
    // An unchanged value does not notify the dataset.
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet->notifyFieldsChanged();
}

// Copies only the display and edit settings, never the name, type, origin or value.
void Field::assignSettings(const Field &other)
{
    m_displayFormat = other.m_displayFormat;
    m_editMask = other.m_editMask;
    m_displayLabel = other.m_displayLabel;
    m_displayWidth = other.m_displayWidth;
    m_visible = other.m_visible;
    m_required = other.m_required;
    m_readOnly = other.m_readOnly;
    m_alignment = other.m_alignment;
}

Qt::Alignment Field::alignment() const
{
    // An empty alignment means automatic: numbers right, everything else left.
    if (m_alignment)
        return m_alignment;
    return isNumeric() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace db
