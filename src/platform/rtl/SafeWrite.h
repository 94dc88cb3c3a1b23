#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace rtl
{

// What writeFileAtomically replaces at the path.
enum class Replace {
    // The file's contents: a link is written through and the file keeps its permissions; a file that
    // cannot be written is an error.
    Contents,
    // The entry itself: whatever is there (a read-only file, a link) becomes a new file (rw-r--r--);
    // a link is never followed.
    Entry,
};

// Writes `bytes` to a temporary file in the target's folder (".<name>.XXXXXX") and renames it onto
// `path`, so that the file is the old one or the new one whole, never a part. False when that failed
// (the reason in *error when given); no temporary file stays behind.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, Replace mode = Replace::Contents,
                         QString *error = nullptr);

// The permissions a new file of the user gets: rw-rw-rw- less the process's umask. For files the user
// receives (downloads) whatever permissions they came with.
QFileDevice::Permissions userFilePermissions();

} // namespace rtl
