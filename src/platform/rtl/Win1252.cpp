#include "platform/rtl/Win1252.h"

#include "platform/rtl/Exception.h"

#include <array>

namespace rtl
{

namespace
{

// 0x80-0x9F; every other byte is its own code point. Undefined bytes keep their C1 code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte for `ch`, or -1.
int byteFor(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

} // namespace

QString Win1252::decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = QChar((b & 0xE0) == 0x80 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

bool Win1252::canEncode(QStringView text, qsizetype *badIndex)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteFor(text[i].unicode()) < 0) {
            if (badIndex)
                *badIndex = i;
            return false;
        }
    }
    return true;
}

QChar Win1252::toUpper(QChar ch)
{
    // Unicode's simple mapping, one character for one; where it leaves the code page (µ to Greek Mu, ƒ to
    // U+0191) the character stays.
    const QChar upper = ch.toUpper();
    return byteFor(upper.unicode()) < 0 && byteFor(ch.unicode()) >= 0 ? ch : upper;
}

QString Win1252::toUpper(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = toUpper(text[i]);
    return out;
}

QByteArray Win1252::encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    encode(text, out.data());
    return out;
}

void Win1252::encode(QStringView text, char *dst)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        const int b = byteFor(ch);
        if (b < 0) {
            // A surrogate pair names one character.
            QString shown = text.mid(i, QChar::isHighSurrogate(ch) && i + 1 < text.size() ? 2 : 1).toString();
            const char32_t cp = shown.size() == 2 ? QChar::surrogateToUcs4(shown[0], shown[1]) : ch;
            throw Exception(
                QStringLiteral("O caractere \"%1\" (U+%2) não existe no conjunto de caracteres do "
                               "banco de dados (Windows-1252).")
                    .arg(shown, QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        }
        dst[i] = char(b);
    }
}

} // namespace rtl
