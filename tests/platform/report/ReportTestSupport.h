#pragma once

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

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

// Writes `content` to the file at `path`, made anew.
inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace reporttest
