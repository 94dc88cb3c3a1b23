/*
 * Builds the ordered list of folders searched for the program's own files and finds a file in the
 * first folder that holds it. Each folder is made absolute and cleaned, and it is kept only the
 * first time it appears. Whether the program counts as installed decides two things: whether the
 * program's folder is searched, and which folder is the default.
 */
#include "platform/rtl/FileLookup.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rtl
{

namespace
{

const QString kFolder = QStringLiteral("zirovuzur");

// Empty names are skipped. A folder met again keeps its earlier place, so the source listed first
// wins. A relative name is taken from the current directory.
void add(QStringList &folders, const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folders.contains(clean))
        folders << clean;
}

// Qt lists the writable user location first and the system ones after, so the user's folder is
// searched before the system's.
void addEach(QStringList &folders, QStandardPaths::StandardLocation location)
{
    for (const QString &base : QStandardPaths::standardLocations(location))
        add(folders, QDir(base).filePath(kFolder));
}

} // namespace

QStringList searchFolders()
{
    QStringList folders;
    // Split by the platform's list separator, with empty pieces dropped, so a trailing separator
    // adds nothing.
    for (const QString &f :
         qEnvironmentVariable("ZIROVUZUR_DIR").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        add(folders, f);
    // An installed program's folder (/usr/bin) holds no files of ours and is no place to look in.
    if (!isInstalled())
        add(folders, programDir());
    addEach(folders, QStandardPaths::GenericConfigLocation);
    addEach(folders, QStandardPaths::GenericDataLocation);
    add(folders, installationDataFolder());
    return folders;
}

QString locateFile(const QString &name)
{
    const QStringList folders = searchFolders();
    for (const QString &folder : folders) {
        // Folders are tried in order, and the first non-empty answer ends the search.
        if (const QString found = findFileNoCase(folder, name); !found.isEmpty()) {
            qCDebug(lcRtl) << "arquivo" << name << "encontrado:" << found;
            return found;
        }
    }
    qCDebug(lcRtl) << "arquivo" << name << "não encontrado em" << folders;
    return QString();
}

QString userConfigFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(kFolder);
}

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kFolder);
}

bool isInstalled()
{
    // Both tests are needed: a build's "bin" folder has no share folder beside it, and a portable
    // copy's folder has another name.
    return QDir(programDir()).dirName() == QLatin1String("bin") &&
           QFileInfo(installationDataFolder()).isDir();
}

QString installationDataFolder()
{
    // cleanPath removes the "..", so a program in /opt/x/bin gets /opt/x/share/zirovuzur.
    return QDir::cleanPath(QDir(programDir()).absoluteFilePath(QStringLiteral("../share/") + kFolder));
}

QString defaultFolder()
{
    return isInstalled() ? userConfigFolder() : programDir();
}

} // namespace rtl
