#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rtl
{

// Windows-1252 text codec with a table of our own: every one of the 256 bytes maps to one character and back
// (the five bytes Windows leaves undefined, 0x81 0x8D 0x8F 0x90 0x9D, map to U+0081 and so on).
class Win1252
{
public:
    static QString decode(QByteArrayView bytes);
    static QString decode(const char *data, qsizetype size) { return decode(QByteArrayView(data, size)); }

    // Throws rtl::Exception naming the first character that Windows-1252 cannot hold.
    static QByteArray encode(QStringView text);
    // The same into `out`, which holds text.size() bytes (one per character).
    static void encode(QStringView text, char *out);

    // True when every character of `text` has a Windows-1252 byte; otherwise false and *badIndex is the first
    // offending position.
    static bool canEncode(QStringView text, qsizetype *badIndex = nullptr);

    // Upper case as Windows gives it for this code page: one character for one, and a character of the code
    // page stays inside it ("µ" and "ß" stay as they are, "ÿ" becomes "Ÿ", "š" "Š", "œ" "Œ", "ž" "Ž").
    // The upper-casing of text typed for the database or for a comparison with its data.
    static QChar toUpper(QChar ch);
    static QString toUpper(QStringView text);
};

} // namespace rtl
