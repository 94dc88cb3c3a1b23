/*
 * Tests TformCadastraRotulo, the label registration window, against a database prepared by
 * BaseRotulos with a seed set, simulated failures and optional extra SQL. JanelaTeste creates and
 * activates the window, drives it through the focus widget as a user's keys would, and resets the
 * GanchosRotulo hooks in TearDown. The window's state is Operacao(): "I" after F2 or BtInc, "A"
 * after F3, "C" after F5, "E" when deleting by code, and empty when idle. Results are read back as
 * database rows from base.linhas or base.valor and as shown messages from base.mensagens. Replies
 * to questions are queued beforehand with responde.
 */
#include "BaseRotulos.h"
#include "TeclasBotao.h"

#include "framework/widgets/GanchosRotulo.h"
#include "labels/RegistroRotulo.h"
#include "labels/TMaskEditData.h"
#include "labels/TMemoRotulo.h"
#include "labels/TStrGrdNutricional.h"
#include "labels/TformCadastraRotulo.h"
#include "platform/db/SqlQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// The window on a fresh database, shown and active, with helpers that act as a user would.
class JanelaTeste : public ::testing::Test
{
protected:
    // sqlExtra runs after the simulated-failure SQL, so a subclass can change the schema before
    // the window is built. The wide-columns fixture below does this.
    explicit JanelaTeste(BaseRotulos::Dados dados, const QString &sqlExtra = QString())
        : base(BaseRotulos::falhasSimuladas() + sqlExtra, dados)
    {
    }

    void SetUp() override
    {
        // w is a QPointer, so a test that closes the window (Esc, btnSair) leaves it null instead
        // of dangling.
        w = new TformCadastraRotulo(&base.cnQuorian(), &base.dbQuorian());
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that already closed the window end here
        // normally.
        delete w.data();
        // The hooks are static. Resetting them to empty functions keeps a search or print
        // replacement set by one test out of the next.
        GanchosRotulo::setPesquisaProduto({});
        GanchosRotulo::setPesquisaFornecedor({});
        GanchosRotulo::setAbreImpressao({});
    }

    // Keys go where the focus is, as a user's do.
    static QWidget *foco() { return QApplication::focusWidget(); }
    static void tecla(Qt::Key k)
    {
        // processEvents lets events posted in answer to the key run before the test checks the
        // result.
        QTest::keyClick(foco(), k);
        QCoreApplication::processEvents();
    }
    static void digita(const QString &texto)
    {
        for (QChar c : texto) {
            // ASCII characters go as key clicks with their own key codes. Any other character,
            // such as an accented letter, is sent as text with Key_unknown, because keyClick takes
            // a single char.
            if (c.unicode() < 128)
                QTest::keyClick(foco(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, foco(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Types into a field and leaves it with Enter.
    static void informa(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        digita(texto);
        tecla(Qt::Key_Return);
    }
    void escolheModelo(int modelo)
    {
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction. It is
        // emitted by hand so the window's model-change handling runs.
        w->ComboBoxModeloRotulo->setCurrentIndex(modelo);
        emit w->ComboBoxModeloRotulo->activated(modelo);
    }
    // Types the rows into the nutrition grid, moving from cell to cell with Enter (none after the last
    // cell: it would open a new row).
    void digitaNutrientes(const QList<QStringList> &linhas)
    {
        // Typing starts at the grid's current cell.
        w->StrGrdNutricional->setFocus();
        for (int l = 0; l < linhas.size(); ++l)
            for (int c = 0; c < linhas[l].size(); ++c) {
                digita(linhas[l][c]);
                if (l < linhas.size() - 1 || c < linhas[l].size() - 1)
                    tecla(Qt::Key_Return);
            }
    }
    // The required fields of a regulatory label besides the product and its table.
    void preencheRegulatorio()
    {
        // The manufacturer code is typed and left with Enter so its lookup runs and pads it ("7"
        // becomes "000007"). The other fields are set directly, with no lookup.
        informa(w->EditCodigoFabricante, QStringLiteral("7"));
        w->EditQtdeTotalPorcao->setText(QStringLiteral("20"));
        w->EditPorcao->setText(QStringLiteral("1 colher de sopa"));
        w->MaskEditDataFabricacao->setTexto(QStringLiteral("05/06/2025"));
    }
    // The required fields of a "Dulvix" label (model 6) besides the product, its denomination and flavour.
    void preencheDulvix()
    {
        w->EditDosagem->setText(QStringLiteral("20 g"));
        w->EditObservacao->setText(QStringLiteral("Fresco"));
        w->MaskEditDataValidade->setTexto(QStringLiteral("01/01/2027"));
        w->EditLote->setText(QStringLiteral("L1"));
    }
    QString ultimaMensagem() const
    {
        // This returns the text of the last message shown, or an empty string when none was shown.
        return base.mensagens.count() ? base.mensagens.last().texto : QString();
    }

    BaseRotulos base;
    QPointer<TformCadastraRotulo> w;
};

class TformCadastraRotuloTest : public JanelaTeste
{
protected:
    TformCadastraRotuloTest() : JanelaTeste(BaseRotulos::Pequenos) {}
};

class TformCadastraRotuloDemoTest : public JanelaTeste
{
protected:
    TformCadastraRotuloDemoTest() : JanelaTeste(BaseRotulos::Demonstracao) {}

    // Fills every field the model enables, as a user would.
    void preencheTudo(int modelo)
    {
        // Each helper touches only enabled controls, so one routine fills any model, and a field a
        // model disables stays empty.
        const auto texto = [](QLineEdit *e, const QString &t) {
            if (e->isEnabled())
                e->setText(t);
        };
        const auto memo = [](TMemoRotulo *m, const QString &t) {
            if (m->isEnabled())
                m->setTexto(t);
        };
        texto(w->EditNome, QStringLiteral("Doce de abóbora"));
        memo(w->MemoDenominacao, QStringLiteral("DOCE DE ABÓBORA\nCOM COCO"));
        texto(w->EditSabor, QStringLiteral("Abóbora com coco"));
        memo(w->MemoDetalhes, QStringLiteral("Receita caseira"));
        texto(w->EditPesoVolumeTipo, QStringLiteral("Peso líquido"));
        texto(w->EditPesoVolumeValor, QStringLiteral("400"));
        texto(w->EditPesoVolumeSimbolo, QStringLiteral("g"));
        texto(w->edtDescComplementar01, QStringLiteral("Pote"));
        texto(w->edtDescComplementar02, QStringLiteral("Linha caseira"));
        if (w->EditCodigoFabricante->isEnabled()) {
            // The box is cleared first because the product lookup may already have proposed a
            // manufacturer, and "1" would be appended to it.
            w->EditCodigoFabricante->clear();
            informa(w->EditCodigoFabricante, QStringLiteral("1"));
        }
        if (w->CheckBoxContemGluten->isEnabled())
            w->CheckBoxContemGluten->setChecked(true);
        memo(w->MemoIngredientes, QStringLiteral("Abóbora, açúcar e coco."));
        memo(w->MemoModoPreparo, QStringLiteral("Pronto para consumo."));
        texto(w->EditContem, QStringLiteral("1 pote"));
        texto(w->EditDosagem, QStringLiteral("20 g"));
        texto(w->EditQtdeTotalPorcao, QStringLiteral("20"));
        texto(w->EditPorcao, QStringLiteral("1 colher de sopa"));
        texto(w->MaskEditDataFabricacao, QStringLiteral("01/06/2025"));
        texto(w->MaskEditDataValidade, QStringLiteral("01/06/2026"));
        // The batch carries the model number ("L3" for model 3), so the consult step can tell
        // which model's row it read.
        texto(w->EditLote, QStringLiteral("L%1").arg(modelo));
        texto(w->EditObservacao, QStringLiteral("Conservar em local fresco"));
        texto(w->EditSEGUNDAFRASE, QStringLiteral("Não contém glúten."));
        // These two rows are the nutrients the demo test expects to be saved for the regulatory
        // models.
        if (w->StrGrdNutricional->isEnabled())
            digitaNutrientes(
                {{QStringLiteral("Valor energético"), QStringLiteral("60 kcal"), QStringLiteral("3")},
                 {QStringLiteral("Carboidratos"), QStringLiteral("15 g"), QStringLiteral("5")}});
    }
};

} // namespace

TEST_F(TformCadastraRotuloTest, OpensIdleWithModelZero)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Rótulos de Produtos"));
    EXPECT_EQ(w->size(), QSize(910, 538));
    // The combo holds 11 models and starts at model 0.
    EXPECT_EQ(w->ComboBoxModeloRotulo->count(), 11);
    EXPECT_EQ(w->ComboBoxModeloRotulo->currentIndex(), 0);
    EXPECT_TRUE(w->Operacao().isEmpty());
    for (QWidget *c : {static_cast<QWidget *>(w->BtInc), static_cast<QWidget *>(w->BtAlt),
                       static_cast<QWidget *>(w->BtCons), static_cast<QWidget *>(w->BitBtn1),
                       static_cast<QWidget *>(w->btnSair)})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget *c : {static_cast<QWidget *>(w->btnExcluir), static_cast<QWidget *>(w->btnConfirmar),
                       static_cast<QWidget *>(w->btnCancelar), static_cast<QWidget *>(w->EditCodigoProduto),
                       static_cast<QWidget *>(w->ComboBoxModeloRotulo), static_cast<QWidget *>(w->EditNome),
                       static_cast<QWidget *>(w->StrGrdNutricional)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(TformCadastraRotuloTest, TheFieldsAreTheControlsOfTheColumnTableInTabOrder)
{
    // The tab order: the order in which the controls are made.
    QStringList ordem;
    QWidget *x = w->ComboBoxModeloRotulo;
    // The loop walks the focus chain from the combo until it returns there, with at most 500 steps
    // in case the chain never closes. It keeps widgets of this window that take Tab focus and
    // skips the grid's children, such as its editor and scroll bars, but keeps the grid itself.
    for (int i = 0; i < 500 && (i == 0 || x != w->ComboBoxModeloRotulo); ++i, x = x->nextInFocusChain())
        if (w->isAncestorOf(x) && (x->focusPolicy() & Qt::TabFocus) &&
            (x == w->StrGrdNutricional || !w->StrGrdNutricional->isAncestorOf(x)))
            ordem << x->objectName();
    EXPECT_EQ(
        ordem.join(QLatin1Char(' ')),
        QStringLiteral("ComboBoxModeloRotulo EditCodigoProduto EditDescricaoProduto EditNome MemoDenominacao "
                       "EditSabor MemoDetalhes EditPesoVolumeTipo EditPesoVolumeValor EditPesoVolumeSimbolo "
                       "edtDescComplementar01 edtDescComplementar02 EditCodigoFabricante EditNomeFabricante "
                       "CheckBoxContemGluten MemoIngredientes MemoModoPreparo EditQtdeTotalPorcao EditPorcao "
                       "StrGrdNutricional btIncNutriente btExcNutriente btSobeNutriente btDesceNutriente "
                       "EditSEGUNDAFRASE MaskEditDataFabricacao MaskEditDataValidade EditLote EditContem "
                       "EditDosagem EditObservacao BtInc BtAlt btnExcluir BtCons btnConfirmar btnCancelar "
                       "BitBtn1 btnSair"));

    // Every column the window edits has its control, which shows the column's value and gives it back.
    CamposRotulo c;
    int n = 0;
    // Each column with a control gets a value by its form: true, index 7, a date whose day is the
    // running count n, a two-line memo, or n as text. The values all differ, so a swap between two
    // columns would show in the round trip.
    for (const ColunaRotulo &coluna : ProdCorvelin::colunas()) {
        SCOPED_TRACE(coluna.nome);
        if (!coluna.controle)
            continue;
        EXPECT_TRUE(ordem.contains(QLatin1String(coluna.controle)));
        ++n;
        switch (coluna.forma) {
        case FormaCampo::SimNao:
            RegistroRotulo::valor<bool>(c, coluna) = true;
            break;
        case FormaCampo::Indice:
            RegistroRotulo::valor<int>(c, coluna) = 7;
            break;
        case FormaCampo::Data:
            RegistroRotulo::valor<QString>(c, coluna) =
                QStringLiteral("%1/06/2025").arg(n, 2, 10, QLatin1Char('0'));
            break;
        case FormaCampo::Memo:
            RegistroRotulo::valor<QString>(c, coluna) = QStringLiteral("%1\nmais").arg(n);
            break;
        default:
            RegistroRotulo::valor<QString>(c, coluna) = QString::number(n);
        }
    }
    // mostraCampos fills the controls from the record, and campos() reads them back. Equality
    // shows each column going to and from its own control. EditLote holding "22" means it was the
    // 22nd column counted.
    w->mostraCampos(c);
    EXPECT_EQ(w->ComboBoxModeloRotulo->currentIndex(), 7);
    EXPECT_EQ(w->EditLote->text(), QStringLiteral("22"));
    EXPECT_EQ(w->campos(), c);
}

TEST_F(TformCadastraRotuloTest, InsertSavesTheLabelAndItsNutrients)
{
    w->BtInc->setFocus();
    // F2 is sent to the focused BtInc. It starts an insert, sets the status to "Incluir" and moves
    // focus to the product code.
    tecla(Qt::Key_F2);
    EXPECT_EQ(w->Operacao(), QStringLiteral("I"));
    EXPECT_EQ(w->textoStatus(), QStringLiteral("Incluir"));
    EXPECT_EQ(foco(), w->EditCodigoProduto);

    // Enter in the code runs the lookup. "60" is padded to six digits ("000060"), the description
    // is filled, and focus moves to the description box.
    digita(QStringLiteral("60"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->EditCodigoProduto->text(), QStringLiteral("000060"));
    EXPECT_EQ(w->EditDescricaoProduto->text(), QStringLiteral("Creme de avelã"));
    EXPECT_EQ(foco(), w->EditDescricaoProduto);

    w->EditNome->setText(QStringLiteral("Creme de avelã"));
    w->CheckBoxContemGluten->setChecked(true);
    preencheRegulatorio();
    EXPECT_EQ(w->EditCodigoFabricante->text(), QStringLiteral("000007"));
    EXPECT_EQ(w->EditNomeFabricante->text(), QStringLiteral("Laticínios Serra Azul"));
    // The second row has only two cells, so its %VD is stored empty, hence the trailing '|' in the
    // expected rows.
    digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal"), QStringLiteral("4")},
                      {QStringLiteral("Sódio"), QStringLiteral("15 mg")}});
    EXPECT_EQ(w->StrGrdNutricional->rowCount(), 2);

    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
    // The combo was left at model 0, the gluten box is stored as 'S', and the nutrients are
    // numbered from 1 in grid order.
    EXPECT_EQ(
        base.linhas(QStringLiteral("Select CodProd, ModeloRotulo, NomeProduto, CodFornec, ContemGluten,"
                                   " QtdeTotalPorcao, Porcao From ProdCorvelin Where CodProd = '000060'")),
        QStringLiteral("000060|0|Creme de avelã|000007|S|20|1 colher de sopa"));
    EXPECT_EQ(base.linhas(
                  QStringLiteral("Select Id_ProdNutrientes, Descricao, Quantidade, PercVD From ProdNutrientes"
                                 " Where CodProd = '000060' Order By Id_ProdNutrientes")),
              QStringLiteral("1|Valor energético|80 kcal|4;2|Sódio|15 mg|"));

    // Back to idle, fields emptied.
    EXPECT_TRUE(w->BtInc->isEnabled());
    EXPECT_FALSE(w->btnConfirmar->isEnabled());
    EXPECT_TRUE(w->EditCodigoProduto->text().isEmpty());
    // After a save the grid returns to one empty row.
    EXPECT_EQ(w->StrGrdNutricional->rowCount(), 1);
}

TEST_F(TformCadastraRotuloTest, FailedSaveLeavesTheDatabaseAsItWasAndKeepsTheFields)
{
    // Altering model 2 of product 50 loads its label, including its name and two nutrient rows.
    tecla(Qt::Key_F3);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    ASSERT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado"));
    ASSERT_EQ(w->StrGrdNutricional->rowCount(), 2);

    w->EditNome->setText(QStringLiteral("Achocolatado novo"));
    w->StrGrdNutricional->setFocus();
    w->StrGrdNutricional->setCurrentCell(1, 0);
    // Insert on row 1 adds a third row. Its description "FALHA" is what makes this save fail: the
    // test expects an error mentioning "falha simulada".
    tecla(Qt::Key_Insert);
    digita(QStringLiteral("FALHA"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("1 g"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->StrGrdNutricional->rowCount(), 3);

    // The whole nutrient table is captured beforehand, so the check shows both the label row and
    // its nutrients unchanged after the failure.
    const QString antes =
        base.linhas(QStringLiteral("Select * From ProdNutrientes Order By CodProd, Id_ProdNutrientes"));
    w->btnConfirmar->click();
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Erro: "))) << ultimaMensagem().toStdString();
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("falha simulada")));
    EXPECT_EQ(base.valor(QStringLiteral(
                  "Select NomeProduto From ProdCorvelin Where CodProd = '000050' And ModeloRotulo = 2")),
              QStringLiteral("Achocolatado"));
    EXPECT_EQ(base.linhas(QStringLiteral("Select * From ProdNutrientes Order By CodProd, Id_ProdNutrientes")),
              antes);

    // The window stays in its operation with what the user typed.
    EXPECT_EQ(w->Operacao(), QStringLiteral("A"));
    EXPECT_TRUE(w->btnConfirmar->isEnabled());
    EXPECT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado novo"));
    EXPECT_EQ(w->EditCodigoProduto->text(), QStringLiteral("000050"));
    ASSERT_EQ(w->StrGrdNutricional->rowCount(), 3);
    EXPECT_EQ(w->StrGrdNutricional->item(2, 0)->text(), QStringLiteral("FALHA"));

    // Corrected, the same label is saved over its own row.
    w->StrGrdNutricional->setFocus();
    // Removing the failing row with btExcNutriente and confirming again updates the model-2 row.
    // The product's model-8 row stays as it was.
    w->StrGrdNutricional->setCurrentCell(2, 0);
    w->btExcNutriente->click();
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));
    EXPECT_EQ(base.linhas(
                  QStringLiteral("Select ModeloRotulo, NomeProduto From ProdCorvelin Where CodProd = '000050'"
                                 " Order By ModeloRotulo")),
              QStringLiteral("2|Achocolatado novo;8|"));
}

TEST_F(TformCadastraRotuloTest, ReorderedTableIsWrittenBackNumberedFromOne)
{
    QString sql;
    // Twelve nutrients are seeded with ids 5, 10, ... 60, leaving gaps. Row 7's name doubles its
    // quote for SQL, so it is stored as "Ômega 3 d'óleo".
    for (int i = 1; i <= 12; ++i) {
        const QString nome = i == 7 ? QStringLiteral("Ômega 3 d''óleo")
                                    : QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
        base.executa(
            QStringLiteral("Insert Into ProdNutrientes (CodProd, Descricao, Quantidade, Id_ProdNutrientes)"
                           " Values ('000060', '%1', '%2 g', %3)")
                .arg(nome)
                .arg(i)
                .arg(i * 5));
    }
    base.executa(
        QStringLiteral("Insert Into ProdCorvelin (CodProd, ModeloRotulo, CodFornec, QtdeTotalPorcao, Porcao,"
                       " Fabricacao) Values ('000060', 0, '000007', 20, '1 colher', '2025-06-05')"));

    // F5 consults: the fields stay disabled, Alterar becomes available and Incluir does not.
    tecla(Qt::Key_F5);
    EXPECT_EQ(w->Operacao(), QStringLiteral("C"));
    informa(w->EditCodigoProduto, QStringLiteral("60"));
    ASSERT_EQ(w->StrGrdNutricional->rowCount(), 12);
    EXPECT_FALSE(w->EditNome->isEnabled()); // consulting
    EXPECT_TRUE(w->BtAlt->isEnabled());
    EXPECT_FALSE(w->BtInc->isEnabled());

    tecla(Qt::Key_F3);
    EXPECT_EQ(w->Operacao(), QStringLiteral("A"));
    w->StrGrdNutricional->setFocus();
    w->StrGrdNutricional->setCurrentCell(11, 0);
    // Moving row 11 (N12) up and row 0 (N01) down before saving rewrites the ids as 1 to 12 in the
    // grid's new order, replacing 5 to 60. The single quote survives the rewrite.
    w->btSobeNutriente->click(); // N12 above N11
    w->StrGrdNutricional->setCurrentCell(0, 0);
    w->btDesceNutriente->click(); // N01 below N02
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));

    EXPECT_EQ(base.linhas(QStringLiteral("Select Id_ProdNutrientes, Descricao From ProdNutrientes"
                                         " Where CodProd = '000060' Order By Id_ProdNutrientes")),
              QStringLiteral(
                  "1|N02;2|N01;3|N03;4|N04;5|N05;6|N06;7|Ômega 3 d'óleo;8|N08;9|N09;10|N10;11|N12;12|N11"));
}

TEST_F(TformCadastraRotuloTest, KeysOfTheWindow)
{
    // F4 does nothing while "Excluir" is disabled.
    w->BtInc->setFocus();
    // F4 does nothing here, because btnExcluir is disabled while idle.
    tecla(Qt::Key_F4);
    EXPECT_TRUE(w->Operacao().isEmpty());

    tecla(Qt::Key_F2);
    // Leaving the code with Tab runs no lookup.
    digita(QStringLiteral("12"));
    // Leaving the code with Tab runs no lookup, so the code stays "12", unpadded, and the
    // description stays empty.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(w->EditCodigoProduto->text(), QStringLiteral("12"));
    EXPECT_TRUE(w->EditDescricaoProduto->text().isEmpty());
    // Only digits go into the code, at most 20.
    w->EditCodigoProduto->setFocus();
    // Letters and the dot are refused, leaving "12".
    digita(QStringLiteral("a."));
    EXPECT_EQ(w->EditCodigoProduto->text(), QStringLiteral("12"));
    w->EditLote->setFocus();
    // Typing 25 digits into the batch field leaves 20 in it.
    digita(QString(25, QLatin1Char('9')));
    EXPECT_EQ(w->EditLote->text(), QString(20, QLatin1Char('9')));
    w->EditLote->setText(QString(30, QLatin1Char('8'))); // set by the program: kept whole
    EXPECT_EQ(w->EditLote->text().size(), 30);
    w->EditLote->clear();
    w->EditCodigoProduto->setFocus();

    // Enter looks it up and proposes the product's manufacturer.
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->EditCodigoProduto->text(), QStringLiteral("000012"));
    EXPECT_EQ(w->EditDescricaoProduto->text(), QStringLiteral("Doce de leite 400 g"));
    EXPECT_EQ(w->EditCodigoFabricante->text(), QStringLiteral("000007"));
    EXPECT_EQ(w->EditNomeFabricante->text(), QStringLiteral("Laticínios Serra Azul"));

    // Enter moves on; in a memo it breaks the line; Up goes back.
    w->EditNome->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->MemoDenominacao);
    // In a memo, Enter breaks the line rather than moving on, so "A", Enter, "B" reads back as
    // "A\nB".
    digita(QStringLiteral("A"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("B"));
    EXPECT_EQ(w->MemoDenominacao->texto(), QStringLiteral("A\nB"));
    EXPECT_EQ(foco(), w->MemoDenominacao);
    tecla(Qt::Key_Up);
    EXPECT_EQ(foco(), w->EditNome);

    // Enter on a button moves on; Space presses it.
    w->btnCancelar->setFocus();
    // Enter on Cancelar moves focus away without pressing it, so the insert goes on. Space presses
    // it, returning to idle, and F2 then starts a new insert.
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Operacao(), QStringLiteral("I"));
    EXPECT_NE(foco(), w->btnCancelar);
    w->btnCancelar->setFocus();
    tecla(Qt::Key_Space);
    EXPECT_TRUE(w->Operacao().isEmpty());
    tecla(Qt::Key_F2);
    EXPECT_EQ(w->Operacao(), QStringLiteral("I"));

    // Esc cancels; Esc again, with nothing pending, closes the window.
    tecla(Qt::Key_Escape);
    // The first Esc cancels the insert, empties the fields and puts focus on BtInc.
    EXPECT_TRUE(w->Operacao().isEmpty());
    EXPECT_TRUE(w->EditCodigoProduto->text().isEmpty());
    EXPECT_TRUE(w->BtInc->isEnabled());
    EXPECT_EQ(foco(), w->BtInc);
    ASSERT_TRUE(w);
    tecla(Qt::Key_Escape);
    // The window closes by deferred deletion. The posted DeferredDelete events are flushed before
    // the QPointer and instancia() are checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(TformCadastraRotulo::instancia(), nullptr);
}

TEST_F(TformCadastraRotuloTest, InvalidCodeIsRefusedAndATabbedCodeIsCheckedOnConfirm)
{
    tecla(Qt::Key_F2);
    // An unknown code "999" gives a message, empties the code and keeps focus in it.
    informa(w->EditCodigoProduto, QStringLiteral("999"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Código do produto inválido."));
    EXPECT_TRUE(w->EditCodigoProduto->text().isEmpty());
    EXPECT_EQ(foco(), w->EditCodigoProduto);

    // A code left with Tab is looked up again by "Confirmar".
    preencheRegulatorio();
    digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal")}});
    w->EditCodigoProduto->setFocus();
    digita(QStringLiteral("999"));
    // The code left with Tab is not checked at that point. Confirmar looks it up, refuses it and
    // writes nothing; the Starting With query would catch a row under any code beginning with
    // 000999.
    tecla(Qt::Key_Tab);
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Código do produto inválido."));
    EXPECT_EQ(
        base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd Starting With '000999'")),
        QStringLiteral("0"));

    // The text is set without Enter, yet Confirmar's own lookup accepts "60" and saves it as
    // 000060.
    w->EditCodigoProduto->setText(QStringLiteral("60"));
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
    EXPECT_EQ(base.valor(QStringLiteral("Select CodProd From ProdCorvelin Where CodProd = '000060'")),
              QStringLiteral("000060"));
}

TEST_F(TformCadastraRotuloTest, RequiredFieldStopsTheSaveAndFocusesTheField)
{
    tecla(Qt::Key_F2);
    // Model 9 hides the grid, disables the nutrient buttons and the name, and enables the flavour.
    // Confirming with an empty flavour reports it, moves focus there and saves nothing. Going back
    // to model 0 shows the grid again.
    escolheModelo(9);
    EXPECT_FALSE(w->StrGrdNutricional->isVisible());
    EXPECT_FALSE(w->btIncNutriente->isEnabled());
    EXPECT_FALSE(w->EditNome->isEnabled());
    EXPECT_TRUE(w->EditSabor->isEnabled());
    informa(w->EditCodigoProduto, QStringLiteral("60"));
    w->MemoDenominacao->setTexto(QStringLiteral("CREME"));
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("O campo sabor não pode ficar em branco."));
    EXPECT_EQ(foco(), w->EditSabor);
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000060'")),
              QStringLiteral("0"));

    escolheModelo(0);
    EXPECT_TRUE(w->StrGrdNutricional->isVisible());
    EXPECT_TRUE(w->btIncNutriente->isEnabled());
}

TEST_F(TformCadastraRotuloTest, AlteringRefusesAModelTheProductAlreadyHas)
{
    tecla(Qt::Key_F3);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    ASSERT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado"));
    // Switching the altered label to model 8, which the product already has, is refused. Nothing
    // is written, and the window stays altering with the typed values.
    escolheModelo(8); // the product's other label
    w->EditSabor->setText(QStringLiteral("Chocolate"));
    w->EditDosagem->setText(QStringLiteral("20 g"));
    w->EditObservacao->setText(QStringLiteral("Manter em local seco"));
    w->MaskEditDataValidade->setTexto(QStringLiteral("01/03/2026"));
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Rótulo já cadastrado para esse produto."));
    EXPECT_EQ(base.linhas(
                  QStringLiteral("Select ModeloRotulo, NomeProduto From ProdCorvelin Where CodProd = '000050'"
                                 " Order By 1")),
              QStringLiteral("2|Achocolatado;8|"));
    EXPECT_EQ(w->Operacao(), QStringLiteral("A"));
    EXPECT_EQ(w->EditSabor->text(), QStringLiteral("Chocolate"));

    // Moving the label to a free model updates its own row.
    escolheModelo(1);
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));
    EXPECT_EQ(base.linhas(QStringLiteral(
                  "Select ModeloRotulo, DescResumida2 From ProdCorvelin Where CodProd = '000050'"
                  " Order By 1")),
              QStringLiteral("1|Chocolate;8|Chocolate"));
}

TEST_F(TformCadastraRotuloTest, AlteringAfterTheFieldsWereEmptiedLeavesTheLastLabelAlone)
{
    // A label is consulted and then left with "Cancelar", or altered and saved: either way the fields are
    // emptied. A new "Alterar" with another product's code left by Tab must not write over the label seen
    // before.
    for (const bool salva : {false, true}) {
        SCOPED_TRACE(salva ? "after a save" : "after a cancel");
        tecla(Qt::Key_F5);
        escolheModelo(2);
        informa(w->EditCodigoProduto, QStringLiteral("50"));
        ASSERT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado"));
        if (salva) {
            tecla(Qt::Key_F3);
            w->btnConfirmar->click();
            ASSERT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));
        } else {
            w->btnCancelar->click();
        }
        ASSERT_TRUE(w->EditCodigoProduto->text().isEmpty());

        tecla(Qt::Key_F3);
        digita(QStringLiteral("60"));
        tecla(Qt::Key_Tab);
        preencheRegulatorio();
        digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal")}});
        w->btnConfirmar->click();
        EXPECT_EQ(ultimaMensagem(), salva ? QStringLiteral("Rótulo já cadastrado para esse produto.")
                                          : QStringLiteral("Produto alterado com sucesso!"));
        EXPECT_EQ(base.linhas(QStringLiteral("Select CodProd, ModeloRotulo, NomeProduto From ProdCorvelin"
                                             " Where CodProd In ('000050', '000060') Order By 1, 2")),
                  QStringLiteral("000050|2|Achocolatado;000050|8|;000060|2|"));
        // Cancelar returns the window to idle for the next pass. In the save pass it also drops
        // the refused alter.
        w->btnCancelar->click();
    }
}

TEST_F(TformCadastraRotuloTest, PackagingLabelLeavesTheNutrientsAlone)
{
    // Product 12 gets one nutrient before the packaging label is saved.
    base.executa(
        QStringLiteral("Insert Into ProdNutrientes (CodProd, Descricao, Quantidade, Id_ProdNutrientes)"
                       " Values ('000012', 'Proteínas', '2 g', 4)"));
    const struct {
        const char *codigo;
        const char *nutrientes;
    } casos[] = {{"60", ""}, {"12", "1|Proteínas|2 g"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        tecla(Qt::Key_F2);
        escolheModelo(5);
        informa(w->EditCodigoProduto, QString::fromLatin1(caso.codigo));
        w->MemoDenominacao->setTexto(QStringLiteral("CAIXA"));
        w->EditContem->setText(QStringLiteral("12 unidades"));
        w->MaskEditDataValidade->setTexto(QStringLiteral("01/01/2027"));
        w->EditLote->setText(QStringLiteral("L1"));
        w->btnConfirmar->click();
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
        // The typed code is padded with four zeros, so "60" becomes "000060" and "12" becomes
        // "000012".
        const QString cod = QStringLiteral("0000") + QLatin1String(caso.codigo);
        EXPECT_EQ(
            base.linhas(QStringLiteral("Select Id_ProdNutrientes, Descricao, Quantidade From ProdNutrientes"
                                       " Where CodProd = '%1' Order By 1")
                            .arg(cod)),
            QString::fromUtf8(caso.nutrientes));
    }
}

TEST_F(TformCadastraRotuloTest, DeletingTheLastLabelOfAProductTakesItsNutrients)
{
    const QString nutrientes = QStringLiteral("Select Count(*) From ProdNutrientes Where CodProd = '000050'");
    // The product's two labels are deleted one at a time, model 2 first. The two nutrients stay
    // while a label remains and go with the last one.
    for (int modelo : {2, 8}) {
        SCOPED_TRACE(modelo);
        tecla(Qt::Key_F5);
        escolheModelo(modelo);
        informa(w->EditCodigoProduto, QStringLiteral("50"));
        ASSERT_TRUE(w->btnExcluir->isEnabled());
        // The reply is queued before the click, because the confirmation question is asked during
        // it.
        base.mensagens.responde(msg::Sim);
        w->btnExcluir->click();
        EXPECT_EQ(base.mensagens.last().texto, QStringLiteral("Confirma exclusão do rótulo?"));
        EXPECT_TRUE(w->Operacao().isEmpty());
        EXPECT_TRUE(w->EditCodigoProduto->text().isEmpty());
        EXPECT_EQ(base.valor(nutrientes), modelo == 2 ? QStringLiteral("2") : QStringLiteral("0"));
    }
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000050'")),
              QStringLiteral("0"));
}

TEST_F(TformCadastraRotuloTest, DeletingByCodeOffersAnyLabelForAPackagingModel)
{
    // "Pasta": the product has labels of models 2 and 8 only. The product search enables "Excluir".
    GanchosRotulo::setPesquisaProduto([](QWidget *) {
        return GanchosRotulo::ProdutoEscolhido{QStringLiteral("000050"),
                                               QStringLiteral("Achocolatado 400 g")};
    });
    tecla(Qt::Key_F5);
    escolheModelo(9);
    informa(w->EditCodigoProduto, QString());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Rótulo não cadastrado para esse produto."));
    ASSERT_TRUE(w->btnExcluir->isEnabled());

    // Excluir with no label read starts deleting by code: the operation becomes "E" and focus goes
    // to the code. Each code then entered asks for confirmation.
    w->btnExcluir->click();
    EXPECT_EQ(w->Operacao(), QStringLiteral("E"));
    EXPECT_EQ(w->textoStatus(), QStringLiteral("Excluir"));
    EXPECT_EQ(foco(), w->EditCodigoProduto);
    base.mensagens.responde(msg::Sim);
    w->EditCodigoProduto->clear();
    // Answering Yes deletes one of the product's two labels. The nutrients stay, and the window
    // stays in "E" for another code.
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Confirma exclusão do rótulo?"));
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000050'")),
              QStringLiteral("1"));
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdNutrientes Where CodProd = '000050'")),
              QStringLiteral("2"));
    EXPECT_EQ(w->Operacao(), QStringLiteral("E"));

    // Answering No leaves the last label and returns to idle.
    base.mensagens.responde(msg::Nao);
    w->EditCodigoProduto->clear();
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000050'")),
              QStringLiteral("1"));
    EXPECT_TRUE(w->BtInc->isEnabled());
    EXPECT_FALSE(w->EditCodigoProduto->isEnabled());
}

TEST_F(TformCadastraRotuloTest, ClosesWithItsChildFrame)
{
    QMdiArea area;
    // criaJanela wraps the window in an MDI sub-window with no maximize button. Sair must close
    // that frame too, which is checked after flushing deferred deletions.
    QMdiSubWindow *moldura = TformCadastraRotulo::criaJanela(&base.cnQuorian(), &base.dbQuorian());
    area.addSubWindow(moldura);
    area.show();
    moldura->show();
    QPointer<QMdiSubWindow> vigia(moldura);
    auto *janela = qobject_cast<TformCadastraRotulo *>(moldura->widget());
    ASSERT_TRUE(janela);
    EXPECT_EQ(TformCadastraRotulo::instancia(), janela);
    EXPECT_FALSE(moldura->windowFlags() & Qt::WindowMaximizeButtonHint);
    janela->btnSair->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vigia);
    EXPECT_EQ(TformCadastraRotulo::instancia(), nullptr);
}

TEST_F(TformCadastraRotuloTest, ManufacturerCheck)
{
    const struct {
        const char *digitado;
        const char *codigo;
        const char *nome;
        const char *mensagem;
    } casos[] = {
        {"7", "000007", "Laticínios Serra Azul", nullptr},
        {"12345678", "000008", "Doces Vale Verde", nullptr}, // a registration number
        {"9", "", "", "Fornecedor desativado."},
        {"5", "", "", "Fabricante não cadastrado."},
    };
    tecla(Qt::Key_F2);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // The messages are cleared and the name preset to "?" so each case shows its own message,
        // or none, and whether the name was cleared or filled.
        base.mensagens.clear();
        w->EditCodigoFabricante->clear();
        w->EditNomeFabricante->setText(QStringLiteral("?"));
        informa(w->EditCodigoFabricante, QString::fromLatin1(caso.digitado));
        EXPECT_EQ(w->EditCodigoFabricante->text(), QString::fromUtf8(caso.codigo));
        EXPECT_EQ(w->EditNomeFabricante->text(), caso.mensagem ? QString() : QString::fromUtf8(caso.nome));
        // A refused code leaves the code and name empty, shows an "Informação" message and keeps
        // focus in the code box.
        if (caso.mensagem) {
            EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(base.mensagens.last().titulo, QStringLiteral("Informação"));
            EXPECT_EQ(foco(), w->EditCodigoFabricante);
        } else {
            EXPECT_EQ(base.mensagens.count(), 0);
        }
    }
    // An empty code asks the supplier search.
    GanchosRotulo::setPesquisaFornecedor([](QWidget *) { return QStringLiteral("8"); });
    w->EditCodigoFabricante->clear();
    informa(w->EditCodigoFabricante, QString());
    EXPECT_EQ(w->EditCodigoFabricante->text(), QStringLiteral("000008"));
}

TEST_F(TformCadastraRotuloTest, DateChecks)
{
    tecla(Qt::Key_F2);
    escolheModelo(6); // both dates enabled
    // An empty validity date left with Enter becomes 01/01/1901.
    informa(w->MaskEditDataValidade, QString());
    EXPECT_EQ(w->MaskEditDataValidade->texto(), QStringLiteral("01/01/1901"));

    w->MaskEditDataFabricacao->clear();
    informa(w->MaskEditDataFabricacao, QStringLiteral("5"));
    // A single day "5" is completed with the current month and year. The expected text is built
    // from today's date, so the test does not depend on when it runs.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(w->MaskEditDataFabricacao->texto(),
              QStringLiteral("05/%1/%2").arg(hoje.month(), 2, 10, QLatin1Char('0')).arg(hoje.year()));

    w->MaskEditDataValidade->clear();
    // "31022025", the 31st of February, is refused with a message. The box goes back to its empty
    // mask and keeps focus.
    informa(w->MaskEditDataValidade, QStringLiteral("31022025"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Data inválida!"));
    EXPECT_EQ(w->MaskEditDataValidade->texto(), QStringLiteral("  /  /    "));
    EXPECT_EQ(foco(), w->MaskEditDataValidade);
}

TEST_F(TformCadastraRotuloTest, PrintNeedsALabelAndHandsItToThePrintingWindow)
{
    QString impresso;
    // The hook records what the window hands to printing: code, description and model.
    GanchosRotulo::setAbreImpressao([&](const QString &cod, const QString &desc, int modelo) {
        impresso = QStringLiteral("%1|%2|%3").arg(cod, desc).arg(modelo);
    });
    // While idle there is no label to print, so a message is shown and the hook is not called.
    w->BitBtn1->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não foram encontrados registros para serem impressos."));
    EXPECT_TRUE(impresso.isEmpty());

    tecla(Qt::Key_F5);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    w->BitBtn1->click();
    EXPECT_EQ(impresso, QStringLiteral("000050|Achocolatado 400 g|2"));
    EXPECT_EQ(w->textoStatus(), QStringLiteral("Imprimir"));
}

TEST_F(TformCadastraRotuloDemoTest, EveryModelIsRegisteredAlteredConsultedAndDeleted)
{
    const QString rotulos = QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000014'");
    const QString nutrientes = QStringLiteral("Select Count(*) From ProdNutrientes Where CodProd = '000014'");
    // Each of the 11 models is inserted, consulted, altered and deleted on product 14 in turn.
    // Models 0 to 4 save two nutrients; the others save none and show one empty grid row when
    // consulted.
    for (int modelo = 0; modelo < 11; ++modelo) {
        SCOPED_TRACE(testing::Message() << "model " << modelo);
        const bool regulatorio = modelo <= 4;

        w->BtInc->click();
        escolheModelo(modelo);
        informa(w->EditCodigoProduto, QStringLiteral("14"));
        ASSERT_EQ(w->EditCodigoProduto->text(), QStringLiteral("000014"));
        preencheTudo(modelo);
        w->btnConfirmar->click();
        ASSERT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
        EXPECT_EQ(base.valor(nutrientes), regulatorio ? QStringLiteral("2") : QStringLiteral("0"));

        w->BtCons->click();
        escolheModelo(modelo);
        informa(w->EditCodigoProduto, QStringLiteral("14"));
        // The batch read back identifies the model whose row was consulted.
        EXPECT_EQ(w->EditLote->text(), QStringLiteral("L%1").arg(modelo));
        EXPECT_EQ(w->StrGrdNutricional->nutrientes().size(), regulatorio ? 2 : 1);

        w->BtAlt->click();
        w->EditLote->setText(QStringLiteral("M%1").arg(modelo));
        w->btnConfirmar->click();
        ASSERT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));
        // After the alter, the product has exactly one row, the current model with its new batch.
        EXPECT_EQ(base.linhas(QStringLiteral(
                      "Select ModeloRotulo, Trim(Lote) From ProdCorvelin Where CodProd = '000014'")),
                  QStringLiteral("%1|M%1").arg(modelo));

        w->BtCons->click();
        escolheModelo(modelo);
        informa(w->EditCodigoProduto, QStringLiteral("14"));
        base.mensagens.responde(msg::Sim);
        w->btnExcluir->click();
        // Deleting the product's only label takes its nutrients with it.
        EXPECT_EQ(base.valor(rotulos), QStringLiteral("0"));
        EXPECT_EQ(base.valor(nutrientes), QStringLiteral("0"));
    }
}

namespace
{

// This is the message expected when the session lacks the right to change the label register.
const QString SemDireito = QStringLiteral("Usuário sem permissão para alterar o cadastro de rótulos.");
// This is the message expected when the row read earlier has since been changed or deleted.
const QString AlteradoPorOutro = QStringLiteral("Registro não encontrado ou alterado por outro usuário.");

// The label registration's columns as an ERP with wider ones has them.
class TformCadastraRotuloColunasLargasTest : public JanelaTeste
{
protected:
    // The widened columns (flavour 100, name 80) make the box limits, not the columns, bind the
    // typing.
    TformCadastraRotuloColunasLargasTest()
        : JanelaTeste(BaseRotulos::Pequenos,
                      QStringLiteral("ALTER TABLE PRODCORVELIN ALTER DESCRESUMIDA2 TYPE VARCHAR(100);\n"
                                     "ALTER TABLE PRODCORVELIN ALTER NOMEPRODUTO TYPE VARCHAR(80);\n"))
    {
    }
};

// Types `texto` `vezes` times into a field ("\n" as Enter) and returns what the field then holds.
QString digitaNoCampo(QWidget *campo, const QString &texto, int vezes)
{
    // campo must be a QLineEdit or a TMemoRotulo, and texto ASCII, since each other character is
    // sent as a char.
    campo->setFocus();
    for (int i = 0; i < vezes; ++i)
        for (QChar c : texto) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(campo, Qt::Key_Return);
            else
                QTest::keyClick(campo, char(c.unicode()));
        }
    // A line edit's text is returned as is. A memo's is returned through texto(), whose line
    // breaks memoParaColuna later counts as CR LF.
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        return e->text();
    return qobject_cast<TMemoRotulo *>(campo)->texto();
}

} // namespace

TEST_F(TformCadastraRotuloTest, EveryWriteChecksTheSessionsRightWhenItRuns)
{
    const QString nome50 =
        QStringLiteral("Select NomeProduto From ProdCorvelin Where CodProd = '000050' And ModeloRotulo = 2");
    const QString rotulos50 = QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000050'");
    const QString rotulos60 = QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000060'");
    // Each case starts an operation with the right granted, then revokes it without calling
    // aplicaDireitos. Only a check made when the write runs can then refuse it, and the expected
    // database value is the one from before the write.
    const struct {
        const char *escrita;
        std::function<void()> prepara; // starts the operation, with the right
        std::function<void()> escreve; // the write, run without it
        QString consulta;
        QString esperado;
        const char *operacao;
    } casos[] = {
        // First: "Excluir" with no label read yet (after one, "Excluir" deletes that one).
        {"delete by code",
         [&] {
             escolheModelo(2);
             // Calling the handler directly starts deleting by code with no label read.
             w->btnExcluirClick();
         },
         [&] {
             base.mensagens.responde(msg::Sim);
             informa(w->EditCodigoProduto, QStringLiteral("50"));
         },
         rotulos50, QStringLiteral("2"), "E"},
        {"insert",
         [&] {
             tecla(Qt::Key_F2);
             informa(w->EditCodigoProduto, QStringLiteral("60"));
             w->EditNome->setText(QStringLiteral("Digitado"));
             preencheRegulatorio();
             digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal")}});
         },
         [&] { w->btnConfirmar->click(); }, rotulos60, QStringLiteral("0"), "I"},
        {"alter",
         [&] {
             tecla(Qt::Key_F3);
             escolheModelo(2);
             informa(w->EditCodigoProduto, QStringLiteral("50"));
             w->EditNome->setText(QStringLiteral("Digitado"));
         },
         [&] { w->btnConfirmar->click(); }, nome50, QStringLiteral("Achocolatado"), "A"},
        {"delete the label consulted",
         [&] {
             tecla(Qt::Key_F5);
             escolheModelo(2);
             informa(w->EditCodigoProduto, QStringLiteral("50"));
         },
         [&] {
             base.mensagens.responde(msg::Sim);
             w->btnExcluir->click();
         },
         rotulos50, QStringLiteral("2"), "C"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.escrita);
        // Before each case the right is restored and the buttons are re-enabled, as the previous
        // case left it revoked.
        BaseRotulos::direitoDeCadastro(true);
        w->aplicaDireitos();
        w->BtCons->setFocus();
        caso.prepara();
        ASSERT_EQ(w->Operacao(), QString::fromLatin1(caso.operacao));
        // Another user has logged in; the window has not been told.
        BaseRotulos::direitoDeCadastro(false);
        base.mensagens.clear();
        caso.escreve();
        // Exactly one message, the missing-right one, must be shown: no success or other error
        // besides it.
        EXPECT_EQ(base.mensagens.textos(), QStringList{SemDireito});
        EXPECT_EQ(base.valor(caso.consulta), caso.esperado);
        if (w->Operacao() == QLatin1String("I") || w->Operacao() == QLatin1String("A")) {
            // A save keeps what was typed.
            EXPECT_EQ(w->Operacao(), QString::fromLatin1(caso.operacao));
            EXPECT_EQ(w->EditNome->text(), QStringLiteral("Digitado"));
            EXPECT_TRUE(w->btnConfirmar->isEnabled());
        }
        w->btnCancelarClick(); // Esc: also while "Cancelar" is disabled
    }
}

TEST_F(TformCadastraRotuloTest, TheOperationButtonsFollowTheRightsOfTheUserLoggedIn)
{
    // The three digits are BtInc, BtAlt and BtCons enabled, so "001" means only consulting is
    // allowed.
    auto estado = [this] {
        return QStringLiteral("%1%2%3")
            .arg(int(w->BtInc->isEnabled()))
            .arg(int(w->BtAlt->isEnabled()))
            .arg(int(w->BtCons->isEnabled()));
    };
    ASSERT_EQ(estado(), QStringLiteral("111"));
    // Without the right, F2 is ignored, while consulting still finds the label with Alterar and
    // Excluir off.
    BaseRotulos::direitoDeCadastro(false);
    w->aplicaDireitos();
    EXPECT_EQ(estado(), QStringLiteral("001"));
    // F2 does nothing; consulting finds the label, and "Alterar" and "Excluir" stay off.
    w->BtCons->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w->Operacao().isEmpty());
    tecla(Qt::Key_F5);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    EXPECT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado"));
    EXPECT_FALSE(w->BtAlt->isEnabled());
    EXPECT_FALSE(w->btnExcluir->isEnabled());

    // A user with the right: as for a fresh window.
    BaseRotulos::direitoDeCadastro(true);
    // Granting the right during a consult enables Alterar and Excluir but not Incluir. Cancelar
    // then restores all three operation buttons.
    w->aplicaDireitos();
    EXPECT_TRUE(w->BtAlt->isEnabled());
    EXPECT_TRUE(w->btnExcluir->isEnabled());
    EXPECT_FALSE(w->BtInc->isEnabled());
    w->btnCancelar->click();
    EXPECT_EQ(estado(), QStringLiteral("111"));
}

TEST_F(TformCadastraRotuloTest, ABoxTakesNoMoreThanItsColumnHolds)
{
    tecla(Qt::Key_F2);
    const struct {
        QWidget *campo;
        int limite; // characters, a memo's as stored: each line with its CR LF
    } casos[] = {
        {w->EditSabor, 30}, // the column's 30, not the box's 100
        {w->EditSEGUNDAFRASE, 50},    {w->EditNome, 50}, {w->EditLote, 20},
        {w->EditCodigoFabricante, 8}, // a registration number is looked up, not stored
        {w->MemoIngredientes, 450},   // a blob: the box's own limit
        {w->MemoDenominacao, 90},     // the box's 90 within the column's 155
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.campo->objectName().toStdString());
        // The ten letters are typed limit/10 + 2 times, always 20 more than the limit. A limit of
        // 30 gets 50 characters. A memo is measured as memoParaColuna stores it.
        const QString texto = digitaNoCampo(caso.campo, QStringLiteral("abcdefghij"), caso.limite / 10 + 2);
        EXPECT_EQ(qobject_cast<TMemoRotulo *>(caso.campo) ? RegistroRotulo::memoParaColuna(texto).size()
                                                          : texto.size(),
                  caso.limite);
    }
    // Short lines: each line's CR LF counts against the column.
    const QString detalhes = digitaNoCampo(w->MemoDetalhes, QStringLiteral("ab\n"), 60);
    EXPECT_EQ(RegistroRotulo::memoParaColuna(detalhes).size(), 150);
}

TEST_F(TformCadastraRotuloColunasLargasTest, AWiderColumnKeepsTheBoxsLimit)
{
    tecla(Qt::Key_F2);
    // With the wider columns, the flavour takes its box's 100 instead of the narrow column's 30,
    // and the name keeps its box's 50 within the 80 column.
    EXPECT_EQ(digitaNoCampo(w->EditSabor, QStringLiteral("abcdefghij"), 12).size(), 100);
    EXPECT_EQ(digitaNoCampo(w->EditNome, QStringLiteral("abcdefghij"), 12).size(), 50);
}

TEST_F(TformCadastraRotuloTest, TextsLongerThanTheirColumnAreRefusedNamingTheField)
{
    const struct {
        int modelo;
        // A pointer to member picks the line edit of each case, so one loop covers every field.
        QLineEdit *TformCadastraRotulo::*campo;
        QString texto;
        QString mensagem;
    } casos[] = {
        {6, &TformCadastraRotulo::EditSabor, QStringLiteral("TRADICIONAL COM CANELA E CRAVO DA INDIA"),
         QStringLiteral("O campo \"Sabor\" aceita no máximo 30 caracteres.")},
        {0, &TformCadastraRotulo::EditSEGUNDAFRASE, QString(60, QLatin1Char('f')),
         QStringLiteral("O campo \"2ª Frase texto rodapé\" aceita no máximo 50 caracteres.")},
        {0, &TformCadastraRotulo::EditCodigoFabricante, QStringLiteral("1234567"), // left without its check
         QStringLiteral("O campo \"Fabricante\" aceita no máximo 6 caracteres.")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        tecla(Qt::Key_F2);
        escolheModelo(caso.modelo);
        informa(w->EditCodigoProduto, QStringLiteral("60"));
        if (caso.modelo == 0) {
            preencheRegulatorio();
            digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal")}});
        } else {
            w->MemoDenominacao->setTexto(QStringLiteral("DOCE"));
            preencheDulvix();
        }
        // Text set by the program gets past the box limit. Confirmar must then refuse it by naming
        // the field, focus that field, keep the text and stay inserting, writing nothing.
        QLineEdit *campo = w->*caso.campo;
        campo->setText(caso.texto); // set by the program: kept whole
        base.mensagens.clear();
        w->btnConfirmar->click();
        EXPECT_EQ(base.mensagens.textos(), QStringList{caso.mensagem});
        EXPECT_EQ(foco(), campo);
        EXPECT_EQ(campo->text(), caso.texto);
        EXPECT_EQ(w->Operacao(), QStringLiteral("I"));
        EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdCorvelin Where CodProd = '000060'")),
                  QStringLiteral("0"));
        w->btnCancelar->click();
    }
}

TEST_F(TformCadastraRotuloTest, DetailsTypedAsShortLinesAreSavedWhole)
{
    tecla(Qt::Key_F2);
    informa(w->EditCodigoProduto, QStringLiteral("60"));
    preencheRegulatorio();
    digitaNutrientes({{QStringLiteral("Valor energético"), QStringLiteral("80 kcal")}});
    // The stored details equal the typed text converted by memoParaColuna, so no line is lost when
    // short lines are saved.
    const QString detalhes = digitaNoCampo(w->MemoDetalhes, QStringLiteral("ab\n"), 60);
    w->btnConfirmar->click();
    ASSERT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
    EXPECT_EQ(base.valor(QStringLiteral("Select DetalhesProduto From ProdCorvelin Where CodProd = '000060'")),
              RegistroRotulo::memoParaColuna(detalhes));
}

TEST_F(TformCadastraRotuloTest, AChangeByAnotherUserIsNotOverwritten)
{
    const struct {
        const char *mudanca;
        const char *sql;
    } casos[] = {
        {"the ingredients (a blob)", "Update ProdCorvelin Set Ingredientes = 'Cacau e açúcar.' Where CodProd "
                                     "= '000050' And ModeloRotulo = 2"},
        {"a nutrient added", "Insert Into ProdNutrientes (CodProd, Descricao, Quantidade, Id_ProdNutrientes) "
                             "Values ('000050', 'Sódio', '10 mg', 3)"},
        {"a nutrient changed",
         "Update ProdNutrientes Set PercVD = '5' Where CodProd = '000050' And Id_ProdNutrientes = 1"},
        {"the name",
         "Update ProdCorvelin Set NomeProduto = 'Outro' Where CodProd = '000050' And ModeloRotulo = 2"},
        {"the row deleted", "Delete From ProdCorvelin Where CodProd = '000050' And ModeloRotulo = 2"},
    };
    // Both tables are listed as one, so any change anywhere shows. The blob is cast to
    // VarChar(200) to compare as text, and a null PercVD lists as empty.
    const QString estado = QStringLiteral(
        "Select CodProd, ModeloRotulo, NomeProduto, Cast(Ingredientes As VarChar(200)) From ProdCorvelin"
        " Union All Select CodProd, Id_ProdNutrientes, Descricao, Quantidade || '/' || Coalesce(PercVD, '')"
        " From ProdNutrientes Order By 1, 2, 3");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mudanca);
        tecla(Qt::Key_F3);
        escolheModelo(2);
        informa(w->EditCodigoProduto, QStringLiteral("50"));
        ASSERT_FALSE(w->EditNome->text().isEmpty());
        w->EditNome->setText(QStringLiteral("Digitado"));

        // The change is committed after the window read the label. Confirmar must then report
        // AlteradoPorOutro, leave both tables as they are, and keep the alter and the typed name.
        base.executa(QString::fromUtf8(caso.sql)); // another user, committed
        const QString antes = base.linhas(estado);
        base.mensagens.clear();
        w->btnConfirmar->click();
        EXPECT_EQ(base.mensagens.textos(), QStringList{AlteradoPorOutro});
        EXPECT_EQ(base.linhas(estado), antes);
        EXPECT_EQ(w->Operacao(), QStringLiteral("A"));
        EXPECT_EQ(w->EditNome->text(), QStringLiteral("Digitado"));
        w->btnCancelar->click();
    }
}

TEST_F(TformCadastraRotuloTest, ASaveThatLostTheConnectionIsSavedAgainByConfirmar)
{
    tecla(Qt::Key_F3);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    w->EditNome->setText(QStringLiteral("Achocolatado novo"));

    // The server goes away while the label is written and is still away when the window reads again.
    base.executa(QStringLiteral("Alter Sequence G_QUEDA Restart With 1"));
    const QString caminho = base.cnQuorian().param(QStringLiteral("Database"));
    base.cnQuorian().setParam(QStringLiteral("Database"), caminho + QStringLiteral(".ausente"));
    w->btnConfirmar->click();
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Erro: "))) << ultimaMensagem().toStdString();
    EXPECT_EQ(w->Operacao(), QStringLiteral("A"));
    EXPECT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado novo"));

    // Back again: "Confirmar" saves over the label being altered.
    base.cnQuorian().setParam(QStringLiteral("Database"), caminho);
    w->btnConfirmar->click();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Produto alterado com sucesso!"));
    EXPECT_EQ(base.linhas(
                  QStringLiteral("Select ModeloRotulo, NomeProduto From ProdCorvelin Where CodProd = '000050'"
                                 " Order By 1")),
              QStringLiteral("2|Achocolatado novo;8|"));
}

TEST_F(TformCadastraRotuloTest, AMemoEndingInALineBreakStoresEachLineWithOneBreak)
{
    tecla(Qt::Key_F2);
    escolheModelo(6);
    informa(w->EditCodigoProduto, QStringLiteral("60"));
    w->MemoDenominacao->setFocus();
    // "a" followed by Enter ends the memo with a line break, which is stored as one CR LF
    // ("a\r\n"), not doubled.
    digita(QStringLiteral("a"));
    tecla(Qt::Key_Return);
    w->EditSabor->setText(QStringLiteral("Canela"));
    preencheDulvix();
    w->btnConfirmar->click();
    ASSERT_EQ(ultimaMensagem(), QStringLiteral("Produto gravado com sucesso!"));
    EXPECT_EQ(base.valor(QStringLiteral("Select DescResumida1 From ProdCorvelin Where CodProd = '000060'")),
              QStringLiteral("a\r\n"));
}

TEST_F(TformCadastraRotuloTest, ConsultingOrAlteringShowsTheManufacturersName)
{
    // Both a consult and an alter must fill the manufacturer's name from the stored code.
    for (const Qt::Key operacao : {Qt::Key_F5, Qt::Key_F3}) {
        SCOPED_TRACE(operacao == Qt::Key_F5 ? "consult" : "alter");
        w->BtCons->setFocus();
        tecla(operacao);
        escolheModelo(2);
        informa(w->EditCodigoProduto, QStringLiteral("50"));
        EXPECT_EQ(w->EditCodigoFabricante->text(), QStringLiteral("000007"));
        EXPECT_EQ(w->EditNomeFabricante->text(), QStringLiteral("Laticínios Serra Azul"));
        w->btnCancelarClick();
    }
}

TEST_F(TformCadastraRotuloTest, FieldsThatCannotBeEditedLookDisabled)
{
    tecla(Qt::Key_F2);
    informa(w->EditCodigoProduto, QStringLiteral("12"));
    ASSERT_EQ(w->EditNomeFabricante->text(), QStringLiteral("Laticínios Serra Azul"));
    // Filled by the lookups only.
    EXPECT_TRUE(w->EditDescricaoProduto->isReadOnly());
    EXPECT_TRUE(w->EditNomeFabricante->isReadOnly());
    // The base colour must be grey (240) for a box that cannot be edited and white for one that
    // can. This is checked for every line edit outside the grid and the combo, and for every memo,
    // under models 0 and 6.
    const QColor desabilitado(240, 240, 240), editavel(255, 255, 255);
    for (int modelo : {0, 6}) {
        escolheModelo(modelo);
        const auto confere = [&](QWidget *campo, bool editavelAgora) {
            SCOPED_TRACE(testing::Message()
                         << "model " << modelo << " " << campo->objectName().toStdString());
            EXPECT_EQ(campo->palette().color(QPalette::Base), editavelAgora ? editavel : desabilitado);
        };
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (!w->StrGrdNutricional->isAncestorOf(e) && !w->ComboBoxModeloRotulo->isAncestorOf(e))
                confere(e, e->isEnabled() && !e->isReadOnly());
        for (TMemoRotulo *m : w->findChildren<TMemoRotulo *>())
            confere(m, m->isEnabled() && !m->isReadOnly());
    }
    // Idle again: nothing can be edited.
    w->btnCancelarClick();
    // Once idle again, every such line edit is disabled and grey.
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (!w->StrGrdNutricional->isAncestorOf(e) && !w->ComboBoxModeloRotulo->isAncestorOf(e)) {
            SCOPED_TRACE(e->objectName().toStdString());
            EXPECT_FALSE(e->isEnabled());
            EXPECT_EQ(e->palette().color(QPalette::Base), desabilitado);
        }
}

TEST_F(TformCadastraRotuloDemoTest, TheNutritionGridShowsItsTextsWhole)
{
    tecla(Qt::Key_F5);
    escolheModelo(0);
    // The demo product 1 has more than five nutrient rows, with long texts such as "95 kcal=399
    // kJ".
    informa(w->EditCodigoProduto, QStringLiteral("1"));
    TStrGrdNutricional *grade = w->StrGrdNutricional;
    ASSERT_GT(grade->rowCount(), 5);
    ASSERT_EQ(grade->item(0, 1)->text(), QStringLiteral("95 kcal=399 kJ"));
    const QFontMetricsF fm(grade->font());
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    int larguras = 0;
    for (int c = 0; c < grade->columnCount(); ++c) {
        larguras += grade->columnWidth(c);
        for (int l = 0; l < grade->rowCount(); ++l) {
            const QString texto = grade->item(l, c)->text();
            SCOPED_TRACE(texto.toStdString());
            // Each cell's text plus its margins must fit the cell's visual rectangle.
            EXPECT_LE(fm.horizontalAdvance(texto) + margem,
                      grade->visualRect(grade->model()->index(l, c)).width());
        }
    }
    EXPECT_GE(grade->columnWidth(0), 138);
    EXPECT_GE(grade->columnWidth(1), 62);
    EXPECT_GE(grade->columnWidth(2), 60);
    // All columns in view, and the heads over them.
    EXPECT_LE(larguras, grade->viewport()->width());
    for (QLabel *cabeca : w->findChildren<QLabel *>())
        if (cabeca->text() == QStringLiteral("Quantidade por porção") ||
            cabeca->text() == QStringLiteral("% VD*")) {
            SCOPED_TRACE(cabeca->text().toStdString());
            EXPECT_LE(cabeca->fontMetrics().horizontalAdvance(cabeca->text()),
                      cabeca->contentsRect().width());
            // "% VD*" heads column 2 and the other heading spans columns 0 and 1. Each must match
            // its columns to within 2 pixels.
            const int largura = cabeca->text() == QStringLiteral("% VD*")
                                    ? grade->columnWidth(2)
                                    : grade->columnWidth(0) + grade->columnWidth(1);
            EXPECT_NEAR(cabeca->width(), largura, 2);
        }
    // The footer phrase is not covered by the grid.
    EXPECT_FALSE(grade->geometry().intersects(w->EditSEGUNDAFRASE->geometry()));
}

// Idle, disabled or consulting, the nutrition grid paints no selection over its first row: the row
// shows the grid's own background (and its texts), not a dark bar.
TEST_F(TformCadastraRotuloTest, TheFirstNutrientRowHasNoDarkBarWhileTheGridIsOff)
{
    // The share of dark pixels in the first row's cells (their lines left out).
    auto escuro = [this] {
        // The viewport is grabbed as an image. Pixels with a grey level under 170 are counted
        // inside each first-row cell, shrunk by 2 pixels per side to leave out the grid lines. The
        // share is returned, or 1.0 when nothing was counted, so an empty row fails the check.
        TStrGrdNutricional *g = w->StrGrdNutricional;
        const QImage imagem = g->viewport()->grab().toImage();
        const QRect linha(0, g->rowViewportPosition(0), g->viewport()->width(), g->rowHeight(0));
        int escuros = 0, total = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            const int x0 = g->columnViewportPosition(c);
            const QRect celula = QRect(x0, linha.top(), g->columnWidth(c), linha.height())
                                     .adjusted(2, 2, -2, -2)
                                     .intersected(imagem.rect());
            for (int y = celula.top(); y <= celula.bottom(); ++y)
                for (int x = celula.left(); x <= celula.right(); ++x, ++total)
                    escuros += qGray(imagem.pixel(x, y)) < 170;
        }
        return total ? double(escuros) / total : 1.0;
    };
    ASSERT_FALSE(w->StrGrdNutricional->isEnabled());
    EXPECT_LT(escuro(), 0.02) << "ao abrir";

    // After an insertion is cancelled.
    w->BtInc->click();
    digitaNutrientes({{QStringLiteral("Sódio"), QStringLiteral("5 mg"), QStringLiteral("1")}});
    w->btnCancelar->click();
    ASSERT_FALSE(w->StrGrdNutricional->isEnabled());
    EXPECT_LT(escuro(), 0.02) << "depois de cancelar";

    // A consulted label with its nutrients (the texts are light grey).
    tecla(Qt::Key_F5);
    escolheModelo(2);
    informa(w->EditCodigoProduto, QStringLiteral("50"));
    ASSERT_EQ(w->EditNome->text(), QStringLiteral("Achocolatado"));
    ASSERT_FALSE(w->StrGrdNutricional->isEnabled());
    ASSERT_FALSE(w->StrGrdNutricional->item(0, 0)->text().isEmpty());
    // The looser limit here leaves room for the texts' glyphs in the cells.
    EXPECT_LT(escuro(), 0.1) << "consultando";
    w->btnCancelar->click();

    // The whole window disabled, as under another window's modal box.
    w->setEnabled(false);
    // Disabling the whole window must not bring the dark bar back either.
    EXPECT_LT(escuro(), 0.02) << "janela desabilitada";
    w->setEnabled(true);
}

// --- Enter on the buttons ----------------------------------------------------------------------

namespace
{

// A button of the window, in the state that enables it.
struct CasoBotao {
    const char *botao;
    const char *estado; // "parado", "incluindo" (F2 and a product) or "consultando" (F5 and a label)
};

// This gives gtest a readable name for a case in its messages, such as "incluindo.btnConfirmar".
void PrintTo(const CasoBotao &c, std::ostream *os)
{
    *os << c.estado << "." << c.botao;
}

class EnterNosBotoesTest : public JanelaTeste, public ::testing::WithParamInterface<CasoBotao>
{
protected:
    EnterNosBotoesTest() : JanelaTeste(BaseRotulos::Pequenos) {}
};

} // namespace

TEST_P(EnterNosBotoesTest, EnterMovesToTheNextControlAndSpacePresses)
{
    const QLatin1String estado(GetParam().estado);
    // The "parado" cases need no setup, since the window opens idle.
    if (estado == QLatin1String("incluindo")) {
        tecla(Qt::Key_F2);
        informa(w->EditCodigoProduto, QStringLiteral("60"));
    } else if (estado == QLatin1String("consultando")) {
        tecla(Qt::Key_F5);
        escolheModelo(2);
        informa(w->EditCodigoProduto, QStringLiteral("50"));
    }
    // The button is found by object name, so each name listed below must match a button of the
    // window.
    enterMoveEspacoPressiona(w, w->findChild<QAbstractButton *>(QLatin1String(GetParam().botao)));
}

// Each case is named "estado_botao". The names stay unique because each button is listed once.
INSTANTIATE_TEST_SUITE_P(
    Botoes, EnterNosBotoesTest,
    ::testing::Values(CasoBotao{"BtInc", "parado"}, CasoBotao{"BtAlt", "parado"},
                      CasoBotao{"BtCons", "parado"}, CasoBotao{"BitBtn1", "parado"},
                      CasoBotao{"btnSair", "parado"}, CasoBotao{"btnConfirmar", "incluindo"},
                      CasoBotao{"btnCancelar", "incluindo"}, CasoBotao{"btIncNutriente", "incluindo"},
                      CasoBotao{"btExcNutriente", "incluindo"}, CasoBotao{"btSobeNutriente", "incluindo"},
                      CasoBotao{"btDesceNutriente", "incluindo"}, CasoBotao{"btnExcluir", "consultando"}),
    [](const auto &caso) { return std::string(caso.param.estado) + "_" + caso.param.botao; });
