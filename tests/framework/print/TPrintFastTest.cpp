/*
 * Tests TPrintFast's page list parsing and its job state. DefinePaginas turns typed text such as
 * 1;3;5-7 into a semicolon-ended list, or into empty text when the input is invalid.
 * ExpandeIntervalo handles one piece, appending to a list it is given. Further tests cover the
 * default settings of a new job, header and Windows objects handed over to the job, the two
 * character tables, and model names.
 */
#include "framework/print/TPrintFast.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>

namespace
{

struct CasoPaginas {
    const char *digitado;
    // A valid input always gives a list ending in a semicolon, so one that expands to no pages
    // also reads as empty.
    const char *paginas; // "" when invalid
};

// Typed texts and the page lists they give: nothing sorted or merged, ranges read as numbers.
const CasoPaginas Casos[] = {
    {"1;3;5-12;4", "1;3;5;6;7;8;9;10;11;12;4;"},
    {"2;7", "2;7;"},
    {"5-5", "5;"},
    {"3-1", ""},
    {"1;12-", "1;"},
    {"12-", ""},
    {"-4", "4;"},
    {"007", "007;"},
    {"007-9", "7;8;9;"},
    {"  1;2  ", "1;2;"},
    {"1; 2", ""},
    {"", ""},
    {"   ", ""},
    {"1a", ""},
    {"a", ""},
    {"1;;2", ""},
    {"1--2", ""},
    {"1-;2", ""},
    {"1;-2", ""},
    {"-", ""},
    {";", ""},
    {";-;", ""},
    {";5", "5;"},
    {"1;2;", "1;2;"},
    {"1-3;", "1;2;3;"},
    {"1-2-3", ""},
    {"4;1-2-3", "4;"},
    {"1,2", ""},
    {"1-10001", ""},
    {"5;1-10000", ""},
    {"1-1000000000", ""},
    {"99999999999-99999999999", ""},
    // A single page follows the rules of a range: a whole number from 1 to the largest int.
    {"1;99999999999", ""},
    {"99999999999999999999999", ""},
    {"0", ""},
    {"000", ""},
    {"3;0;4", ""},
    {"0-2", ""},
    {"5-0", ""},
    {"0;2-3", ""},
    {"2147483647", "2147483647;"},
    {"2147483648", ""},
    {"1-2;2147483648", ""},
    {"2147483646-2147483647", "2147483646;2147483647;"},
};

TEST(TPrintFastTest, DefinePaginasExpandsTypedListsAndRejectsInvalidOnes)
{
    TPrintFast p;
    for (const CasoPaginas &c : Casos) {
        // Each case reuses the same object, so these checks also show that an earlier list never
        // leaks into the next result.
        p.DefinePaginas(QString::fromLatin1(c.digitado));
        EXPECT_EQ(p.Paginas(), QString::fromLatin1(c.paginas)) << c.digitado;
    }
}

TEST(TPrintFastTest, AListMayNameExactlyTenThousandPages)
{
    TPrintFast p;
    // Counting semicolons counts pages, because each page ends with one. Repeated pages count too:
    // 5;1-9999 makes 10000.
    for (const char *digitado : {"1-10000", "5;1-9999", "1-5000;5001-10000"}) {
        p.DefinePaginas(QString::fromLatin1(digitado));
        EXPECT_EQ(p.Paginas().count(QLatin1Char(';')), TPrintFast::MaxPaginas) << digitado;
    }
    EXPECT_TRUE(p.Paginas().startsWith(QStringLiteral("1;2;3;")));
    EXPECT_TRUE(p.Paginas().endsWith(QStringLiteral("9999;10000;")));
}

// Single pages count toward the same bound as ranges, with or without a range in the list.
TEST(TPrintFastTest, AListOfSinglePagesIsBoundedAsRangesAre)
{
    // Builds 1;2;...;n followed by the given ending.
    auto lista = [](int paginas, const QString &fim) {
        QStringList numeros;
        for (int i = 1; i <= paginas; ++i)
            numeros << QString::number(i);
        return numeros.join(QLatin1Char(';')) + fim;
    };
    struct Caso {
        QString digitado;
        int paginas; // 0 when invalid
    } casos[] = {
        {lista(TPrintFast::MaxPaginas, QString()), TPrintFast::MaxPaginas},
        {lista(TPrintFast::MaxPaginas + 1, QString()), 0},
        {lista(20001, QString()), 0},
        {lista(TPrintFast::MaxPaginas - 2, QStringLiteral(";1-2")), TPrintFast::MaxPaginas},
        {lista(TPrintFast::MaxPaginas - 1, QStringLiteral(";1-2")), 0},
        {lista(TPrintFast::MaxPaginas, QStringLiteral(";1")), 0},
    };
    TPrintFast p;
    for (const Caso &c : casos) {
        p.DefinePaginas(c.digitado);
        EXPECT_EQ(p.Paginas().count(QLatin1Char(';')), c.paginas) << c.digitado.right(20).toStdString();
    }
}

TEST(TPrintFastTest, AnInvalidListEmptiesTheEarlierPages)
{
    TPrintFast p;
    p.DefinePaginas(QStringLiteral("1-3"));
    ASSERT_EQ(p.Paginas(), QStringLiteral("1;2;3;"));
    p.DefinePaginas(QStringLiteral("x"));
    // An invalid list clears the earlier pages rather than keeping them.
    EXPECT_EQ(p.Paginas(), QString());
}

TEST(TPrintFastTest, ExpandeIntervaloAppendsDropsOrFails)
{
    struct Caso {
        const char *intervalo;
        bool passa;
        const char *resultado;
    } casos[] = {
        {"", true, "0;"},     {"8", true, "0;8;"}, {"2-4", true, "0;2;3;4;"},
        {"4-2", false, "0;"}, {"3-", true, "0;"},  {"1-2-3", true, "0;"},
        {"0-1", false, "0;"}, {"0", false, "0;"},  {"99999999999", false, "0;"},
    };
    for (const Caso &c : casos) {
        // The result starts as 0; so that appending and the untouched case can be told apart.
        QString resultado = QStringLiteral("0;");
        // An empty piece, an open range such as 3- and a double dash such as 1-2-3 return true but
        // append nothing. A reversed range, zero or a number above int fails and leaves the result
        // unchanged.
        EXPECT_EQ(TPrintFast::ExpandeIntervalo(QString::fromLatin1(c.intervalo), resultado), c.passa)
            << c.intervalo;
        EXPECT_EQ(resultado, QString::fromLatin1(c.resultado)) << c.intervalo;
    }
}

TEST(TPrintFastTest, ANewJobHasTheDefaultSettings)
{
    TPrintFast p;
    EXPECT_TRUE(p.PageHeader);
    EXPECT_EQ(p.PageNumber, 0);
    EXPECT_EQ(p.LineNumber, 0);
    EXPECT_EQ(p.PrinterName, pfEpson9pinos);
    EXPECT_FALSE(p.Preview || p.ForcarGuardarConteudo || p.UtilizarFastReport || p.GerarRelatorioMemoria ||
                 p.PrinterTermic || p.Paisagem);
    EXPECT_EQ(p.QtLines, 60);
    EXPECT_EQ(p.LinesHeader, 0);
    EXPECT_EQ(p.LinesFooter, 0);
    EXPECT_EQ(p.PageWidth, 80);
    EXPECT_EQ(p.PrinterPort, QString());
    EXPECT_EQ(p.PCol(), 0);
    EXPECT_EQ(p.Zoom, 0);
    EXPECT_EQ(p.MargemSuperior, 0.0);
    EXPECT_EQ(p.Paginas(), QString());
    EXPECT_TRUE(p.Conteudo().isEmpty());
    EXPECT_EQ(p.ArquivoTrabalho(), QDir::current().filePath(QStringLiteral("filepage1.txt")));

    const THeaderData &h = p.HeaderData();
    EXPECT_EQ(h.FirstPage, 1);
    EXPECT_TRUE(h.PrintDateTime && h.PrintPageNumber);
    EXPECT_TRUE(h.Title1.isEmpty() && h.Left4.isEmpty() && h.ColHeader3.isEmpty());

    const TPrintWin &w = p.Windows();
    EXPECT_FALSE(w.PrintForWindows);
    EXPECT_EQ(w.Font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(w.LineSpace, 20);
    EXPECT_EQ(w.Orientation, TPrintWin::poPortrait);

    // PRow is the low byte of the line number.
    p.LineNumber = 0x1234;
    // 0x1234 gives 0x34, because only the low byte is returned.
    EXPECT_EQ(p.PRow(), 0x34);
}

TEST(TPrintFastTest, GivenHeaderAndWindowsSettingsTakeThePlaceOfTheOwnedOnes)
{
    TPrintFast p;
    auto cabecalho = std::make_unique<THeaderData>();
    cabecalho->Title1 = QStringLiteral("Relação de produtos");
    // The setter takes ownership of the new object, and the getter then returns it instead of the
    // job's own.
    p.setHeaderData(std::move(cabecalho));
    EXPECT_EQ(p.HeaderData().Title1, QStringLiteral("Relação de produtos"));
    auto windows = std::make_unique<TPrintWin>();
    windows->Orientation = TPrintWin::poLandscape;
    p.setWindows(std::move(windows));
    EXPECT_EQ(p.Windows().Orientation, TPrintWin::poLandscape);
}

TEST(TPrintFastTest, CharacterTablesGiveCodePage850Codes)
{
    TPrintFast p;
    const QString origem = QStringLiteral("áÁãÃâÂäÄàÀéÉêÊëËíÍîÎïÏóÓõÕôÔöÖúÚûÛüÜçÇºñÑªº");
    // Both tables are indexed alike: TabelaWindows holds each character of origem, and TabelaDos
    // holds its byte in code page 850.
    ASSERT_EQ(origem.size(), TPrintFast::TamanhoTabela);
    QStringDecoder dos("IBM850");
    ASSERT_TRUE(dos.isValid());
    for (int i = 0; i < TPrintFast::TamanhoTabela; ++i) {
        EXPECT_EQ(p.TabelaWindows()[i], origem[i]) << i;
        const char codigo = p.TabelaDos()[i];
        // The first º is printed as the degree sign; every other one is its own character in 850.
        const QString lido = dos.decode(QByteArray(1, codigo));
        EXPECT_EQ(lido, i == 38 ? QStringLiteral("°") : QString(origem[i])) << i;
    }
}

TEST(TPrintFastTest, ModelNamesAreTheStoredOnes)
{
    EXPECT_EQ(NomeDoModelo(pfPadraoIBM), QStringLiteral("pfPadraoIBM"));
    EXPECT_EQ(NomeDoModelo(pfEpson9pinos), QStringLiteral("pfEpson9pinos"));
    EXPECT_EQ(NomeDoModelo(pfBematech), QStringLiteral("pfBematech"));
    // The enum value 9 differs from pfBematech's index 10 in ListaImpressoras, so list indices are
    // not enum values.
    EXPECT_EQ(int(pfBematech), 9);
}

} // namespace
