#pragma once

#include "platform/report/ReportObjects.h"

#include <QList>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace report
{

// A barcode encoded by zint: bars and human-readable texts in zint's vector units.
struct BarcodeShape {
    struct Label {
        QString text;
        double x = 0;   // zint's anchor: the centre, or the left/right end (see halign)
        int halign = 0; // 0 centre, 1 left, 2 right
    };
    QList<QRectF> bars;
    QList<Label> labels;
    double width = 0;  // whole symbol, quiet zones included
    double module = 0; // the narrowest bar: one module
    bool isEmpty() const { return bars.isEmpty(); }
};

// Encodes `data`; on refusal returns an empty shape and sets `error` to zint's reason.
BarcodeShape encodeBarcode(BarcodeType type, const QString &data, QString *error);

// Draws a shape into `rect` (device pixels, the painter unscaled): bars snapped to whole device pixels,
// as many whole pixels per module as fit, centred; the labels in `font` under the bars when `showText`.
// Rotation 90 turns the whole symbol counter-clockwise.
void paintBarcode(QPainter &painter, const QRectF &rect, const BarcodeShape &shape, int rotation,
                  const QFont &font, bool showText);

QString barcodeTypeName(BarcodeType type); // "c25matrix", "c25interleaved", "ean13", "code128"
bool barcodeTypeFromName(const QString &name, BarcodeType *type);

} // namespace report
