#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

namespace report
{

// The first eight bytes of every PNG file.
inline const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Decodes the pictures of one template or one prepared report within the bounds of ReportLimits.h: each
// picture's size, and the count and decoded bytes of all of them. Only PNG, JPEG and BMP are read, the
// formats whose decoding work these bounds hold: a PNG whose data inflates past the rows its header
// declares is refused before it is inflated further, and so is a JPEG of more than kMaxJpegScans scans.
class PictureDecoder
{
public:
    enum class Result { Ok, TooLarge, BeyondBounds, Unreadable };

    // Decodes `bytes` into `image`, its format recognised by its content (only `format`, "png", "jpeg" or
    // "bmp", when one is given). The picture's size (TooLarge) and what it adds to the pictures decoded so
    // far (BeyondBounds) are checked before decoding. `why` receives the bound or why it cannot be read.
    // The same bytes given again are not decoded again: they give the image decoded first, counted once.
    Result decode(const QByteArray &bytes, const char *format, QImage *image, QString *why);

private:
    qsizetype m_count = 0;
    qint64 m_bytes = 0;
    QHash<QByteArray, QImage> m_decoded; // by the digest of their bytes
};

} // namespace report
