/*
 * Helpers that read back what the report engine draws: zbarDecode passes a grayscale copy of an
 * image to the zbar scanner, decodeMatrix2of5 reads one pixel row as bars and spaces by hand, and
 * inkBox bounds the dark pixels of an area. RecordingDevice owns a private engine that draws
 * nothing; the engine keeps a reference to its device and writes into the device's public
 * counters, so the two live and die together.
 */
#include "ReportTestSupport.h"

#include <QTextItem>

#include <zbar.h>

namespace reporttest
{

using namespace zbar;

QList<Decoded> zbarDecode(const QImage &image)
{
    // Y800 is one byte per pixel with no row padding, while Qt scanlines may be padded, so each
    // grayscale row is copied as exactly width bytes into a tight buffer.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray raw;
    raw.reserve(gray.width() * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        raw.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(gray.width()), unsigned(gray.height()));
    // No cleanup handler is given: `raw` keeps owning the pixels and outlives the zbar image,
    // which is destroyed below.
    zbar_image_set_data(img, raw.constData(), unsigned(raw.size()), nullptr);
    zbar_scan_image(scanner, img);
    QList<Decoded> out;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
        out.append({QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))),
                    QString::fromUtf8(zbar_symbol_get_data(s))});
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return out;
}

QString decodeMatrix2of5(const QImage &image, int y)
{
    // Runs of dark and light pixels from the first dark one.
    QList<int> runs;
    bool dark = false;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        // Light pixels before the first dark one are skipped, so the run list always starts with a
        // bar; dark means a gray level below 128.
        if (runs.isEmpty() && length == 0 && !d)
            continue;
        // A colour change closes the current run: the row L L D D L D D D gives runs 2, 1 and then
        // 3 once the row ends.
        if (length > 0 && d != dark) {
            runs.append(length);
            length = 0;
        }
        dark = d;
        ++length;
    }
    // Only a closing bar is appended; a trailing light run is dropped, so the list ends on a bar.
    if (dark && length > 0)
        runs.append(length);
    if (runs.size() < 6 + 5)
        return {};
    // The narrowest run is taken as the narrow width and anything at least twice it is wide: with
    // narrow 2 px, a 4-px bar is wide and a 3-px one narrow.
    const int narrow = *std::min_element(runs.begin(), runs.end());
    auto wide = [&](int i) { return runs[i] >= 2 * narrow; };
    // Start: wide bar, then five narrow elements.
    if (!wide(0))
        return {};
    for (int i = 1; i < 6; ++i)
        if (wide(i))
            return {};
    static const char *const digits[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                           "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    QString out;
    int i = 6;
    // Each digit consumes five elements plus one gap; the loop runs while more than the five stop
    // elements remain.
    while (runs.size() - i > 5) {
        QByteArray pattern;
        for (int k = 0; k < 5; ++k)
            pattern += wide(i + k) ? 'W' : 'N';
        if (wide(i + 5))
            return {};
        int digit = -1;
        for (int d = 0; d < 10; ++d)
            if (pattern == digits[d])
                digit = d;
        if (digit < 0)
            return {};
        out += QChar('0' + digit);
        i += 6;
    }
    // Stop: wide bar, then four narrow elements.
    if (runs.size() - i != 5 || !wide(i))
        return {};
    for (int k = 1; k < 5; ++k)
        if (wide(i + k))
            return {};
    return out;
}

QRect inkBox(const QImage &image, const QRect &area)
{
    // A null QRect united with another yields the other, so the first dark pixel seeds the box and
    // an area without ink leaves it null.
    QRect box;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The engine behind RecordingDevice: begin and end always succeed, state changes are ignored, and
// of the drawing calls only rectangles and text are recorded into the device.
class RecordingDevice::Engine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating operations, so calls reach these
    // overrides as the painter issues them.
    explicit Engine(RecordingDevice &device) : QPaintEngine(AllFeatures), m_device(device) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }
    void drawRects(const QRectF *, int count) override
    {
        ++m_device.rectCalls;
        m_device.rects += count;
    }
    void drawRects(const QRect *, int count) override
    {
        ++m_device.rectCalls;
        m_device.rects += count;
    }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        m_device.textFamilies.insert(item.font().family());
    }
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}

private:
    RecordingDevice &m_device;
};

RecordingDevice::RecordingDevice(const QSize &pixels, int dpi)
    : m_pixels(pixels), m_dpi(dpi), m_engine(std::make_unique<Engine>(*this))
{
}

RecordingDevice::~RecordingDevice() = default;

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_pixels.width();
    case PdmHeight:
        return m_pixels.height();
    case PdmWidthMM:
        // Millimetres follow from pixels and dpi, truncated: 1000 px at 254 dpi give 100 mm.
        return int(m_pixels.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return int(m_pixels.height() * 25.4 / m_dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace reporttest
