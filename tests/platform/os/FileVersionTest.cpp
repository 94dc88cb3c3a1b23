/*
 * Builds small Windows program images byte by byte and checks that os::fileVersionOf takes the
 * fixed file version from their resource section, and that os::fileVersion does the same for a
 * file on disk. `programa` lays out one file that reads correctly, and its optional callback
 * changes a single field. Each failure case therefore differs from the working file in one place
 * only, and must give an empty string. Reads from disk run on a worker thread, so a FIFO, or a
 * link to one, shows up as a failed test instead of a hang.
 */
#include "platform/os/FileVersion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Stores the low 16 bits of v little-endian at b[at] and b[at+1]. For example, 0x1234 becomes 0x34
// then 0x12.
void put16(QByteArray &b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray &b, int at, quint32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A minimal Windows program file: headers, one ".rsrc" section with the version resource
// type 16 / name 1 / language 1046 whose fixed file version is ms.ls. `mexe` spoils it.
QByteArray programa(bool pe64, quint32 ms, quint32 ls, const std::function<void(QByteArray &)> &mexe = {})
{
    // The PE signature sits at 0x40, the COFF header 4 bytes later at 0x44, and the optional
    // header 20 bytes after that at 0x58. The failure cases below hardcode these 32-bit offsets.
    const int pe = 0x40, coff = pe + 4, opt = coff + 20;
    const int optSize = pe64 ? 112 + 16 * 8 : 96 + 16 * 8;
    // Worked example for 32 bits: optSize is 96 + 128 = 224, so the section header starts at 0x58
    // + 224 = 312. The file is 0x200 + 88 + 92 = 692 bytes long.
    const int secoes = opt + optSize, raw = 0x200;
    const quint32 va = 0x1000;
    const int dados = 88, tamanhoVersao = 40 + 52;
    QByteArray b(raw + dados + tamanhoVersao, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, pe);
    b.replace(pe, 4, QByteArray("PE\0\0", 4));
    put16(b, coff, pe64 ? 0x8664 : 0x14C);
    put16(b, coff + 2, 1);
    put16(b, coff + 16, optSize);
    put16(b, opt, pe64 ? 0x20B : 0x10B);
    put32(b, opt + (pe64 ? 108 : 92), 16);
    const int diretorios = opt + (pe64 ? 112 : 96);
    // Directory slot 2 points at RVA 0x1000. The section header maps that RVA to file offset
    // 0x200.
    put32(b, diretorios + 2 * 8, va);
    put32(b, diretorios + 2 * 8 + 4, dados + tamanhoVersao);
    b.replace(secoes, 5, QByteArray(".rsrc"));
    put32(b, secoes + 8, dados + tamanhoVersao);
    put32(b, secoes + 12, va);
    put32(b, secoes + 16, dados + tamanhoVersao);
    put32(b, secoes + 20, raw);
    // Three directory levels of one id entry each, then the data entry.
    const quint32 sub = 0x80000000;
    put16(b, raw + 14, 1);
    put32(b, raw + 16, 16);
    // An offset with the high bit set leads to another directory: type 16 goes to raw+24 and name
    // 1 goes to raw+48. The language entry's offset 72 has the bit clear, so it points at the data
    // entry.
    put32(b, raw + 20, sub | 24);
    put16(b, raw + 24 + 14, 1);
    put32(b, raw + 24 + 16, 1);
    put32(b, raw + 24 + 20, sub | 48);
    put16(b, raw + 48 + 14, 1);
    put32(b, raw + 48 + 16, 1046);
    put32(b, raw + 48 + 20, 72);
    put32(b, raw + 72, va + dados);
    put32(b, raw + 72 + 4, tamanhoVersao);
    // VS_VERSIONINFO with its key and the fixed file information.
    const int v = raw + dados;
    // Block header: the total length is 92 and the value length is 52. The UTF-16 key starts at
    // offset 6, and the fixed part begins at v+40.
    put16(b, v, tamanhoVersao);
    put16(b, v + 2, 52);
    const QString chave = QStringLiteral("VS_VERSION_INFO");
    for (int i = 0; i < chave.size(); ++i)
        put16(b, v + 6 + 2 * i, chave[i].unicode());
    put32(b, v + 40, 0xFEEF04BD);
    put32(b, v + 44, 0x00010000);
    put32(b, v + 48, ms);
    put32(b, v + 52, ls);
    if (mexe)
        mexe(b);
    return b;
}

TEST(FileVersionTest, ReadsTheFixedVersionOf32And64BitPrograms)
{
    // ms 0x00040002 splits into 4 and 2, and ls 0x0001000A into 1 and 10, giving 4.2.1.10. The
    // 64-bit case shows that a half of 65535 prints in full.
    EXPECT_EQ(os::fileVersionOf(programa(false, 0x00040002, 0x0001000A)), QStringLiteral("4.2.1.10"));
    EXPECT_EQ(os::fileVersionOf(programa(true, 0x0003FFFF, 0x00000000)), QStringLiteral("3.65535.0.0"));
}

TEST(FileVersionTest, AnythingElseGivesEmpty)
{
    const struct {
        const char *nome;
        std::function<void(QByteArray &)> mexe;
    } casos[] = {
        {"not MZ", [](QByteArray &b) { b[0] = 'X'; }},
        {"no PE signature", [](QByteArray &b) { b[0x40] = 'X'; }},
        {"PE offset past the end", [](QByteArray &b) { put32(b, 0x3C, 0x7FFFFFF0); }},
        {"unknown optional header", [](QByteArray &b) { put16(b, 0x40 + 24, 0x999); }},
        {"no resource directory", [](QByteArray &b) { put32(b, 0x40 + 24 + 96 + 16, 0); }},
        {"resource outside every section", [](QByteArray &b) { put32(b, 0x40 + 24 + 96 + 16, 0x9000); }},
        {"no version type", [](QByteArray &b) { put32(b, 0x200 + 16, 24); }},
        {"entries past the end",
         [](QByteArray &b) {
             put16(b, 0x200 + 14, 0x7FFF);
             put32(b, 0x200 + 16, 3);
         }},
        {"directory past the end", [](QByteArray &b) { put32(b, 0x200 + 20, 0x80000000 | 0x7FFFFF00); }},
        {"name level not a directory", [](QByteArray &b) { put32(b, 0x200 + 24 + 20, 48); }},
        {"data past the end", [](QByteArray &b) { put32(b, 0x200 + 72 + 4, 0x10000); }},
        {"no fixed information", [](QByteArray &b) { put16(b, 0x200 + 88 + 2, 0); }},
        {"bad fixed signature", [](QByteArray &b) { put32(b, 0x200 + 88 + 40, 0x12345678); }},
        {"truncated", [](QByteArray &b) { b.truncate(0x200 + 88 + 50); }},
    };
    // The unchanged file must read correctly, so each case below fails only because of its single
    // change.
    ASSERT_EQ(os::fileVersionOf(programa(false, 0x00010000, 0)), QStringLiteral("1.0.0.0"));
    for (const auto &c : casos)
        EXPECT_EQ(os::fileVersionOf(programa(false, 0x00010000, 0, c.mexe)), QString()) << c.nome;
    EXPECT_EQ(os::fileVersionOf(QByteArray()), QString());
    EXPECT_EQ(os::fileVersionOf(QByteArray("MZ")), QString());
}

TEST(FileVersionTest, ReadsAFileAndGivesEmptyForAMissingOne)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile f(pasta.filePath(QStringLiteral("QEL_Assinatura_NF-e.exe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(programa(false, 0x00020001, 0x00030004));
    f.close();
    EXPECT_EQ(os::fileVersion(f.fileName()), QStringLiteral("2.1.3.4"));
    EXPECT_EQ(os::fileVersion(pasta.filePath(QStringLiteral("nenhum.exe"))), QString());
}

// Only a regular file is read, and a planted FIFO (also behind a link) never blocks the reader: the
// reading runs on a worker thread, and the FIFO is opened for writing when it blocked, so the test
// fails instead of hanging.
TEST(FileVersionTest, AnythingButARegularFileGivesEmptyWithoutBlocking)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fila = pasta.filePath(QStringLiteral("fila"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fila).constData(), 0666), 0);
    QFile programa1(pasta.filePath(QStringLiteral("programa.exe")));
    ASSERT_TRUE(programa1.open(QIODevice::WriteOnly));
    programa1.write(programa(false, 0x00020001, 0x00030004));
    programa1.close();
    // The folder and the link to the FIFO have .exe names, so only the file type can reject them.
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.exe"));
    ASSERT_TRUE(QFile::link(fila, pasta.filePath(QStringLiteral("link-fila.exe"))));
    ASSERT_TRUE(QFile::link(programa1.fileName(), pasta.filePath(QStringLiteral("link-programa.exe"))));

    const struct {
        const char *nome;
        QString versao;
    } casos[] = {
        {"fila", QString()},
        {"pasta.exe", QString()},
        {"link-fila.exe", QString()},
        {"link-programa.exe", QStringLiteral("2.1.3.4")},
    };
    for (const auto &c : casos) {
        const QString caminho = pasta.filePath(QString::fromLatin1(c.nome));
        auto leitura = std::async(std::launch::async, [caminho] { return os::fileVersion(caminho); });
        if (leitura.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << c.nome << ": blocked";
            // A non-blocking open for writing succeeds only while a reader has the FIFO open. Each
            // success lets a reader blocked in open continue. Retrying every 200 ms lets the
            // worker finish, so get() cannot hang.
            while (leitura.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
                if (const int fd = ::open(QFile::encodeName(fila).constData(), O_WRONLY | O_NONBLOCK);
                    fd >= 0)
                    ::close(fd);
        }
        EXPECT_EQ(leitura.get(), c.versao) << c.nome;
    }
}

} // namespace
