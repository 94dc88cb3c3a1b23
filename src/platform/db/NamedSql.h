#pragma once

#include <QString>
#include <QStringList>

namespace db
{

// SQL text with its ":NAME" parameters rewritten to positional "?" markers.
struct NamedSql {
    QString sql;                     // the text for the engine
    QStringList names;               // one entry per "?", in order, as written (a name may repeat)
    QStringList uniqueNames() const; // first spelling of each name, case-insensitive, in order

    // Finds ":NAME" outside '...' and "..." literals and -- or /* */ comments.
    static NamedSql parse(const QString &text);
};

// Where the '...' or "..." literal (a doubled quote stays inside it), "--" comment (up to its line's end) or
// "/* */" comment that starts at `i` ends; `i` itself when none starts there. One left open ends with the
// text. `comment` tells whether it was a comment.
qsizetype skipLiteralOrComment(QStringView text, qsizetype i, bool *comment = nullptr);

} // namespace db
