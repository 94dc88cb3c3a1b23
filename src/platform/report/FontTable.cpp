#include "platform/report/FontTable.h"

#include <QFontDatabase>

namespace report
{

namespace
{

bool usable(const QString &family)
{
    return QFontDatabase::hasFamily(family) && QFontDatabase::isSmoothlyScalable(family);
}

const char *const fallbacks[] = {"DejaVu Sans", "Liberation Sans"};

} // namespace

FontTable::FontTable()
{
    reset();
}

FontTable &FontTable::global()
{
    static FontTable table;
    return table;
}

void FontTable::reset()
{
    m_map.clear();
    m_cache.clear();
    setSubstitute(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    setSubstitute(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    setSubstitute(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    setSubstitute(QStringLiteral("MS Gothic"), QStringLiteral("DejaVu Sans"));
}

void FontTable::setSubstitute(const QString &family, const QString &installed)
{
    m_map.insert(family.trimmed().toLower(), installed.trimmed());
    m_cache.clear();
}

void FontTable::applySetting(const QString &setting)
{
    for (const QString &entry : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString from = entry.left(eq).trimmed();
        const QString to = entry.mid(eq + 1).trimmed();
        if (!from.isEmpty() && !to.isEmpty())
            setSubstitute(from, to);
    }
}

QString FontTable::resolve(const QString &family, bool *ok) const
{
    const QString key = family.trimmed().toLower();
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd()) {
        if (ok)
            *ok = !it->isEmpty();
        return it->isEmpty() ? family : *it;
    }
    QStringList candidates;
    if (auto it = m_map.constFind(key); it != m_map.constEnd())
        candidates << *it;
    candidates << family.trimmed();
    for (const char *f : fallbacks)
        candidates << QLatin1String(f);
    QString found;
    for (const QString &c : candidates)
        if (!c.isEmpty() && usable(c)) {
            found = c;
            break;
        }
    m_cache.insert(key, found);
    if (ok)
        *ok = !found.isEmpty();
    return found.isEmpty() ? family : found;
}

} // namespace report
