#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace report
{

// Maps the font families that layouts name (Windows fonts) to installed scalable families.
// Defaults: Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation
// Mono, MS Gothic -> DejaVu Sans. A setting may change or extend the table ("Arial=Liberation Sans;
// MS Gothic=DejaVu Sans"). A family that is neither mapped nor installed falls back to DejaVu Sans,
// then Liberation Sans; never to a bitmap font.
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
    QHash<QString, QString> m_map; // lower-case layout name -> family
    mutable QHash<QString, QString> m_cache;
};

} // namespace report
