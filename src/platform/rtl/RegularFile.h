#pragma once

#include <QByteArray>
#include <QString>

namespace rtl
{

// What readRegularFile found at a path.
enum class FileRead {
    Ok,
    Missing,    // nothing there (also a link that leads nowhere)
    NotRegular, // a folder, a FIFO, a socket, a device: never read
    TooLarge,   // more than the most the caller takes
    Unreadable, // no permission, an I/O error
};

// Reads a regular file whole without ever blocking on what was planted at the path: the type is
// checked before the file is opened (a link is followed to its target), the file is opened
// non-blocking, and the opened descriptor is checked again, so a FIFO swapped in between is refused
// too. `data` gets the bytes only when the result is Ok; `error`, when given, the system's error number of an
// Unreadable result (0 otherwise).
FileRead readRegularFile(const QString &path, qint64 maxSize, QByteArray *data, int *error = nullptr);
// The same for the first `count` bytes only (all of a shorter file): what a caller checks before it reads a
// file whole. A file of more than `maxSize` is still TooLarge, unread.
FileRead readRegularFileStart(const QString &path, qint64 maxSize, qint64 count, QByteArray *data,
                              int *error = nullptr);

// A regular file read in parts, opened with readRegularFile's checks: what reads a file too large to hold
// whole. The file may change while it is read: it reads at most one byte past the most it was opened for,
// which tells a file grown beyond it.
class RegularFileReader
{
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    FileRead open(const QString &path, qint64 maxSize);
    qint64 size() const { return m_size; } // when opened
    qint64 position() const { return m_read; }
    // Reads up to `count` bytes: how many were read (0 at the end), -1 on an error.
    qint64 read(char *data, qint64 count);
    // The system's error number of the last failed open or read (0 when none failed).
    int error() const { return m_error; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_max = 0;
    qint64 m_read = 0;
    int m_error = 0;
};

// What the entry at `path` itself is (a link is not followed).
enum class EntryType { None, Regular, Folder, Link, Other };
EntryType entryType(const QString &path);

// The result as a short text for the log ("não é um arquivo comum", ...).
QString describe(FileRead result);

// What to tell the user when the file at `path` was not read (`result` is not Ok), naming it and why;
// `maxSize` is the most the reader took, `error` the system's error number of an Unreadable result.
QString readFailure(const QString &path, FileRead result, qint64 maxSize, int error = 0);

} // namespace rtl
