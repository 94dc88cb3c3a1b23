#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace report
{

// Maps the font families that layouts name (Windows fonts) to installed scalable families.
// Defaults: Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation
// Mono, MS Gothic -> DejaVu Sans. A setting may change or extend the table ("Arial=Liberation Sans;
// MS Gothic=DejaVu Sans"). A family that is neither mapped nor installed falls back to DejaVu Sans,
// then Liberation Sans; never to a bitmap font. Installed families are read from the font system once;
// a name is then looked up without asking it (a family it does not know would send it looking for a
// fallback, for every new name).
class FontTable
{
public:
    FontTable();

    static FontTable &global(); // the table reports use

    void setSubstitute(const QString &family, const QString &installed);
    void applySetting(const QString &setting); // "Name=Family;Name=Family"; empty entries ignored
    void reset();                              // back to the defaults

    // The installed family to draw `family` with. `ok` is false when nothing scalable was found
    // (the returned name is then the layout's own, and the caller reports it).
    QString resolve(const QString &family, bool *ok = nullptr) const;

private:
    bool usable(const QString &family) const;

    QHash<QString, QString> m_map;  // lower-case layout name -> family
    qsizetype m_longestName = 0;    // of the map's names
    mutable QSet<QString> m_usable; // lower-case installed scalable families, read at the first need
    mutable qsizetype m_longestUsable = -1;
    mutable QHash<QString, QString> m_resolved; // name as given -> resolve()'s family, empty when none
};

} // namespace report
