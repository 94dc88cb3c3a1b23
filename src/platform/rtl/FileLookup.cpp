#include "platform/rtl/FileLookup.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/Log.h"

#include <QDir>
#include <QStandardPaths>

namespace rtl
{

namespace
{

const QString kFolder = QStringLiteral("zirovuzur");

void add(QStringList &folders, const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folders.contains(clean))
        folders << clean;
}

void addEach(QStringList &folders, QStandardPaths::StandardLocation location)
{
    for (const QString &base : QStandardPaths::standardLocations(location))
        add(folders, QDir(base).filePath(kFolder));
}

} // namespace

QStringList searchFolders()
{
    QStringList folders;
    for (const QString &f :
         qEnvironmentVariable("ZIROVUZUR_DIR").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        add(folders, f);
    add(folders, programDir());
    addEach(folders, QStandardPaths::GenericConfigLocation);
    addEach(folders, QStandardPaths::GenericDataLocation);
    add(folders, QDir(programDir()).filePath(QStringLiteral("../share/") + kFolder));
    return folders;
}

QString locateFile(const QString &name)
{
    const QStringList folders = searchFolders();
    for (const QString &folder : folders) {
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

} // namespace rtl
