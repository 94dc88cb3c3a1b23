/*
 * Reads an INI file into a list of Line records, one per physical line. A write then changes or
 * inserts a single record and rewrites the whole file, keeping every other line, its order, the
 * line-ending style, the encoding and the byte-order mark found on reading. reload fills m_lines
 * and the three format flags. find and readString look a key up in that list, and writeString
 * edits the list and calls save at once. The free functions find a file by name in any case, read
 * a file's first line with the same decoding, and give the program folder, which setProgramDir can
 * replace.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Log.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/SafeWrite.h"
#include "platform/rtl/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

namespace rtl
{

namespace
{

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Text files from Windows are Windows-1252; one that is valid UTF-8 is read as UTF-8.
QString decodeText(const QByteArray &bytes, bool *utf8 = nullptr)
{
    // Decodes the whole buffer in one stateless pass. Any invalid sequence makes the same bytes
    // decode again as Windows-1252, so a text is never a mix of the two. Pure ASCII or an empty
    // buffer counts as UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (utf8)
        *utf8 = !decoder.hasError();
    return decoder.hasError() ? Win1252::decode(bytes) : text;
}

} // namespace

IniFile::IniFile(const QString &path, IfRefused ifRefused) : m_path(path), m_ifRefused(ifRefused)
{
    // Reading happens here, so with IfRefused::Throw a refused file throws from the constructor.
    reload();
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

void IniFile::reload()
{
    // The state is reset first, so a missing or refused file leaves an empty list with the
    // defaults: a later save writes UTF-8 with "\n" endings and no BOM.
    m_lines.clear();
    m_crlf = false;
    m_utf8 = true;
    m_bom = false;
    m_refusal.clear();

    QByteArray bytes;
    int error = 0;
    if (const FileRead read = readRegularFile(m_path, kMaxSettingsFileSize, &bytes, &error);
        read != FileRead::Ok) {
        if (read == FileRead::Missing)
            return;
        const QString failure = readFailure(m_path, read, kMaxSettingsFileSize, error);
        if (m_ifRefused == IfRefused::Throw)
            throw Exception(failure);
        m_refusal = failure;
        qCWarning(lcRtl).noquote() << failure << "Lido como vazio.";
        return;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    // One CRLF anywhere makes save end every line with CRLF. Splitting on '\n' and chopping a '\r'
    // per line reads mixed endings either way.
    m_crlf = bytes.contains("\r\n");

    const QString text = decodeText(bytes, &m_utf8);

    // A final newline leaves an empty last element. Dropping it keeps save, which ends every line,
    // from adding a blank line: "a=1\n" splits to ["a=1", ""] and saves back as "a=1\n".
    QStringList raw = text.split(QLatin1Char('\n'));
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QString section;
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        Line l{line, section, QString(), QString()};
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            int end = t.indexOf(QLatin1Char(']'));
            // A header with no ']' takes the rest of the line as its name. Lines before any header
            // belong to the empty section name.
            section = (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
            l.section = section;
        } else if (!t.startsWith(QLatin1Char(';'))) {
            int eq = t.indexOf(QLatin1Char('='));
            // With eq > 0, a line that starts with '=' or has no '=' keeps an empty key, so it is
            // saved as text but never found as a key.
            if (eq > 0) {
                l.key = t.left(eq).trimmed();
                l.value = t.mid(eq + 1).trimmed();
            }
        }
        m_lines.push_back(std::move(l));
    }
}

const IniFile::Line *IniFile::find(const QString &section, const QString &key) const
{
    // The first match in file order wins, so for a repeated key the earliest line is both read and
    // rewritten.
    for (const Line &l : m_lines)
        if (!l.key.isEmpty() && sameName(l.section, section) && sameName(l.key, key))
            return &l;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = find(section, key);
    if (!l)
        return def;
    // As Windows reads profile strings: one pair of enclosing quotes, single or double, is dropped.
    const QString &v = l->value;
    // "'C:\dados'" reads as C:\dados, while "\"a'" stays as it is because its two ends differ.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString v = readString(section, key, QString());
    bool ok = false;
    int r;
    // "0x1F" and "$1F" both give 31. toInt fails on overflow, stray characters or an empty text (a
    // missing key), and each of these gives def.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else if (v.startsWith(QLatin1Char('$')))
        r = v.mid(1).toInt(&ok, 16);
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Trimmed as reload trims, so a reread gives back the same key and value. A matched line is
    // rewritten as "key=value", losing its spacing around '='.
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    for (Line &l : m_lines) {
        if (!l.key.isEmpty() && sameName(l.section, section) && sameName(l.key, k)) {
            l.value = v;
            l.text = l.key + QLatin1Char('=') + v;
            save();
            return;
        }
    }
    // New key: after the last key line of the section (or its header); new section at the end.
    int insertAt = -1;
    // Each header or key line of the section moves insertAt past itself, but a repeated header
    // does not once a position is set. For "[A] x=1 [B] [A] y=2" the new key goes after y=2; if
    // the second [A] had no keys, it would go after x=1.
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &l = m_lines[size_t(i)];
        if (!sameName(l.section, section))
            continue;
        const bool header = l.key.isEmpty() && l.text.trimmed().startsWith(QLatin1Char('['));
        if (header && insertAt >= 0)
            continue; // a repeated header: the first section is the one that counts
        if (header || !l.key.isEmpty())
            insertAt = i + 1;
    }
    Line kl{k + QLatin1Char('=') + v, section, k, v};
    if (insertAt < 0) {
        // The section name is written as the caller passed it.
        m_lines.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, QString(), QString()});
        m_lines.push_back(std::move(kl));
    } else {
        m_lines.insert(m_lines.begin() + insertAt, std::move(kl));
    }
    save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.key.isEmpty() && l.text.trimmed().startsWith(QLatin1Char('[')) &&
            !out.contains(l.section, Qt::CaseInsensitive))
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (!l.key.isEmpty() && sameName(l.section, section) && !out.contains(l.key, Qt::CaseInsensitive))
            out << l.key;
    return out;
}

bool IniFile::sectionExists(const QString &section) const
{
    return sections().contains(section, Qt::CaseInsensitive);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

void IniFile::save() const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Line &l : m_lines)
        text += l.text + eol;

    QByteArray bytes = m_utf8 ? text.toUtf8() : Win1252::encode(text);
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    // m_lines has already changed when this throws, so memory and disk differ until reload.
    if (!writeFileAtomically(m_path, bytes))
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(m_path)));
}

QString findFileNoCase(const QString &dir, const QString &name)
{
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    if (name.isEmpty())
        return QString();
    // The exact name is tried first, so the usual case needs no directory listing.
    if (QFileInfo(d.filePath(name)).isFile())
        return d.filePath(name);
    // Whatever else stands at the name but a folder (a FIFO, a device) is found, and its reader refuses it.
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        if (!sameName(e.fileName(), name))
            continue;
        if (!e.isDir())
            return d.filePath(e.fileName());
        // Said once per folder: a name is looked up again and again in a run.
        const QString folder = d.filePath(e.fileName());
        // Function statics are shared by every call and thread, hence the mutex. The set only
        // grows during a run.
        static QMutex mutex;
        static QSet<QString> said;
        const QMutexLocker lock(&mutex);
        if (!said.contains(folder)) {
            said.insert(folder);
            qCWarning(lcRtl).noquote()
                << QStringLiteral("\"%1\" é uma pasta, não um arquivo: ignorada.").arg(folder);
        }
    }
    return QString();
}

QString readFirstLine(const QString &path)
{
    QByteArray bytes;
    int error = 0;
    if (const FileRead read = readRegularFile(path, kMaxSettingsFileSize, &bytes, &error);
        read != FileRead::Ok)
        throw Exception(readFailure(path, read, kMaxSettingsFileSize, error));
    // Only the bytes up to the first '\n' are decoded. The UTF-8 test covers that line alone, so
    // it can read as UTF-8 in a file that IniFile would decode as Windows-1252.
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return decodeText(line);
}

namespace
{
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

void setProgramDir(const QString &dir)
{
    programDirOverride() = dir;
}

QString programDir()
{
    // A non-empty override wins. With no QCoreApplication, the /proc/self/exe link gives the
    // executable's folder, which works on Linux only.
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace rtl
