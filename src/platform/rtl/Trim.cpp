/*
 * Trims and tests text counting only codes 0 to 32 as blank.
 */
#include "platform/rtl/Trim.h"

namespace rtl
{

namespace
{

bool blank(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QString trim(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text.at(b)))
        ++b;
    while (e > b && blank(text.at(e - 1)))
        --e;
    // Unchanged text is returned as given, not copied with mid.
    return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}

// Empty text counts as blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (!blank(c))
            return false;
    return true;
}

} // namespace rtl
