/*
 * Turns ":NAME" parameters into positional "?" markers and copies quoted literals and comments
 * unchanged. The parser scans character by character; wherever skipLiteralOrComment reports a
 * span, that span is copied whole. For example, "WHERE X = :Id AND S = ':no'" gives "WHERE X = ?
 * AND S = ':no'" with names ["Id"].
 */
#include "platform/db/NamedSql.h"

#include <algorithm>

namespace db
{

namespace
{

// A name must start with a letter or underscore, so ":1" and "::" stay as text.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

qsizetype skipLiteralOrComment(QStringView text, qsizetype i, bool *comment)
{
    const qsizetype n = text.size();
    if (i >= n)
        return i;
    const QChar c = text[i];
    const QChar next = i + 1 < n ? text[i + 1] : QChar();
    // The flag depends only on the first character, so it is meaningful only when the return value
    // is greater than `i`.
    if (comment)
        *comment = c != QLatin1Char('\'') && c != QLatin1Char('"');
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        // A doubled quote is skipped as a pair. For example, in 'a''b' j moves 1→2, jumps 2→4,
        // then 4→5, stops at the closing quote at 5 and returns 6.
        while (j < n && (text[j] != c || (j + 1 < n && text[j + 1] == c)))
            j += text[j] == c ? 2 : 1;
        return std::min(j + 1, n);
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
        // The newline itself is not part of the comment and is copied as ordinary text.
        return end < 0 ? n : end;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

QStringList NamedSql::uniqueNames() const
{
    QStringList out;
    // Keeps the first spelling of each name, so ":Id" followed by ":ID" gives ["Id"].
    for (const QString &n : names)
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    return out;
}

NamedSql NamedSql::parse(const QString &text)
{
    NamedSql result;
    QString &out = result.sql;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Copying the whole span keeps any colon inside a literal or comment from being read as a
        // parameter.
        if (const qsizetype end = skipLiteralOrComment(text, i); end > i) {
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            // Each occurrence adds one entry, so a name used twice gives two "?" markers and two
            // entries.
            result.names << text.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}

} // namespace db
