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
    ASSERT_EQ(mkfifo(QFile::encodeName(caminho("fila")).constData(), 0666), 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta")));
    ASSERT_TRUE(QFile::link(caminho("arquivo"), caminho("link-arquivo")));
    ASSERT_TRUE(QFile::link(caminho("fila"), caminho("link-fila")));
    ASSERT_TRUE(QFile::link(caminho("nenhum"), caminho("link-quebrado")));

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
        rtl::FileRead lido = rtl::FileRead::Ok;
        EXPECT_TRUE(semBloquear([&] { lido = rtl::readRegularFile(caminho(c.nome), c.maximo, &dados); },
                                caminho("fila")))
            << c.nome << ": blocked";
        EXPECT_EQ(lido, c.lido) << c.nome;
        EXPECT_EQ(dados, c.lido == rtl::FileRead::Ok ? QByteArray("conteudo") : QByteArray("antes"))
            << c.nome;
        EXPECT_EQ(rtl::entryType(caminho(c.nome)), c.tipo) << c.nome;
    }
}

} // namespace
