#include "platform/rtl/SafeWrite.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rtl
{

namespace
{

bool falha(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, Replace mode, QString *error)
{
    if (mode == Replace::Contents) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            return falha(error, f.errorString());
        return true;
    }

    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return falha(error, temporary.errorString());
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    temporary.close();
    // rename(2) replaces the entry (a link included) without following it.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return falha(error,
                     QString::fromLocal8Bit(std::strerror(errno))); // the temporary file goes with its object
    temporary.setAutoRemove(false);
    return true;
}

} // namespace rtl
