/*
 * These tests cover os::extractZip on zips written by gravaZip inside temporary folders. They
 * check that it returns the number of files extracted, creates nested folders, and overwrites
 * existing files. They also check that a filter selects only matching top-level items, and that an
 * archive with an entry escaping the destination is refused whole. The last checks cover failures
 * from a bad CRC, the entry-count cap and the size cap: each must leave the destination exactly as
 * it was.
 */
#include "ZipTeste.h"

#include "platform/os/Archive.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace
{

using Entry = EntradaZip;

// Writes a zip, entry names as given (UTF-8 flag set), deflated or stored.
void makeZip(const QString &path, const std::vector<Entry> &entries, bool stored = false)
{
    // An ASSERT in a void helper returns only from the helper. The calling test goes on, so a zip
    // that failed to write also shows up as later failures.
    ASSERT_TRUE(gravaZip(path, QList<Entry>(entries.begin(), entries.end()), stored));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The open result is not checked. A missing file reads as an empty array, so comparisons
    // against it fail instead of crashing.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    // Only files are listed, with Hidden and System widening the net so no written file escapes
    // the check. Folder entries alone therefore leave no trace.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // Sorting makes the list comparable with the expected lists, whatever order the iterator walks
    // in.
    out.sort();
    return out;
}

} // namespace

TEST(ExtractZip, ExtractsFilesFoldersAndAccentedNamesOverwritingOldFiles)
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("boletos.zip");
    makeZip(zip, {{"boleto1.pdf", "PDF-1"},
                  {"sub/", {}, true},
                  {"sub/deep/boleto2.pdf", "PDF-2"},
                  {QString::fromUtf8("rótulo-ç.txt"), "texto"}});
    const QString dest = tmp.filePath("dest");
    QDir().mkpath(dest);
    {
        // The old file is longer than "PDF-1". Reading back exactly "PDF-1" proves it was
        // truncated, not overwritten in place.
        QFile old(dest + "/boleto1.pdf");
        old.open(QIODevice::WriteOnly);
        old.write("old contents that are longer");
    }

    // The count is 3: the three files, not the "sub/" folder entry.
    EXPECT_EQ(os::extractZip(zip, dest), 3);
    EXPECT_EQ(filesUnder(dest),
              QStringList({"boleto1.pdf", QString::fromUtf8("rótulo-ç.txt"), "sub/deep/boleto2.pdf"}));
    EXPECT_EQ(readFile(dest + "/boleto1.pdf"), "PDF-1");
    EXPECT_EQ(readFile(dest + "/sub/deep/boleto2.pdf"), "PDF-2");
    EXPECT_EQ(readFile(dest + QString::fromUtf8("/rótulo-ç.txt")), "texto");
}

TEST(ExtractZip, FilterPicksTopLevelItemsByWildcardWithoutCase)
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    makeZip(zip, {{"a.PDF", "1"}, {"b.txt", "2"}, {"docs/c.txt", "3"}, {"notas/d.xml", "4"}});
    // Patterns are separated by ";" and matched against the first path segment regardless of case.
    // "*.pdf" matches "a.PDF" but not "docs/c.txt"; "docs" brings its whole folder; "*.doc"
    // matches nothing without an error.
    struct Case {
        const char *filter;
        QStringList files;
    } cases[] = {
        {"*.pdf", {"a.PDF"}},
        {"*.pdf;docs", {"a.PDF", "docs/c.txt"}},
        {"NOTAS", {"notas/d.xml"}},
        {"*.doc", {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dest;
        os::extractZip(zip, dest.path(), c.filter);
        EXPECT_EQ(filesUnder(dest.path()), c.files) << c.filter;
    }
}

TEST(ExtractZip, RefusesArchivesThatReachOutsideTheDestination)
{
    struct Case {
        const char *what;
        Entry bad;
    } cases[] = {
        {"parent", {"../fora.txt", "x"}},
        {"nested parent", {"sub/../../fora.txt", "x"}},
        {"absolute", {"/tmp/fora-zirovuzur-test.txt", "x"}},
        {"backslash parent", {"..\\fora.txt", "x"}},
        {"symlink", {"link", {}, false, "/etc"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("mau.zip");
        // A harmless entry comes first, so the check also shows that it was not written before the
        // bad one was met.
        makeZip(zip, {{"bom.txt", "ok"}, c.bad});
        const QString dest = tmp.filePath("dest");
        QDir().mkpath(dest);
        EXPECT_THROW(os::extractZip(zip, dest), rtl::Exception) << c.what;
        // Refused as a whole: nothing was written, inside or outside.
        EXPECT_TRUE(filesUnder(dest).isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("fora.txt"))) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/fora-zirovuzur-test.txt"));
}

// Beyond the caps or damaged in a later entry: the extraction fails and the destination is left as it was
// (no new file, no partly written one, an old file of the same name untouched, no work folder left).
TEST(ExtractZip, FailuresAndArchivesBeyondTheCapsLeaveTheDestinationAsItWas)
{
    // The content is 3000 bytes, so the uncompressed total grows while the zip stays small.
    const QByteArray big(3000, 'z'); // deflates to a few bytes
    struct Case {
        const char *what;
        std::vector<Entry> entries;
        // The limits are given as {total uncompressed bytes, entry count}, as the expected
        // messages show: "too large" has 1 + 3000 + 3000 = 6001 bytes against 5000, and "too many"
        // has 4 entries against 3.
        os::ExtractLimits limits;
        const char *damaged; // the stored contents of an entry whose bytes get flipped (bad CRC)
        const char *message;
    } cases[] = {
        {"bad CRC in a later entry",
         {{"a.txt", "primeiro"},
          {"sub/", {}, true},
          {"sub/b.txt", "segundo"},
          {"keep.txt", "CONTEUDO-QUEBRADO"}},
         {},
         "CONTEUDO-QUEBRADO",
         "keep.txt"},
        {"too many entries",
         {{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}, {"keep.txt", "4"}},
         {1024, 3},
         nullptr,
         "mais de 3 entradas"},
        {"too large",
         {{"a.txt", "1"}, {"keep.txt", big}, {"c.txt", big}},
         {5000, 100},
         nullptr,
         "descompactado passaria de 5000 bytes"},
    };
    for (const Case &c : cases) {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("a.zip");
        // The damaged case is written stored, so its text appears raw in the zip for indexOf to
        // find.
        makeZip(zip, c.entries, c.damaged != nullptr);
        if (c.damaged) {
            QFile f(zip);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const qsizetype at = bytes.indexOf(c.damaged);
            ASSERT_GE(at, 0) << "the entry must be stored, not deflated";
            // Changes the fourth byte of the stored data, turning "CONT" into "CONX". The size
            // stays the same while the CRC no longer matches.
            bytes[at + 3] = 'X';
            f.seek(0);
            f.write(bytes);
        }
        const QString dest = tmp.filePath("dest");
        QDir().mkpath(dest);
        {
            QFile old(dest + "/keep.txt");
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        try {
            os::extractZip(zip, dest, {}, c.limits);
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const rtl::Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.what();
        }
        // Only the old keep.txt may remain: no a.txt, no sub folder, no work folder, even though
        // earlier entries were valid.
        EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"keep.txt"})
            << c.what;
        EXPECT_EQ(readFile(dest + "/keep.txt"), "old") << c.what;
    }

    // Within the caps the same archives extract.
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    makeZip(zip, {{"a.txt", "1"}, {"b.txt", big}, {"c.txt", big}});
    // 1 + 3000 + 3000 = 6001 bytes in 3 entries sits exactly at both caps, so both caps are
    // inclusive.
    EXPECT_EQ(os::extractZip(zip, tmp.path(), {}, {6001, 3}), 3);
    EXPECT_EQ(readFile(tmp.filePath("c.txt")), big);
}

TEST(ExtractZip, MissingZipOrDestinationIsAnError)
{
    QTemporaryDir tmp;
    EXPECT_THROW(os::extractZip(tmp.filePath("none.zip"), tmp.path()), rtl::Exception);
    const QString zip = tmp.filePath("a.zip");
    makeZip(zip, {{"a.txt", "1"}});
    // A missing destination folder is an error; it is not created.
    EXPECT_THROW(os::extractZip(zip, tmp.filePath("no-such-folder")), rtl::Exception);
}
