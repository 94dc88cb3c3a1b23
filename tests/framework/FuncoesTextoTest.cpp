/*
 * Table-driven tests of the text and date helpers in funcoes.h and their TFuncoes counterparts.
 * They cover padding, digit filtering, repeated replacement, date completion, rewriting price
 * columns in SQL, the 15-character TabelaPesquisa, the host name and IniciaFuncoes.
 * RecordingPresenter captures the messages the functions raise, so tests can count and inspect the
 * warnings. Tests that change globals (AnoBase, TabelaPesquisa) restore them at the end.
 */
#include "framework/TFuncoes.h"
#include "framework/funcoes.h"
#include "platform/rtl/Exception.h"

#include "RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QSysInfo>

// ZerosEsquerda ignores surrounding blanks and keeps the rightmost characters ("123456" at 4 gives
// "3456"). AlinhaDireita keeps blanks, pads with spaces on the left, and returns the text
// unchanged when tamanho <= 0. CompletaDireita keeps the leftmost characters, drops blanks and
// pads on the right: " ab" at 2 gives "a ".
TEST(FuncoesTexto, Padding)
{
    struct Case {
        const char *texto;
        int tamanho;
        const char *zeros, *direita, *completa;
    } cases[] = {
        {" 12 ", 5, "00012", "  12 ", "12   "},
        {"123456", 4, "3456", "3456", "1234"},
        {"abc", 5, "00abc", "  abc", "abc  "},
        {" abc ", 5, "00abc", " abc ", "abc  "},
        {" ab", 2, "ab", "ab", "a "},
        {"", 3, "000", "   ", "   "},
        {"abc", 0, "", "abc", ""},
        {"abc", -1, "", "abc", ""},
    };
    for (const Case &c : cases) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(ZerosEsquerda(t, c.tamanho), c.zeros) << c.texto << " " << c.tamanho;
        EXPECT_EQ(TFuncoes::ZerosEsquerda(t, c.tamanho), c.zeros) << c.texto << " " << c.tamanho;
        EXPECT_EQ(AlinhaDireita(t, c.tamanho), c.direita) << c.texto << " " << c.tamanho;
        EXPECT_EQ(TFuncoes::AlinhaDireita(t, c.tamanho), c.direita) << c.texto << " " << c.tamanho;
        EXPECT_EQ(CompletaDireita(t, c.tamanho), c.completa) << c.texto << " " << c.tamanho;
    }
    EXPECT_EQ(Espacos(3), "   ");
    EXPECT_EQ(Espacos(0), "");
    EXPECT_EQ(Espacos(-2), "");
    EXPECT_EQ(TFuncoes::Espacos(2), "  ");
}

TEST(FuncoesTexto, SmallTextRoutines)
{
    // SomenteNumeros keeps digits only. ExisteTexto is case-sensitive and false for an empty
    // search text. IIf returns whichever branch as a QVariant.
    EXPECT_EQ(SomenteNumeros("12.345.678/0001-9x"), "1234567800019");
    EXPECT_TRUE(ExisteTexto("COMBO", "COMBOPRODUTO"));
    EXPECT_FALSE(ExisteTexto("combo", "COMBOPRODUTO"));
    EXPECT_FALSE(ExisteTexto("", "COMBOPRODUTO"));
    EXPECT_EQ(IIf(true, 1, "b"), QVariant(1));
    EXPECT_EQ(TFuncoes::IIf(false, 1, "b"), QVariant("b"));
}

// Replacement repeats while the new text lacks the searched one: "aab" becomes "ab" and then "b".
// When the new text contains it, a single pass is made, so the loop cannot go on forever.
TEST(FuncoesTexto, SubstituiTexto)
{
    struct Case {
        const char *texto, *procurado, *novo, *esperado;
    } cases[] = {
        {"aab", "ab", "b", "b"}, // occurrences made by a replacement go too
        {"aaaa", "aa", "a", "a"},
        {"01/02/2025", "/", ".", "01.02.2025"},
        {"CAFE COM LEITE", " ", "%", "CAFE%COM%LEITE"},
        {"COMBOPRODUTO", "COMBO", "", "PRODUTO"},
        {"12.345-6", "-", "", "12.3456"},
        {"abc", "b", "b", "abc"},
        {"abc", "", "x", "abc"},     // nothing to look for
        {"aXa", "a", "ab", "abXab"}, // the replacement holds the searched text: one pass
        {"", "a", "b", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituiTexto(c.texto, c.procurado, c.novo), c.esperado) << c.texto << " " << c.procurado;
}

// Missing parts of the date mask come from hoje. A two-digit year below anoBase goes to 20xx: 24 <
// 50 gives 2024, while 24 >= 20 gives 1924. A one-digit 5 gives 2005, and "025" gets the current
// century's first digit in front. None of these cases raises a warning.
TEST(FuncoesTexto, CompletaData)
{
    const QDate hoje(2025, 3, 15);
    struct Case {
        const char *texto;
        int anoBase;
        const char *esperado;
    } cases[] = {
        {"5 /  /    ", 50, "05/03/2025"}, // only the day
        {"15/  /    ", 50, "15/03/2025"},
        {"05/06/    ", 50, "05/06/2025"}, // day and month
        {"5 /6 /    ", 50, "05/06/2025"},
        {"05/06/24  ", 50, "05/06/2024"}, // two digits below AnoBase: 20xx
        {"05/06/24  ", 20, "05/06/1924"}, // otherwise 19xx
        {"05/06/00  ", 50, "05/06/2000"},
        {"05/06/5   ", 50, "05/06/2005"},
        {"05/06/025 ", 50, "05/06/2025"}, // three digits: the century's first digit in front
        {"05/06/2024", 50, "05/06/2024"},
        {"05/06/1999", 50, "05/06/1999"},
        {"  /  /    ", 50, "  /  /    "}, // nothing typed
        {"", 50, ""},
    };
    RecordingPresenter rec;
    for (const Case &c : cases)
        EXPECT_EQ(CompletaData(c.texto, hoje, c.anoBase), c.esperado) << c.texto << " " << c.anoBase;
    EXPECT_EQ(rec.count(), 0);
}

// The blank inside "20 5" leaves the three digits "205", which are returned as they are, together
// with one OK-only alert carrying the text.
TEST(FuncoesTexto, CompletaDataWarnsOfAThreeDigitYearLeftByABlank)
{
    RecordingPresenter rec;
    EXPECT_EQ(CompletaData("05/06/20 5", QDate(2025, 3, 15), 50), "05/06/205");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().texto, QString::fromUtf8("Período inválido.\r05/06/205"));
    EXPECT_EQ(rec.last().titulo, "Alerta");
    EXPECT_EQ(rec.last().icone, msg::Icone::Alerta);
    EXPECT_EQ(rec.last().botoes, msg::Botoes(msg::OK));
}

// A letter in the year throws rtl::Exception; rec keeps any message from being shown.
TEST(FuncoesTexto, CompletaDataRaisesOnANonDigitYear)
{
    RecordingPresenter rec;
    EXPECT_THROW(CompletaData("05/06/2a  ", QDate(2025, 3, 15), 50), rtl::Exception);
}

// The short form uses today's date and the global AnoBase. With 30, "29" gives 2029 and "30" gives
// 1930, so the cut is strictly below. AnoBase is restored afterwards.
TEST(FuncoesTexto, CompletaDataUsesTodayAndTheGlobalAnoBase)
{
    const int antes = AnoBase;
    AnoBase = 30;
    EXPECT_EQ(CompletaData("05/06/    "), "05/06/" + QString::number(QDate::currentDate().year()));
    EXPECT_EQ(CompletaData("05/06/29  "), "05/06/2029");
    EXPECT_EQ(CompletaData("05/06/30  "), "05/06/1930");
    AnoBase = antes;
}

// "Produto." columns whose whole name is listed become "PrecoFilial." in their own capitalisation
// ("produto.dataINIpromo" becomes "PrecoFilial.DataIniPromo"). Names merely beginning with a
// listed one, other prefixes like XProduto, and PRECOCUSTO stay. Two PrecoFilial columns go back
// to lower-case produto.
TEST(FuncoesTexto, AjustaSqlPrecoFilial)
{
    struct Case {
        const char *sql, *esperado;
    } cases[] = {
        // Whole column names only: the cost price and the other columns that begin with a listed name stay.
        {"Select Produto.PRECOCUSTO, produto.precodolar From Produto",
         "Select Produto.PRECOCUSTO, produto.precodolar From Produto"},
        {"Produto.PRECO,Produto.PRECOCUSTO, Produto.Preco2X, XProduto.Preco, Produto.Lucro",
         "PrecoFilial.Preco,Produto.PRECOCUSTO, Produto.Preco2X, XProduto.Preco, PrecoFilial.Lucro"},
        {"produto.Preco, produto.Preco2, PRODUTO.DESCRICAOPRECO3, Produto.Lucro4",
         "PrecoFilial.Preco, PrecoFilial.Preco2, PrecoFilial.DescricaoPreco3, PrecoFilial.Lucro4"},
        {"produto.dataINIpromo, Produto.DataFimPromo, Produto.PrecoPromo",
         "PrecoFilial.DataIniPromo, PrecoFilial.DataFimPromo, PrecoFilial.PrecoPromo"},
        {"Produto.LucroSubstrib, Produto.LucroPrevisto, Produto.Preco_Anterior",
         "Produto.LucroSubstrib, Produto.LucroPrevisto, Produto.Preco_Anterior"},
        {"PrecoFilial.LucroSubstrib, PRECOFILIAL.PRECODOLAR", "produto.lucrosubstrib, produto.precodolar"},
        {"Produto.Descricao, Produto.CodProd where Produto.Ativo = \"S\"",
         "Produto.Descricao, Produto.CodProd where Produto.Ativo = \"S\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AjustaSqlPrecoFilial(c.sql), c.esperado) << c.sql;
}

// Keeps the first 15 characters, so the 16-character name loses its last one, and it compares
// equal to a QString. The global is emptied at the end.
TEST(FuncoesTexto, TabelaPesquisaHoldsAtMost15Characters)
{
    for (const char *fits : {"CONSULTAPRODUTO", "COMBOPRODUTOPDV", "COMBOFORNECE", ""}) {
        TabelaPesquisa = fits;
        EXPECT_EQ(TabelaPesquisa.toString(), fits);
    }
    TabelaPesquisa = QStringLiteral("COMBOPRODUTOPDVX");
    EXPECT_EQ(TabelaPesquisa.toString(), "COMBOPRODUTOPDV");
    EXPECT_TRUE(TabelaPesquisa == QStringLiteral("COMBOPRODUTOPDV"));
    TabelaPesquisa = QString();
}

// Expected to be the first label of the machine's host name, upper-cased and cut to 15 characters.
TEST(FuncoesTexto, NomeComputadorIsTheShortHostNameInUpperCase)
{
    const QString nome = NomeComputador();
    EXPECT_LE(nome.size(), 15);
    EXPECT_EQ(nome, nome.toUpper());
    EXPECT_FALSE(nome.contains('.'));
    EXPECT_EQ(nome, QSysInfo::machineHostName().section('.', 0, 0).toUpper().left(15));
}

// IniciaFuncoes empties VersaoSistema and creates ObjPesquisa only once; a second call keeps the
// same object.
TEST(FuncoesTexto, IniciaFuncoesSetsTheUnitUp)
{
    VersaoSistema = "x";
    IniciaFuncoes();
    EXPECT_EQ(VersaoSistema, "");
    ASSERT_NE(ObjPesquisa, nullptr);
    TPesquisa *antes = ObjPesquisa;
    IniciaFuncoes();
    EXPECT_EQ(ObjPesquisa, antes);
}
