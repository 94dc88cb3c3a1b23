#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace report
{

// Decodes the pictures of one template or one prepared report within the bounds of ReportLimits.h: each
// picture's size, and the count and decoded bytes of all of them.
class PictureDecoder
{
public:
    enum class Result { Ok, TooLarge, BeyondBounds, Unreadable };

    // Decodes `bytes` into `image`, its format recognised by its content (only `format` when one is given).
    // The picture's size (TooLarge) and what it adds to the pictures decoded so far (BeyondBounds) are
    // checked before decoding wherever the format tells them. `why` receives the bound or the decoder's
    // reason.
    Result decode(const QByteArray &bytes, const char *format, QImage *image, QString *why);

private:
    qsizetype m_count = 0;
    qint64 m_bytes = 0;
};

} // namespace report
