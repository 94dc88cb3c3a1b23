#pragma once

#include "platform/report/Barcode.h"
#include "platform/report/ReportObjects.h"

#include <QImage>
#include <QSet>
#include <QStringList>

#include <variant>
#include <vector>

// A prepared report: pages of positioned primitives, in page millimetres, ready to paint.
namespace report
{

struct PreparedText {
    QString objectName;
    QRectF rect;
    QString text;   // line breaks as "\n"
    QString family; // the installed family the font table chose
    double size = 10;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;
    int frame = FrameNone;
    double frameWidth = 0.25;
};

struct PreparedLine {
    QPointF from;
    QPointF to;
    double width = 0.25;
};

struct PreparedRect {
    QRectF rect;
    double width = 0.25;
};

struct PreparedPicture {
    QRectF rect;
    QImage image;
};

struct PreparedBarcode {
    QString objectName;
    QRectF rect;
    BarcodeType type = BarcodeType::Code128;
    QString data;
    QString error; // why the symbology refused the data; the barcode then prints as an empty frame
    int rotation = 0;
    bool showText = true;
    QString family;
    double size = 8;
    bool bold = false;
    BarcodeShape shape;
};

using PreparedItem = std::variant<PreparedText, PreparedLine, PreparedRect, PreparedPicture, PreparedBarcode>;

struct PreparedPage {
    QSizeF size; // millimetres
    std::vector<PreparedItem> items;

    // The texts of the page, in drawing order (what find looks through).
    QStringList texts() const;
};

// Adds what `item` draws to a page's work (ReportLimits.h).
void addWork(PageWork &work, const PreparedItem &item);
// Why `item` is beyond what a template may give (ReportLimits.h), or an empty text: what prepare() checks in
// the pages it makes and load() in the pages it reads.
QString checkItem(const PreparedItem &item);

// The size of the file that PreparedReport::save() writes, counted part by part: the one count by which
// save() refuses a report beyond kMaxPreparedBytes and prepare() refuses one as soon as its pages pass it.
// Each distinct picture counts as the PNG that save() writes for it, encoded only when a bound of that PNG's
// size could take the file past kMaxPreparedBytes.
class SavedSize
{
public:
    // The file's header with the report's name and `warnings` (null: as many as a report keeps, each as long
    // as kept).
    SavedSize(const QString &name, const QStringList *warnings);

    void addPage(const PreparedPage &page); // a page with its items
    void addItem(const PreparedItem &item); // an item of the last page added

    bool passesTheBound(); // beyond kMaxPreparedBytes
    qint64 bytes();        // the file's size, exactly

    // At least the bytes that `image` takes in the file: what a picture counts until it is encoded.
    static qint64 pictureBound(const QImage &image);

private:
    void encodePictures();

    qint64 m_bytes = 0;        // of what is counted exactly
    qint64 m_pendingBytes = 0; // a bound of the pictures not yet encoded
    QSet<qint64> m_pictures;   // the cache keys of those counted
    QList<QImage> m_pending;
};

class PreparedReport
{
public:
    QString name;
    std::vector<PreparedPage> pages;
    // Notes for the preview's status line (refused barcodes, missing fonts): kept as addWarning bounds them.
    QStringList warnings;

    bool isEmpty() const { return pages.empty(); }

    // Keeps `text` as one of the first kMaxWarnings warnings (cut to kMaxWarningLength characters); beyond
    // them, one last warning counts how many more there were.
    void addWarning(const QString &text);

    // Our own file format ("ZVRP", versioned): each distinct picture is stored once and, when loaded,
    // decoded once and shared by the pages that show it. Errors raise ReportError naming the file; save()
    // refuses a report that load() would refuse for its size.
    void save(const QString &path) const;
    static PreparedReport load(const QString &path);

private:
    qsizetype m_moreWarnings = 0; // added beyond kMaxWarnings
};

} // namespace report
