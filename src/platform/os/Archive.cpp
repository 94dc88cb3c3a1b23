/*
 * Extracts zip archives through libarchive in three stages. A first read checks every entry's name
 * and type and counts the entries, refusing the whole archive before anything is written. A second
 * read unpacks the entries that pass the filter into a hidden staging folder inside the
 * destination, counting the unpacked bytes against the cap. Then each staged path is checked
 * against what already exists in the destination, and the files are renamed into place. The
 * staging folder is a QTemporaryDir, so it is removed with all it holds when extractZip returns or
 * throws, and Reader and Writer free the libarchive handles on every exit.
 */
#include "platform/os/Archive.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <memory>

namespace os
{

namespace
{

// libarchive converts entry names through the C library's character set: in the "C" locale a UTF-8 name
// cannot be converted and comes back null. Run the extraction under C.UTF-8 when needed.
class Utf8Locale
{
public:
    // When the thread's codeset is already UTF-8 nothing changes; otherwise a C.UTF-8 LC_CTYPE
    // locale is made and installed for this thread only with uselocale, keeping the previous one
    // to restore. If C.UTF-8 cannot be made, newlocale returns null and extraction runs under the
    // current locale.
    Utf8Locale()
    {
        const char *cs = nl_langinfo(CODESET);
        if (cs && std::strcmp(cs, "UTF-8") == 0)
            return;
        m_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (m_utf8)
            m_previous = uselocale(m_utf8);
    }
    // Puts the thread's previous locale back before freeing the one made here, since a locale
    // still in use by the thread must not be freed.
    ~Utf8Locale()
    {
        if (m_utf8) {
            uselocale(m_previous);
            freelocale(m_utf8);
        }
    }
    // Copying is forbidden: two copies would each restore and free the same locale.
    Utf8Locale(const Utf8Locale &) = delete;
    Utf8Locale &operator=(const Utf8Locale &) = delete;

private:
    // Stays null when no locale was made, which the destructor reads as nothing to undo.
    locale_t m_utf8 = locale_t(0);
    locale_t m_previous = locale_t(0);
};

// Deleters that let unique_ptr free the libarchive handles on every path out of extractZip, the
// throws included.
struct ReadCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive *a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

// Falls back to a fixed text when libarchive has set no error string.
QString errorOf(archive *a)
{
    const char *e = archive_error_string(a);
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("erro desconhecido");
}

// Each call makes a new reader limited to the zip format, reading 64 KiB blocks; each pass of
// extractZip opens its own, since a reader goes through the entries forward only. On failure it
// throws, and r frees the handle as the throw leaves.
Reader openZip(const QString &zipPath)
{
    Reader r(archive_read_new());
    archive_read_support_format_zip(r.get());
    if (archive_read_open_filename(r.get(), QFile::encodeName(zipPath).constData(), 64 * 1024) != ARCHIVE_OK)
        throw rtl::Exception(QStringLiteral("Não foi possível abrir o arquivo compactado %1: %2")
                                 .arg(QDir::toNativeSeparators(zipPath), errorOf(r.get())));
    return r;
}

// Prefers the UTF-8 form of the name, the one Utf8Locale makes available, then the locale-encoded
// form; gives an empty QString when neither exists, which checkedName reports as unreadable.
QString entryName(archive_entry *e)
{
    if (const char *u = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(u);
    if (const char *p = archive_entry_pathname(e))
        return QString::fromLocal8Bit(p);
    return QString();
}

// The entry's path with "/" separators, or a reason to refuse it.
QString checkedName(archive_entry *e, QString *reason)
{
    // Backslashes become slashes first, so Windows-style names are caught by the checks below:
    // "dir\\..\\etc" splits into "dir", "..", "etc" and is refused.
    QString name = entryName(e);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the first failing check sets the reason, in this order: an empty name, a leading "/" or
    // a drive letter ("C:/x"), any part equal to "..", a hard or symbolic link, then any type but
    // a regular file or a folder. The name is returned even when refused, for the error text.
    if (name.isEmpty())
        *reason = QStringLiteral("nome ilegível");
    else if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        *reason = QStringLiteral("caminho absoluto");
    else if (name.split(QLatin1Char('/')).contains(QLatin1String("..")))
        *reason = QStringLiteral("caminho com \"..\"");
    else if (archive_entry_hardlink(e) || archive_entry_filetype(e) == AE_IFLNK)
        *reason = QStringLiteral("vínculo");
    else if (archive_entry_filetype(e) != AE_IFREG && archive_entry_filetype(e) != AE_IFDIR)
        *reason = QStringLiteral("tipo de arquivo não suportado");
    return name;
}

// An empty pattern list keeps every entry. Otherwise only the first non-empty part of the path is
// tested, so "*.pdf" keeps "a.pdf" but not "docs/a.pdf", while "docs" keeps that folder and
// everything under it.
bool matches(const QList<QRegularExpression> &patterns, const QString &name)
{
    if (patterns.isEmpty())
        return true;
    const QString top = name.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    for (const QRegularExpression &p : patterns)
        if (p.match(top).hasMatch())
            return true;
    return false;
}

QString refused(const QString &zipPath, const QString &why)
{
    return QStringLiteral("O arquivo compactado %1 foi recusado: %2.")
        .arg(QDir::toNativeSeparators(zipPath), why);
}

// Whole megabytes are shown as "N MB", anything else in bytes: 536870912 gives "512 MB", 1000000
// gives "1000000 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kMB = 1024 * 1024;
    return bytes % kMB == 0 ? QStringLiteral("%1 MB").arg(bytes / kMB)
                            : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

int extractZip(const QString &zipPath, const QString &destDir, const QString &filter,
               const ExtractLimits &limits)
{
    // A missing destination throws before the archive is opened; the absolute path is then the
    // base for the staging folder and for every target path.
    if (!QFileInfo(destDir).isDir())
        throw rtl::Exception(
            QStringLiteral("A pasta de destino %1 não existe.").arg(QDir::toNativeSeparators(destDir)));
    const QString dest = QDir(destDir).absolutePath();

    // Each ";"-separated part, trimmed, becomes a case-insensitive regular expression; empty parts
    // are skipped, so a filter of ";;" gives no patterns and everything is extracted.
    QList<QRegularExpression> patterns;
    for (const QString &p : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                       QRegularExpression::CaseInsensitiveOption);

    // Lives until the function returns, so both reads convert names under the same locale.
    Utf8Locale utf8;

    // First pass: every entry must stay inside the destination, and their number within the limit.
    {
        // Every entry counts, folders and those the filter will skip included: with maxEntries
        // 10000, reading the 10001st header throws. None of this pass creates anything on disk.
        Reader r = openZip(zipPath);
        archive_entry *e = nullptr;
        int rc;
        qint64 entries = 0;
        // ARCHIVE_WARN still gives a usable header; any other code ends the loop, and only
        // ARCHIVE_EOF means the whole archive was read.
        while ((rc = archive_read_next_header(r.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
            QString reason;
            const QString name = checkedName(e, &reason);
            if (!reason.isEmpty())
                throw rtl::Exception(
                    refused(zipPath, QStringLiteral("a entrada \"%1\" tem %2").arg(name, reason)));
            if (++entries > limits.maxEntries)
                throw rtl::Exception(
                    refused(zipPath, QStringLiteral("tem mais de %1 entradas").arg(limits.maxEntries)));
        }
        if (rc != ARCHIVE_EOF)
            throw rtl::Exception(QStringLiteral("Não foi possível ler o arquivo compactado %1: %2")
                                     .arg(QDir::toNativeSeparators(zipPath), errorOf(r.get())));
    }

    // Second pass, into a hidden folder of the destination (removed with all it holds on any failure),
    // counting the bytes as they are unpacked (an entry's declared size may lie).
    QTemporaryDir staging(dest + QStringLiteral("/.extracao-XXXXXX"));
    if (!staging.isValid())
        throw rtl::Exception(QStringLiteral("Não foi possível criar uma pasta temporária em %1: %2")
                                 .arg(QDir::toNativeSeparators(dest), staging.errorString()));
    // Folders are included here, and only entries that passed the filter.
    QStringList written; // entry names, in archive order
    {
        Reader r = openZip(zipPath);
        Writer w(archive_write_disk_new());
        // On top of checkedName's checks, libarchive itself refuses ".." and writing through
        // symbolic links; entries keep their stored times.
        archive_write_disk_set_options(w.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                    ARCHIVE_EXTRACT_SECURE_SYMLINKS);
        qint64 total = 0;
        archive_entry *e = nullptr;
        int rc;
        while ((rc = archive_read_next_header(r.get(), &e)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
            QString reason;
            // Any entry with a reason already made the first pass throw, so only the normalized
            // name is used here.
            const QString name = checkedName(e, &reason);
            if (!matches(patterns, name))
                continue;
            // Each entry's path is rewritten to lie under the staging folder, so this pass writes
            // nothing directly into the destination.
            const QByteArray target = (staging.path() + QLatin1Char('/') + name).toUtf8();
            archive_entry_set_pathname_utf8(e, target.constData());
            // Only results worse than a warning abort; a warning lets the entry go on.
            if (archive_write_header(w.get(), e) < ARCHIVE_WARN)
                throw rtl::Exception(
                    QStringLiteral("Não foi possível criar %1: %2").arg(name, errorOf(w.get())));
            // Only regular files carry data; folders go straight to finishing the entry.
            if (archive_entry_filetype(e) == AE_IFREG) {
                const void *buf;
                size_t size;
                la_int64_t offset;
                int d;
                // The cap counts bytes actually unpacked, over all files together, and is checked
                // before each block is written: with 512 MB, the block that would bring the total
                // one byte past it throws and is not written.
                while ((d = archive_read_data_block(r.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
                    total += qint64(size);
                    if (total > limits.maxBytes)
                        throw rtl::Exception(refused(
                            zipPath,
                            QStringLiteral("descompactado passaria de %1").arg(sizeText(limits.maxBytes))));
                    if (archive_write_data_block(w.get(), buf, size, offset) < ARCHIVE_WARN)
                        throw rtl::Exception(
                            QStringLiteral("Não foi possível gravar %1: %2").arg(name, errorOf(w.get())));
                }
                // A block loop ending in anything but EOF means the entry's data could not be
                // read.
                if (d != ARCHIVE_EOF)
                    throw rtl::Exception(
                        QStringLiteral("Não foi possível ler %1: %2").arg(name, errorOf(r.get())));
            }
            if (archive_write_finish_entry(w.get()) < ARCHIVE_WARN)
                throw rtl::Exception(
                    QStringLiteral("Não foi possível gravar %1: %2").arg(name, errorOf(w.get())));
            written << name;
        }
        if (rc != ARCHIVE_EOF)
            throw rtl::Exception(QStringLiteral("Não foi possível ler o arquivo compactado %1: %2")
                                     .arg(QDir::toNativeSeparators(zipPath), errorOf(r.get())));
        // Closing completes the writer's pending work; a failure here throws before anything is
        // moved.
        if (archive_write_close(w.get()) != ARCHIVE_OK)
            throw rtl::Exception(
                QStringLiteral("Não foi possível concluir a extração: %1").arg(errorOf(w.get())));
    }

    // Everything was read well: check that each file can take its place, then move them there.
    for (const QString &name : written) {
        // Every prefix of each path is checked in the destination: each but the last must be a
        // folder or absent, and the last must be of the staged entry's kind. For "a/b.txt", an
        // existing file "a" or a folder "a/b.txt" throws. All entries are checked before any is
        // moved.
        const bool isDir = QFileInfo(staging.filePath(name)).isDir();
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString path = dest;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            path += QLatin1Char('/') + parts[i];
            const QFileInfo existing(path);
            const bool wantDir = isDir || i + 1 < parts.size();
            if (existing.exists() && existing.isDir() != wantDir)
                throw rtl::Exception(
                    QStringLiteral("Não foi possível extrair %1: já existe %2 %3.")
                        .arg(name,
                             existing.isDir() ? QStringLiteral("uma pasta") : QStringLiteral("um arquivo"),
                             QDir::toNativeSeparators(path)));
        }
    }
    // Folders are created in the destination; files are renamed out of the staging folder, which
    // lies inside the destination, replacing any file of the same name. Only files are counted.
    int files = 0;
    for (const QString &name : written) {
        const QString staged = staging.filePath(name);
        const QString target = dest + QLatin1Char('/') + name;
        if (QFileInfo(staged).isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // The file's parent folders are made first, since an archive need not list them as entries
        // of their own.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0)
            throw rtl::Exception(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        ++files;
    }
    return files;
}

} // namespace os
