#include "platform/os/Archive.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <utility>
#include <vector>

namespace {

struct Entry
{
    Entry(QString n, QByteArray d = {}, bool dir = false, QString link = {})
        : name(std::move(n)), data(std::move(d)), directory(dir), symlinkTarget(std::move(link))
    {
    }
    QString name;
    QByteArray data;       // a regular file
    bool directory;
    QString symlinkTarget; // a symbolic link when set
};

// Writes a zip with libarchive, entry names as given (UTF-8 flag set).
void makeZip(const QString &path, const std::vector<Entry> &entries)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "hdrcharset=UTF-8");
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Entry &e : entries) {
        archive_entry *ae = archive_entry_new();
        archive_entry_set_pathname_utf8(ae, e.name.toUtf8().constData());
        if (e.directory) {
            archive_entry_set_filetype(ae, AE_IFDIR);
            archive_entry_set_perm(ae, 0755);
        } else if (!e.symlinkTarget.isEmpty()) {
            archive_entry_set_filetype(ae, AE_IFLNK);
            archive_entry_set_perm(ae, 0777);
            archive_entry_set_symlink_utf8(ae, e.symlinkTarget.toUtf8().constData());
        } else {
            archive_entry_set_filetype(ae, AE_IFREG);
            archive_entry_set_perm(ae, 0644);
            archive_entry_set_size(ae, e.data.size());
        }
        archive_write_header(a, ae);
        if (!e.data.isEmpty())
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(ae);
    }
    archive_write_close(a);
    archive_write_free(a);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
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
        QFile old(dest + "/boleto1.pdf");
        old.open(QIODevice::WriteOnly);
        old.write("old contents that are longer");
    }

    EXPECT_EQ(os::extractZip(zip, dest), 3);
    EXPECT_EQ(filesUnder(dest), QStringList({"boleto1.pdf", QString::fromUtf8("rótulo-ç.txt"), "sub/deep/boleto2.pdf"}));
    EXPECT_EQ(readFile(dest + "/boleto1.pdf"), "PDF-1");
    EXPECT_EQ(readFile(dest + "/sub/deep/boleto2.pdf"), "PDF-2");
    EXPECT_EQ(readFile(dest + QString::fromUtf8("/rótulo-ç.txt")), "texto");
}

TEST(ExtractZip, FilterPicksTopLevelItemsByWildcardWithoutCase)
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    makeZip(zip, {{"a.PDF", "1"}, {"b.txt", "2"}, {"docs/c.txt", "3"}, {"notas/d.xml", "4"}});
    struct Case
    {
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
    struct Case
    {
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

TEST(ExtractZip, MissingZipOrDestinationIsAnError)
{
    QTemporaryDir tmp;
    EXPECT_THROW(os::extractZip(tmp.filePath("none.zip"), tmp.path()), rtl::Exception);
    const QString zip = tmp.filePath("a.zip");
    makeZip(zip, {{"a.txt", "1"}});
    EXPECT_THROW(os::extractZip(zip, tmp.filePath("no-such-folder")), rtl::Exception);
}
