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

} // namespace db
