#pragma once

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <memory>

namespace reporttest
{

struct Decoded {
    QString type; // "EAN-13", "I2/5", "CODE-128"
    QString data;
};

// Every symbol zbar finds in the image.
QList<Decoded> zbarDecode(const QImage &image);

// Reads a Code 2 of 5 matrix symbol along the image row `y` (zbar has no decoder for it): bars and
// spaces classed narrow or wide, start pattern, digits of five elements plus a narrow gap, stop.
// Empty when the row holds no valid symbol.
QString decodeMatrix2of5(const QImage &image, int y);

// The bounding box of the dark pixels inside `area` (null when there are none).
QRect inkBox(const QImage &image, const QRect &area);

// mm to pixels at dpi.
inline int px(double mm, double dpi)
{
    return int(std::lround(mm * dpi / 25.4));
}

} // namespace reporttest
