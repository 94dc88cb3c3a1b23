/*
 * Answers questions about the alias file by reading it again on every call: where it is, whether
 * it is there, whether it is readable, which aliases it has and an alias's parameters. The path
 * comes from a value set once for the process or, when that is empty, from the file lookup, with
 * the default folder as the last resort. readSections parses the file into ordered sections with
 * upper-cased names and key=value lines trimmed around the first '='. problem and check ask it to
 * report a read failure as text, while contains, aliasNames and params let that failure be thrown
 * as DatabaseError.
 */
#include "platform/db/AliasFile.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Log.h"
#include "platform/rtl/FileLookup.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace db
{

namespace
{

// Shared by every call in the process; empty means the lookup decides the path.
QString &explicitPath()
{
    static QString path;
    return path;
}

// Whether there is a file at `path`: a folder at the name is passed over, as the lookup does.
bool usable(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && !file.isDir();
}

// Sections of the file: name -> lines, names upper-cased. Only a regular file of at most
// rtl::kMaxSettingsFileSize is read, never blocking. Why a file there is not read goes to `error`;
// without it, that text is thrown.
QList<QPair<QString, QStringList>> readSections(QString *error = nullptr)
{
    QList<QPair<QString, QStringList>> sections;
    const QString path = AliasFile::path();
    // A missing file, or a folder at the name, gives no sections rather than an error, so params
    // returns an empty list and contains answers false.
    if (!usable(path))
        return sections;
    QByteArray bytes;
    int why = 0;
    if (const rtl::FileRead read = rtl::readRegularFile(path, rtl::kMaxSettingsFileSize, &bytes, &why);
        read != rtl::FileRead::Ok) {
        // The file can vanish between the check above and the read; that case is treated as no
        // file too.
        if (read == rtl::FileRead::Missing)
            return sections;
        const QString failure = rtl::readFailure(path, read, rtl::kMaxSettingsFileSize, why);
        // Callers that pass no `error` get the failure thrown; problem passes one so it can word
        // its own message.
        if (!error)
            throw DatabaseError(failure);
        *error = failure;
        return sections;
    }
    // The UTF-8 byte order mark is dropped so that a first line "[ALIAS]" still starts with '['.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Splitting on '\n' alone leaves a '\r' on Windows line endings, which trimmed() removes.
    for (const QString &raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // "[ mydb ]" becomes the section "MYDB". A repeated section is kept twice; problem and
        // params use the first.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({line.mid(1, line.size() - 2).trimmed().toUpper(), {}});
        } else if (!sections.isEmpty()) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            sections.last().second << (eq < 0 ? line
                                              : line.left(eq).trimmed() + QLatin1Char('=') +
                                                    line.mid(eq + 1).trimmed());
        }
    }
    return sections;
}

} // namespace

void AliasFile::setPath(const QString &path)
{
    explicitPath() = path;
}

QString AliasFile::path()
{
    // An explicit path is used even when nothing is there, so the lookup never overrides it.
    if (!explicitPath().isEmpty())
        return explicitPath();
    const QString name = QStringLiteral("Aliases.ini");
    const QString found = rtl::locateFile(name);
    // When the lookup finds nothing, the path names the file in the default folder, so exists()
    // and the messages refer to that.
    return found.isEmpty() ? QDir(rtl::defaultFolder()).filePath(name) : found;
}

bool AliasFile::exists()
{
    return usable(path());
}

QString AliasFile::notFoundMessage()
{
    const QString &explicito = explicitPath();
    const QString nome =
        explicito.isEmpty() ? QStringLiteral("Aliases.ini") : QFileInfo(explicito).fileName();
    const QStringList pastas =
        explicito.isEmpty() ? rtl::searchFolders() : QStringList{QFileInfo(explicito).absolutePath()};
    return QStringLiteral("O arquivo de aliases (%1) não foi encontrado. Procurado em:\r%2")
        .arg(nome, pastas.join(QLatin1Char('\r')));
}

QString AliasFile::problem(const QString &alias)
{
    if (!exists())
        return notFoundMessage();
    QString error;
    const auto sections = readSections(&error);
    // A read failure is reported before the alias is looked for, since the sections are then
    // empty.
    if (!error.isEmpty())
        return QStringLiteral("O arquivo de aliases (%1) não pode ser lido: %2").arg(path(), error);
    const QString key = alias.trimmed().toUpper();
    for (const auto &section : sections)
        if (section.first == key)
            return QString();
    return QStringLiteral("O arquivo de aliases (%1) não tem o alias [%2].").arg(path(), key);
}

void AliasFile::check(const QString &alias)
{
    const QString why = problem(alias);
    if (why.isEmpty())
        return;
    // The message's '\r' line breaks become spaces so the log entry stays on one line.
    qCWarning(lcDb).noquote() << QStringLiteral("falha ao conectar pelo alias %1: %2")
                                     .arg(alias.trimmed().toUpper(),
                                          QString(why).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    throw DatabaseError(why);
}

bool AliasFile::contains(const QString &alias)
{
    // Like aliasNames, this throws when the file is there but cannot be read.
    return aliasNames().contains(alias.trimmed().toUpper());
}

ParamList AliasFile::params(const QString &alias)
{
    const QString key = alias.trimmed().toUpper();
    // Called without an error slot, so an unreadable file throws here.
    for (const auto &[name, lines] : readSections()) {
        if (name != key)
            continue;
        const ParamList read(lines);
        if (read.isEmpty())
            return read;
        const QString server = QStringLiteral("SERVER NAME");
        ParamList params;
        // Set first so it is the list's first entry; the loop below then skips the section's own
        // "SERVER NAME" line, which the list already contains.
        params.setValue(server, read.value(server));
        for (int i = 0; i < read.count(); ++i)
            if (!params.contains(read.name(i))) // a repeated name keeps its first value
                params.setValue(read.name(i), read.valueAt(i));
        return params;
    }
    return ParamList();
}

QStringList AliasFile::aliasNames()
{
    QStringList names;
    for (const auto &section : readSections())
        names << section.first;
    return names;
}

} // namespace db
