/*
 * Writes files so that a reader sees either the old content or the new content, and derives the
 * permissions of new files from the process umask. writeFileAtomically passes Contents to
 * QSaveFile and handles Entry itself with a temporary file renamed into place. userFilePermissions
 * reads the umask from /proc and falls back to the umask call.
 */
#include "platform/rtl/SafeWrite.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rtl
{

namespace
{

// Returns false so that a failing step can end its caller in one return; *error is filled only
// when given.
bool falha(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The umask from /proc (reading it with umask(2) would change it for a moment for every thread).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray linha = status.readLine(); !linha.isEmpty(); linha = status.readLine()) {
            if (!linha.startsWith("Umask:"))
                continue;
            bool ok = false;
            // The value after "Umask:" is octal: a line "Umask: 0022" gives 022.
            const uint mascara = linha.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mascara & 0777U);
        }
    }
    // Fallback when /proc cannot be read or has no Umask line: the mask is set, then restored at
    // once, and the old one returned.
    const mode_t mascara = ::umask(022);
    ::umask(mascara);
    return mascara;
}

} // namespace

QFileDevice::Permissions userFilePermissions()
{
    // With umask 022: 0666 & ~022 = 0644, giving owner read and write plus group and other read.
    const mode_t modo = 0666 & ~currentUmask();
    QFileDevice::Permissions p;
    const struct {
        mode_t bit;
        QFileDevice::Permissions permissao;
    } bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    // Each owner bit sets both the Owner and the User flag of Qt.
    for (const auto &b : bits)
        if (modo & b.bit)
            p |= b.permissao;
    return p;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, Replace mode, QString *error)
{
    if (mode == Replace::Contents) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            return falha(error, f.errorString());
        return true;
    }

    const QFileInfo target(path);
    // In the target's own folder, so the rename never crosses file systems.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return falha(error, temporary.errorString());
    // A fixed 0644 whatever the umask, as the Entry mode promises.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    temporary.close();
    // rename(2) replaces the entry (a link included) without following it.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return falha(error,
                     QString::fromLocal8Bit(std::strerror(errno))); // the temporary file goes with its object
    // After the rename the temporary name no longer exists, so the object must not try to remove
    // it when destroyed.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace rtl
