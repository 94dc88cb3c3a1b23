#include "platform/report/Pictures.h"

#include "platform/report/ReportLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace report
{

namespace
{

// What a picture of `size` in `format` takes decoded; at 64 bits a pixel when the format is not known.
qint64 decodedBytes(const QSize &size, QImage::Format format)
{
    const qint64 bits =
        format == QImage::Format_Invalid ? 64 : qint64(QImage::toPixelFormat(format).bitsPerPixel());
    return (qint64(size.width()) * bits + 31) / 32 * 4 * size.height();
}

} // namespace

PictureDecoder::Result PictureDecoder::decode(const QByteArray &bytes, const char *format, QImage *image,
                                              QString *why)
{
    auto check = [&](const QSize &size, QImage::Format decodedFormat) {
        *why = checkPictureSize(size);
        if (!why->isEmpty())
            return Result::TooLarge;
        *why = checkPictures(m_count + 1, m_bytes + decodedBytes(size, decodedFormat));
        return why->isEmpty() ? Result::Ok : Result::BeyondBounds;
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(!format);
    if (const QSize size = reader.size(); size.isValid()) // known before decoding for most formats
        if (const Result r = check(size, reader.imageFormat()); r != Result::Ok)
            return r;
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        *why = reader.errorString();
        return Result::Unreadable;
    }
    if (const Result r = check(decoded.size(), decoded.format()); r != Result::Ok)
        return r;
    ++m_count;
    m_bytes += decoded.sizeInBytes();
    *image = std::move(decoded);
    return Result::Ok;
}

} // namespace report
