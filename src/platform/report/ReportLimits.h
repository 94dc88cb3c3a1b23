#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

// The bounds of what a report may hold, the same for a template and for a saved prepared report: beyond
// them a page takes minutes and gigabytes to draw.
namespace report
{

// Page sizes: more than 0, at most this many millimetres a side. Lengths inside a template (positions,
// sizes, widths) lie within the same bound either side of 0.
constexpr double kMaxPageMm = 1000;
// On a prepared page an object lies at its band's place plus its own: within twice that bound.
constexpr double kMaxPositionMm = 2 * kMaxPageMm;
// Font sizes: more than 0, at most this many points (the engine turns points into whole pixels).
constexpr double kMaxFontPoints = 1000;
// Characters of one text or barcode.
constexpr qsizetype kMaxTextLength = 1000000;
// Objects of a template's page (free and in bands), items of a prepared page, bars of a barcode.
constexpr qsizetype kMaxObjects = 10000;
// Pages of a prepared report.
constexpr qsizetype kMaxPages = 10000;
// Pictures: pixels a side and in all.
constexpr int kMaxPictureSide = 10000;
constexpr qint64 kMaxPicturePixels = 25000000;

// Files, refused unread beyond these sizes: a template (a label's is a few kilobytes; this holds a few texts
// of the most characters), a template's picture (a label's logo at print resolution is far smaller; this holds
// an uncompressed picture of about 5 million pixels) and a saved prepared report (pictures included: thousands
// of labels with a logo each).
constexpr qint64 kMaxTemplateBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxPreparedBytes = 256 * 1024 * 1024;

// True for a page size within the bounds above (NaN and infinity are not).
bool isValidPageSize(const QSizeF &mm);

// Each check gives why a value is out of bounds (a phrase without a final full stop), or an empty text.
QString checkFontSize(double points);
QString checkLength(double mm);   // within kMaxPageMm either side of 0
QString checkPosition(double mm); // within kMaxPositionMm either side of 0
QString checkTextLength(qsizetype characters);
QString checkObjectCount(qsizetype objects);
QString checkPageCount(qsizetype pages);
QString checkPictureSize(const QSize &pixels);
QString checkRotation(int degrees); // 0 or 90
// Why a file was not read: "arquivo de mais de 8 MB" for one beyond `maxBytes`.
QString fileTooLarge(qint64 maxBytes);

} // namespace report
