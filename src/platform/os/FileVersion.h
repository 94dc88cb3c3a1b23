#pragma once

#include <QByteArray>
#include <QString>

namespace os
{

// The file version of a Windows program file (PE, 32 or 64 bits) from the fixed part of its
// version resource: "major.minor.release.build" in decimal. Empty when the file cannot be read,
// is not a PE file, has no version resource or the resource is malformed. Every offset is checked
// against the file's size; nothing of the file is run. Only a regular file is read (a FIFO, a folder or
// a device at the path gives empty at once; see readRegularFile).
QString fileVersion(const QString &path);
QString fileVersionOf(const QByteArray &image);

} // namespace os
