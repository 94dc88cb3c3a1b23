/*
 * Tests the product search window TFPesqProduto and its locations window TFrmLocalProduto, driving
 * them with real key and wheel events. The fixture resets the CONFPESQUISA rows, removes the state
 * file kept by EstadoPesqProduto and resets the globals the window reads and hands back. abre
 * builds, shows and activates a window, pesquisa types the text and presses Return, and codigos
 * reads the result codes from CdsPesquisa. Two event filters count wheel and key events across the
 * program and paints of one widget. Settings changed in SQL need BasePesquisa::esqueceParametros
 * to be seen.
 */
#include "BasePesquisa.h"

#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "framework/widgets/GanchosRotulo.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/IniFile.h"
#include "search/EstadoPesqProduto.h"
#include "search/GanchosPesquisa.h"
#include "search/GradeDados.h"
#include "search/TColorBtn.h"
#include "search/TFConfPesq.h"
#include "search/TFPesqFornece.h"
#include "search/TFPesqProduto.h"
#include "search/TFrmLocalProduto.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace
{

// Counts the events it sees anywhere in the program (an application-wide watcher such as the idle timer).
class Observador : public QObject
{
public:
    // Installed on the application, so it sees every event delivered anywhere, including key
    // presses the window makes from wheel turns.
    Observador() { qApp->installEventFilter(this); }
    ~Observador() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Wheel)
            ++rodas;
        else if (e->type() == QEvent::KeyPress)
            ++teclas;
        // Never consumes an event, so counting leaves behaviour unchanged.
        return false;
    }
    int rodas = 0, teclas = 0;
};

// Counts the paints of one widget.
class ContaPinturas : public QObject
{
public:
    // Filters only the target widget, and counts only its Paint events in case other objects share
    // the filter.
    explicit ContaPinturas(QWidget *alvo) : m_alvo(alvo) { alvo->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_alvo && e->type() == QEvent::Paint)
            ++vezes;
        return false;
    }
    int vezes = 0;

private:
    QWidget *m_alvo;
};

// Sends one vertical wheel step of delta (Qt's notch is 120) at a point inside the target. It is
// delivered synchronously, so the row has moved by the time the call returns. In the tests, -120
// moves down a row and 120 moves up.
void giraRoda(QWidget *alvo, int delta)
{
    const QPointF ponto(10, 10);
    QWheelEvent roda(ponto, alvo->mapToGlobal(ponto), QPoint(), QPoint(0, delta), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(alvo, &roda);
}

class TFPesqProdutoTest : public SuiteComConfPesq<TFPesqProdutoTest>
{
protected:
    void SetUp() override
    {
        base->mensagens.clear();
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        // Without the state file, criterion, order, column widths and height start from their
        // defaults.
        QFile::remove(EstadoPesqProduto::Arquivo());
        UsuarioLogado = QStringLiteral("MESTRE");
        DescricaoPesquisa.clear();
        // Emptied so the first test can see the window set it to COMBOPRODUTO.
        TabelaPesquisa = QString();
        // Sentinel values. The close tests check whether the codes were written, cleared or left
        // alone.
        PesqCodProd = QStringLiteral("antes");
        PesqDescricao = QStringLiteral("antes");
        // The first test checks that the search's own Return leaves this at 0.
        UltimaTecla = 0;
    }
    void TearDown() override
    {
        // A window still open is deleted, and any closed by the test are flushed, so no window
        // outlives its test.
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TFPesqProduto *abre()
    {
        // The connection comes first here, the reverse of the supplier window's constructor.
        janela = new TFPesqProduto(&base->cnQuorian(), &base->dbQuorian());
        janela->show();
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return janela;
    }

    // Types the text in the search field and leaves it with Enter.
    void pesquisa(const QString &texto, int criterio = 0)
    {
        // The criterion is set before typing, because the search runs on the Return at the end.
        janela->setCriterio(criterio);
        janela->EdtDescProd->setFocus();
        janela->EdtDescProd->clear();
        // Typed as key clicks after clear, so the edit's key handling sees each character as a
        // user's would.
        QTest::keyClicks(janela->EdtDescProd, texto);
        QTest::keyClick(janela->EdtDescProd, Qt::Key_Return);
    }

    QStringList codigos() const
    {
        QStringList r;
        db::SqlQuery *q = janela->CdsPesquisa;
        // An inactive dataset gives an empty list. Codes are trimmed so that any padding in the
        // column does not affect the comparisons.
        for (int i = 0; q->isActive() && i < q->rowCount(); ++i)
            r << q->valueAt(i, q->fieldIndex(QStringLiteral("CODPROD"))).toString().trimmed();
        return r;
    }

    void fechaPendentes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QPointer<TFPesqProduto> janela;
};

TEST_F(TFPesqProdutoTest, SearchFromTheKeyboardAndPickWithEnter)
{
    abre();
    // The hook (its wheel conversion is tested below) is installed while the window is open.
    EXPECT_TRUE(janela->GanchoAtivo());
    EXPECT_EQ(TabelaPesquisa.toString(), QStringLiteral("COMBOPRODUTO"));
    pesquisa(QStringLiteral("DOCE"));
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
    EXPECT_EQ(QApplication::focusWidget(), janela->DbGridPesquisaProd);
    EXPECT_EQ(UltimaTecla, 0);
    // The details of the first row: stock, grade, applications, similar products, purchase orders.
    EXPECT_EQ(janela->LbEstoque->text(), QStringLiteral("40,00"));
    EXPECT_TRUE(janela->LbEstoque->isVisible());
    EXPECT_EQ(janela->LbGrade->text(), QStringLiteral("0000 - Grade Padrão"));
    ASSERT_TRUE(janela->GridAplic->isVisible());
    EXPECT_EQ(janela->GridAplic->item(0, 0)->text(), QStringLiteral("CONFEITARIA"));
    EXPECT_TRUE(janela->BtSimilares->isVisible());
    EXPECT_TRUE(janela->btnMultiplasLocalizacoes->isVisible());

    // Down moves to the second row (a blocked product); Enter picks it and closes.
    QTest::keyClick(janela->DbGridPesquisaProd, Qt::Key_Down);
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 1);
    EXPECT_EQ(janela->LbEstoque->text(), QStringLiteral("2,00"));
    QTest::keyClick(janela->DbGridPesquisaProd, Qt::Key_Return);
    fechaPendentes();
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(PesqCodProd, QStringLiteral("000011"));
    EXPECT_EQ(PesqDescricao, QStringLiteral("DOCE DE LEITE 1 KG"));
    // Picking hands back the code, both descriptions, the price and the typed text in
    // DescricaoPesquisa, and instancia is null once the window is gone.
    EXPECT_EQ(PesqDescricao2, QStringLiteral("PASTOSO"));
    EXPECT_DOUBLE_EQ(PesqPreco, 30);
    EXPECT_EQ(DescricaoPesquisa, QStringLiteral("DOCE"));
    EXPECT_EQ(TFPesqProduto::instancia(), nullptr);

    // The next window starts from the text left, and the criterion and order written at close.
    rtl::IniFile estado(EstadoPesqProduto::Arquivo());
    EXPECT_EQ(estado.readString(QStringLiteral("FPesqProduto"), QStringLiteral("ProcurarProdutoPor")),
              QStringLiteral("N"));
    abre();
    EXPECT_EQ(janela->EdtDescProd->text(), QStringLiteral("DOCE"));
    EXPECT_TRUE(PesqCodProd.isEmpty());
}

TEST_F(TFPesqProdutoTest, EscapeHandsBackNothingAndTheCloseBoxHandsBackTheRow)
{
    abre();
    pesquisa(QStringLiteral("LEITE"));
    ASSERT_EQ(codigos(), QStringList{QStringLiteral("000020")});
    // Esc in the grid closes without a code but keeps the typed text in DescricaoPesquisa.
    QTest::keyClick(janela->DbGridPesquisaProd, Qt::Key_Escape);
    fechaPendentes();
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(PesqCodProd.isEmpty());
    EXPECT_EQ(DescricaoPesquisa, QStringLiteral("LEITE"));

    abre();
    pesquisa(QStringLiteral("LEITE"));
    // The close box hands back the current row's code but leaves DescricaoPesquisa as the test set
    // it.
    DescricaoPesquisa = QStringLiteral("nada");
    janela->close(); // the window's close box
    fechaPendentes();
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(PesqCodProd, QStringLiteral("000020"));
    EXPECT_EQ(DescricaoPesquisa, QStringLiteral("nada"));
}

TEST_F(TFPesqProdutoTest, EmptyResultWarnsAndClears)
{
    abre();
    // No row: one warning, the dataset closed, the text cleared and the focus back in the search
    // field.
    pesquisa(QStringLiteral("NADA DISSO"));
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Não existem produtos cadastrados com estas iniciais."));
    EXPECT_FALSE(janela->CdsPesquisa->isActive());
    EXPECT_TRUE(janela->EdtDescProd->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), janela->EdtDescProd);
}

TEST_F(TFPesqProdutoTest, WheelOverAFocusedGridMovesOneRowAndTheHookGoesAtClose)
{
    Observador observador;
    abre();
    pesquisa(QStringLiteral("DOCE"));
    ASSERT_EQ(QApplication::focusWidget(), janela->DbGridPesquisaProd);
    // Baseline, so only the key presses made from the two wheel turns are counted.
    const int teclas = observador.teclas;
    giraRoda(janela->DbGridPesquisaProd->viewport(), -120);
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 1);
    giraRoda(janela->DbGridPesquisaProd->viewport(), 120);
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 0);
    // The rest of the program still sees the user's activity (as arrow keys).
    EXPECT_EQ(observador.teclas, teclas + 2);
    // With the search field focused the wheel passes unchanged.
    janela->EdtDescProd->setFocus();
    const int rodas = observador.rodas;
    giraRoda(janela->DbGridPesquisaProd->viewport(), -120);
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 0);
    // With the search field focused the wheel reaches the program as a wheel event and the row
    // stays.
    EXPECT_GT(observador.rodas, rodas);

    janela->BtFinalizarClick();
    fechaPendentes();
    ASSERT_TRUE(janela.isNull());
    // After the close no wheel turn is turned into a key any more.
    QWidget outra;
    // A fresh GradeDados in another window, focused and with data. The wheel neither moves its row
    // nor makes a key press, so the conversion ended with the search window.
    GradeDados grade(&outra);
    db::SqlQuery dados(&base->cnQuorian());
    dados.setSql(QStringLiteral("SELECT CODPROD FROM PRODUTO ORDER BY CODPROD"));
    dados.open();
    grade.setDataSet(&dados);
    outra.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    grade.setFocus();
    const int teclasDepois = observador.teclas;
    const int rodasDepois = observador.rodas;
    giraRoda(grade.viewport(), -120);
    EXPECT_EQ(dados.currentRow(), 0);
    EXPECT_EQ(observador.teclas, teclasDepois);
    EXPECT_GT(observador.rodas, rodasDepois);
}

TEST_F(TFPesqProdutoTest, SimilarProductsAndBack)
{
    abre();
    pesquisa(QStringLiteral("DOCE"));
    ASSERT_TRUE(janela->BtSimilares->isVisible());
    // Similars of the current row (000010) replace the result. The search field and ProcuraPor are
    // disabled, the field shows which product they belong to, and the buttons swap.
    janela->BtSimilaresClick();
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000011"), QStringLiteral("000020")}));
    EXPECT_FALSE(janela->EdtDescProd->isEnabled());
    EXPECT_EQ(janela->EdtDescProd->text(), QStringLiteral("Similares do produto 000010 DOCE DE LEITE 400 G"));
    EXPECT_FALSE(janela->ProcuraPor->isEnabled());
    EXPECT_TRUE(janela->BtVoltar->isVisible());
    EXPECT_FALSE(janela->BtSimilares->isVisible());
    // BtVoltarClick restores the previous result at row 0 with its text, whatever row was current
    // among the similars.
    janela->CdsPesquisa->setCurrentRow(1);
    janela->BtVoltarClick();
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 0);
    EXPECT_TRUE(janela->EdtDescProd->isEnabled());
    EXPECT_EQ(janela->EdtDescProd->text(), QStringLiteral("DOCE"));
}

TEST_F(TFPesqProdutoTest, RowColoursNeverQueryWhilePainting)
{
    abre();
    janela->setCriterio(0);
    janela->EdtDescProd->setText(QStringLiteral("DOCE"));
    // Runs the search without the keyboard, so the window need not keep focus.
    janela->PPesquisaProd(false);
    // Painting asks the cache only; a product not asked yet is asked once the painting is over.
    bool conhecido = true;
    janela->SimilarEmCache(QStringLiteral("000011"), &conhecido);
    ASSERT_FALSE(conhecido);
    // Row 1 is blocked, so its colour is known without the similar lookup. Asking still leaves
    // 000011 unknown until the event loop runs, so the lookup is deferred out of painting.
    EXPECT_EQ(janela->CorDaLinha(1), QColor(211, 211, 211));
    janela->SimilarEmCache(QStringLiteral("000011"), &conhecido);
    EXPECT_FALSE(conhecido);
    QCoreApplication::processEvents();
    janela->SimilarEmCache(QStringLiteral("000011"), &conhecido);
    EXPECT_TRUE(conhecido);
    // Promotional and similar; blocked wins over similar.
    EXPECT_EQ(janela->CorDaLinha(0), QColor(174, 255, 255));
    EXPECT_EQ(janela->CorDaLinha(1), QColor(211, 211, 211));
}

TEST_F(TFPesqProdutoTest, StockOfNoRowsIsZeroAndTheLocationsWindowKeepsTheRow)
{
    abre();
    pesquisa(QStringLiteral("LEITE"));
    // A product without stock rows shows 0,00 rather than an empty label.
    EXPECT_EQ(janela->LbEstoque->text(), QStringLiteral("0,00"));

    pesquisa(QStringLiteral("DOCE"));
    janela->CdsPesquisa->setCurrentRow(1);
    QString rotulo;
    // The locations window runs its own loop, so the timer fires inside it to read the label and
    // reject. Afterwards the search keeps row 1 and gives the grid the focus back.
    QTimer::singleShot(0, [&] {
        if (TFrmLocalProduto *locais = TFrmLocalProduto::instancia()) {
            rotulo = locais->lblProduto->text();
            locais->reject();
        }
    });
    janela->btnMultiplasLocalizacoesClick();
    EXPECT_EQ(rotulo, QStringLiteral("Não existe localização(ões) para o produto selecionado"));
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 1);
    EXPECT_EQ(janela->focusWidget(), janela->DbGridPesquisaProd);
}

TEST_F(TFPesqProdutoTest, ApplicationFilterAndConfigurationRights)
{
    abre();
    // An application code selects its name in the combo box. With 0002, criterion 1 finds only
    // 000020 for VELHA.
    janela->edAplicacao->setText(QStringLiteral("2"));
    EXPECT_EQ(janela->cbbMostraAplic->currentText(), QStringLiteral("SORVETERIA"));
    janela->edAplicacao->setText(QStringLiteral("0002"));
    pesquisa(QStringLiteral("VELHA"), 1);
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("000020")});
    // Digits only.
    janela->edAplicacao->setFocus();
    janela->edAplicacao->clear();
    // The 'a' is dropped and only digits are kept.
    QTest::keyClicks(janela->edAplicacao, "1a2");
    EXPECT_EQ(janela->edAplicacao->text(), QStringLiteral("12"));

    // CHEFE may configure the supplier search in the other suite, but here the request is refused
    // and no TFConfPesq is created.
    UsuarioLogado = QStringLiteral("CHEFE");
    janela->PesquisaClick();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."));
    EXPECT_EQ(TFConfPesq::instancia(), nullptr);
}

TEST_F(TFPesqProdutoTest, ConfiguredColumnsAndPriceTitles)
{
    base->executa(
        QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS, DECIMAIS) VALUES "
                       "('COMBOPRODUTO', 'CODPROD#DESCRICAO#PRECO#OBSERVACAO#QUANTIDADECOMPRADA#', 2)"));
    abre();
    pesquisa(QStringLiteral("DOCE DE LEITE 4"));
    GradeDados *g = janela->DbGridPesquisaProd;
    // Five configured fields give five columns. CODPROD is titled PROD and PRECO gets a label
    // title, and the price shows DECIMAIS 2 as 12,50.
    ASSERT_EQ(g->colunasExibidas(), 5);
    EXPECT_EQ(g->tituloColuna(0), QStringLiteral("PROD"));
    EXPECT_EQ(g->tituloColuna(2), QStringLiteral("Preço à vista"));
    EXPECT_EQ(g->model()->data(g->model()->index(0, 2)).toString(), QStringLiteral("12,50"));
    EXPECT_EQ(g->model()->data(g->model()->index(0, 3)).toString(), QStringLiteral("Linha um linha dois "));
    // The open purchase orders of the product float over the grid.
    EXPECT_TRUE(janela->PnlQtdComprada->isVisible())
        << base->mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(janela->CdsQtdComprada->fieldByName(QStringLiteral("NUMEROOC")).asString(),
              QStringLiteral("000100"));
    EXPECT_EQ(janela->CdsQtdComprada->fieldByName(QStringLiteral("DT_ENTREGA")).asString(),
              QStringLiteral("01/10/2025"));
    EXPECT_DOUBLE_EQ(janela->CdsQtdComprada->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 10);
    // Widths written at close come back at the next activation.
    g->setLarguraColuna(1, 250);
    // BtSairClick closes without handing back a row. The width set just before is written and
    // restored at the next opening.
    janela->BtSairClick();
    fechaPendentes();
    EXPECT_TRUE(PesqCodProd.isEmpty()); // cleared when the window was made, not handed back
    abre();
    EXPECT_EQ(janela->DbGridPesquisaProd->larguraColuna(1), 250);
}

TEST_F(TFPesqProdutoTest, CompanySettings)
{
    abre();
    // Criterion 3 alone finds nothing for a word held only in DESCRICAO2.
    pesquisa(QStringLiteral("PASTOSO"), 3);
    EXPECT_FALSE(janela->CdsPesquisa->isActive()); // nothing in DESCRICAO
    EXPECT_TRUE(janela->LbEstSegundaFilial->text().isEmpty());
    base->mensagens.clear();

    // "Contendo" also in DESCRICAO2 for the listed companies; the stock of branch 00 for a listed prefix.
    base->configura(QStringLiteral("[Pesquisa]\nEmpresasContendoDescricao2=OUTRA; DOCES DA SERRA\n"
                                   "EmpresasEstoqueSegundaFilial=XYZ;DOCES\n"));
    pesquisa(QStringLiteral("PASTOSO"), 3);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
    EXPECT_EQ(janela->LbEstSegundaFilial->text(), QStringLiteral("7,00"));
    // Settings are cleared so later tests run without them.
    base->configura(QString());
}

TEST_F(TFPesqProdutoTest, LabelWindowSeamsOpenTheSearches)
{
    // The hooks make GanchosRotulo open the searches. Each call runs the window's loop, so the
    // zero-delay timers fire inside it, find the open window through instancia and finish the
    // pick.
    InstalaGanchosPesquisa(&base->cnQuorian(), &base->dbQuorian());
    QTimer::singleShot(0, [] {
        TFPesqProduto *p = TFPesqProduto::instancia();
        ASSERT_NE(p, nullptr);
        p->EdtDescProd->setText(QStringLiteral("GOIABADA C"));
        p->PPesquisaProd(false);
        // BtFinalizarClick hands back the current row, the first one of the search.
        p->BtFinalizarClick();
    });
    const GanchosRotulo::ProdutoEscolhido produto = GanchosRotulo::pesquisaProduto(nullptr);
    EXPECT_EQ(produto.codigo, QStringLiteral("100001"));
    EXPECT_EQ(produto.descricao, QStringLiteral("GOIABADA CASCAO"));

    QTimer::singleShot(0, [] {
        TFPesqFornece *f = TFPesqFornece::instancia();
        ASSERT_NE(f, nullptr);
        f->Texto->setText(QStringLiteral("LATICINIOS"));
        f->btPesquisarClick();
        f->FechaComEscolha();
    });
    EXPECT_EQ(GanchosRotulo::pesquisaFornecedor(nullptr), QStringLiteral("000007"));
    // The hooks are removed so later code that uses GanchosRotulo does not open a search against
    // this database.
    GanchosRotulo::setPesquisaProduto(nullptr);
    GanchosRotulo::setPesquisaFornecedor(nullptr);
    fechaPendentes();
}

// Coming back to the search from another window keeps what the user did: the focus, the current row,
// the columns and their widths. The activation work runs when the window is shown and after the
// search's own dialogs and message boxes.
TEST_F(TFPesqProdutoTest, ComingBackFromAnotherWindowKeepsWhatTheUserDid)
{
    base->executa(QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES "
                                 "('COMBOPRODUTO', 'CODPROD#DESCRICAO#REFERENCIA#')"));
    abre();
    pesquisa(QStringLiteral("DOCE"));
    GradeDados *g = janela->DbGridPesquisaProd;
    ASSERT_EQ(QApplication::focusWidget(), g);
    // The width, the row and the focus are changed by hand, to see which of them survive a
    // reactivation.
    g->setLarguraColuna(1, 321);
    janela->CdsPesquisa->setCurrentRow(1);

    QWidget outra;
    outra.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->colunasExibidas(), 3);
    EXPECT_EQ(g->larguraColuna(1), 321);
    EXPECT_EQ(janela->CdsPesquisa->currentRow(), 1);
    EXPECT_TRUE(janela->LbEstoque->isVisible());

    // After its own message box the activation runs: the columns are built again with the stored widths.
    UsuarioLogado = QStringLiteral("CHEFE");
    // The refusal box for CHEFE runs the activation work again: the columns are rebuilt from the
    // stored widths, replacing 321, and the focus goes to the search field.
    janela->PesquisaClick();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_NE(g->larguraColuna(1), 321);
    EXPECT_EQ(QApplication::focusWidget(), janela->EdtDescProd);
}

// The event loop paints a search's grid once, laid out with its titles, widths and scroll bars: the
// search leaves nothing for the view to lay out inside that paint or on a timer after it.
TEST_F(TFPesqProdutoTest, ASearchPaintsItsGridOnce)
{
    base->executa(QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES "
                                 "('COMBOPRODUTO', 'CODPROD#DESCRICAO#REFERENCIA#PRECO#UNIDADESAIDA#')"));
    abre();
    for (const char *texto : {"DOCE", "CREME"}) {
        SCOPED_TRACE(texto);
        // Pending paints from opening or from the previous search are flushed before counting
        // starts.
        QCoreApplication::processEvents();
        ContaPinturas pinturas(janela->DbGridPesquisaProd->viewport());
        pesquisa(QLatin1String(texto));
        ASSERT_FALSE(janela->CdsPesquisa->isEmpty());
        // Several rounds, so timers or posted work queued by the search get to run and any paint
        // they cause is counted.
        for (int passo = 0; passo < 5; ++passo)
            QCoreApplication::processEvents();
        EXPECT_EQ(pinturas.vezes, 1);
    }
}

// An application box left empty filters on an empty application code: nothing is listed.
TEST_F(TFPesqProdutoTest, AnEmptyApplicationBoxListsNothing)
{
    abre();
    // The box left empty filters on an empty code. The 0000 entered next lists both DOCE products
    // again.
    janela->edAplicacao->clear();
    pesquisa(QStringLiteral("DOCE"));
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Não existem produtos cadastrados com estas iniciais."));
    janela->edAplicacao->setText(QStringLiteral("0000"));
    pesquisa(QStringLiteral("DOCE"));
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
}

// With this platform's fonts the grid's titles and texts and the buttons below it are whole, with and
// without configured columns: widths fit the texts, titles come from the configuration, prices show
// their decimals.
TEST_F(TFPesqProdutoTest, GridTitlesTextsAndButtonsAreWhole)
{
    for (const char *campos :
         {static_cast<const char *>(nullptr), "CODPROD#DESCRICAO#REFERENCIA#PRECO#UNIDADESAIDA#"}) {
        SCOPED_TRACE(campos ? campos : "sem configuração");
        // Each round starts from no configured row, then inserts the five fields in the second
        // round.
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        if (campos)
            base->executa(
                QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOPRODUTO', '%1')")
                    .arg(QLatin1String(campos)));
        abre();
        pesquisa(QStringLiteral("DOCE"));
        ASSERT_EQ(QApplication::focusWidget(), janela->DbGridPesquisaProd);
        QCoreApplication::processEvents();
        GradeDados *g = janela->DbGridPesquisaProd;
        // textosCortados and controlesCortados list every truncated text, so an empty list means
        // all titles, cells and controls fit.
        EXPECT_EQ(textosCortados(g), QStringList());

        QStringList titulos;
        for (int i = 0; i < g->colunasExibidas(); ++i)
            if (!g->isColumnHidden(i))
                titulos << g->tituloColuna(i);
        EXPECT_TRUE(titulos.contains(QStringLiteral("PROD")));
        for (const char *cru : {"CODPROD", "ATIVO", "PRODBLOQUEADO", "PRECO"})
            EXPECT_FALSE(titulos.contains(QLatin1String(cru))) << cru;
        const int preco = titulos.indexOf(QStringLiteral("Preço à vista"));
        ASSERT_GE(preco, 0);
        EXPECT_EQ(g->model()->data(g->model()->index(0, preco)).toString(), QStringLiteral("12,50"));

        EXPECT_EQ(controlesCortados(janela), QStringList());
        // Every visible button lies inside gbButoes and is at least as wide as its size hint.
        for (QPushButton *b : janela->gbButoes->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            EXPECT_TRUE(janela->gbButoes->rect().contains(b->geometry())) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        EXPECT_TRUE(janela->rect().contains(janela->gbButoes->geometry()));
        janela->BtSairClick();
        fechaPendentes();
    }
}

// At the default size (no state file, or the default height stored by an earlier close) the result grid
// shows at least eight rows and the buttons are whole above the status line, also with the panel of
// stock per branch and batches and with the labels that show while the grid has the focus; a height the
// user chose is kept.
TEST_F(TFPesqProdutoTest, DefaultSizeShowsEightRowsAndWholeButtons)
{
    struct Caso {
        const char *nome;
        const char *estoqueFiliais, *controleLote;
        // When non-zero, Grava writes this height to the state file before the window opens.
        int alturaGravada; // 0: no state file
        bool mantida;      // the stored height is the window's
    };
    for (const Caso &caso :
         {Caso{"padrão", "N", "N", 0, false}, Caso{"painel inferior", "S", "S", 0, false},
          Caso{"altura padrão gravada", "S", "S", 476, false}, Caso{"altura do usuário", "S", "S", 530, true},
          Caso{"altura do usuário maior", "N", "N", 760, true}}) {
        SCOPED_TRACE(caso.nome);
        base->executa(QStringLiteral("UPDATE PARAPESQ SET ESTOQUEFILIAIS = '%1'")
                          .arg(QLatin1String(caso.estoqueFiliais)));
        base->executa(
            QStringLiteral("UPDATE PARAFAT SET CONTROLELOTE = '%1'").arg(QLatin1String(caso.controleLote)));
        // Drops cached parameters so the SQL changes above are read by the next window.
        BasePesquisa::esqueceParametros();
        QFile::remove(EstadoPesqProduto::Arquivo());
        if (caso.alturaGravada) {
            EstadoPesqProduto estado;
            estado.altura = caso.alturaGravada;
            estado.Grava(0);
        }
        abre();
        pesquisa(QStringLiteral("DOCE"));
        ASSERT_EQ(QApplication::focusWidget(), janela->DbGridPesquisaProd);
        QCoreApplication::processEvents();

        // Stored heights of 530 and 760 are kept. The stored 476 is treated like no file, and the
        // grid must then show at least eight rows.
        if (caso.mantida) {
            EXPECT_EQ(janela->height(), caso.alturaGravada);
        } else {
            GradeDados *g = janela->DbGridPesquisaProd;
            EXPECT_GE(g->viewport()->height() / g->rowHeight(0), 8) << janela->height();
        }
        const QRect status = janela->StatusBar1->geometry();
        EXPECT_TRUE(janela->rect().contains(janela->gbButoes->geometry()));
        // Each button must be inside its parent, clear of the status bar and fully visible, with
        // no sibling covering part of it.
        for (QPushButton *b : {janela->BtNovaConsulta, janela->BtFinalizar, janela->BtSair}) {
            SCOPED_TRACE(b->text().toStdString());
            ASSERT_TRUE(b->isVisible());
            EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry()));
            EXPECT_FALSE(QRect(b->mapTo(janela, QPoint()), b->size()).intersects(status));
            EXPECT_EQ(b->visibleRegion(), QRegion(b->rect()));
        }
        janela->BtSairClick();
        fechaPendentes();
    }
    // Parameters are restored and the cache dropped, so later tests see the defaults.
    base->executa(QStringLiteral("UPDATE PARAPESQ SET ESTOQUEFILIAIS = 'N'"));
    base->executa(QStringLiteral("UPDATE PARAFAT SET CONTROLELOTE = 'N'"));
    BasePesquisa::esqueceParametros();
}

TEST_F(TFPesqProdutoTest, LocationsWindow)
{
    // Lot control on adds the lot column to the grid checked below.
    base->executa(QStringLiteral("UPDATE PARAFAT SET CONTROLELOTE = 'S', CONTROLEGRADE = 'N'"));
    BasePesquisa::esqueceParametros();
    TFrmLocalProduto locais;
    locais.CarregaLocalizacoes(QStringLiteral("01"), QStringLiteral("000010 "));
    EXPECT_EQ(locais.lblProduto->text(), QStringLiteral("Produto: 000010  -  DOCE DE LEITE 400 G"));
    EXPECT_EQ(locais.painelStatus[0]->text(), QStringLiteral("Produto em 3 localizações"));
    QStringList titulos;
    QHeaderView *h = locais.grdLocais->horizontalHeader();
    // Titles are read in visual order through logicalIndex, so a moved header section would be
    // caught.
    for (int v = 0; v < h->count(); ++v)
        titulos << locais.grdLocais->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Filial"), QStringLiteral("Cód. Produto"),
                                    QStringLiteral("Desc. Produto"), QStringLiteral("Localizações"),
                                    QStringLiteral("Cód. Lote"), QStringLiteral("Usuário"),
                                    QStringLiteral("Data Relacionamento")}));
    // The inactive location in red.
    for (int linha = 0; linha < locais.qryLocais->rowCount(); ++linha) {
        const bool inativa =
            locais.qryLocais->valueAt(linha, locais.qryLocais->fieldIndex(QStringLiteral("LOCALIZACAO")))
                .toString() == QLatin1String("PRATELEIRA 2");
        // Rows are matched by their LOCALIZACAO text, because the inactive location's place in the
        // result is not fixed.
        EXPECT_EQ(locais.corDaLinha(linha), inativa ? QColor(233, 63, 54) : QColor(Qt::black)) << linha;
    }

    TFrmLocalProduto um;
    um.CarregaLocalizacoes(QStringLiteral("01"), QStringLiteral("000020"));
    // One location uses the singular wording in the status panel.
    EXPECT_EQ(um.painelStatus[0]->text(), QStringLiteral("Produto em 1 localização"));
    base->executa(QStringLiteral("UPDATE PARAFAT SET CONTROLELOTE = 'N'"));
    BasePesquisa::esqueceParametros();
}

} // namespace
