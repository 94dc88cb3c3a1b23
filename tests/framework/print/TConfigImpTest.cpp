/*
 * Drives the print settings dialog TConfigImp through its widgets against a test database from
 * BaseImpressao. The tests check what the dialog loads for the report named by TTelaImp's menu
 * option, and how OK, restore defaults, Enter and Esc behave. They also check what ends up in
 * RELATORP, in VetorImpressao or in the messages BaseImpressao collects. Each test opens the
 * dialog through abre. The QPointer dialogo follows it, so a dialog that freed itself on closing
 * is not deleted again. liberado flushes deferred deletes so that a closed dialog can be seen to
 * be gone.
 */
#include "BaseImpressao.h"

#include "framework/print/TConfigImp.h"
#include "framework/print/TTelaImp.h"
#include "framework/widgets/TNumEdit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

class TConfigImpTest : public ::testing::Test
{
protected:
    // JanelaAtiva is replaced so the dialog reads its caption from filha. The changed environment
    // is copied into ambiente before TTelaImp is built from it, so both the screen and every
    // dialog see that override.
    void SetUp() override
    {
        base = std::make_unique<BaseImpressao>();
        filha.setWindowTitle(QStringLiteral("Relação de Vendas"));
        TAmbienteImpressao a = base->ambiente();
        // The lambda captures this rather than a title, so a later setWindowTitle on filha, as in
        // TheSharedRowNamesNoComputer, still changes the caption.
        a.JanelaAtiva = [this] { return &filha; };
        ambiente = a;
        tela = std::make_unique<TTelaImp>(ambiente);
        // Tests insert their RELATORP rows under this same menu option; defaults rows use the
        // upper-case RELVENDA and are still matched.
        tela->setOpcaoMenu(QStringLiteral("RelVenda"));
    }
    void TearDown() override
    {
        // The QPointer is null once the dialog has deleted itself, and deleting null does nothing.
        // The dialog goes before the screen and database it was opened over.
        delete dialogo;
        tela.reset();
        base.reset();
    }

    // dialogo tracks only the latest dialog, so tests that open a second one first assert
    // liberado.
    TConfigImp *abre()
    {
        dialogo = new TConfigImp(ambiente);
        dialogo->show();
        return dialogo;
    }
    // The dialog has closed and freed itself.
    bool liberado()
    {
        // Runs the pending deleteLater calls now; without it the QPointer would still be set right
        // after the dialog closes, and the check would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialogo.isNull() && ConfigImp == nullptr;
    }

    std::unique_ptr<BaseImpressao> base;
    // Never shown; only its window title is read, through JanelaAtiva.
    QWidget filha;
    TAmbienteImpressao ambiente;
    std::unique_ptr<TTelaImp> tela;
    QPointer<TConfigImp> dialogo;
};

// The stored flag string FVVFV maps, in order, to bold, expanded, eight lines, printing through
// Windows and landscape, as the checks below show. pCompr175 selects pitch button 2.
TEST_F(TConfigImpTest, ShowsThisComputersRowLockedUntilANumberChanges)
{
    const QString computador = NomeComputador();
    base->configuracao("RelVenda", computador, 66, 2, 3, "LPT2", "pfRima", "pCompr175", "FVVFV");
    TConfigImp *d = abre();
    EXPECT_EQ(ConfigImp, d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configurar Impressão"));
    EXPECT_EQ(d->Panel1->text(),
              QStringLiteral("Opcões de Impressão para o : Relação de Vendas (%1)").arg(computador));
    EXPECT_EQ(d->Linhas->Value(), 66);
    EXPECT_EQ(d->Cabecalho->Value(), 2);
    EXPECT_EQ(d->Rodape->Value(), 3);
    EXPECT_EQ(d->MostraImpressoras->currentText(), QStringLiteral("Rima"));
    EXPECT_EQ(d->MostraPorta->currentText(), QStringLiteral("LPT2"));
    EXPECT_TRUE(d->Compressoes[2]->isChecked());
    EXPECT_FALSE(d->CheckNegrito->isChecked());
    EXPECT_TRUE(d->CheckExpandido->isChecked() && d->Check8Linhas->isChecked());
    EXPECT_FALSE(d->ChkImpWindows->isChecked());
    EXPECT_TRUE(d->ckImprimePaisagem->isChecked());
    EXPECT_TRUE(d->CheckLocal->isChecked());
    EXPECT_FALSE(d->CheckLocal->isEnabled());
    // Focus can only be checked once the window is active; the dialog starts on the model list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(QApplication::focusWidget(), d->MostraImpressoras);
    d->Linhas->setFocus();
    // Changing a number unlocks the per-computer box, which stays disabled while this computer's
    // own row is shown.
    QTest::keyClick(d->Linhas, Qt::Key_7);
    EXPECT_TRUE(d->CheckLocal->isEnabled());
    EXPECT_EQ(base->mensagens().count(), 0);
}

TEST_F(TConfigImpTest, TheSharedRowNamesNoComputer)
{
    // An empty model and port select entry 0, and with no window title the caption ends after the
    // colon with no computer name.
    base->configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "", "", "", "FFFFF");
    filha.setWindowTitle(QString());
    TConfigImp *d = abre();
    EXPECT_EQ(d->Panel1->text(), QStringLiteral("Opcões de Impressão para o : "));
    EXPECT_FALSE(d->CheckLocal->isChecked());
    EXPECT_TRUE(d->CheckLocal->isEnabled());
    EXPECT_EQ(d->MostraImpressoras->currentIndex(), 0);
    EXPECT_EQ(d->MostraPorta->currentIndex(), 0);
    EXPECT_EQ(d->MostraPorta->currentText(), QString());
}

TEST_F(TConfigImpTest, FewerThanTenLinesBlockOK)
{
    TConfigImp *d = abre();
    d->CheckLocal->setChecked(true);
    d->Linhas->setValue(9);
    d->BtOK->click();
    // ASSERT, because the lines below read last().
    ASSERT_EQ(base->mensagens().count(), 1);
    EXPECT_EQ(base->mensagens().last().texto,
              QStringLiteral("A quantidade mínima permitida para o número de linhas é 10!"));
    EXPECT_EQ(base->mensagens().last().titulo, QStringLiteral("Informação"));
    EXPECT_TRUE(d->isVisible());
    // An empty table listing means nothing was written.
    EXPECT_EQ(base->linhas(), QString());

    // 10 is the lowest accepted count: the save goes through, the dialog hides and frees itself,
    // and no second message appears.
    d->Linhas->setValue(10);
    d->BtOK->click();
    EXPECT_EQ(base->mensagens().count(), 1);
    EXPECT_EQ(base->erp.valor(QStringLiteral("SELECT TAMANHOFORM FROM RELATORP")), QStringLiteral("10"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(liberado());
}

TEST_F(TConfigImpTest, OKWithoutASavingBoxKeepsTheSettingsForThisRunOnly)
{
    // Only report defaults exist here, so the dialog starts from them: 66 lines and bold ticked
    // from the first flag V.
    base->padrao("RELVENDA", 66, 2, 2, "LPT1", "pfEpson24pinos", "pElite12", "VFF");
    TConfigImp *d = abre();
    EXPECT_EQ(d->Linhas->Value(), 66);
    EXPECT_TRUE(d->CheckNegrito->isChecked());
    d->ChkImpWindows->setChecked(true);
    // With neither the per-computer nor the shared box ticked, OK writes no row. The choices go
    // only to VetorImpressao: lines, header, footer, port, pitch, bold, expanded, eight lines,
    // model, Windows, landscape.
    d->BtOK->click();
    EXPECT_EQ(base->linhas(), QString());
    EXPECT_EQ(QStringList(VetorImpressao.begin(), VetorImpressao.end()).join(QLatin1Char('|')),
              QStringLiteral("66|2|2|LPT1|pElite12|True|||pfEpson24pinos|True|False"));
    ASSERT_TRUE(liberado());

    // A stored save empties them.
    d = abre();
    // The shared save stores the row as *DEFAULT* and clears the run-only vector, so the stored
    // row is what is used next.
    d->CheckPadrao->setChecked(true);
    d->BtOK->click();
    EXPECT_EQ(base->erp.valor(QStringLiteral("SELECT CONFIGLOCAL FROM RELATORP")),
              QStringLiteral("*DEFAULT*"));
    for (const QString &e : VetorImpressao)
        EXPECT_TRUE(e.isEmpty());
}

TEST_F(TConfigImpTest, AFailedSaveIsReportedAndChangesNothing)
{
    base->configuracao("RelVenda", NomeComputador(), 66, 2, 3, "LPT2", "pfRima", "pCompr175", "FVVFV");
    // The trigger makes every insert into RELATORP fail, so the save must fail after any delete it
    // has already done.
    base->erp.conexao().executeDirect(QStringLiteral("CREATE EXCEPTION SEM_GRAVACAO 'Gravacao recusada'"));
    base->erp.conexao().executeDirect(QStringLiteral(
        "CREATE TRIGGER RELATORP_RECUSA FOR RELATORP BEFORE INSERT AS BEGIN EXCEPTION SEM_GRAVACAO; END"));
    const QString antes = base->linhas();
    TConfigImp *d = abre();
    d->Linhas->setValue(80);
    // The box is unlocked by hand so the shared save can be chosen with it unticked.
    d->CheckLocal->setEnabled(true);
    d->CheckLocal->setChecked(false);
    d->CheckPadrao->setChecked(true);
    d->BtOK->click();
    ASSERT_EQ(base->mensagens().count(), 1);
    EXPECT_TRUE(base->mensagens().last().texto.startsWith(
        QStringLiteral("Ocorreu um erro durante a gravação dos dados:\r")));
    EXPECT_TRUE(base->mensagens().last().texto.contains(QStringLiteral("Gravacao recusada")));
    EXPECT_EQ(base->mensagens().last().titulo, QStringLiteral("Alerta"));
    // The table matches the snapshot taken before opening, so the failed save left no partial
    // change. No transaction stays open, and the dialog closes even though the save failed.
    EXPECT_EQ(base->linhas(), antes);
    EXPECT_FALSE(base->erp.cnQuorian().inTransaction());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(TConfigImpTest, RestoreDefaultsFillsTheDefaultsAndKeepsTheOtherBoxes)
{
    // The shared row loads first. BtPadrao then copies the RELVENDA defaults into the controls
    // without saving, which TAMANHOFORM still being 40 confirms.
    base->configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "COM1", "pfBematech", "pElite12", "FFFVV");
    base->padrao("RELVENDA", 66, 3, 4, "LPT3", "pfRima", "pCompr20", "FVF");
    TConfigImp *d = abre();
    d->CheckNegrito->setChecked(true);
    d->BtPadrao->click();
    EXPECT_EQ(d->Linhas->Value(), 66);
    EXPECT_EQ(d->MostraPorta->currentText(), QStringLiteral("LPT3"));
    EXPECT_EQ(d->MostraImpressoras->currentText(), QStringLiteral("Rima"));
    // pCompr20 is pitch button 3; Windows and landscape stay ticked from the loaded FFFVV.
    EXPECT_TRUE(d->Compressoes[3]->isChecked());
    EXPECT_TRUE(d->CheckNegrito->isChecked()); // a default of "F" unticks nothing
    EXPECT_TRUE(d->CheckExpandido->isChecked());
    EXPECT_TRUE(d->ChkImpWindows->isChecked() && d->ckImprimePaisagem->isChecked());
    EXPECT_EQ(base->erp.valor(QStringLiteral("SELECT TAMANHOFORM FROM RELATORP")), QStringLiteral("40"));
}

TEST_F(TConfigImpTest, ThePortBoxTakesWhatItsColumnHoldsAndAllOfItIsSaved)
{
    // An ERP with a wider column keeps it.
    for (const int tamanho : {100, 120}) {
        SCOPED_TRACE(tamanho);
        if (tamanho != 100) {
            base->erp.conexao().executeDirect(
                QStringLiteral("ALTER TABLE RELATORP ALTER PORTA TYPE VARCHAR(%1)").arg(tamanho));
            base->erp.executa(QStringLiteral("DELETE FROM RELATORP"));
        }
        TConfigImp *d = abre();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // The port box limits its edit to the column's size. Typing five characters more, for
        // example 125 into a 120 box, keeps 120 of them, and all 120 are stored.
        EXPECT_EQ(d->MostraPorta->lineEdit()->maxLength(), tamanho);
        d->MostraPorta->setFocus();
        QTest::keyClicks(d->MostraPorta, QString(tamanho + 5, QLatin1Char('x')));
        EXPECT_EQ(d->MostraPorta->currentText().size(), tamanho);
        d->Linhas->setValue(66);
        d->CheckLocal->setChecked(true);
        d->BtOK->click();
        EXPECT_EQ(base->mensagens().count(), 0)
            << base->mensagens().textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(base->erp.valor(QStringLiteral("SELECT PORTA FROM RELATORP")),
                  QString(tamanho, QLatin1Char('x')));
        // ASSERT, so the next pass never opens a second dialog while the first still exists.
        ASSERT_TRUE(liberado());
    }
}

TEST_F(TConfigImpTest, KeysMoveBetweenControlsAndEscCloses)
{
    TConfigImp *d = abre();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->MostraImpressoras->setFocus();
    // Enter moves forward from the model to the port and then to the lines; Up moves back to the
    // port.
    QTest::keyClick(d->MostraImpressoras, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->MostraPorta);
    QTest::keyClick(d->MostraPorta, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->Linhas);
    QTest::keyClick(d->Linhas, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d->MostraPorta);
    // The dialog records 38 as the key of that Up press.
    EXPECT_EQ(d->TeclaPressionada(), 38);

    // Leaving the lines with Enter checks them.
    d->Linhas->setFocus();
    d->Linhas->setValue(5);
    QTest::keyClick(d->Linhas, Qt::Key_Return);
    // The events posted by leaving the lines with Enter are run here. The count of 5 is then
    // rejected with one message, and focus is put back on the lines.
    QCoreApplication::processEvents();
    ASSERT_EQ(base->mensagens().count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), d->Linhas);

    // Esc in an open list chooses its first entry and keeps the dialog.
    d->MostraImpressoras->setCurrentIndex(5);
    d->MostraImpressoras->setFocus();
    d->MostraImpressoras->showPopup();
    ASSERT_TRUE(d->MostraImpressoras->view()->isVisible());
    // Esc on an open list picks entry 0, here from entry 5, and closes only the list.
    QTest::keyClick(d->MostraImpressoras->view(), Qt::Key_Escape);
    EXPECT_EQ(d->MostraImpressoras->currentIndex(), 0);
    EXPECT_FALSE(d->MostraImpressoras->view()->isVisible());
    EXPECT_TRUE(d->isVisible());

    // Esc elsewhere closes without saving.
    d->CheckLocal->setChecked(true);
    d->Linhas->setValue(60);
    // A valid count and a ticked box are not saved when Esc closes the dialog.
    QTest::keyClick(d->MostraImpressoras, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(base->linhas(), QString());
    EXPECT_TRUE(liberado());
}

} // namespace
