#include "platform/report/Pictures.h"

#include "platform/report/ReportLimits.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QScopeGuard>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <memory>
#include <vector>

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

// The format `bytes` hold, by their first bytes: "png", "jpeg", "bmp", or nullptr for any other.
const char *formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith(kPngSignature))
        return "png";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("BM"))
        return "bmp";
    return nullptr;
}

quint32 bigEndian32(const char *p)
{
    return qFromBigEndian<quint32>(p);
}

// The bytes a PNG's image data inflates to: each row of each interlace pass, with its filter byte.
qint64 pngDataBytes(qint64 width, qint64 height, int bitsPerPixel, bool interlaced)
{
    auto rows = [&](qint64 across, qint64 down) {
        return across > 0 && down > 0 ? down * (1 + (across * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced)
        return rows(width, height);
    // Adam7: each pass's first column and row, and its steps across and down.
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto &[x, y, dx, dy] : kPasses)
        total += rows((width - x + dx - 1) / dx, (height - y + dy - 1) / dy);
    return total;
}

// Whether a zlib stream given in parts inflates to at most `most` bytes; inflating stops as soon as it
// gives more. A stream that breaks off or is damaged is left to the decoder to refuse.
class InflatedSize
{
public:
    explicit InflatedSize(qint64 most) : m_most(most) { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~InflatedSize() { inflateEnd(&m_stream); }
    InflatedSize(const InflatedSize &) = delete;
    InflatedSize &operator=(const InflatedSize &) = delete;

    // False once the stream has given more than the most.
    bool add(const char *data, quint32 size)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = size;
        while (m_ok && !m_ended) {
            m_stream.next_out = m_out.data();
            m_stream.avail_out = uInt(m_out.size());
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            m_given += qint64(m_out.size() - m_stream.avail_out);
            if (m_given > m_most)
                return false;
            m_ended = rc == Z_STREAM_END;
            m_ok = rc == Z_OK || m_ended;
            if (m_stream.avail_in == 0 && m_stream.avail_out > 0) // all taken, nothing held back
                break;
        }
        return true;
    }

private:
    z_stream m_stream{};
    std::array<Bytef, 65536> m_out;
    qint64 m_most;
    qint64 m_given = 0;
    bool m_ok = false;
    bool m_ended = false;
};

// A PNG as its chunks give it: its image data, in parts, and what they should inflate to.
struct Png {
    QByteArray decodable; // the file without the chunks of compressed text and colour profile, which the
                          // decoder would inflate too and the engine does not use, and without a chunk
                          // other than image data cut short
    std::vector<std::pair<const char *, quint32>> data;
    qint64 inflatedBytes = 0;
};

// Reads a PNG's chunks, checking the picture's size in its header.
PictureDecoder::Result readPng(const QByteArray &png, Png *out, QString *why)
{
    const char *const data = png.constData();
    const qint64 size = png.size();
    qint64 at = kPngSignature.size();
    auto damaged = [&](const QString &what) {
        *why = what;
        return PictureDecoder::Result::Unreadable;
    };
    QByteArray kept = kPngSignature;
    bool dropped = false;
    // A PNG cut short is read up to its last whole chunk: the decoder says what it lacks. Of a chunk cut
    // short it gets image data only, which it reads as far as it goes; for any other chunk it would first
    // make a buffer of the length declared, however far past the file's end.
    for (bool first = true; size - at >= 8; first = false) {
        const quint32 length = bigEndian32(data + at);
        const QByteArray type(data + at + 4, 4);
        if (length > 0x7FFFFFFF || qint64(length) > size - at - 12) {
            if (type == "IDAT") {
                out->data.emplace_back(data + at + 8, quint32(size - at - 8));
                kept.append(data + at, size - at);
                at = size;
            }
            break;
        }
        const char *const content = data + at + 8;
        const qint64 chunk = 12 + qint64(length);
        if (first) {
            if (type != "IHDR" || length != 13)
                return damaged(QStringLiteral("PNG sem cabeçalho"));
            const quint32 width = bigEndian32(content), height = bigEndian32(content + 4);
            const int depth = quint8(content[8]), colour = quint8(content[9]),
                      interlace = quint8(content[12]);
            *why = checkPictureSize(
                QSize(int(qMin<quint32>(width, 0x7FFFFFFF)), int(qMin<quint32>(height, 0x7FFFFFFF))));
            if (!why->isEmpty())
                return PictureDecoder::Result::TooLarge;
            const int channels = colour == 0 || colour == 3 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : 4;
            if (colour == 1 || colour == 5 || colour > 6 ||
                !(depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16))
                return damaged(QStringLiteral("cabeçalho PNG inválido"));
            out->inflatedBytes = pngDataBytes(width, height, channels * depth, interlace != 0);
        } else if (type == "IDAT") {
            out->data.emplace_back(content, length);
        }
        if (type == "zTXt" || type == "iTXt" || type == "iCCP")
            dropped = true;
        else
            kept.append(data + at, chunk);
        at += chunk;
        if (type == "IEND")
            break;
    }
    out->decodable = dropped || at != size ? kept : png;
    return PictureDecoder::Result::Ok;
}

// Whether a PNG's image data inflates to no more than its header's rows; inflating stops as soon as it gives
// more.
bool inflatesWithinItsHeader(const Png &png)
{
    InflatedSize inflated(png.inflatedBytes);
    for (const auto &[data, length] : png.data)
        if (!inflated.add(data, length))
            return false;
    return true;
}

// Checks a JPEG's scans: a progressive one may hold any number, each a pass over the whole picture.
PictureDecoder::Result checkJpeg(const QByteArray &jpeg, QString *why)
{
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());
    const qint64 size = jpeg.size();
    int scans = 0;
    qint64 at = 2; // after the start of image
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            break; // not at a marker: damaged, left to the decoder
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) // end of image
            break;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        at += 2 + ((data[at + 2] << 8) | data[at + 3]);
        if (marker != 0xDA)
            continue;
        if (++scans > kMaxJpegScans) {
            *why = QStringLiteral("JPEG de mais de %1 varreduras").arg(kMaxJpegScans);
            return PictureDecoder::Result::TooLarge;
        }
        // The scan's coded data, up to the next marker (0xFF 0x00 is a coded 0xFF, 0xFF 0xD0-D7 a restart).
        while (at + 1 < size &&
               !(data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
            ++at;
    }
    return PictureDecoder::Result::Ok;
}

} // namespace

PictureDecoder::Result PictureDecoder::decode(const QByteArray &bytes, const char *format, QImage *image,
                                              QString *why)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (const auto it = m_decoded.constFind(digest); it != m_decoded.constEnd()) {
        *image = *it;
        return Result::Ok;
    }
    const char *const found = formatOf(bytes);
    if (!found || (format && qstrcmp(format, found) != 0)) {
        *why = QStringLiteral("formato de imagem não suportado (%1)")
                   .arg(format ? QString::fromLatin1(format).toUpper() : QStringLiteral("PNG, JPEG ou BMP"));
        return Result::Unreadable;
    }
    const bool isPng = qstrcmp(found, "png") == 0;
    Png png;
    if (isPng)
        if (const Result r = readPng(bytes, &png, why); r != Result::Ok)
            return r;
    if (qstrcmp(found, "jpeg") == 0)
        if (const Result r = checkJpeg(bytes, why); r != Result::Ok)
            return r;

    auto check = [&](const QSize &size, QImage::Format decodedFormat) {
        *why = checkPictureSize(size);
        if (!why->isEmpty())
            return Result::TooLarge;
        *why = checkPictures(m_count + 1, m_bytes + decodedBytes(size, decodedFormat));
        return why->isEmpty() ? Result::Ok : Result::BeyondBounds;
    };
    QByteArray decodable = isPng ? png.decodable : bytes;
    QBuffer buffer(&decodable);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, found);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size(); // from the header, before decoding
    if (!size.isValid()) {
        *why = reader.errorString();
        return Result::Unreadable;
    }
    if (const Result r = check(size, reader.imageFormat()); r != Result::Ok)
        return r;
    if (isPng && !inflatesWithinItsHeader(png)) {
        *why = QStringLiteral("os dados da imagem passam do que o seu cabeçalho declara");
        return Result::Unreadable;
    }
    // Qt's own bound on one image (128 MB unless set, for the whole program) would refuse pictures these
    // bounds accept: it is the decoded pictures' bound, checked above, while a picture is read.
    const int qtLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(kMaxPictureBytes / (1024 * 1024)));
    QImage decoded;
    {
        const auto restore = qScopeGuard([qtLimit] { QImageReader::setAllocationLimit(qtLimit); });
        decoded = reader.read();
    }
    if (decoded.isNull()) {
        *why = reader.errorString();
        return Result::Unreadable;
    }
    if (const Result r = check(decoded.size(), decoded.format()); r != Result::Ok)
        return r;
    ++m_count;
    m_bytes += decoded.sizeInBytes();
    m_decoded.insert(digest, decoded);
    *image = std::move(decoded);
    return Result::Ok;
}

} // namespace report
