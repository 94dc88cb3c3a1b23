#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db
{

// An ordered list of name=value settings with names compared without regard to case
// (connection parameters, alias lines).
class ParamList
{
public:
    ParamList() = default;
    explicit ParamList(const QStringList &lines) { setLines(lines); }

    QString value(const QString &name) const;                 // "" when missing
    void setValue(const QString &name, const QString &value); // replaces in place, or appends
    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear() { m_items.clear(); }

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    QString name(int i) const { return m_items.at(i).first; }
    QString valueAt(int i) const { return m_items.at(i).second; }
    QString line(int i) const { return m_items.at(i).first + QLatin1Char('=') + m_items.at(i).second; }

    // "NAME=VALUE" lines in order; a line without "=" becomes a name with an empty value.
    QStringList lines() const;
    void setLines(const QStringList &lines);

    bool operator==(const ParamList &other) const = default;

private:
    int indexOf(const QString &name) const;
    QList<QPair<QString, QString>> m_items;
};

} // namespace db
