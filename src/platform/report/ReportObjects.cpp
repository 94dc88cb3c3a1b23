/*
 * Implements the out-of-line parts of the report definition. addFrame turns a frame's flagged
 * sides into one stroke for PageWork. ObjectList's add helpers build each kind of object, append
 * it in drawing order and return a reference to it, and findObject looks one up by name. Page
 * gives its printable rectangle from its size and margins, and appends bands. Objects and bands
 * are held by unique_ptr, so a returned reference stays valid after later additions grow the
 * vector.
 */
#include "platform/report/ReportObjects.h"

#include <cmath>
#include <utility>

namespace report
{

void addFrame(PageWork &work, int frame, const QRectF &rect, double widthMm)
{
    // Uses absolute extents, so a rectangle with negative width or height still counts its true
    // side lengths.
    const double across = std::fabs(rect.width()), down = std::fabs(rect.height());
    double length = 0;
    int sides = 0;
    // Left and right sides run the height, and top and bottom run the width. For a 30 x 10 mm box
    // with FrameLeft|FrameTop, length is 40 with 2 sides.
    for (const auto &[side, extent] :
         {std::pair{FrameLeft, down}, {FrameRight, down}, {FrameTop, across}, {FrameBottom, across}})
        if (frame & side) {
            length += extent;
            ++sides;
        }
    work.addStroke(length, widthMm, sides);
}

TextObject &ObjectList::addText(const QString &name, const QRectF &rect, const QString &text,
                                const Font &font)
{
    return add(std::make_unique<TextObject>(name, rect, text, font));
}

LineObject &ObjectList::addLine(const QString &name, const QPointF &from, const QPointF &to, double width)
{
    // The rectangle is not normalized, so `from` stays topLeft and `to` stays bottomRight, keeping
    // the line's direction.
    return add(std::make_unique<LineObject>(name, QRectF(from, to), width));
}

RectObject &ObjectList::addRect(const QString &name, const QRectF &rect, double width)
{
    return add(std::make_unique<RectObject>(name, rect, width));
}

PictureObject &ObjectList::addPicture(const QString &name, const QRectF &rect, const QImage &image)
{
    return add(std::make_unique<PictureObject>(name, rect, image));
}

BarcodeObject &ObjectList::addBarcode(const QString &name, const QRectF &rect, BarcodeType type,
                                      const QString &data)
{
    return add(std::make_unique<BarcodeObject>(name, rect, type, data));
}

ReportObject *ObjectList::findObject(const QString &name) const
{
    // When names repeat, the first object added wins.
    for (const auto &o : m_objects)
        if (o->name.compare(name, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

QRectF Page::printableRect() const
{
    // On an A4 page (210 x 297) with 10 mm margins, this gives (10,10) to (200,287).
    return QRectF(QPointF(m_margins.left(), m_margins.top()),
                  QPointF(m_size.width() - m_margins.right(), m_size.height() - m_margins.bottom()));
}

Band &Page::addBand(BandKind kind, double height, const QString &dataSet)
{
    m_bands.push_back(std::make_unique<Band>(kind, height, dataSet));
    return *m_bands.back();
}

} // namespace report
