#pragma once

#include "platform/db/ParamList.h"

#include <QString>
#include <QStringList>

namespace db
{

// The native face's alias file: INI-like, one "[ALIAS]" section per alias (names not case-sensitive) holding
// "SERVER NAME=/path/db.fdb", "USER NAME=SYSDBA", ... lines. By default the first "Aliases.ini" that
// rtl::locateFile finds (the program's folder, then the user's and the system's folders; its name found
// whatever its case). Read on every lookup; a file there that is not read (not a regular file, larger than
// rtl::kMaxSettingsFileSize, unreadable) makes each lookup throw DatabaseError naming it and why.
class AliasFile
{
public:
    static void setPath(const QString &path); // an empty path restores the default
    static QString path();
    // Something is there (a link followed): a regular file, or what a lookup refuses; never a folder, which
    // the lookup passes over.
    static bool exists();
    // What to say when it is not: its name and every folder it was looked for in.
    static QString notFoundMessage();
    // What keeps the alias from being used: the file missing (notFoundMessage), unreadable (and why) or
    // without the alias; empty when it can be used.
    static QString problem(const QString &alias);
    // Throws DatabaseError with problem(alias), logged with the alias, unless it is empty.
    static void check(const QString &alias);

    static bool contains(const QString &alias);
    // The alias's parameters: "SERVER NAME" first (empty when the section has none), as the BDE lists an
    // alias's parameters, so that the first line is never another one (a password); then the other lines
    // in their order. Empty when the alias, its lines or the file are missing.
    static ParamList params(const QString &alias);
    static QStringList aliasNames();
};

} // namespace db
