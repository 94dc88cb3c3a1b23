/*
 * An ordered list of name/value pairs looked up by name without regard to case. Each lookup,
 * replacement and removal goes through indexOf, and lines and setLines turn the whole list into
 * "NAME=VALUE" text and back.
 */
#include "platform/db/ParamList.h"

namespace db
{

int ParamList::indexOf(const QString &name) const
{
    // A linear scan where the first case-insensitive match wins, so after setLines with "a=1" and
    // "A=2", value("a") gives "1".
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ParamList::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : m_items[i].second;
}

void ParamList::setValue(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0)
        m_items.append({name, value});
    else
        m_items[i].second = value;
}

bool ParamList::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

void ParamList::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items.removeAt(i);
}

QStringList ParamList::lines() const
{
    QStringList out;
    for (int i = 0; i < m_items.size(); ++i)
        out << line(i);
    return out;
}

void ParamList::setLines(const QStringList &lines)
{
    m_items.clear();
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // The split is at the first "=", so "K=a=b" gives name "K" and value "a=b"; names and
        // values are not trimmed.
        m_items.append(eq < 0 ? qMakePair(l, QString()) : qMakePair(l.left(eq), l.mid(eq + 1)));
    }
}

} // namespace db
