/*
 * Tests for the print choice dialog TTelaImp, run against a BaseImpressao fixture that supplies
 * the dialog's environment, a database holding report settings rows and a recorder of the message
 * boxes shown. Each test shows the dialog for a menu key through mostra, acts on its widgets as a
 * user would, then checks what the dialog leaves behind: the process-wide results (OpcaoImpressao,
 * PaginasImpressao, ImprimeTodasPaginas, ArquivoImpressao, ImprimeArquivoSalvo), the messages
 * recorded and the rows stored. The settings dialog ConfigImp is driven by a zero-delay timer
 * queued before the click that opens it, so the lambda runs while that click is still in progress.
 */
#include "BaseImpressao.h"

#include "framework/print/TConfigImp.h"
#include "framework/print/TTelaImp.h"
#include "framework/widgets/TNumEdit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

// Expected text of the box shown when no settings row matches the report; \r separates its two
// lines.
const QString NaoConfigurado =
    QStringLiteral("Relatório não configurado.\rClique no botão CONFIGURAR para configurá-lo.");

// A fresh fixture and dialog are built for each test, so no settings row, message or dialog state
// carries over to the next test.
class TTelaImpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = std::make_unique<BaseImpressao>();
        // The dialog is given the fixture's environment, so base must exist first; a test that
        // needs another environment replaces tela after this.
        tela = std::make_unique<TTelaImp>(base->ambiente());
    }
    void TearDown() override
    {
        // The file chooser hook is static and is set through setEscolheArquivo, so clearing it
        // keeps one test's chooser out of the next. The dialog is then dropped before the fixture
        // whose environment it was built from.
        TTelaImp::setEscolheArquivo({});
        tela.reset();
        base.reset();
    }

    // Shows the dialog for a report as a report does, and lets its activation run.
    TTelaImp &mostra(const QString &opcao, const QString &paginas = QString())
    {
        tela->setOpcaoMenu(opcao);
        // An empty page list opens the dialog on all pages; a non-empty one selects the page
        // option with that text, as the page test below checks.
        tela->setPaginasIniciais(paginas);
        tela->show();
        QCoreApplication::processEvents();
        return *tela;
    }
    // Moves the focus as the user does, and lets the check of the control left run.
    static void foca(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    // Texts of every box recorded since the fixture was made or last cleared, in the order shown.
    QStringList mensagens() const { return base->mensagens().textos(); }

    std::unique_ptr<BaseImpressao> base;
    std::unique_ptr<TTelaImp> tela;
};

// The first showing finds no row for RELVENDA, so exactly one information box appears, and
// OpcaoImpressao stays empty while the dialog is up. It is set only when a button closes the
// dialog.
TEST_F(TTelaImpTest, ReportWithoutSettingsIsToldOnceAndCanBeConfigured)
{
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"));
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Você Deseja?"));
    EXPECT_EQ(OpcaoImpressao, QString());
    ASSERT_EQ(mensagens(), QStringList{NaoConfigurado});
    EXPECT_EQ(base->mensagens().last().titulo, QStringLiteral("Informação"));
    // The box closing activates the dialog again; that looks nothing up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    QCoreApplication::processEvents();
    EXPECT_EQ(base->mensagens().count(), 1);

    // "C&onfigurar": the settings dialog stores the shared row, and the lookup after it finds it.
    QTimer::singleShot(0, [] {
        ASSERT_NE(ConfigImp, nullptr);
        ConfigImp->Linhas->setValue(66);
        ConfigImp->CheckPadrao->setChecked(true);
        ConfigImp->BtOK->click();
    });
    // The timer lambda must run while this click is still inside the settings dialog, because the
    // stored row is checked as soon as the click returns. CheckPadrao makes the row go under
    // *DEFAULT* rather than under a computer name.
    t.BtConfigurar->click();
    // Still one message: the lookup after configuring finds the new row and shows nothing more.
    EXPECT_EQ(base->mensagens().count(), 1);
    EXPECT_EQ(base->erp.linhas(QStringLiteral("SELECT OPCAOMENU, CONFIGLOCAL, TAMANHOFORM FROM RELATORP")),
              QStringLiteral("RELVENDA|*DEFAULT*|66"));
    EXPECT_TRUE(t.isVisible());
    // The dialog stays open after configuring; only this cancel leaves "C".
    t.BtCancelar->click();
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("C"));
}

// Keys are cut to eight characters before the lookup. "RELVENDAXYZ" becomes "RELVENDA", which
// matches the row planted here, so no message is shown.
TEST_F(TTelaImpTest, AnElevenCharacterKeyIsLookedUpByItsFirstEight)
{
    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDAXYZ"));
    EXPECT_EQ(t.OpcaoMenu(), QStringLiteral("RELVENDA"));
    EXPECT_TRUE(mensagens().isEmpty());
    t.BtVisualizar->click();
    // Closing empties the key for the next report.
    EXPECT_EQ(t.OpcaoMenu(), QString());
}

// With an empty key, the dialog takes the active window's object name and cuts it the same way:
// "formImprimeRotulo" gives "formImpr". The row is stored under this computer's name instead of
// *DEFAULT*, and it is still found.
TEST_F(TTelaImpTest, WithoutAKeyTheActiveWindowsNameIsUsed)
{
    QWidget filha;
    filha.setObjectName(QStringLiteral("formImprimeRotulo"));
    TAmbienteImpressao a = base->ambiente();
    a.JanelaAtiva = [&filha] { return &filha; };
    // The dialog from SetUp is replaced because the changed environment has to be handed to the
    // constructor.
    tela = std::make_unique<TTelaImp>(a);
    base->configuracao("formImpr", NomeComputador(), 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QString());
    EXPECT_EQ(t.OpcaoMenu(), QStringLiteral("formImpr"));
    EXPECT_TRUE(mensagens().isEmpty());
}

// Each way out leaves one letter in OpcaoImpressao: Imprimir gives "I", Visualizar gives "V", and
// Esc or close gives "C". A preset page list is copied to PaginasImpressao with
// ImprimeTodasPaginas false, and PaginasIniciais is emptied once the dialog closes.
TEST_F(TTelaImpTest, PrintPreviewAndCancelLeaveTheirChoices)
{
    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"), QStringLiteral("1;3;5-12;4"));
    EXPECT_TRUE(t.pgPaginas->isChecked());
    EXPECT_EQ(t.edPaginas->text(), QStringLiteral("1;3;5-12;4"));
    t.BtImprimir->click();
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("I"));
    EXPECT_EQ(PaginasImpressao, QStringLiteral("1;3;5-12;4"));
    EXPECT_FALSE(ImprimeTodasPaginas);
    EXPECT_EQ(t.PaginasIniciais(), QString());

    // Each showing starts over: all pages, no files.
    mostra(QStringLiteral("RELVENDA"));
    EXPECT_TRUE(t.pgTodas->isChecked());
    EXPECT_EQ(t.edPaginas->text(), QString());
    EXPECT_EQ(OpcaoImpressao, QString());
    t.BtVisualizar->click();
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("V"));
    EXPECT_EQ(PaginasImpressao, QString());
    EXPECT_TRUE(ImprimeTodasPaginas);

    // Esc anywhere, and the title bar's close, cancel.
    mostra(QStringLiteral("RELVENDA"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    // The page box sits in the expanded part, so the dialog is expanded before the box takes focus
    // and receives the Esc.
    t.BtArqPag->click();
    t.edPaginas->setFocus();
    QTest::keyClick(t.edPaginas, Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("C"));
    mostra(QStringLiteral("RELVENDA"));
    t.close();
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("C"));
    EXPECT_TRUE(mensagens().isEmpty());
}

// Each text is refused when focus leaves the box: a letter, an empty item between separators, a
// descending range, a bare dash, a bare separator and a range past what is accepted. Each refusal
// shows one box, empties the text, returns focus to the box and reselects all pages.
TEST_F(TTelaImpTest, InvalidPageListsAreRefusedWhenTheBoxIsLeft)
{
    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.BtArqPag->click();
    for (const char *texto : {"1a", "1;;2", "3-1", "-", ";", "1-1000000000"}) {
        base->mensagens().clear();
        foca(t.edPaginas);
        // Typing selects the page option by itself, which is why pgPaginas is already checked
        // before focus moves on.
        t.edPaginas->setText(QString::fromLatin1(texto));
        EXPECT_TRUE(t.pgPaginas->isChecked()) << texto;
        foca(t.BtImprimir);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Intervalo de páginas inválido!")}) << texto;
        EXPECT_EQ(t.edPaginas->text(), QString()) << texto;
        EXPECT_EQ(QApplication::focusWidget(), t.edPaginas) << texto;
        EXPECT_TRUE(t.pgTodas->isChecked()) << texto;
    }
    // "2;7" is a valid list, so leaving the box shows nothing.
    base->mensagens().clear();
    foca(t.edPaginas);
    t.edPaginas->setText(QStringLiteral("2;7"));
    foca(t.BtImprimir);
    EXPECT_TRUE(mensagens().isEmpty());
    // Going to "&Todas" checks nothing; choosing it empties the box.
    foca(t.edPaginas);
    t.edPaginas->setText(QStringLiteral("x"));
    t.pgTodas->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(t.edPaginas->text(), QString());
    // Choosing "Pá&ginas:" goes to the box.
    t.pgPaginas->click();
    EXPECT_EQ(QApplication::focusWidget(), t.edPaginas);
}

// The collapsed dialog is at least Largura wide and between AlturaRecolhida and AlturaExpandida
// tall. BtArqPag toggles GroupBox2 and the extra height, and a second click restores the exact
// collapsed height.
TEST_F(TTelaImpTest, TheFileAndPageChoicesShowInTheExpandedDialog)
{
    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"));
    EXPECT_FALSE(t.Expandido());
    EXPECT_GE(t.width(), TTelaImp::Largura);
    EXPECT_GE(t.height(), TTelaImp::AlturaRecolhida);
    EXPECT_LT(t.height(), TTelaImp::AlturaExpandida);
    EXPECT_FALSE(t.GroupBox2->isVisible());
    const int recolhida = t.height();
    t.BtArqPag->click();
    EXPECT_TRUE(t.Expandido());
    EXPECT_GE(t.height(), TTelaImp::AlturaExpandida);
    EXPECT_GT(t.height(), recolhida);
    EXPECT_TRUE(t.GroupBox1->isVisible() && t.GroupBox2->isVisible());
    // Nothing is cut: every text fits its control.
    for (QWidget *w : {static_cast<QWidget *>(t.Label2), static_cast<QWidget *>(t.Label3),
                       static_cast<QWidget *>(t.pgPaginas), static_cast<QWidget *>(t.BtArqPag)})
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    // Label1's text wraps, so its height is checked against the height it needs at its current
    // width.
    EXPECT_GE(t.Label1->height(), t.Label1->heightForWidth(t.Label1->width()));
    t.BtArqPag->click();
    EXPECT_EQ(t.height(), recolhida);

    // With the settings locked, neither the settings nor these choices can be opened.
    t.BtCancelar->click();
    // The lock is set while the dialog is hidden and takes effect on the next showing; unlocking
    // enables both buttons again.
    t.setBloqueiaConfiguracao(true);
    mostra(QStringLiteral("RELVENDA"));
    EXPECT_FALSE(t.BtConfigurar->isEnabled());
    EXPECT_FALSE(t.BtArqPag->isEnabled());
    EXPECT_TRUE(t.BtImprimir->isEnabled() && t.BtVisualizar->isEnabled() && t.BtCancelar->isEnabled());
    t.BtCancelar->click();
    t.setBloqueiaConfiguracao(false);
    mostra(QStringLiteral("RELVENDA"));
    EXPECT_TRUE(t.BtConfigurar->isEnabled() && t.BtArqPag->isEnabled());
}

// The save box and the print-saved box exclude each other. Ticking one unticks the other, empties
// and disables the other's name box, and moves focus into its own.
TEST_F(TTelaImpTest, TickingOneFileBoxUnticksTheOther)
{
    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.BtArqPag->click();
    EXPECT_FALSE(t.edSalvarArq->isEnabled() || t.btMostrarArq1->isEnabled());
    t.cbImprimirArq->click();
    EXPECT_TRUE(t.edImprimirArq->isEnabled() && t.btMostrarArq2->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), t.edImprimirArq);
    t.edImprimirArq->setText(QStringLiteral("/tmp/velho.txt"));

    // Clicking the label ticks its box like the box itself.
    QTest::mouseClick(t.Label2, Qt::LeftButton);
    EXPECT_TRUE(t.cbSalvarArq->isChecked());
    EXPECT_FALSE(t.cbImprimirArq->isChecked());
    EXPECT_EQ(t.edImprimirArq->text(), QString());
    EXPECT_FALSE(t.edImprimirArq->isEnabled());
    EXPECT_TRUE(t.edSalvarArq->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), t.edSalvarArq);

    // A save box left empty (not with Enter) unticks itself.
    foca(t.pgTodas);
    EXPECT_FALSE(t.cbSalvarArq->isChecked());
    EXPECT_FALSE(t.edSalvarArq->isEnabled());
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(TTelaImpTest, FileNamesAreCheckedWhenLeftOrChosen)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString existente = pasta.filePath(QStringLiteral("existe.txt"));
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString escolhido;
    int escolhas = 0;
    // The browse buttons now call this lambda, which counts calls in escolhas and returns whatever
    // escolhido holds. For that reason each step sets escolhido before clicking.
    TTelaImp::setEscolheArquivo([&](QWidget *, bool) {
        ++escolhas;
        return escolhido;
    });

    base->configuracao("RELVENDA", "*DEFAULT*", 66, 1, 1, "", "", "", "FFFFF");
    TTelaImp &t = mostra(QStringLiteral("RELVENDA"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.BtArqPag->click();

    // A save name of another type without a folder: first made a .txt name, then refused for its folder.
    t.cbSalvarArq->click();
    t.edSalvarArq->setText(QStringLiteral("relatorio.doc"));
    // Two leaves are needed. The first only renames relatorio.doc to relatorio.txt and keeps focus
    // in the box. The second rejects the name for having no folder, which empties and unticks the
    // box.
    foca(t.pgTodas);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Os Arquivos devem ser do Tipo Texto (.txt)!")});
    EXPECT_EQ(t.edSalvarArq->text(), QStringLiteral("relatorio.txt"));
    EXPECT_EQ(QApplication::focusWidget(), t.edSalvarArq);
    base->mensagens().clear();
    foca(t.pgTodas);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral(
                               "Nome de arquivo inválido!\rVerifique se o caminho informado existe.")});
    EXPECT_EQ(t.edSalvarArq->text(), QString());
    EXPECT_FALSE(t.cbSalvarArq->isChecked());

    // An existing file to save to: the question comes when the box is left (the browse button takes
    // no focus from it); No empties the box.
    base->mensagens().clear();
    escolhido = existente;
    // responde sets the answer to the next question box: Nao empties the name, Sim keeps it.
    base->mensagens().responde(msg::Nao);
    t.cbSalvarArq->click();
    // The browse button fills the box without taking focus from it, so the question about the
    // existing file waits until focus moves to BtImprimir.
    t.btMostrarArq1->click();
    EXPECT_EQ(t.edSalvarArq->text(), existente);
    EXPECT_TRUE(mensagens().isEmpty());
    foca(t.BtImprimir);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Arquivo já existente. Deseja substituí-lo ?")});
    EXPECT_EQ(t.edSalvarArq->text(), QString());
    // Yes keeps it and goes on to the page choice.
    base->mensagens().clear();
    base->mensagens().responde(msg::Sim);
    t.cbSalvarArq->click();
    t.btMostrarArq1->click();
    foca(t.BtImprimir);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Arquivo já existente. Deseja substituí-lo ?")});
    EXPECT_EQ(t.edSalvarArq->text(), existente);
    // Once the name is kept, focus goes on to pgTodas.
    EXPECT_EQ(QApplication::focusWidget(), t.pgTodas);

    // A saved file to print must exist.
    base->mensagens().clear();
    // Ticking the print box unticks the save box. A chosen file that does not exist is refused at
    // once and never reaches the box.
    t.cbImprimirArq->click();
    escolhido = pasta.filePath(QStringLiteral("falta.txt"));
    t.btMostrarArq2->click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Este arquivo não existe no diretório atual!")});
    EXPECT_EQ(t.edImprimirArq->text(), QString());
    base->mensagens().clear();
    escolhido = existente;
    // The box is ticked again before browsing to the existing file, which is accepted and leaves
    // the save box unticked.
    t.cbImprimirArq->setChecked(true);
    t.btMostrarArq2->click();
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(t.edImprimirArq->text(), existente);
    EXPECT_FALSE(t.cbSalvarArq->isChecked());

    // Enter out of an empty box opens the chooser.
    const int antes = escolhas;
    // With escolhido empty the chooser returns nothing; only the call count is checked.
    escolhido.clear();
    t.edImprimirArq->clear();
    t.cbImprimirArq->setChecked(true);
    foca(t.edImprimirArq);
    QTest::keyClick(t.edImprimirArq, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(escolhas, antes + 1);

    // The saved file is what the report prints.
    t.cbImprimirArq->setChecked(true);
    t.edImprimirArq->setText(existente);
    // With the print box ticked and named, Imprimir copies the name to ArquivoImpressao and sets
    // ImprimeArquivoSalvo.
    t.BtImprimir->click();
    EXPECT_EQ(ArquivoImpressao, existente);
    EXPECT_TRUE(ImprimeArquivoSalvo);
}

// In the demo data, ETIQUETA has a stored row, read back into ConfigImp: 66 lines, LPT1, the
// printer named below, compression 2 and bold. RELPROD has no row, so the message appears and
// ConfigImp opens with 60 lines, another printer and compression 1.
TEST(TTelaImpDemoTest, TheDemoDataHoldsSettingsForBothDialogs)
{
    BaseImpressao base(BaseImpressao::comDemo());
    TTelaImp t(base.ambiente());
    t.setOpcaoMenu(QStringLiteral("ETIQUETA"));
    t.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(base.mensagens().textos().isEmpty());

    QTimer::singleShot(0, [] {
        ASSERT_NE(ConfigImp, nullptr);
        EXPECT_EQ(ConfigImp->Linhas->Value(), 66);
        EXPECT_EQ(ConfigImp->MostraPorta->currentText(), QStringLiteral("LPT1"));
        EXPECT_EQ(ConfigImp->MostraImpressoras->currentText(), QStringLiteral("Epson 24 Agulhas"));
        EXPECT_TRUE(ConfigImp->Compressoes[2]->isChecked());
        EXPECT_TRUE(ConfigImp->CheckNegrito->isChecked());
        // Cancelling the settings dialog stores nothing, so no row changes.
        ConfigImp->BtCancelar->click();
    });
    t.BtConfigurar->click();
    t.BtCancelar->click();

    // A report with factory defaults only.
    t.setOpcaoMenu(QStringLiteral("RELPROD"));
    t.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(base.mensagens().textos(), QStringList{NaoConfigurado});
    QTimer::singleShot(0, [] {
        ASSERT_NE(ConfigImp, nullptr);
        EXPECT_EQ(ConfigImp->Linhas->Value(), 60);
        EXPECT_EQ(ConfigImp->MostraImpressoras->currentText(), QStringLiteral("Epson 9   Agulhas"));
        EXPECT_TRUE(ConfigImp->Compressoes[1]->isChecked());
        ConfigImp->BtCancelar->click();
    });
    t.BtConfigurar->click();
    t.BtCancelar->click();
    // Deferred deletions queued by the dialogs run here, while t and base are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
