#pragma once

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSet>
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

// A page-sized paint device that draws nothing and records what is asked of its paint engine: the calls that
// fill rectangles and the rectangles they fill, and the family of every font a text is drawn in.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(const QSize &pixels, int dpi);
    ~RecordingDevice() override;

    QPaintEngine *paintEngine() const override { return m_engine.get(); }

    qint64 rectCalls = 0;
    qint64 rects = 0;
    QSet<QString> textFamilies;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_pixels;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};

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
