/*
 * Exercises the bounded file readers against one of each kind of folder entry: a regular file, a
 * FIFO, a subfolder, and links to a file, to a FIFO and to nothing. Each case checks the read's
 * status, checks that the output buffer changes only on success, and checks what entryType reports
 * for the same path. The first test wraps each read in semBloquear, given the FIFO's path, so a
 * read stuck on it is reported instead of waiting forever.
 */
#include "platform/rtl/RegularFile.h"
#include "SemBloquear.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// One of each thing a shared folder may hold: only the regular files are read, and none blocks.
TEST(RegularFileTest, ReadsOnlyRegularFilesUpToTheMost)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const auto caminho = [&](const char *nome) { return pasta.filePath(QString::fromLatin1(nome)); };
    QFile arquivo(caminho("arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("conteudo");
    arquivo.close();
    // Opening a FIFO for reading waits for a writer, so this entry is the one a read that opens
    // before checking would hang on.
    ASSERT_EQ(mkfifo(QFile::encodeName(caminho("fila")).constData(), 0666), 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta")));
    ASSERT_TRUE(QFile::link(caminho("arquivo"), caminho("link-arquivo")));
    ASSERT_TRUE(QFile::link(caminho("fila"), caminho("link-fila")));
    // Nothing named "nenhum" is ever created, so this link is broken from the start.
    ASSERT_TRUE(QFile::link(caminho("nenhum"), caminho("link-quebrado")));

    // The eight-byte "conteudo" is read with a bound of 8 and refused with 7, so the bound is
    // inclusive. Links are followed for reading, yet entryType reports every link as Link,
    // whatever it points to or whether it points anywhere.
    const struct {
        const char *nome;
        qint64 maximo;
        rtl::FileRead lido;
        rtl::EntryType tipo;
    } casos[] = {
        {"arquivo", 8, rtl::FileRead::Ok, rtl::EntryType::Regular},
        {"arquivo", 7, rtl::FileRead::TooLarge, rtl::EntryType::Regular},
        {"nenhum", 8, rtl::FileRead::Missing, rtl::EntryType::None},
        {"fila", 8, rtl::FileRead::NotRegular, rtl::EntryType::Other},
        {"pasta", 8, rtl::FileRead::NotRegular, rtl::EntryType::Folder},
        {"link-arquivo", 8, rtl::FileRead::Ok, rtl::EntryType::Link},
        {"link-fila", 8, rtl::FileRead::NotRegular, rtl::EntryType::Link},
        {"link-quebrado", 8, rtl::FileRead::Missing, rtl::EntryType::Link},
    };
    for (const auto &c : casos) {
        // On a worker thread: a read that blocks on the FIFO fails the test instead of hanging it.
        QByteArray dados("antes");
        // Set to Ok before the call, so only the lambda's assignment can produce a failing status
        // here.
        rtl::FileRead lido = rtl::FileRead::Ok;
        EXPECT_TRUE(semBloquear([&] { lido = rtl::readRegularFile(caminho(c.nome), c.maximo, &dados); },
                                caminho("fila")))
            << c.nome << ": blocked";
        EXPECT_EQ(lido, c.lido) << c.nome;
        // Every failing status must leave the "antes" that was in the buffer before the call.
        EXPECT_EQ(dados, c.lido == rtl::FileRead::Ok ? QByteArray("conteudo") : QByteArray("antes"))
            << c.nome;
        EXPECT_EQ(rtl::entryType(caminho(c.nome)), c.tipo) << c.nome;
    }
}

// The start of a file is read alone, within the same checks as the whole.
TEST(RegularFileTest, ReadsTheStartOfARegularFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("arquivo"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo");
    f.close();
    ASSERT_EQ(mkfifo(QFile::encodeName(pasta.filePath(QStringLiteral("fila"))).constData(), 0666), 0);

    // maximo bounds the whole file's size and quantos the bytes taken. Against the 8-byte file, 4
    // gives "cont", 50 gives all eight, and 0 gives an empty Ok. A bound of 7 refuses the file
    // even when only 4 bytes are wanted.
    const struct {
        QString caminho;
        qint64 maximo, quantos;
        rtl::FileRead lido;
        QByteArray dados;
    } casos[] = {
        {arquivo, 8, 4, rtl::FileRead::Ok, "cont"},
        {arquivo, 100, 50, rtl::FileRead::Ok, "conteudo"},
        {arquivo, 8, 0, rtl::FileRead::Ok, ""},
        {arquivo, 7, 4, rtl::FileRead::TooLarge, "antes"},
        {pasta.filePath(QStringLiteral("fila")), 8, 4, rtl::FileRead::NotRegular, "antes"},
        {pasta.filePath(QStringLiteral("nenhum")), 8, 4, rtl::FileRead::Missing, "antes"},
    };
    for (const auto &c : casos) {
        QByteArray dados("antes");
        // Called directly rather than under semBloquear, the FIFO case included.
        EXPECT_EQ(rtl::readRegularFileStart(c.caminho, c.maximo, c.quantos, &dados), c.lido)
            << c.caminho.toStdString() << " " << c.quantos;
        EXPECT_EQ(dados, c.dados) << c.caminho.toStdString() << " " << c.quantos;
    }
}

} // namespace
