/*
 * Tests rtl::IniFile, rtl::readFirstLine, rtl::findFileNoCase and rtl::programDir against files
 * made in temporary folders with the write and read helpers. The INI cases cover case-insensitive
 * lookup of sections and keys, raw values with only enclosing quotes removed, Windows-1252 and
 * UTF-8 files, and writes that keep a file's order, comments, line ends and encoding. The last
 * tests place a FIFO, a folder and files at and just over the size limit where a settings file is
 * expected, and require every reader to finish without blocking and to refuse all but a regular
 * file within the limit with one message naming the file and the reason.
 */
#include "platform/rtl/IniFile.h"
#include "ErrorText.h"
#include "LogCapturado.h"
#include "SemBloquear.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <utility>

namespace
{

// The open is not checked, so on failure an empty file or none is left and the path is still
// returned; an existing file is overwritten.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Gives an empty array when the file cannot be opened.
QByteArray read(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// CRLF lines covering a comment line, spaces around "=" and a trailing space, double and single
// quotes, inner quotes, a commented key, a hex number, a bad number, a blank line, a lower-case
// section name and a repeated key that differs only in case.
const QByteArray kSample = "; settings\r\n"
                           "[DATABASENF]\r\n"
                           "Caminho = C:\\Dados\\Quorian.gdb \r\n"
                           "Usuario=\"quoted, with comma\"\r\n"
                           "Aspas='single'\r\n"
                           "Meio=a\"b\"\r\n"
                           "; Senha=commented\r\n"
                           "Porta=3050\r\n"
                           "Hex=$1F\r\n"
                           "NotANumber=12a\r\n"
                           "\r\n"
                           "[databaseestoque]\r\n"
                           "CAMINHO=D:\\Outro\\,x.gdb\r\n"
                           "Caminho=second one is ignored\r\n";

} // namespace

TEST(IniFile, LooksUpSectionsAndKeysWithoutCaseAndKeepsValuesRaw)
{
    QTemporaryDir dir;
    rtl::IniFile ini(write(dir, "a.ini", kSample));

    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"DATABASENF", "Caminho", "C:\\Dados\\Quorian.gdb"},
        {"databasenf", "CAMINHO", "C:\\Dados\\Quorian.gdb"},
        {"DataBaseNF", "usuario", "quoted, with comma"}, // enclosing quotes dropped
        {"DATABASENF", "aspas", "single"},
        {"DATABASENF", "Meio", "a\"b\""},     // inner quotes stay
        {"DATABASENF", "Senha", "<default>"}, // commented out
        {"DATABASEESTOQUE", "Caminho", "D:\\Outro\\,x.gdb"},
        {"Missing", "Caminho", "<default>"},
    };
    // "<default>" stands for the key not being found, so commented and missing keys are told apart
    // from empty values.
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    // A decimal number, a "$" hex number read as 31, a value that is not wholly a number, and a
    // missing key, the last two giving the default.
    EXPECT_EQ(ini.readInteger("DATABASENF", "Porta", -1), 3050);
    EXPECT_EQ(ini.readInteger("DATABASENF", "Hex", -1), 31);
    EXPECT_EQ(ini.readInteger("DATABASENF", "NotANumber", -1), -1);
    EXPECT_EQ(ini.readInteger("DATABASENF", "Missing", 7), 7);

    // Section and key names keep their spelling and file order, and the commented Senha is not a
    // key.
    EXPECT_EQ(ini.sections(), QStringList({"DATABASENF", "databaseestoque"}));
    EXPECT_EQ(ini.keys("DATABASENF"),
              QStringList({"Caminho", "Usuario", "Aspas", "Meio", "Porta", "Hex", "NotANumber"}));
    EXPECT_TRUE(ini.sectionExists("DatabaseEstoque"));
    EXPECT_TRUE(ini.valueExists("databasenf", "porta"));
    EXPECT_FALSE(ini.valueExists("databasenf", "Senha"));
}

TEST(IniFile, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    // A missing file does not fail when opened; every read gives its default and there are no
    // sections.
    rtl::IniFile ini(dir.filePath("none.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("A", "B", "d"), "d");
    EXPECT_TRUE(ini.sections().isEmpty());
}

TEST(IniFile, ReadsWindows1252AndUtf8Files)
{
    QTemporaryDir dir;
    // A file without a byte order mark is read as Windows-1252, one that starts with the UTF-8
    // mark as UTF-8.
    rtl::IniFile ansi(write(dir, "ansi.ini", "[Empresa]\nNome=Impress\xE3o \x80\n"));
    EXPECT_EQ(ansi.readString("Empresa", "Nome"), QString::fromUtf8("Impressão €"));
    rtl::IniFile utf8(write(dir, "utf8.ini", "\xEF\xBB\xBF[Empresa]\nNome=Impress\xC3\xA3o\n"));
    EXPECT_EQ(utf8.readString("Empresa", "Nome"), QString::fromUtf8("Impressão"));
}

TEST(IniFile, WritesInPlaceKeepingOrderCommentsLineEndsAndEncoding)
{
    QTemporaryDir dir;
    // CRLF line ends, comments inside section A and a non-ASCII byte in section B, all of which
    // must come out unchanged.
    const QString path =
        write(dir, "w.ini", "; top\r\n[A]\r\nOne=1\r\n; note\r\nTwo=2\r\n\r\n[B]\r\nX=\xE9\r\n");
    rtl::IniFile ini(path);
    // Section and key are matched without case, the replaced line keeps the stored spelling "Two",
    // and the value is written raw with no quotes despite its comma and backslash.
    ini.writeString("a", "TWO", "C:\\novo,2");               // existing key: replaced where it is
    ini.writeInteger("A", "Three", 3);                       // new key: after the section's last key
    // The new section goes after B, written in the file's own encoding and with its CRLF line
    // ends.
    ini.writeString("C", "Nome", QString::fromUtf8("Ação")); // new section at the end

    EXPECT_EQ(read(path), QByteArray("; top\r\n[A]\r\nOne=1\r\n; note\r\nTwo=C:\\novo,2\r\nThree=3\r\n\r\n"
                                     "[B]\r\nX=\xE9\r\n[C]\r\nNome=A\xE7\xE3o\r\n"));
    // A fresh reader over the written file must see the same values, so the encoding written is
    // the one read back.
    rtl::IniFile again(path);
    EXPECT_EQ(again.readString("C", "Nome"), QString::fromUtf8("Ação"));
    EXPECT_EQ(again.readInteger("A", "Three", 0), 3);
}

TEST(IniFile, WriteCreatesAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    rtl::IniFile ini(path);
    ini.writeString("Sec", "Key", "v");
    // A file that did not exist is created with LF line ends.
    EXPECT_EQ(read(path), QByteArray("[Sec]\nKey=v\n"));
}

TEST(IniFile, WriteToAnUnwritablePlaceThrows)
{
    QTemporaryDir dir;
    rtl::IniFile ini(dir.filePath("no/such/folder/x.ini"));
    // A folder that does not exist is not created; the write throws.
    EXPECT_ANY_THROW(ini.writeString("A", "B", "c"));
}

TEST(ReadFirstLine, FirstLineWithoutItsEndInTheFilesEncoding)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *expected;
    } cases[] = {
        {"crlf", "C:\\Dados\\Quorian.gdb\r\nsecond\r\n", "C:\\Dados\\Quorian.gdb"},
        {"lf", "/db/base.fdb\n", "/db/base.fdb"},
        {"no end", "/db/base.fdb", "/db/base.fdb"},
        {"windows-1252", "/dados/Produ\xE7\xE3o.fdb\r\n", "/dados/Produção.fdb"},
        {"utf-8", "/dados/Produ\xC3\xA7\xC3\xA3o.fdb\n", "/dados/Produção.fdb"},
        {"empty", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::readFirstLine(write(dir, c.name, c.bytes)), QString::fromUtf8(c.expected)) << c.name;
    // Unlike IniFile, readFirstLine throws for a missing file.
    EXPECT_ANY_THROW(rtl::readFirstLine(dir.filePath("missing")));
}

TEST(FindFileNoCase, FindsAFileWhateverTheCaseOfItsName)
{
    QTemporaryDir dir;
    write(dir, "Caminho.ini", "");
    write(dir, "QUORIAN.INI", "");
    // A folder whose name matches without case must not be returned as a file.
    QDir(dir.path()).mkdir("caminho.dir"); // a folder is not a file

    struct Case {
        const char *asked, *found;
    } cases[] = {
        {"Caminho.ini", "Caminho.ini"}, {"caminho.INI", "Caminho.ini"},
        {"Quorian.ini", "QUORIAN.INI"}, {"Caminho.Dir", ""},
        {"QuorianCheckout.ini", ""},    {"", ""},
    };
    for (const Case &c : cases) {
        // An empty found means no match is expected, compared with a null QString; an empty name
        // finds nothing.
        const QString expected = *c.found ? dir.filePath(c.found) : QString();
        EXPECT_EQ(rtl::findFileNoCase(dir.path(), c.asked), expected) << c.asked;
    }
}

TEST(FindFileNoCase, EmptyFolderMeansTheCurrentDirectory)
{
    QTemporaryDir dir;
    write(dir, "Caminho.Dir", "");
    const QString old = QDir::currentPath();
    // The current directory is changed only for this check and set back after it.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(QFileInfo(rtl::findFileNoCase(QString(), "CAMINHO.DIR")).fileName(), "Caminho.Dir");
    QDir::setCurrent(old);
}

TEST(ProgramDir, IsTheFolderOfTheRunningProgram)
{
    const QString doTeste = rtl::programDir();
    // An empty folder drops the set one and falls back to the running program's own folder; the
    // earlier value is put back at the end.
    rtl::setProgramDir(QString());
    EXPECT_EQ(rtl::programDir(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(QFileInfo(rtl::programDir()).isDir());
    rtl::setProgramDir(doTeste);
}

namespace
{

// What may stand at a settings file's name, read by each reader without ever blocking: a regular file up to
// the most is read; anything else is not: an INI file reads as empty with a warning in the log, or throws
// when asked to, and readFirstLine throws, each naming the file and why.
TEST(SettingsFiles, OnlyARegularFileUpToTheMostIsRead)
{
    QTemporaryDir dir;
    const QString fila = dir.filePath("fila");
    // A FIFO with no writer would block a reader that opens it, so each reader must tell it apart
    // before reading.
    ASSERT_EQ(mkfifo(QFile::encodeName(fila).constData(), 0666), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    // One file exactly at the size limit and one a byte over it, both with a valid section and key
    // at the start.
    for (const auto &[name, size] : {std::pair{"limite", rtl::kMaxSettingsFileSize},
                                     std::pair{"grande", rtl::kMaxSettingsFileSize + 1}}) {
        QFile f(write(dir, name, "[S]\nK=v\n"));
        ASSERT_TRUE(f.resize(size));
    }

    const struct {
        const char *name;
        const char *why; // after "O arquivo "<path>" "; nullptr: read
    } cases[] = {
        {"limite", nullptr},
        {"grande", "foi recusado: tem mais de 1024 KB."},
        {"fila", "foi recusado: não é um arquivo comum."},
        {"pasta", "foi recusado: não é um arquivo comum."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // One log capture per case, so each case checks only what its own readers logged.
        const LogCapturado log;
        QString value, line, thrownByIni, thrownByLine;
        // All three reads run under semBloquear with the FIFO path, which must report true;
        // otherwise the case fails with "blocked".
        EXPECT_TRUE(semBloquear(
            [&] {
                value = rtl::IniFile(path).readString("S", "K");
                thrownByIni =
                    errorOf([&] { const rtl::IniFile strict(path, rtl::IniFile::IfRefused::Throw); });
                thrownByLine = errorOf([&] { line = rtl::readFirstLine(path); });
            },
            fila))
            << "blocked";
        // The file at the limit is read by every reader, with no error and nothing logged.
        if (!c.why) {
            EXPECT_EQ(value, "v");
            EXPECT_EQ(line, "[S]");
            EXPECT_EQ(thrownByIni, "(no error)");
            EXPECT_EQ(thrownByLine, "(no error)");
            EXPECT_EQ(log.texto(), QString());
            continue;
        }
        // The same text, e.g. O arquivo "<dir>/grande" followed by its reason, must appear in the
        // log and in both exceptions.
        const QString failure = QStringLiteral("O arquivo \"%1\" %2").arg(path, QString::fromUtf8(c.why));
        EXPECT_EQ(value, QString());
        EXPECT_TRUE(log.texto().contains(failure)) << log.texto().toStdString();
        EXPECT_EQ(thrownByIni, failure);
        EXPECT_EQ(thrownByLine, failure);
    }
}

// A folder is passed over by the lookup of a name, with a warning; a FIFO is found, for its reader to refuse.
TEST(FindFileNoCase, PassesOverAFolderWithAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Caminho.Dir"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("CAMINHO.INI")).constData(), 0666), 0);
    const LogCapturado log;
    // A folder matching the name without case is skipped and the lookup gives an empty string,
    // logging the warning with the folder's path.
    EXPECT_EQ(rtl::findFileNoCase(dir.path(), "caminho.dir"), QString());
    EXPECT_TRUE(log.texto().contains(
        QStringLiteral("\"%1\" é uma pasta, não um arquivo: ignorada.").arg(dir.filePath("Caminho.Dir"))))
        << log.texto().toStdString();
    // Only folders are passed over, so the FIFO is still returned by its case-insensitive name.
    EXPECT_EQ(rtl::findFileNoCase(dir.path(), "Caminho.ini"), dir.filePath("CAMINHO.INI"));
}

} // namespace
