#pragma once

#include <QString>

namespace os {

// Extracts the zip file `zipPath` into the existing folder `destDir`, overwriting files of the same
// name. `filter` (optional) holds wildcard patterns separated by ";" ("*.pdf;boleto*"), matched without
// regard to case against the first part of each entry's path: only matching files and folders are
// extracted. Entries stay inside `destDir`: an archive holding an absolute path, a ".." part or a link
// is refused as a whole before anything is written. Throws rtl::Exception on any failure.
// Returns the number of files written.
int extractZip(const QString &zipPath, const QString &destDir, const QString &filter = QString());

} // namespace os
