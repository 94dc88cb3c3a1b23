// TFuncoes::DescompactaZip takes its caps from the installation settings ([Descompactacao]).

#include "framework/Configuracao.h"
#include "framework/TFuncoes.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

namespace
{

// Writes a zip with libarchive, one regular file per pair, each with mode 0644. ASSERT_EQ in a
// void function returns early if the archive cannot be opened.
void makeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &files)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto &[name, data] : files) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, data.size());
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TEST(DescompactaZip, CapsComeFromTheSettings)
{
    // Holds 2 MB of '0' bytes. With the two one-byte entries, the archive holds 2097154 bytes in 3
    // entries.
    const QByteArray twoMb(2 * 1024 * 1024, '0');
    struct Case {
        const char *ini;
        bool extracts;
    };
    // A 1 MB cap is below the 2 MB entry, and a cap of 2 entries is below the 3 present, so both
    // are refused. A cap of 3 entries admits exactly 3.
    const Case cases[] = {
        {"", true}, // defaults: 512 MB, 10000 entries
        {"[Descompactacao]\nTamanhoMaximoMB=1\n", false},
        {"[Descompactacao]\nTamanhoMaximoMB=3\nMaximoArquivos=3\n", true},
        {"[Descompactacao]\nMaximoArquivos=2\n", false},
        {"[Descompactacao]\nTamanhoMaximoMB=0\nMaximoArquivos=-1\n", true}, // below 1: the default
    };
    QTemporaryDir dir;
    const QString zip = dir.filePath("a.zip");
    makeZip(zip, {{"a.txt", "1"}, {"b.txt", "2"}, {"zeros.bin", twoMb}});
    Configuracao::defineArquivo(dir.filePath("Zirovuzur.ini"));
    for (const Case &c : cases) {
        QFile ini(dir.filePath("Zirovuzur.ini"));
        // Truncate empties the file so each case starts from its own text alone. The first case
        // leaves the file empty.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        // The write alone changes nothing until the singleton reloads the file.
        Configuracao::instancia().recarrega();
        // A fresh destination for each case, removed at the end of the iteration.
        QTemporaryDir dest;
        if (c.extracts) {
            EXPECT_NO_THROW(TFuncoes::DescompactaZip(zip, dest.path())) << c.ini;
            EXPECT_TRUE(QFile::exists(dest.filePath("zeros.bin"))) << c.ini;
        } else {
            EXPECT_THROW(TFuncoes::DescompactaZip(zip, dest.path()), rtl::Exception) << c.ini;
            // A refused archive leaves nothing in the destination, not even the two small entries.
            EXPECT_TRUE(QDir(dest.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                << c.ini;
        }
    }
    // Sends the settings lookup back to its default search so later tests do not read this
    // folder's file.
    Configuracao::defineArquivo(QString());
}

} // namespace
