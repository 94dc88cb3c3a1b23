#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace rtl
{

// The most a settings, alias or path file may have: real ones have a few KB.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// A Windows-style INI file: "[Section]" headers and "Key=Value" lines, ";" comments.
// Section and key names are not case-sensitive; values are taken raw (trimmed, never unescaped;
// only one pair of enclosing quotes is dropped, as Windows does), so Windows paths with backslashes
// and commas survive. The file is read when the
// object is made; every write goes straight to disk and keeps the other lines, their order and the
// file's line endings. Files from Windows are Windows-1252; a file that is valid UTF-8 is read as
// UTF-8. A write keeps the encoding the file was read with (new files are UTF-8).
// Only a regular file of at most kMaxSettingsFileSize bytes is read, never blocking (readRegularFile);
// a missing file reads as empty.
class IniFile
{
public:
    // What a file that is there but is not read (not a regular file, too large, unreadable) gives:
    // Skip reads it as empty, with a warning in the log naming it and why; Throw throws rtl::Exception
    // with that text.
    enum class IfRefused { Skip, Throw };

    explicit IniFile(const QString &path, IfRefused ifRefused = IfRefused::Skip);

    const QString &path() const { return m_path; }
    bool exists() const;
    // Why a file that is there was read as empty (IfRefused::Skip), naming it; empty when it was read or is
    // missing.
    const QString &refusal() const { return m_refusal; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal or "0x"/"$" hexadecimal; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def = 0) const;

    // Write a value and save the file; throws rtl::Exception when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Reread the file from disk.
    void reload();

private:
    struct Line {
        QString text;    // the line as read (or written), without its end
        QString section; // for a header: its name; for a key line: the name of its section
        QString key;     // empty unless a key line
        QString value;
    };
    const Line *find(const QString &section, const QString &key) const;
    void save() const;

    QString m_path;
    IfRefused m_ifRefused;
    QString m_refusal;
    std::vector<Line> m_lines;
    bool m_crlf = false;
    bool m_utf8 = true;
    bool m_bom = false;
};

// The path of the file called `name` in `dir`, whatever the case of the name on disk (Windows file
// names are not case-sensitive). An exact match wins; otherwise the first match in name order.
// Empty when there is none. An empty `dir` means the current directory. A folder of that name is no file
// (passed over, with a warning in the log, once per folder in a run); anything else there (a FIFO, a device)
// is returned, for its reader to refuse.
QString findFileNoCase(const QString &dir, const QString &name);

// The folder of the running program.
QString programDir();
// Tests run the program from another folder; an empty one goes back to the program's own.
void setProgramDir(const QString &dir);

// The first line of a text file, without its line end, decoded as IniFile decodes files (UTF-8 when
// valid, else Windows-1252). Throws rtl::Exception naming the file and why when it cannot be read: it is
// missing, not a regular file or larger than kMaxSettingsFileSize (never blocking, see readRegularFile).
QString readFirstLine(const QString &path);

} // namespace rtl
