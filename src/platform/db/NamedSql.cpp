#include "platform/db/NamedSql.h"

namespace db
{

namespace
{

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QStringList NamedSql::uniqueNames() const
{
    QStringList out;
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
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            const qsizetype end = j < n ? j + 1 : n;
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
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
