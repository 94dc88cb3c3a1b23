/*
 * Checks the os::readRegularFile family against every kind of entry in a temporary folder. The
 * entries are a regular file, a FIFO, a folder, and links to the file, to the FIFO and to nothing.
 * Only regular files, reached directly or through a link, are read, within a size limit. Any other
 * result leaves the caller's buffer as it was. entryType describes the path itself, so a link is
 * reported as Link whatever it points at.
 */
#include "platform/os/RegularFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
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
    ASSERT_EQ(mkfifo(QFile::encodeName(caminho("fila")).constData(), 0666), 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta")));
    ASSERT_TRUE(QFile::link(caminho("arquivo"), caminho("link-arquivo")));
    ASSERT_TRUE(QFile::link(caminho("fila"), caminho("link-fila")));
    // A dangling link: readRegularFile reports Missing, while entryType still reports Link.
    ASSERT_TRUE(QFile::link(caminho("nenhum"), caminho("link-quebrado")));

    const struct {
        const char *nome;
        qint64 maximo;
        os::FileRead lido;
        os::EntryType tipo;
    } casos[] = {
        {"arquivo", 8, os::FileRead::Ok, os::EntryType::Regular},
        {"arquivo", 7, os::FileRead::TooLarge, os::EntryType::Regular},
        {"nenhum", 8, os::FileRead::Missing, os::EntryType::None},
        {"fila", 8, os::FileRead::NotRegular, os::EntryType::Other},
        {"pasta", 8, os::FileRead::NotRegular, os::EntryType::Folder},
        {"link-arquivo", 8, os::FileRead::Ok, os::EntryType::Link},
        {"link-fila", 8, os::FileRead::NotRegular, os::EntryType::Link},
        {"link-quebrado", 8, os::FileRead::Missing, os::EntryType::Link},
    };
    for (const auto &c : casos) {
        // On a worker thread: a read that blocks on the FIFO fails the test (the FIFO is then opened
        // for writing, which lets the reader go on) instead of hanging it.
        QByteArray dados("antes");
        // The lambda captures dados and c by reference. get() below waits before either goes out
        // of scope.
        auto leitura = std::async(std::launch::async,
                                  [&] { return os::readRegularFile(caminho(c.nome), c.maximo, &dados); });
        if (leitura.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << c.nome << ": blocked";
            while (leitura.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
                if (const int fd =
                        ::open(QFile::encodeName(caminho("fila")).constData(), O_WRONLY | O_NONBLOCK);
                    fd >= 0)
                    ::close(fd);
        }
        EXPECT_EQ(leitura.get(), c.lido) << c.nome;
        // The buffer starts as "antes" and must be unchanged unless the read succeeds.
        EXPECT_EQ(dados, c.lido == os::FileRead::Ok ? QByteArray("conteudo") : QByteArray("antes")) << c.nome;
        EXPECT_EQ(os::entryType(caminho(c.nome)), c.tipo) << c.nome;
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

    const struct {
        QString caminho;
        qint64 maximo, quantos;
        os::FileRead lido;
        QByteArray dados;
    } casos[] = {
        {arquivo, 8, 4, os::FileRead::Ok, "cont"},
        {arquivo, 100, 50, os::FileRead::Ok, "conteudo"},
        {arquivo, 8, 0, os::FileRead::Ok, ""},
        {arquivo, 7, 4, os::FileRead::TooLarge, "antes"},
        {pasta.filePath(QStringLiteral("fila")), 8, 4, os::FileRead::NotRegular, "antes"},
        {pasta.filePath(QStringLiteral("nenhum")), 8, 4, os::FileRead::Missing, "antes"},
    };
    // readRegularFileStart checks the whole file against maximo before taking quantos bytes. A
    // 7-byte limit rejects the 8-byte file even when only 4 bytes are asked for. Asking for 50 of
    // 8 bytes gives the whole file, and asking for 0 gives an empty Ok result.
    for (const auto &c : casos) {
        QByteArray dados("antes");
        EXPECT_EQ(os::readRegularFileStart(c.caminho, c.maximo, c.quantos, &dados), c.lido)
            << c.caminho.toStdString() << " " << c.quantos;
        EXPECT_EQ(dados, c.dados) << c.caminho.toStdString() << " " << c.quantos;
    }
}

} // namespace
