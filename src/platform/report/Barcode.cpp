#include "platform/report/Barcode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace report
{

namespace
{

int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::C25Matrix:
        return BARCODE_C25STANDARD;
    case BarcodeType::C25Interleaved:
        return BARCODE_C25INTER;
    case BarcodeType::Ean13:
        return BARCODE_EANX;
    case BarcodeType::Code128:
        return BARCODE_CODE128;
    }
    return BARCODE_CODE128;
}

struct TypeName {
    BarcodeType type;
    const char *name;
};
constexpr TypeName typeNames[] = {
    {BarcodeType::C25Matrix, "c25matrix"},
    {BarcodeType::C25Interleaved, "c25interleaved"},
    {BarcodeType::Ean13, "ean13"},
    {BarcodeType::Code128, "code128"},
};

} // namespace

QString barcodeTypeName(BarcodeType type)
{
    for (const TypeName &t : typeNames)
        if (t.type == type)
            return QLatin1String(t.name);
    return {};
}

bool barcodeTypeFromName(const QString &name, BarcodeType *type)
{
    for (const TypeName &t : typeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            *type = t.type;
            return true;
        }
    return false;
}

BarcodeShape encodeBarcode(BarcodeType type, const QString &data, QString *error)
{
    BarcodeShape shape;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        *error = QStringLiteral("sem memória para o código de barras");
        return shape;
    }
    sym->symbology = symbology(type);
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 1;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        *error = QString::fromUtf8(sym->errtxt);
        if (error->isEmpty())
            *error = QStringLiteral("dados recusados");
        return shape;
    }
    error->clear();
    shape.width = sym->vector->width;
    for (const zint_vector_rect *r = sym->vector->rectangles; r; r = r->next) {
        shape.bars.append(QRectF(r->x, r->y, r->width, r->height));
        if (shape.module == 0 || r->width < shape.module)
            shape.module = r->width;
    }
    for (const zint_vector_string *s = sym->vector->strings; s; s = s->next)
        shape.labels.append(
            {QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length), s->x, s->halign});
    return shape;
}

void paintBarcode(QPainter &painter, const QRectF &rect, const BarcodeShape &shape, int rotation,
                  const QFont &font, bool showText)
{
    constexpr double kMaxPixels = 1e7; // far beyond any page; keeps the rounding below within int
    auto within = [](double v) { return std::fabs(v) < kMaxPixels; }; // false for NaN
    if (shape.isEmpty() || rect.isEmpty() || !within(rect.left()) || !within(rect.top()) ||
        !within(rect.right()) || !within(rect.bottom()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Work in a local frame whose origin sits on a whole device pixel, so that rounding local
    // coordinates also rounds device ones (a quarter turn keeps pixels whole).
    const QPoint topLeft(int(std::lround(rect.left())), int(std::lround(rect.top())));
    const QRect box(topLeft, QPoint(int(std::lround(rect.right())) - 1, int(std::lround(rect.bottom())) - 1));
    double w = box.width();
    double h = box.height();
    if (rotation == 90) {
        painter.translate(box.left(), box.top() + box.height());
        painter.rotate(-90);
        std::swap(w, h);
    } else {
        painter.translate(box.topLeft());
    }

    // Whole pixels per module when a module gets at least one pixel; otherwise plain scaling.
    const double modules = shape.width / shape.module;
    double pxPerModule = w / modules;
    if (pxPerModule >= 1)
        pxPerModule = std::floor(pxPerModule);
    const double scale = pxPerModule / shape.module;
    const double left = std::round((w - shape.width * scale) / 2);

    QFontMetricsF metrics(font, painter.device());
    const bool drawLabels = showText && !shape.labels.isEmpty();
    const double textHeight = drawLabels ? metrics.ascent() + metrics.descent() : 0;
    double barsBottom = 0; // bottom of the ordinary bars (guard bars reach lower), in zint units
    for (const QRectF &b : shape.bars)
        if (barsBottom == 0 || b.bottom() < barsBottom)
            barsBottom = b.bottom();
    const double yScale = std::max(1.0, h - textHeight) / barsBottom;

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Each bar inside the symbol's box, whatever shape a saved report holds (the page's drawing bounds
    // count a bar as at most that box). Bars that meet once snapped to pixels are one rectangle, and all are
    // drawn in one call: a PDF then holds a rectangle per bar, not a drawing with its own state.
    std::vector<QRectF> rects;
    rects.reserve(size_t(shape.bars.size()));
    for (const QRectF &b : shape.bars) {
        const double x0 = std::max(std::round(left + b.left() * scale), 0.0); // NaN stays NaN: not drawn
        const double x1 = std::min(std::round(left + b.right() * scale), w);
        const double y0 = std::max(std::round(b.top() * yScale), 0.0);
        const double y1 = std::min(std::round(b.bottom() * yScale), h);
        if (!(x1 > x0 && y1 > y0))
            continue;
        if (!rects.empty()) {
            QRectF &last = rects.back();
            if (last.top() == y0 && last.bottom() == y1 && x0 <= last.right() && x1 >= last.left()) {
                last.setLeft(std::min(last.left(), x0));
                last.setRight(std::max(last.right(), x1));
                continue;
            }
        }
        rects.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    painter.drawRects(rects.data(), int(rects.size()));
    if (drawLabels) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double baseline = h - metrics.descent();
        for (const BarcodeShape::Label &label : shape.labels) {
            const double x = left + label.x * scale;
            const double tw = metrics.horizontalAdvance(label.text);
            const double start = label.halign == 1 ? x : label.halign == 2 ? x - tw : x - tw / 2;
            painter.drawText(QPointF(start, baseline), label.text);
        }
    }
    painter.restore();
}

} // namespace report
