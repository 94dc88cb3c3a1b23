#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

// The bounds of what a report may hold, the same for a template and for a saved prepared report: beyond
// them a page takes minutes and gigabytes to draw.
namespace report
{

// Page sizes: at least kMinPageMm and at most this many millimetres a side. Lengths inside a template
// (positions, sizes, widths) lie within the same bound either side of 0.
constexpr double kMaxPageMm = 1000;
constexpr double kMinPageMm = 1; // a smaller page draws no pixel at screen resolution
// On a prepared page an object lies at its band's place plus its own: within twice that bound.
constexpr double kMaxPositionMm = 2 * kMaxPageMm;
// Font sizes: more than 0, at most this many points (the engine turns points into whole pixels).
constexpr double kMaxFontPoints = 1000;
// Characters of one text or barcode.
constexpr qsizetype kMaxTextLength = 1000000;
// Objects of a template's page (free and in bands), items of a prepared page, bars of a barcode.
constexpr qsizetype kMaxObjects = 10000;
// Pages of a prepared report: a run of 20,000 labels, a page each, is prepared and saved whole.
constexpr qsizetype kMaxPages = 20000;
// Warnings a prepared report keeps (refused barcodes, missing fonts): the first ones, each of at most so many
// characters, then one that says how many more there were.
constexpr qsizetype kMaxWarnings = 100;
constexpr qsizetype kMaxWarningLength = 500;
// Pictures: pixels a side and in all.
constexpr int kMaxPictureSide = 10000;
constexpr qint64 kMaxPicturePixels = 25000000;
// Pictures decoded, all told: a template's (each file once) and a prepared report's (each distinct picture
// once). One picture at the most pixels takes 100 MB (200 MB at 16 bits a channel); a label's logo a few.
constexpr qsizetype kMaxPictures = 10000;
constexpr qint64 kMaxPictureBytes = 256 * 1024 * 1024;
// Scans of a JPEG picture: a progressive one is decoded in a pass over the whole picture for each (encoders
// make 10 or so). At the most pixels each takes 25 to 50 ms.
constexpr int kMaxJpegScans = 32;

// A page's drawing work, summed over what it draws. At screen resolution (96 dpi) drawing costs up to about
// 0.3 µs per millimetre of line, 40 ns per mm² of picture, 1 µs per mm² of text at 50 points (drawn as
// outlines) and 0.25 µs per character; the worst page these bounds accept takes a second or two to draw
// (bench/report_label.cpp), and the program's labels stay more than ten times below each of them.
constexpr qint64 kMaxPageStrokeMm = 1000000; // lines, rectangles' sides, text frames: 1 km
constexpr qint64 kMaxPageInkMm2 = 5000000;   // covered by lines and frames, pictures, bars: 5 m²
constexpr qint64 kMaxPageTextMm2 = 1000000;  // texts, each the smaller of its block and its characters: 1 m²
constexpr qint64 kMaxPageCharacters = 1000000; // of texts and barcodes' digits: as one text holds
constexpr qint64 kMaxPageBars = 1000000;       // of barcodes
// A pixel at that resolution, in millimetres: what snapping a barcode's bar to whole pixels may add to it (at
// a finer resolution, less).
constexpr double kBoundsPixelMm = 25.4 / 96;

// What a page draws, in the measures the bounds above take. What each item adds is never negative, so
// that no item can pay for another; NaN stays NaN, beyond every bound.
struct PageWork {
    double strokeMm = 0;
    double inkMm2 = 0;
    double textMm2 = 0;
    double characters = 0;
    double bars = 0;

    // Strokes `lengthMm` long in all and `widthMm` wide: their length, and as ink what they cover. A line
    // (flat ends) covers its length times its width; each of `sides` sides of a rectangle or frame reaches
    // half the width beyond both its ends (mitre joins, square caps).
    void addStroke(double lengthMm, double widthMm, int sides = 0);
    void addArea(double mm2);
    // A text of `count` characters in a font of `points`, clipped to a block of `blockMm2` (a text that is
    // not clipped: infinity): each character covers at most a square of the font's size.
    void addText(double count, double points, double blockMm2);
    void addBars(double count, double mm2);
    // `copies` times what `other` draws (a band printed several times on a page).
    void add(const PageWork &other, double copies);
};

// Pixels of a page's image (the preview's, the PNG export's): 256 MB at 32 bits a pixel. A page whose image
// would need more is drawn at a lower resolution.
constexpr qint64 kMaxPageImagePixels = 64000000;

// Files, refused unread beyond these sizes: a template (a label's is a few kilobytes; this holds a few texts
// of the most characters), a template's picture (a label's logo at print resolution is far smaller; this
// holds an uncompressed picture of about 5 million pixels) and a saved prepared report (pictures included:
// thousands of labels with a logo each).
constexpr qint64 kMaxTemplateBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxPreparedBytes = 256 * 1024 * 1024;

// True for a page size within the bounds above (NaN and infinity are not).
bool isValidPageSize(const QSizeF &mm);

// What a number read from a template or a saved report measures, which gives its bounds. Every number
// either reads is checked here: none is NaN or infinite, and none that cannot be negative is.
enum class Measure {
    Offset,       // a length either way from a point, mm (a template's places, a line's extent, margins)
    Position,     // a place on a prepared page, mm: an object's band's place plus its own
    Size,         // a side of an object's box, mm
    PenWidth,     // mm
    FontSize,     // points, more than 0
    BarcodePlace, // where a barcode's bar or digits stand, in the barcode's own units
    BarcodeSize,  // a barcode's width and module, a bar's width and height, in its own units
};
// A barcode's own units: a symbol of the most characters zint takes is a few thousand wide.
constexpr qint64 kMaxBarcodeUnits = 1000000;

// Each check gives why a value is out of bounds (a phrase without a final full stop), or an empty text.
QString checkNumber(Measure measure, double value);
QString checkTextLength(qsizetype characters);
QString checkObjectCount(qsizetype objects);
QString checkPageCount(qsizetype pages);
QString checkPictureSize(const QSize &pixels);
QString checkPictures(qsizetype count, qint64 decodedBytes); // distinct pictures and their decoded bytes
QString checkRotation(int degrees);                          // 0 or 90
QString checkPageWork(const PageWork &work);
// Why a file was not read: "arquivo de mais de 8 MB" for one beyond `maxBytes`.
QString fileTooLarge(qint64 maxBytes);

} // namespace report
