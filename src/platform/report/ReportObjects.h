#pragma once

#include "platform/report/ReportLimits.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

// The definition of a report: one page in millimetres with free objects and bands of objects.
// All positions and sizes are in millimetres; font sizes in points.
namespace report
{

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// Adds to `work` the sides of `rect` that `frame` (FrameSide flags) names, drawn `widthMm` wide.
void addFrame(PageWork &work, int frame, const QRectF &rect, double widthMm);

struct Font {
    QString family =
        QStringLiteral("Arial"); // a layout's name; the font table maps it to an installed family
    double size = 10;            // points
    bool bold = false;
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode };

struct ReportObject {
    virtual ~ReportObject() = default;
    const ObjectKind kind;
    QString name;
    QRectF rect; // relative to the printable area (free objects) or to the band's top-left corner
    qint64 line = 0, column = 0; // where its template defines it (0: built in code)

protected:
    ReportObject(ObjectKind k, QString n, const QRectF &r) : kind(k), name(std::move(n)), rect(r) {}
};

// Text of literals and [expressions]. Lines break at "\n" and, with wordWrap, at the rectangle's
// width; what does not fit is clipped. Rotation 90 turns it counter-clockwise (read bottom to top).
struct TextObject : ReportObject {
    TextObject(QString n, const QRectF &r, QString t, Font f)
        : ReportObject(ObjectKind::Text, std::move(n), r), text(std::move(t)), font(std::move(f))
    {
    }
    QString text;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;      // 0 or 90
    int frame = FrameNone; // FrameSide flags
    double frameWidth = 0.25;
};

// A straight line from rect.topLeft() to rect.bottomRight() (height 0: horizontal; width 0: vertical).
struct LineObject : ReportObject {
    LineObject(QString n, const QRectF &r, double w)
        : ReportObject(ObjectKind::Line, std::move(n), r), width(w)
    {
    }
    double width;
};

// A rectangle outline (frame).
struct RectObject : ReportObject {
    RectObject(QString n, const QRectF &r, double w)
        : ReportObject(ObjectKind::Rect, std::move(n), r), width(w)
    {
    }
    double width;
};

// A picture, scaled to fit its rectangle keeping its proportions, centred.
struct PictureObject : ReportObject {
    PictureObject(QString n, const QRectF &r, QImage i)
        : ReportObject(ObjectKind::Picture, std::move(n), r), image(std::move(i))
    {
    }
    QImage image;
};

enum class BarcodeType { C25Matrix, C25Interleaved, Ean13, Code128 };

// A barcode whose data is a text of literals and [expressions], fitted to its rectangle, with the
// human-readable digits under the bars in `font`. Rotation 90 turns it counter-clockwise.
struct BarcodeObject : ReportObject {
    BarcodeObject(QString n, const QRectF &r, BarcodeType t, QString d)
        : ReportObject(ObjectKind::Barcode, std::move(n), r), type(t), data(std::move(d))
    {
    }
    BarcodeType type;
    QString data;
    bool showText = true;
    int rotation = 0; // 0 or 90
    Font font{QStringLiteral("Arial"), 8, false};
};

// An ordered list of objects (drawn in this order) with helpers that add one and return it.
class ObjectList
{
public:
    TextObject &addText(const QString &name, const QRectF &rect, const QString &text, const Font &font = {});
    LineObject &addLine(const QString &name, const QPointF &from, const QPointF &to, double width = 0.25);
    RectObject &addRect(const QString &name, const QRectF &rect, double width = 0.25);
    PictureObject &addPicture(const QString &name, const QRectF &rect, const QImage &image);
    BarcodeObject &addBarcode(const QString &name, const QRectF &rect, BarcodeType type, const QString &data);

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    ReportObject *findObject(const QString &name) const; // not case-sensitive; nullptr when missing

protected:
    template <class T> T &add(std::unique_ptr<T> object)
    {
        T &ref = *object;
        m_objects.push_back(std::move(object));
        return ref;
    }

private:
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

enum class BandKind {
    Header,     // printed before the first row of the master band that follows it, again on each new page
    MasterData, // printed once per row of its dataset
    Footer,     // printed after the last row of the master band before it
};

class Band : public ObjectList
{
public:
    Band(BandKind kind, double height, QString dataSet)
        : m_kind(kind), m_height(height), m_dataSet(std::move(dataSet))
    {
    }

    BandKind kind() const { return m_kind; }
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    const QString &dataSet() const { return m_dataSet; } // master bands: the dataset's user name
    void setDataSet(const QString &name) { m_dataSet = name; }

private:
    BandKind m_kind;
    double m_height;
    QString m_dataSet;
};

// The page: its size as laid out (landscape when wider than tall), margins, free objects printed on
// every page at fixed places, and bands stacked from `bandsTop` down inside the margins.
class Page : public ObjectList
{
public:
    QSizeF size() const { return m_size; }
    void setSize(double widthMm, double heightMm) { m_size = QSizeF(widthMm, heightMm); }
    bool isLandscape() const { return m_size.width() > m_size.height(); }

    QMarginsF margins() const { return m_margins; }
    void setMargins(double left, double top, double right, double bottom)
    {
        m_margins = {left, top, right, bottom};
    }
    void setMargins(double all) { setMargins(all, all, all, all); }
    QRectF printableRect() const; // in page millimetres

    double bandsTop() const { return m_bandsTop; } // where the first band starts, below the printable top
    void setBandsTop(double mm) { m_bandsTop = mm; }

    Band &addBand(BandKind kind, double height, const QString &dataSet = {});
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }

private:
    QSizeF m_size{210, 297};
    QMarginsF m_margins{0, 0, 0, 0};
    double m_bandsTop = 0;
    std::vector<std::unique_ptr<Band>> m_bands;
};

} // namespace report
