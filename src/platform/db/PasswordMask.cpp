#include "platform/db/PasswordMask.h"

#include <QRegularExpression>

namespace db
{

namespace
{

const QString kMask = QStringLiteral("****");

QRegularExpression pattern(const char *valueAfterKeyword)
{
    return QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])PASSWORD") + QLatin1String(valueAfterKeyword),
                              QRegularExpression::CaseInsensitiveOption);
}

// PASSWORD 'x', PASSWORD = "x": a quoted value (quote doubled inside; an unclosed one runs to the end).
const QRegularExpression &quotedValue()
{
    static const QRegularExpression re = pattern("\\s*(?:=\\s*)?('(?:[^']|'')*'?|\"(?:[^\"]|\"\")*\"?)");
    return re;
}

// Password=x (connection parameters, environment): the rest of the line up to a ";".
const QRegularExpression &assignedValue()
{
    static const QRegularExpression re = pattern("\\s*=\\s*([^\\s;'\"][^\\r\\n;]*)");
    return re;
}

// PASSWORD x in SQL (not valid there, but an engine message then quotes it back).
const QRegularExpression &bareSqlValue()
{
    static const QRegularExpression re = pattern("\\s+([^\\s;,)'\"=]+)");
    return re;
}

QString unquoted(const QString &value)
{
    const QChar q = value.isEmpty() ? QChar() : value.front();
    if (q != QLatin1Char('\'') && q != QLatin1Char('"'))
        return value.trimmed();
    QString inner = value.mid(1);
    if (inner.endsWith(q))
        inner.chop(1);
    return inner.replace(QString(2, q), QString(q));
}

// Replaces group 1 of every match, keeping its quotes.
QString replaceValues(const QString &text, const QRegularExpression &re)
{
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(1);
        const QChar q = value.front();
        out += QStringView(text).mid(last, m.capturedStart(1) - last);
        out += q == QLatin1Char('\'') || q == QLatin1Char('"') ? q + kMask + q : kMask;
        last = m.capturedEnd(1);
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QStringList passwordsIn(const QString &text)
{
    QStringList found;
    auto add = [&](const QString &value) {
        if (!value.isEmpty() && !found.contains(value))
            found << value;
    };
    for (const QRegularExpression *re : {&quotedValue(), &assignedValue(), &bareSqlValue()}) {
        auto it = re->globalMatch(text);
        while (it.hasNext()) {
            const QString value = unquoted(it.next().captured(1));
            add(value);
            if (re == &bareSqlValue()) { // the engine quotes back only its first token
                static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_$]+"));
                add(token.match(value).captured());
            }
        }
    }
    return found;
}

QString maskPasswords(const QString &text, const QStringList &secrets)
{
    QString out = replaceValues(replaceValues(text, quotedValue()), assignedValue());
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        // Whole words only, so that a short password does not blot out the message.
        const QRegularExpression word(
            QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(secret)));
        out.replace(word, kMask);
    }
    return out;
}

} // namespace db
