// Searches for text with letters that upper-case to themselves in Windows-1252 ("µ", "ß"): typed in lower
// case, they find the products and suppliers that hold them, and only those.

#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "search/PesquisaProduto.h"
#include "search/TFConfPesq.h"
#include "search/TFPesqFornece.h"
#include "search/TFPesqProduto.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace
{

// 000041 and 000042 differ only in "ß" versus "SS", so a search for one must not return the other.
// 000040 holds "µ" in every product field and in its supplier code.
const char kDados[] = R"SQL(
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, PRECO, GRADE)
  VALUES ('000040', 'VITAMINA D 10µG', '10µG', 'GOTAS 10µG', '10µG', '10µG-F', 'S', 1, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('000041', 'DOCE DA STRAßE', 'STRAßE', 'STRAßE', 'S', 1, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('000042', 'DOCE DA STRASSE', 'STRASSE', 'STRASSE', 'S', 1, 0);
INSERT INTO RELPRFO (CODPROD, CODFORNEC, CODPRODFORNEC) VALUES ('000040', '000007', 'µg-10');
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO) VALUES ('000041', 'LATICINIOS STRAßE', 'STRAßE', '1', 'S');
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO) VALUES ('000042', 'LATICINIOS STRASSE', 'STRASSE', '2', 'S');
)SQL";

class LetrasWin1252Test : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The literal is UTF-8 source text, so fromUtf8 turns "µ" and "ß" into single characters
        // before the script runs.
        base =
            new BasePesquisa(TFConfPesq::SqlCriaTabela() + QStringLiteral(";\n") + QString::fromUtf8(kDados));
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        base->mensagens.clear();
        UsuarioLogado = QStringLiteral("MESTRE");
    }

    // Reads the named column of every row, trimmed. An inactive query gives an empty list instead
    // of failing.
    static QStringList codigos(db::SqlQuery *q, const char *campo)
    {
        QStringList r;
        for (int i = 0; q->isActive() && i < q->rowCount(); ++i)
            r << q->valueAt(i, q->fieldIndex(QLatin1String(campo))).toString().trimmed();
        return r;
    }

    static inline BasePesquisa *base = nullptr;
};

// Every criterion, with the text as typed: the search text is upper-cased inside the code page.
TEST_F(LetrasWin1252Test, EveryCriterionFindsTheProductsWithThoseLetters)
{
    // Criterion 8 finds nothing for "µ". Criterion 3 with "strasse" finds only 000042, so "ß" is
    // not treated as "SS".
    const struct {
        int criterio;
        const char *texto;
        const char *esperado;
    } casos[] = {
        {0, "vitamina d 10µg", "000040"},
        {1, "10µg", "000040"},
        {2, "10µg-f", "000040"},
        {3, "10µg", "000040"},
        {4, "µg-1", "000040"},
        {5, "10µ", "000040"},
        {6, "gotas 10µ", "000040"},
        {7, "vitamina 10µg", "000040"},
        {8, "µ", ""},
        {0, "doce da straße", "000041"},
        {1, "straße", "000041"},
        {3, "straße", "000041"},
        {3, "strasse", "000042"},
        {7, "doce straße", "000041"},
    };
    // One search object serves every case and is closed once at the end.
    std::unique_ptr<PesquisaProduto> pesquisa = abrePesquisaProduto(*base);
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.criterio).arg(QString::fromUtf8(c.texto)).toStdString());
        PedidoPesquisa pedido;
        pedido.criterio = c.criterio;
        pedido.texto = QString::fromUtf8(c.texto);
        pesquisa->Pesquisa(pedido);
        EXPECT_EQ(codigos(pesquisa->Resultado(), "CODPROD").join(QLatin1Char(',')),
                  QString::fromUtf8(c.esperado));
        // No case may raise a message. Messages are cleared after each case so a failure points to
        // its own case.
        EXPECT_EQ(base->mensagens.textos(), QStringList());
        base->mensagens.clear();
    }
    pesquisa->Fecha();
}

// Typed in the search windows: the edit shows the text upper-cased inside the code page, and the search
// finds it.
TEST_F(LetrasWin1252Test, TypedInTheSearchWindows)
{
    {
        // QPointer becomes null if the window is destroyed before the delete below.
        QPointer<TFPesqProduto> janela = new TFPesqProduto(&base->cnQuorian(), &base->dbQuorian());
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        janela->setCriterio(3);
        janela->EdtDescProd->setFocus();
        QTest::keyClicks(janela->EdtDescProd, QString::fromUtf8("10µg"));
        // The lower-case letters are upper-cased as typed, while "µ" stays unchanged.
        EXPECT_EQ(janela->EdtDescProd->text(), QString::fromUtf8("10µG"));
        // Return runs the search, and its result is read from the window's own dataset.
        QTest::keyClick(janela->EdtDescProd, Qt::Key_Return);
        EXPECT_EQ(codigos(janela->CdsPesquisa, "CODPROD"), QStringList{QStringLiteral("000040")});
        delete janela;
    }
    {
        QPointer<TFPesqFornece> janela = new TFPesqFornece(&base->dbQuorian(), &base->cnQuorian());
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        // Index 1 is chosen in the search-type box before typing, and btPesquisarClick starts the
        // search directly.
        janela->cbTipoPesq->setCurrentIndex(1);
        janela->Texto->setFocus();
        QTest::keyClicks(janela->Texto, QString::fromUtf8("straße"));
        EXPECT_EQ(janela->Texto->text(), QString::fromUtf8("STRAßE"));
        janela->btPesquisarClick();
        EXPECT_EQ(codigos(janela->Fornece, "CODFORNEC"), QStringList{QStringLiteral("000041")});
        delete janela;
    }
    // Messages are checked once, after both windows have searched.
    EXPECT_EQ(base->mensagens.textos(), QStringList());
}

} // namespace
