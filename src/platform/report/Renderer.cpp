/*
 * Paints prepared pages through a single visitor, PagePainter, which turns page millimetres into
 * device pixels at a given dpi and offset and draws each kind of item. paintPage runs the visitor
 * over a page's items in drawing order. renderPage, exportPdf and exportPng are all built on
 * paintPage. The PDF is drawn at 1200 dpi with the first page's layout. Each PNG page has its dpi
 * lowered by boundedDpi when needed, and a page without pictures is reduced to 8-bit grey through
 * greyLevels. pageLayout supplies the page size and orientation used by the PDF.
 */
#include "platform/report/Renderer.h"

#include "platform/report/FontTable.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace report
{

namespace
{

constexpr double kTextGapMm = 0.5; // room between a text and the left and right sides of its block

// Used with std::visit, with one operator() for each PreparedItem alternative. It holds the
// painter by reference, so it lives only for one paintPage call, and it expects an unscaled
// painter because px() does all the scaling.
struct PagePainter {
    QPainter &p;
    double dpi;
    QPointF origin;

    // A length needs no origin shift. With 25.4 mm to the inch, 10 mm at 300 dpi is 10 * 300 /
    // 25.4 ≈ 118.1 px.
    double px(double mm) const { return mm * dpi / 25.4; }
    // A point is scaled first and then shifted by origin, so a page can be drawn anywhere on the
    // device.
    QPointF px(const QPointF &mm) const { return origin + mm * (dpi / 25.4); }
    // Built from both corners so that the scale and the shift both apply.
    QRectF px(const QRectF &mm) const { return QRectF(px(mm.topLeft()), px(mm.bottomRight())); }

    QFont font(const QString &family, double size, bool bold) const
    {
        // Only installed families reach the font system: a saved report may name any.
        QFont f(FontTable::global().resolve(family));
        // Point sizes relate to the device's logical resolution; scale them to the drawing resolution.
        const int logical = p.device() ? p.device()->logicalDpiY() : 72;
        // A point size is turned into device pixels through the logical dpi. For example, 10 pt at
        // 300 dpi on a 96-dpi device becomes 31.25 pt, which the device draws as 31.25 * 96 / 72 ≈
        // 41.7 px, the same as 10 * 300 / 72. A logical dpi that is missing or zero falls back to
        // 72.
        f.setPointSizeF(size * dpi / (logical > 0 ? logical : 72));
        f.setBold(bold);
        // Without hinting, glyphs are not fitted to a pixel grid, so their shapes and advances
        // scale with the drawing resolution.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    QPen pen(double widthMm) const
    {
        // Clamped to at least one device pixel: 0.25 mm at 72 dpi is about 0.71 px and is drawn 1
        // px wide.
        QPen pen(Qt::black, std::max(1.0, px(widthMm)));
        // Mitre joins keep the corners of rectangles square.
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void operator()(const PreparedText &t)
    {
        // The text is drawn in a coordinate system moved, and maybe rotated, to the block's
        // corner. The frame is drawn afterwards in page pixels, once that system has been
        // restored.
        const QRectF r = px(t.rect);
        if (!t.text.isEmpty()) {
            p.save();
            p.setFont(font(t.family, t.size, t.bold));
            p.setPen(Qt::black);
            QRectF box(0, 0, r.width(), r.height());
            // At 90 the origin moves to the bottom-left and the system turns counter-clockwise, so
            // lines run upward along the block's height. For that reason the box's sides are
            // swapped. Any other rotation value is drawn unrotated.
            if (t.rotation == 90) {
                p.translate(r.bottomLeft());
                p.rotate(-90);
                box = QRectF(0, 0, r.height(), r.width());
            } else {
                p.translate(r.topLeft());
            }
            const double gap = px(kTextGapMm);
            // The gap is left only when the block is wider than two gaps. At 300 dpi each gap is
            // about 5.9 px, so a narrower block keeps its full width.
            if (box.width() > 2 * gap)
                box.adjust(gap, 0, -gap, 0);
            int flags = t.hAlign == HAlign::Center  ? Qt::AlignHCenter
                        : t.hAlign == HAlign::Right ? Qt::AlignRight
                                                    : Qt::AlignLeft;
            flags |= t.vAlign == VAlign::Center   ? Qt::AlignVCenter
                     : t.vAlign == VAlign::Bottom ? Qt::AlignBottom
                                                  : Qt::AlignTop;
            if (t.wordWrap)
                flags |= Qt::TextWordWrap;
            p.drawText(box, flags, t.text); // clips to the box
            p.restore();
        }
        // Each frame bit draws its own side, so any mix of sides is possible. The pen set here
        // stays on the painter after this item, and every item sets its own pen before drawing.
        if (t.frame != FrameNone) {
            p.setPen(pen(t.frameWidth));
            if (t.frame & FrameLeft)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (t.frame & FrameTop)
                p.drawLine(r.topLeft(), r.topRight());
            if (t.frame & FrameRight)
                p.drawLine(r.topRight(), r.bottomRight());
            if (t.frame & FrameBottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }

    void operator()(const PreparedLine &l)
    {
        QPen pn = pen(l.width);
        // Flat caps end the stroke exactly at its endpoints instead of extending it by half the
        // width.
        pn.setCapStyle(Qt::FlatCap);
        p.setPen(pn);
        p.drawLine(px(l.from), px(l.to));
    }

    void operator()(const PreparedRect &r)
    {
        p.setPen(pen(r.width));
        // Without this, a brush left on the painter from earlier would fill the rectangle.
        p.setBrush(Qt::NoBrush);
        p.drawRect(px(r.rect));
    }

    void operator()(const PreparedPicture &pic)
    {
        if (pic.image.isNull())
            return;
        const QRectF r = px(pic.rect);
        QSizeF size = pic.image.size();
        // The image is scaled to fit the box, keeping its aspect ratio, and is then centred. For
        // example, a 200×100 image in a 300×300 px box becomes 300×150 and sits 75 px below the
        // box's top.
        size.scale(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
        p.save();
        // Smooth scaling is kept inside save()/restore() so that it does not spill into later
        // items.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, pic.image);
        p.restore();
    }

    void operator()(const PreparedBarcode &b)
    {
        const QRectF r = px(b.rect);
        // An empty shape is what the encoder gives for data it refused.
        if (b.shape.isEmpty()) {
            // Refused data: an empty frame where the barcode would be.
            p.setPen(pen(0.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            return;
        }
        paintBarcode(p, r, b.shape, b.rotation, font(b.family, b.size, b.bold), b.showText);
    }
};

} // namespace

QPageLayout pageLayout(const PreparedReport &report)
{
    // With no pages, an A4 portrait size of 210×297 mm is used. A page wider than tall is given to
    // QPageSize in portrait form and marked landscape: 297×210 becomes 210×297, Landscape.
    const QSizeF size = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    // ExactMatch keeps the size as given instead of snapping it to a nearby standard size, and the
    // zero margins let page millimetres map straight onto the paper.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// A copy of each pixel's blue level: Qt's grey conversion keeps a grey pixel's level too, but through a
// colour transform that costs ten times more.
QImage greyLevels(const QImage &page)
{
    Q_ASSERT(page.format() == QImage::Format_RGB32);
    QImage grey(page.size(), QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(page.dotsPerMeterX());
    grey.setDotsPerMeterY(page.dotsPerMeterY());
    const int width = page.width();
    for (int y = 0; y < page.height(); ++y) {
        // Rows that do not overlap, so that the loop runs several pixels at a time.
        const QRgb *__restrict from = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        uchar *__restrict to = grey.scanLine(y);
        QRgb colour = 0; // bits where a pixel's green differs from its blue, or its red from its green
        for (int x = 0; x < width; ++x) {
            const QRgb p = from[x];
            // In an RGB32 pixel 0xffRRGGBB, shifting left by 8 lines blue up under green and green
            // under red. After the XOR and the mask, a bit is set only where two neighbouring
            // channels differ. 0xFF808080 gives 0, while 0xFF00FF00 gives 0xFFFF00. The low byte,
            // blue, becomes the grey level.
            colour |= (p ^ (p << 8)) & 0xFFFF00;
            to[x] = uchar(p);
        }
        // Checked once per row so that the inner loop has no branch. The first row containing a
        // colour abandons the whole conversion.
        if (colour)
            return QImage();
    }
    return grey;
}

void paintPage(QPainter &painter, const PreparedPage &page, double dpi, const QPointF &origin)
{
    // save()/restore() keep the render hints set here off the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter pp{painter, dpi, origin};
    // Each item is unpacked as it is read, and the const reference keeps that temporary alive
    // while it is visited.
    for (const PreparedItem &item : page.items)
        std::visit(pp, item);
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    // Each side is rounded to whole pixels: A4 at 300 dpi gives 2480×3508.
    const QSize size(int(std::lround(page.size.width() * dpi / 25.4)),
                     int(std::lround(page.size.height() * dpi / 25.4)));
    QImage image(size, QImage::Format_RGB32);
    // The dpi is turned into dots per metre: 300 dpi is about 11811.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // RGB32 has no alpha and a new image's pixels are not initialised, so the page starts white.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi);
    return image;
}

double boundedDpi(const QSizeF &pageMm, double dpi)
{
    auto pixels = [&](double d) {
        return qint64(std::lround(pageMm.width() * d / 25.4)) *
               qint64(std::lround(pageMm.height() * d / 25.4));
    };
    // The negated test also treats a NaN or zero side as having no size, and the dpi is returned
    // unchanged.
    if (!(pageMm.width() > 0 && pageMm.height() > 0) || pixels(dpi) <= kMaxPageImagePixels)
        return dpi; // a page without a size: nothing to bound
    // Solves (w·d/25.4)·(h·d/25.4) = max for d. Rounding each side can still pass the limit, so d
    // shrinks by 0.01% until the product fits.
    double bounded = 25.4 * std::sqrt(double(kMaxPageImagePixels) / (pageMm.width() * pageMm.height()));
    while (pixels(bounded) > kMaxPageImagePixels) // each side rounded up
        bounded *= 0.9999;
    return bounded;
}

void exportPdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    // At 1200 dpi each millimetre is about 47.2 PDF device units in paintPage.
    writer.setResolution(1200);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Zirovuzur"));
    writer.setPageLayout(pageLayout(report));
    QPainter painter;
    // begin() fails when the file cannot be opened for writing.
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        // The writer starts out holding one page, so a new page is added only before the second
        // and later pages.
        if (i > 0)
            writer.newPage();
        paintPage(painter, report.pages[i], writer.resolution());
    }
    painter.end();
}

QStringList exportPng(const PreparedReport &report, const QString &path, double dpi, QString *note)
{
    QStringList written;
    int reduced = 0; // pages written below `dpi`
    qsizetype reducedPage = 0;
    double lowest = dpi;
    const QFileInfo info(path);
    for (size_t i = 0; i < report.pages.size(); ++i) {
        QString file = path;
        // With several pages, "out.png" becomes "out_1.png", "out_2.png" and so on, and a missing
        // suffix becomes png. A single page is written to the path as given.
        if (report.pages.size() > 1)
            file = info.dir().filePath(
                QStringLiteral("%1_%2.%3")
                    .arg(info.completeBaseName())
                    .arg(i + 1)
                    .arg(info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix()));
        const double pageDpi = boundedDpi(report.pages[i].size, dpi);
        if (pageDpi < dpi) {
            ++reduced;
            // This records the last reduced page, which the note names only when exactly one page
            // was reduced.
            reducedPage = qsizetype(i) + 1;
            lowest = std::min(lowest, pageDpi);
        }
        QImage image = renderPage(report.pages[i], pageDpi);
        // Without pictures a page is black on white: grey levels keep it exact at a third of the work.
        const auto &items = report.pages[i].items;
        if (std::none_of(items.begin(), items.end(), [](const PreparedItem &item) {
                return std::holds_alternative<PreparedPicture>(item);
            })) {
            QImage grey = greyLevels(image);
            // When greyLevels finds colour, Qt's slower conversion is used instead, so either way
            // the image is Format_Grayscale8.
            image = grey.isNull() ? image.convertToFormat(QImage::Format_Grayscale8) : std::move(grey);
        }
        if (!image.save(file, "PNG"))
            throw ReportError(QStringLiteral("Não foi possível gravar a imagem \"%1\".").arg(file));
        written << file;
    }
    // The dpi shown in the note is truncated to a whole number.
    if (note)
        *note =
            reduced == 0 ? QString()
            : reduced == 1
                ? QStringLiteral("Resolução limitada a %1 dpi na página %2 (imagens de até %3 pixels).")
                      .arg(int(lowest))
                      .arg(reducedPage)
                      .arg(kMaxPageImagePixels)
                : QStringLiteral("Resolução limitada a até %1 dpi em %2 páginas (imagens de até %3 pixels).")
                      .arg(int(lowest))
                      .arg(reduced)
                      .arg(kMaxPageImagePixels);
    return written;
}

} // namespace report
