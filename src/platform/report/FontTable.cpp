/*
 * Maps the font families a layout names to installed, smoothly scalable families. reset and
 * applySetting both fill the substitute map through setSubstitute, and every change to the map
 * empties the resolve cache so no old answer survives. resolve tries, in order, its cache, the
 * mapped family, the name itself, then the fallbacks. It checks each candidate with usable, which
 * reads the font database only on its first call.
 */
#include "platform/report/FontTable.h"

#include <QFontDatabase>

#include <algorithm>

namespace report
{

namespace
{

const char *const fallbacks[] = {"DejaVu Sans", "Liberation Sans"};

} // namespace

FontTable::FontTable()
{
    reset();
}

FontTable &FontTable::global()
{
    // Built on the first call, so the defaults are loaded only when a report first asks for the
    // table.
    static FontTable table;
    return table;
}

void FontTable::reset()
{
    // Only the map and the resolve cache go back to the start; the installed families already read
    // in m_usable are kept.
    m_map.clear();
    m_longestName = 0;
    m_resolved.clear();
    setSubstitute(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    setSubstitute(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    setSubstitute(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    setSubstitute(QStringLiteral("MS Gothic"), QStringLiteral("DejaVu Sans"));
}

void FontTable::setSubstitute(const QString &family, const QString &installed)
{
    // Keys are stored trimmed and lower-cased, so resolve can match "ARIAL " against "Arial".
    const QString name = family.trimmed().toLower();
    m_map.insert(name, installed.trimmed());
    m_longestName = std::max(m_longestName, name.size());
    m_resolved.clear();
}

void FontTable::applySetting(const QString &setting)
{
    for (const QString &entry : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // An entry with no '=' gives -1 and one starting with '=' gives 0, so both are skipped;
        // "=Arial" is ignored.
        if (eq <= 0)
            continue;
        const QString from = entry.left(eq).trimmed();
        const QString to = entry.mid(eq + 1).trimmed();
        if (!from.isEmpty() && !to.isEmpty())
            setSubstitute(from, to);
    }
}

bool FontTable::usable(const QString &family) const
{
    // -1 means the database has not been read yet. Afterwards the value is at least 0, so the
    // families are read only once.
    if (m_longestUsable < 0) {
        m_longestUsable = 0;
        for (const QString &f : QFontDatabase::families())
            if (QFontDatabase::isSmoothlyScalable(f)) {
                m_usable.insert(f.toLower());
                m_longestUsable = std::max(m_longestUsable, f.size());
            }
    }
    // The length test comes first, so a name longer than every installed family is refused without
    // being lower-cased.
    return !family.isEmpty() && family.size() <= m_longestUsable && m_usable.contains(family.toLower());
}

QString FontTable::resolve(const QString &family, bool *ok) const
{
    // A report names a few families, a page may name thousands: the names looked up last are kept, a few.
    constexpr qsizetype kMaxKept = 256;
    constexpr qsizetype kMaxKeptName = 256; // longer names are resolved again, without lower-casing them
    const bool keep = family.size() <= kMaxKeptName;
    if (auto it = keep ? m_resolved.constFind(family) : m_resolved.constEnd(); it != m_resolved.constEnd()) {
        if (ok)
            *ok = !it->isEmpty();
        // A cached empty family means nothing was found: the name as given comes back, and ok is
        // false.
        return it->isEmpty() ? family : *it;
    }
    QString found;
    const QString name = family.trimmed();
    // A name longer than every known one is none of them (and is not lower-cased).
    if (name.size() <= m_longestName)
        if (auto it = m_map.constFind(name.toLower()); it != m_map.constEnd() && usable(*it))
            found = *it;
    if (found.isEmpty() && usable(name))
        found = name;
    for (const char *f : fallbacks)
        if (found.isEmpty() && usable(QLatin1String(f)))
            found = QLatin1String(f);
    if (keep) {
        // At 256 entries the whole cache is dropped instead of evicting a single entry.
        if (m_resolved.size() >= kMaxKept)
            m_resolved.clear();
        m_resolved.insert(family, found);
    }
    if (ok)
        *ok = !found.isEmpty();
    return found.isEmpty() ? family : found;
}

} // namespace report
