/*
 * Reads regular files under a size limit without blocking on special files, and turns each outcome
 * into a log or user message. RegularFileReader::open checks the path with stat, opens it
 * non-blocking and checks the descriptor again with fstat. read then draws bytes, capped at one
 * past the limit given to open. readRegular drives one reader into a buffer, and readRegularFile
 * and readRegularFileStart differ only in how many bytes they ask it for.
 */
#include "platform/rtl/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl
{

namespace
{

// The result of a failed call, by its error number, kept in `error`.
FileRead fromErrno(int *error)
{
    *error = errno;
    // A missing path, a non-folder inside the path or a link loop all count as nothing there;
    // every other errno is Unreadable.
    return *error == ENOENT || *error == ENOTDIR || *error == ELOOP ? FileRead::Missing
                                                                    : FileRead::Unreadable;
}

// Reads at most `count` bytes of a regular file of at most `maxSize` (more than `maxSize` to read it whole).
// `error` gets the system's error number of an Unreadable result, else 0.
FileRead readRegular(const QString &path, qint64 maxSize, qint64 count, QByteArray *data, int *error)
{
    // Lets the rest write *error unconditionally when the caller passed no pointer.
    int why = 0;
    if (!error)
        error = &why;
    RegularFileReader file;
    const FileRead opened = file.open(path, maxSize);
    *error = opened == FileRead::Unreadable ? file.error() : 0;
    if (opened != FileRead::Ok)
        return opened;
    // The size may change while it is read: read until the end or `count`, never past the most taken.
    QByteArray bytes;
    // The first allocation is the size seen at open, capped at `count`: for readRegularFile with
    // maxSize 1000 and a 200-byte file, 200 bytes.
    bytes.resize(qsizetype(qMin<qint64>(file.size(), count)));
    qint64 total = 0;
    while (total < count) {
        // A full buffer with reads still allowed grows by at most 64 KiB and never past `count`;
        // this is how the byte past the limit, or data added since open, gets read.
        if (total == bytes.size())
            bytes.resize(qsizetype(qMin<qint64>(count, total + 65536)));
        const qint64 n = file.read(bytes.data() + total, bytes.size() - total);
        if (n < 0) {
            *error = file.error();
            return FileRead::Unreadable;
        }
        if (n == 0)
            break;
        total += n;
    }
    // Only readRegularFile can get here with total above maxSize, since it asks for maxSize + 1
    // bytes: a file that grew past the limit after open is refused.
    if (total > maxSize)
        return FileRead::TooLarge;
    bytes.truncate(qsizetype(total));
    if (data)
        *data = bytes;
    return FileRead::Ok;
}

} // namespace

RegularFileReader::~RegularFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileRead RegularFileReader::open(const QString &path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    // stat follows a link, so a dangling link fails here with ENOENT and reads as Missing.
    if (::stat(name.constData(), &st) != 0)
        return fromErrno(&m_error);
    if (!S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    if (st.st_size > maxSize)
        return FileRead::TooLarge;

    // O_NONBLOCK keeps open from waiting on a FIFO put in place after the stat; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return fromErrno(&m_error);
    // The entry may have been swapped between stat and open, so the descriptor is checked itself;
    // a descriptor left open by an early return is closed by the destructor.
    if (::fstat(m_fd, &st) != 0)
        return fromErrno(&m_error);
    if (!S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    if (st.st_size > maxSize)
        return FileRead::TooLarge;
    m_size = st.st_size;
    m_max = maxSize;
    return FileRead::Ok;
}

qint64 RegularFileReader::read(char *data, qint64 count)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        // The request never takes m_read past m_max + 1; once there it asks for 0 bytes, so read
        // returns 0 as at the end.
        const ssize_t n = ::read(m_fd, data, size_t(qMin(count, m_max + 1 - m_read)));
        // An interrupted call is retried, not reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            return -1;
        }
        m_read += n;
        return n;
    }
}

FileRead readRegularFile(const QString &path, qint64 maxSize, QByteArray *data, int *error)
{
    // One byte past the limit, so a file grown beyond maxSize is detected.
    return readRegular(path, maxSize, maxSize + 1, data, error);
}

FileRead readRegularFileStart(const QString &path, qint64 maxSize, qint64 count, QByteArray *data, int *error)
{
    // Never more than maxSize is read, so a TooLarge result here comes only from open's size
    // checks.
    return readRegular(path, maxSize, qMin(count, maxSize), data, error);
}

EntryType entryType(const QString &path)
{
    struct stat st = {};
    // lstat: a link is reported as Link, not as its target; any failure gives None.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return EntryType::None;
    if (S_ISREG(st.st_mode))
        return EntryType::Regular;
    if (S_ISDIR(st.st_mode))
        return EntryType::Folder;
    if (S_ISLNK(st.st_mode))
        return EntryType::Link;
    return EntryType::Other;
}

QString describe(FileRead result)
{
    switch (result) {
    case FileRead::Ok:
        return QStringLiteral("lido");
    case FileRead::Missing:
        return QStringLiteral("não existe");
    case FileRead::NotRegular:
        return QStringLiteral("não é um arquivo comum");
    case FileRead::TooLarge:
        return QStringLiteral("grande demais");
    case FileRead::Unreadable:
        break;
    }
    return QStringLiteral("não pode ser lido");
}

QString readFailure(const QString &path, FileRead result, qint64 maxSize, int error)
{
    switch (result) {
    case FileRead::Missing:
        return QStringLiteral("O arquivo \"%1\" não existe.").arg(path);
    case FileRead::NotRegular:
        return QStringLiteral("O arquivo \"%1\" foi recusado: não é um arquivo comum.").arg(path);
    case FileRead::TooLarge:
        // Whole KiB, rounded down: maxSize 1536 shows as 1 KB.
        return QStringLiteral("O arquivo \"%1\" foi recusado: tem mais de %2 KB.")
            .arg(path)
            .arg(maxSize / 1024);
    case FileRead::Ok:
    case FileRead::Unreadable:
        break;
    }
    QString why;
    switch (error) {
    // Without an errno the message names only the file.
    case 0:
        return QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(path);
    case EACCES:
    case EPERM:
        why = QStringLiteral("sem permissão de leitura");
        break;
    case EIO:
        why = QStringLiteral("erro de leitura do disco");
        break;
    default:
        // Any other errno takes the system's own text.
        why = qt_error_string(error);
        break;
    }
    return QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.").arg(path, why);
}

} // namespace rtl
