#pragma once

#include <QString>
#include <QtGlobal>

namespace os
{

// Caps on what one extraction may write, so that a small archive cannot fill the disk. The program takes
// them from the installation settings ([Descompactacao] TamanhoMaximoMB, MaximoArquivos).
struct ExtractLimits {
    qint64 maxBytes = qint64(512) * 1024 * 1024; // unpacked size of all files written
    int maxEntries = 10000;                      // entries in the archive (files and folders)
};

// Extracts the zip file `zipPath` into the existing folder `destDir`, overwriting files of the same
// name. `filter` (optional) holds wildcard patterns separated by ";" ("*.pdf;boleto*"), matched without
// regard to case against the first part of each entry's path: only matching files and folders are
// extracted. Entries stay inside `destDir`: an archive holding an absolute path, a ".." part or a link
// is refused as a whole before anything is written, and so is one beyond `limits`. Everything is unpacked
// into a hidden folder inside `destDir` first and moved into place only when all of it was read well: a
// failure (a damaged entry, the size cap reached while unpacking) leaves `destDir` as it was. Throws
// rtl::Exception on any failure. Returns the number of files written.
int extractZip(const QString &zipPath, const QString &destDir, const QString &filter = QString(),
               const ExtractLimits &limits = ExtractLimits());

} // namespace os
