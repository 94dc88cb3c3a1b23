/*
 * Tests the pure parts of the print-choice dialog. ResultadoImpressao turns the ticked boxes and
 * typed texts into pages, all-pages, file and saved-file outputs, and PublicaResultado copies
 * those outputs into the global print variables. VerificaArquivo classifies a file name for saving
 * ('S') or for printing a saved file ('I'), and may correct its extension. PaginasValidas accepts
 * or rejects a typed page list.
 */
#include "framework/print/EscolhaImpressao.h"

#include "framework/funcoes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

TEST(EscolhaImpressaoTest, ChoicesGiveTheReportsOutputs)
{
    // A case holds the choices and the expected pages, all-pages flag, file and saved flag. For
    // example, pages chosen with an empty box fall back to all pages. When both files are given,
    // the saved one wins, and if the saved name is empty the new file is used with salvo false.
    struct Caso {
        const char *nome;
        TEscolhasImpressao escolhas;
        const char *paginas;
        bool todas;
        const char *arquivo;
        bool salvo;
    } casos[] = {
        {"all pages", {true, false, "", false, "", false, ""}, "", true, "", false},
        {"a page list", {false, true, "1;3;5-12;4", false, "", false, ""}, "1;3;5-12;4", false, "", false},
        {"all chosen over a typed list", {true, false, "2;7", false, "", false, ""}, "", true, "", false},
        {"pages chosen with an empty box", {false, true, "", false, "", false, ""}, "", true, "", false},
        {"save to a file",
         {true, false, "", true, "  /tmp/rel.txt ", false, ""},
         "",
         true,
         "/tmp/rel.txt",
         false},
        {"save ticked, box blank", {true, false, "", true, "   ", false, ""}, "", true, "", false},
        {"save typed, not ticked", {true, false, "", false, "/tmp/rel.txt", false, ""}, "", true, "", false},
        {"print a saved file",
         {true, false, "", false, "", true, " /tmp/velho.txt"},
         "",
         true,
         "/tmp/velho.txt",
         true},
        {"both files: the saved one wins",
         {true, false, "", true, "/tmp/novo.txt", true, "/tmp/velho.txt"},
         "",
         true,
         "/tmp/velho.txt",
         true},
        {"print ticked, box empty",
         {true, false, "", true, "/tmp/novo.txt", true, ""},
         "",
         true,
         "/tmp/novo.txt",
         false},
    };
    for (const Caso &c : casos) {
        const TResultadoImpressao r = ResultadoImpressao(c.escolhas);
        EXPECT_EQ(r.PaginasImpressao, QString::fromLatin1(c.paginas)) << c.nome;
        EXPECT_EQ(r.ImprimeTodasPaginas, c.todas) << c.nome;
        EXPECT_EQ(r.ArquivoImpressao, QString::fromLatin1(c.arquivo)) << c.nome;
        EXPECT_EQ(r.ImprimeArquivoSalvo, c.salvo) << c.nome;
        // Publishing must copy each of the four outputs into the globals unchanged.
        PublicaResultado(r);
        EXPECT_EQ(PaginasImpressao, r.PaginasImpressao);
        EXPECT_EQ(ImprimeTodasPaginas, r.ImprimeTodasPaginas);
        EXPECT_EQ(ArquivoImpressao, r.ArquivoImpressao);
        EXPECT_EQ(ImprimeArquivoSalvo, r.ImprimeArquivoSalvo);
    }
    // Publishes an empty result so the globals are cleared for later tests.
    PublicaResultado({});
}

TEST(EscolhaImpressaoTest, FileNamesAreCheckedForTypeFolderAndExistence)
{
    // The temporary folder and the two files made in it are removed when the test ends.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString p = pasta.path();
    QFile existente(p + QStringLiteral("/existe.txt"));
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.close();
    QFile maiusculo(p + QStringLiteral("/GRANDE.TXT"));
    ASSERT_TRUE(maiusculo.open(QIODevice::WriteOnly));
    maiusculo.close();

    using V = TVerificacaoArquivo;
    struct Caso {
        QString nome;
        char tipo;
        V resultado;
        QString corrigido;
    } casos[] = {
        {QString(), 'S', V::Aceito, QString()},
        {QStringLiteral("   "), 'I', V::Aceito, QString()},
        {QStringLiteral("relatorio.doc"), 'S', V::ExtensaoTrocada, QStringLiteral("relatorio.txt")},
        {QStringLiteral("relatorio"), 'S', V::ExtensaoTrocada, QStringLiteral("relatorio.txt")},
        {p + QStringLiteral("/a.b.csv "), 'I', V::ExtensaoTrocada, p + QStringLiteral("/a.b.txt")},
        {QStringLiteral("relatorio.txt"), 'S', V::PastaInexistente, QStringLiteral("relatorio.txt")},
        {p + QStringLiteral("/falta/novo.txt"), 'S', V::PastaInexistente,
         p + QStringLiteral("/falta/novo.txt")},
        {p + QStringLiteral("/novo.txt"), 'S', V::Aceito, p + QStringLiteral("/novo.txt")},
        {p + QStringLiteral("/novo.txt"), 'I', V::NaoExiste, p + QStringLiteral("/novo.txt")},
        {QStringLiteral(" ") + p + QStringLiteral("/existe.txt"), 'S', V::JaExiste,
         p + QStringLiteral("/existe.txt")},
        {p + QStringLiteral("/existe.txt"), 'I', V::Aceito, p + QStringLiteral("/existe.txt")},
        {p + QStringLiteral("/GRANDE.TXT"), 'I', V::Aceito, p + QStringLiteral("/GRANDE.TXT")},
    };
    for (const Caso &c : casos) {
        const TArquivoVerificado v = VerificaArquivo(c.nome, QLatin1Char(c.tipo));
        EXPECT_EQ(v.Resultado, c.resultado) << c.nome.toStdString() << ' ' << c.tipo;
        EXPECT_EQ(v.Nome, c.corrigido) << c.nome.toStdString();
    }
}

TEST(EscolhaImpressaoTest, PageListsAreValidWhenTheyNamePages)
{
    // Valid lists name pages with single numbers, ranges and "-4", and the spaces around them are
    // tolerated. Empty text, letters, an empty item, a descending or open range, zero and numbers
    // too large to accept are all rejected.
    for (const char *valido : {"1", "1;3;5-12;4", "-4", " 2;7 "})
        EXPECT_TRUE(PaginasValidas(QString::fromLatin1(valido))) << valido;
    for (const char *invalido :
         {"", "a", "1;;2", "3-1", "-", "12-", "1-1000000000", "0", "99999999999999999999999"})
        EXPECT_FALSE(PaginasValidas(QString::fromLatin1(invalido))) << invalido;
}

} // namespace
