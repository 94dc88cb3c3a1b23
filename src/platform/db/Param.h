#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db
{

// SQL NULL: a null QVariant, or a date, date-time or time that is not valid (Qt 6 no longer calls those
// null).
bool isNullValue(const QVariant &value);

// One named statement parameter. A null QVariant is SQL NULL; a QByteArray value is written as binary data.
class Param
{
public:
    Param() = default;
    explicit Param(QString name, QVariant value = {}) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    bool isNull() const { return isNullValue(m_value); }

    void setValue(const QVariant &value) { m_value = value; }
    void setAsString(const QString &value) { m_value = value; }
    void setAsInteger(qint64 value) { m_value = value; }
    void setAsFloat(double value) { m_value = value; }
    void setAsDateTime(const QDateTime &value) { m_value = value; }
    void setAsDate(const QDate &value) { m_value = value; }
    void setAsBoolean(bool value) { m_value = value; }
    void setAsBlob(const QByteArray &value) { m_value = value; }
    void clear() { m_value = QVariant(); }

    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;

private:
    QString m_name;
    QVariant m_value;
};

// Parameters by name (case-insensitive), in the order they were added.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values);

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Param &operator[](int i) { return m_items[i]; }
    const Param &operator[](int i) const { return m_items[i]; }

    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    // Throws rtl::Exception "Parâmetro 'X' não encontrado." for an unknown name.
    Param &byName(const QString &name);
    const Param &byName(const QString &name) const;

    Param &add(const QString &name, const QVariant &value = {}); // or the existing one, value replaced
    void clear() { m_items.clear(); }
    QStringList names() const;

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QList<Param> m_items;
};

} // namespace db
