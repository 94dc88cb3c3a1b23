/*
 * Holds named statement parameters. Each Param is a name and a QVariant value, and its readers
 * parse text through the rtl helpers. Params keeps them in insertion order in a list and looks
 * names up with a linear, case-insensitive scan. add reuses an existing entry, so a name is never
 * stored twice.
 */
#include "platform/db/Param.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace db
{

bool isNullValue(const QVariant &value)
{
    // These three types count as NULL when invalid; every other type uses QVariant::isNull.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return value.isNull();
    }
}

QString Param::asString() const
{
    // Doubles use rtl::floatToStr, so they match the program's number text; other types use
    // QVariant::toString.
    if (m_value.typeId() == QMetaType::Double)
        return rtl::floatToStr(m_value.toDouble());
    return m_value.toString();
}

int Param::asInteger() const
{
    // Text is parsed by rtl::strToInt; other types use QVariant::toInt.
    if (m_value.typeId() == QMetaType::QString)
        return rtl::strToInt(m_value.toString());
    return m_value.toInt();
}

double Param::asFloat() const
{
    if (m_value.typeId() == QMetaType::QString)
        return rtl::strToFloat(m_value.toString());
    return m_value.toDouble();
}

QDateTime Param::asDateTime() const
{
    // A plain date becomes that day at midnight.
    if (m_value.typeId() == QMetaType::QDate)
        return QDateTime(m_value.toDate(), QTime(0, 0));
    return m_value.toDateTime();
}

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    // Going through add merges repeated names: {{"a",1},{"A",2}} gives one parameter "a" with
    // value 2.
    for (const auto &[name, value] : values)
        add(name, value);
}

Param *Params::find(const QString &name)
{
    // Returns the first match, comparing names without regard to case.
    for (Param &p : m_items)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param *Params::find(const QString &name) const
{
    // Reuses the non-const lookup and hands the result back as const.
    return const_cast<Params *>(this)->find(name);
}

Param &Params::byName(const QString &name)
{
    if (Param *p = find(name))
        return *p;
    throw rtl::Exception(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

const Param &Params::byName(const QString &name) const
{
    return const_cast<Params *>(this)->byName(name);
}

Param &Params::add(const QString &name, const QVariant &value)
{
    if (Param *p = find(name)) {
        p->setValue(value);
        return *p;
    }
    // The returned reference points into the list, so a later add may move it.
    m_items.append(Param(name, value));
    return m_items.last();
}

QStringList Params::names() const
{
    QStringList out;
    for (const Param &p : m_items)
        out << p.name();
    return out;
}

} // namespace db
