#include "BaseBoletos.h"
#include "BaseLogin.h"
#include "ZipTeste.h"

#include "app/Programa.h"
#include "app/TMenuPrin.h"
#include "framework/funcoes.h"
#include "framework/print/TConfigImp.h"
#include "framework/print/TTelaImp.h"
#include "framework/widgets/GanchosRotulo.h"
#include "framework/widgets/TNumEdit.h"
#include "labels/TformCadastraRotulo.h"
#include "labels/TformImprimeRotulo.h"
#include "login/TFNovaSenha.h"
#include "login/TFSenhaAlcada.h"
#include "login/TTelaSenha.h"
#include "login/TfrmConfiguraMeuMenu.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/InternetState.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/widgets/PreviewDialog.h"
#include "search/TFPesqProduto.h"
#include "services/TBoletosQel.h"
#include "services/TConfigAlertaFiscalController.h"
#include "services/TfHTMLView.h"
#include "services/TfrmBolQEL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <vector>

namespace
{

// Demo product 000002 and its only label, model 1.
const QString kCodigo = QStringLiteral("000002");
const QString kDescricao = QStringLiteral("GELEIA DE MORANGO 300 G");
const QString kNomeRotulo = QStringLiteral("Geleia de Morango Dulvix");
constexpr int kModelo = 1;

// The program as it starts: the main window with the program's own registrations on the demo
// database, the label templates where the build puts them next to the program, previews recorded
// instead of shown.
class FluxoProgramaTest : public BaseLogin
{
protected:
    void SetUp() override
    {
        BaseLogin::SetUp();
        TformImprimeRotulo::defineDiretorioModelos(QStringLiteral(ZV_PROGRAM_DIR));
        report::PreviewDialog::setRunHook([this](report::PreviewDialog &previa) {
            previas.push_back(previa.report());
            return int(QDialog::Accepted);
        });
    }

    void TearDown() override
    {
        delete TFPesqProduto::instancia(); // it works on the main window's connections
        BaseLogin::TearDown();
        report::PreviewDialog::setRunHook(nullptr);
        TformImprimeRotulo::defineDiretorioModelos(QString());
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::CadastraRotulo, nullptr);
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::ImprimeRotulo, nullptr);
        GanchosRotulo::setAbreImpressao({});
        GanchosRotulo::setPesquisaProduto({});
        GanchosRotulo::setPesquisaFornecedor({});
    }

    // Shows the main window, which shows the login window; MESTRE logs in with the keyboard at branch
    // 01. `antesDoOk` runs in the login window once every box is filled, before OK is pressed.
    void iniciaPrograma(const QString &configuracao = QString(),
                        const std::function<void(TTelaSenha &)> &antesDoOk = {})
    {
        inicia(QString(), configuracao, false);
        RegistraJanelas(menu());
        bool logou = false;
        pelaTelaDoPrograma([&](TTelaSenha &tela) {
            TTelaSenha *t = &tela;
            QTest::keyClicks(t->Usuario(), QStringLiteral("MESTRE"));
            QTest::keyClick(t->Usuario(), Qt::Key_Return);
            ASSERT_EQ(t->focusWidget(), t->Senha());
            QTest::keyClicks(t->Senha(), QStringLiteral("1234"));
            QTest::keyClick(t->Senha(), Qt::Key_Return);
            // On through the date and the branch with Enter, the branch typed when empty.
            for (int i = 0; i < 6 && t->focusWidget() != t->BtOk(); ++i) {
                QWidget *foco = t->focusWidget();
                ASSERT_NE(foco, nullptr);
                if (foco == t->CodEmpresa() && t->CodEmpresa()->text().isEmpty())
                    QTest::keyClicks(foco, QStringLiteral("1"));
                QTest::keyClick(foco, Qt::Key_Return);
            }
            ASSERT_EQ(t->focusWidget(), t->BtOk());
            if (antesDoOk) {
                antesDoOk(*t);
                if (::testing::Test::HasFatalFailure())
                    return;
                t->BtOk()->setFocus();
            }
            logou = true;
            QTest::keyClick(t->BtOk(), Qt::Key_Space);
        });
        ASSERT_TRUE(logou);
        ASSERT_TRUE(TelaSenha->LoginEfetuado());
        ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        QApplication::setActiveWindow(&menu());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu()));
    }

    // The login window once it is up, with its start-up work and start timer run (its boxes shown); a
    // failure and nullptr when it does not come.
    static TTelaSenha *telaSenhaPronta()
    {
        TTelaSenha *t = TelaSenha;
        QTimer *inicio = t ? t->findChild<QTimer *>(QStringLiteral("Timer1")) : nullptr;
        if (!inicio ||
            !QTest::qWaitFor(
                [t, inicio] { return t->isVisible() && t->Usuario()->isVisible() && !inicio->isActive(); },
                5000)) {
            ADD_FAILURE() << "the login window did not come up";
            return nullptr;
        }
        return t;
    }

    // "Troca usuário/empresa": the login window again, where `usuario` logs in with the password 1234
    // at branch 01.
    void trocaUsuario(const QString &usuario)
    {
        bool logou = false;
        QTimer::singleShot(0, &menu(), [&] {
            TTelaSenha *t = telaSenhaPronta();
            ASSERT_NE(t, nullptr);
            t->Usuario()->setText(usuario);
            t->Senha()->setText(QStringLiteral("1234"));
            if (t->CodEmpresa()->isEnabled())
                t->CodEmpresa()->setText(QStringLiteral("01"));
            logou = true;
            t->BtOkClick();
            if (t->isVisible())
                t->done(QDialog::Rejected);
        });
        menu().BtSenhaIniClick();
        ASSERT_TRUE(logou);
        ASSERT_EQ(UsuarioLogado, usuario) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    }

    // Runs `acao` once, in whatever modal loop runs then, as soon as `janela` gives a visible window.
    void quandoVisivel(const std::function<QWidget *()> &janela, const std::function<void()> &acao)
    {
        auto *espera = new QTimer(&menu());
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, [espera, janela, acao] {
            QWidget *w = janela();
            if (!w || !w->isVisible())
                return;
            espera->stop();
            espera->deleteLater();
            acao();
        });
        espera->start();
    }

    // Types into a box with the keyboard and leaves it with Enter.
    static void digita(QWidget *caixa, const QString &texto)
    {
        caixa->setFocus();
        QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Return);
    }

    // The captions of the "M&eu Menu" entry, a disabled one marked " (off)".
    QStringList meuMenu()
    {
        QStringList r;
        QAction *entrada = menu().MainMenu1()->actions().value(0);
        if (entrada && entrada->menu())
            for (QAction *a : entrada->menu()->actions())
                if (!a->isSeparator())
                    r << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return r;
    }

    // Presses a button of the main window's toolbar and returns the child window it opened.
    QMdiSubWindow *pressiona(const char *botao, TMenuPrin::JanelaFilha janela)
    {
        auto *b = menu().findChild<QToolButton *>(QString::fromLatin1(botao));
        if (!b || !b->isEnabled())
            return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        return menu().janelaAberta(janela);
    }

    // Types into a field and leaves it with Enter, as a user does.
    static void informa(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    std::vector<report::PreparedReport> previas;
};

// From the login to a printed label: the registration window consults the product's label, the
// printing window prints it, and "Imprimir" of the registration window hands the product over.
TEST_F(FluxoProgramaTest, LogsInConsultsAndPrintsALabel)
{
    iniciaPrograma();
    EXPECT_EQ(UsuarioLogado, QStringLiteral("MESTRE"));

    QMdiSubWindow *moldura = pressiona("SpeedButton4", TMenuPrin::JanelaFilha::CadastraRotulo);
    ASSERT_NE(moldura, nullptr);
    EXPECT_TRUE(menu().mdiArea()->subWindowList().contains(moldura));
    EXPECT_TRUE(moldura->isVisible());
    auto *cadastro = qobject_cast<TformCadastraRotulo *>(moldura->widget());
    ASSERT_NE(cadastro, nullptr);

    QTest::mouseClick(cadastro->BtCons, Qt::LeftButton);
    cadastro->ComboBoxModeloRotulo->setCurrentIndex(kModelo);
    informa(cadastro->EditCodigoProduto, QStringLiteral("2"));
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cadastro->EditCodigoProduto->text(), kCodigo);
    EXPECT_EQ(cadastro->EditDescricaoProduto->text(), kDescricao);
    EXPECT_EQ(cadastro->EditNome->text(), kNomeRotulo);

    QMdiSubWindow *molduraImpressao = pressiona("SpeedButton3", TMenuPrin::JanelaFilha::ImprimeRotulo);
    ASSERT_NE(molduraImpressao, nullptr);
    EXPECT_TRUE(menu().mdiArea()->subWindowList().contains(molduraImpressao));
    TformImprimeRotulo *impressao = TformImprimeRotulo::instancia();
    ASSERT_NE(impressao, nullptr);
    ASSERT_EQ(molduraImpressao->widget(), impressao);

    informa(impressao->EditCodigoProduto, QStringLiteral("2"));
    EXPECT_EQ(impressao->EditCodigoProduto->text(), kCodigo);
    EXPECT_EQ(impressao->EditDescricaoProduto->text(), kDescricao);
    impressao->ComboBoxModeloRotulo->setCurrentIndex(kModelo);
    QTest::mouseClick(impressao->BitBtnImprimir, Qt::LeftButton);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(previas.size(), 1u);
    ASSERT_EQ(previas[0].pages.size(), 1u);
    EXPECT_TRUE(previas[0].pages[0].texts().join(QLatin1Char('\n')).contains(kNomeRotulo))
        << previas[0].pages[0].texts().join(QLatin1Char('|')).toStdString();

    // "Imprimir" of the registration window: the printing window with the consulted product and model.
    impressao->EditCodigoProduto->clear();
    impressao->ComboBoxModeloRotulo->setCurrentIndex(0);
    QTest::mouseClick(cadastro->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(TformImprimeRotulo::instancia(), impressao);
    EXPECT_EQ(impressao->EditCodigoProduto->text(), kCodigo);
    EXPECT_EQ(impressao->ComboBoxModeloRotulo->currentIndex(), kModelo);
    EXPECT_EQ(menu().mdiArea()->activeSubWindow(), molduraImpressao);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
}

// An empty product code in the printing window opens the product search, modal, on the main
// window's connection; the product chosen there comes back to the window.
TEST_F(FluxoProgramaTest, EmptyCodeInThePrintingWindowOpensTheProductSearch)
{
    iniciaPrograma();
    ASSERT_NE(pressiona("SpeedButton3", TMenuPrin::JanelaFilha::ImprimeRotulo), nullptr);
    TformImprimeRotulo *impressao = TformImprimeRotulo::instancia();
    ASSERT_NE(impressao, nullptr);

    bool abriu = false;
    QTimer::singleShot(0, [&] {
        TFPesqProduto *p = TFPesqProduto::instancia();
        ASSERT_NE(p, nullptr);
        QTimer::singleShot(15000, p, [p] {
            if (p->isVisible())
                p->reject();
        });
        abriu = p->isVisible() && p->isModal();
        p->EdtDescProd->setText(QStringLiteral("GELEIA DE M"));
        p->PPesquisaProd(false);
        p->BtFinalizarClick();
    });
    informa(impressao->EditCodigoProduto, QString());
    EXPECT_TRUE(abriu);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(impressao->EditCodigoProduto->text(), kCodigo);
    EXPECT_EQ(impressao->EditDescricaoProduto->text(), kDescricao);
}

// "Troca usuário/empresa" to a user who may not register labels: the registration window left open
// refuses the save it was in the middle of, keeps what was typed, and offers no write afterwards.
TEST_F(FluxoProgramaTest, AnotherUsersLoginTakesTheOpenRegistrationWindowsRights)
{
    iniciaPrograma();
    QMdiSubWindow *moldura = pressiona("SpeedButton4", TMenuPrin::JanelaFilha::CadastraRotulo);
    ASSERT_NE(moldura, nullptr);
    auto *cadastro = qobject_cast<TformCadastraRotulo *>(moldura->widget());
    ASSERT_NE(cadastro, nullptr);
    QTest::mouseClick(cadastro->BtAlt, Qt::LeftButton);
    cadastro->ComboBoxModeloRotulo->setCurrentIndex(kModelo);
    informa(cadastro->EditCodigoProduto, QStringLiteral("2"));
    ASSERT_EQ(cadastro->EditNome->text(), kNomeRotulo);
    cadastro->EditNome->setText(QStringLiteral("Digitado"));

    trocaUsuario(QStringLiteral("OPERADOR"));

    mensagens.clear();
    QTest::mouseClick(cadastro->btnConfirmar, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos(),
              QStringList{QStringLiteral("Usuário sem permissão para alterar o cadastro de rótulos.")});
    EXPECT_EQ(cadastro->Operacao(), QStringLiteral("A"));
    EXPECT_EQ(cadastro->EditNome->text(), QStringLiteral("Digitado"));
    db::SqlQuery nome(&conexao());
    nome.setSql(QStringLiteral(
        "Select NomeProduto From ProdCorvelin Where CodProd = :CodProd And ModeloRotulo = :Modelo"));
    nome.paramByName(QStringLiteral("CodProd")).setAsString(kCodigo);
    nome.paramByName(QStringLiteral("Modelo")).setAsInteger(kModelo);
    nome.open();
    EXPECT_EQ(nome.field(0).asString(), kNomeRotulo);

    // Back to idle: consulting only, as a window opened by this user would be.
    cadastro->btnCancelarClick();
    EXPECT_FALSE(cadastro->BtInc->isEnabled());
    EXPECT_FALSE(cadastro->BtAlt->isEnabled());
    EXPECT_TRUE(cadastro->BtCons->isEnabled());

    // MESTRE again, the window idle: its writes come back.
    trocaUsuario(QStringLiteral("MESTRE"));
    EXPECT_TRUE(cadastro->BtInc->isEnabled());
    EXPECT_TRUE(cadastro->BtAlt->isEnabled());
}

// "Boletos QEL" from the login window's button, against a loopback bills service: it lists, downloads,
// unpacks and opens a boleto while the login waits; when the login goes the window stays over the main
// window, and the button of a later login brings it back usable under that login.
TEST_F(FluxoProgramaTest, BillsFromTheLoginStayOverTheMainWindowWhenTheLoginGoes)
{
    ServidorHttp servidor;
    os::FixedInternetState internet{true};
    os::InternetState::setCurrent(&internet);
    struct Desfaz {
        ~Desfaz() { os::InternetState::setCurrent(nullptr); }
    } desfaz;
    const QString destino = pasta.filePath(QStringLiteral("boletos"));
    ASSERT_TRUE(QDir().mkpath(destino));
    QStringList abertos;
    QPointer<TfrmBolQEL> janela;

    iniciaPrograma(
        QStringLiteral("[ServicosWeb]\r\nEnderecoBoletos=%1\r\nTempoLimite=5").arg(servidor.base()),
        [&](TTelaSenha &t) {
            // The service answers at the paths of this hour's token (and of the next minute's).
            TBoletosQel caminhos;
            caminhos.CodCliente = codigoCliente;
            caminhos.CgcFilial = t.Filiais().fieldByName(QStringLiteral("CGC")).asString();
            for (int segundos : {0, 60}) {
                caminhos.Relogio = [segundos] { return QDateTime::currentDateTime().addSecs(segundos); };
                servidor.responde(caminhos.Endereco(QString()).path().toUtf8(), 200,
                                  lista({titulo("NF-2"), titulo("NF-1")}), "application/json");
                servidor.responde(caminhos.Endereco(QStringLiteral("baixarboletos/")).path().toUtf8(), 200,
                                  zipEmMemoria({{"NF-1.html", "<html>NF-1</html>"}}), "application/zip");
            }
            QTest::mouseClick(t.BtBoletoQel(), Qt::LeftButton);
            janela = TfrmBolQEL::Instancia();
            ASSERT_TRUE(janela);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->Carregando(); }, 10000));
            ASSERT_EQ(janela->grdTitulosAbertos()->model()->rowCount(), 2)
                << mensagens.textos().join(QLatin1Char('|')).toStdString();
            janela->EscolheArquivo = [&](QWidget *, const QString &, const QString &, const QString &) {
                return QDir(destino).filePath(QStringLiteral("boletos.zip"));
            };
            janela->AbreArquivo = [&](const QString &arquivo) {
                abertos << arquivo;
                return true;
            };
            QTableView *g = janela->grdTitulosAbertos();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                              g->visualRect(g->model()->index(0, 0)).center());
            mensagens.responde(msg::Sim); // open the boletos
            QTest::mouseClick(janela->btnBaixar(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->Baixando(); }, 10000));
            EXPECT_EQ(abertos, QStringList{QDir(destino).filePath(QStringLiteral("NF-1.html"))})
                << mensagens.textos().join(QLatin1Char('|')).toStdString();
            mensagens.clear();
        });

    // The login has gone; the window stays, over the main window (its transient parent now).
    ASSERT_TRUE(janela);
    EXPECT_FALSE(TelaSenha->isVisible());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->parentWidget(), &menu());
    ASSERT_NE(janela->windowHandle(), nullptr);
    EXPECT_EQ(janela->windowHandle()->transientParent(), menu().windowHandle());
    EXPECT_EQ(janela->grdTitulosAbertos()->model()->rowCount(), 2);

    // The login shown again: its button brings the same window back, and it takes clicks under that
    // modal login.
    bool clicou = false;
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = telaSenhaPronta();
        ASSERT_NE(t, nullptr);
        t->Usuario()->setText(QStringLiteral("MESTRE"));
        t->Senha()->setText(QStringLiteral("1234"));
        t->CodEmpresa()->setText(QStringLiteral("01"));
        QTest::mouseClick(t->BtBoletoQel(), Qt::LeftButton);
        EXPECT_EQ(TfrmBolQEL::Instancia(), janela.data());
        ASSERT_TRUE(QTest::qWaitFor([&] { return janela->isVisible() && !janela->Carregando(); }, 10000));
        EXPECT_EQ(janela->parentWidget(), t);
        QTableView *g = janela->grdTitulosAbertos();
        const int marcados = janela->Boletos().QuantidadeMarcada();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        clicou = janela->Boletos().QuantidadeMarcada() == marcados + 1;
        t->BtOkClick();
        if (t->isVisible())
            t->done(QDialog::Rejected);
    });
    menu().BtSenhaIniClick();
    EXPECT_TRUE(clicou);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->parentWidget(), &menu());

    // The program ends with the bills listed (the main window closes, then the application's quit
    // closes every window): the window goes with it, asking nothing.
    menu().close();
    QApplication::closeAllWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.isNull(); }, 5000));
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
}

// A user, from the login, changes his password; the old one fails, the new one logs him in. At branch
// 00 (state PR, listed) the fiscal reminder and then the benefit-code notice show; acknowledged with
// the administrator's approval, the notice is logged once. He builds his personal menu, and at the
// next login his entry is there, opens what its item opens, and the notice does not come back.
TEST_F(FluxoProgramaTest, PasswordPersonalMenuAndAcknowledgedNoticeLastAcrossLogins)
{
    inicia(QString(), QString(), false);
    RegistraJanelas(menu());
    const QString lembrete = TConfigAlertaFiscalController::TextoAlerta(
        QDate::fromString(dataServidor(), QStringLiteral("dd/MM/yyyy")).addMonths(-1).month());
    int avisos = 0;

    // A step that fails leaves no dialog waiting for ever.
    auto *vigia = new QTimer(&menu());
    QObject::connect(vigia, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->done(QDialog::Rejected);
    });
    vigia->start(30000);

    bool trocou = false;
    menu().IniciaPeloLogin();
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = telaSenhaPronta();
        ASSERT_NE(t, nullptr);

        // The change-password picture after the user and his password: "Altera Senha".
        t->Usuario()->setText(QStringLiteral("GERENTE"));
        t->Senha()->setText(QStringLiteral("1234"));
        quandoVisivel([] { return FNovaSenha; },
                      [&] {
                          TFNovaSenha *d = FNovaSenha;
                          EXPECT_EQ(d->windowTitle(), QStringLiteral("Altera Senha"));
                          digita(d->SenhaNova(), QStringLiteral("nova12"));
                          digita(d->ConfirmaSenha(), QStringLiteral("nova12"));
                          ASSERT_EQ(d->focusWidget(), d->BtOk());
                          QTest::mouseClick(d->BtOk(), Qt::LeftButton);
                          trocou = true;
                      });
        QTest::mouseClick(t->Image1(), Qt::LeftButton);
        ASSERT_TRUE(trocou);
        EXPECT_EQ(FNovaSenha, nullptr);
        EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();

        // The old password is refused.
        t->Usuario()->setText(QStringLiteral("GERENTE"));
        t->Senha()->setText(QStringLiteral("1234"));
        t->CodEmpresa()->setText(QStringLiteral("00"));
        t->BtOkClick();
        EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Senha inválida!")});
        ASSERT_TRUE(t->isVisible());
        mensagens.clear();

        // The new one (typed in upper case, as the boxes gave it) logs in. The notice asks for the
        // acknowledgement and the administrator's release.
        quandoVisivel([] { return fHTMLView; },
                      [&] {
                          ++avisos;
                          quandoVisivel([] { return FSenhaAlcada; },
                                        [] {
                                            FSenhaAlcada->EdUsuario()->setText(QStringLiteral("ADMIN"));
                                            FSenhaAlcada->EdSenha()->setText(QStringLiteral("1234"));
                                            QTest::mouseClick(FSenhaAlcada->BtOk(), Qt::LeftButton);
                                        });
                          fHTMLView->chkCiencia()->setChecked(true);
                          QTest::mouseClick(fHTMLView->btnOk(), Qt::LeftButton);
                      });
        t->Usuario()->setText(QStringLiteral("GERENTE"));
        t->Senha()->setText(QStringLiteral("NOVA12"));
        t->CodEmpresa()->setText(QStringLiteral("00"));
        t->BtOkClick();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu().LoginExibido() && !TelaSenha->isVisible(); }, 30000));
    ASSERT_EQ(UsuarioLogado, QStringLiteral("GERENTE"));
    EXPECT_EQ(mensagens.textos(), QStringList{lembrete});
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(fHTMLView, nullptr);
    const auto registros = [this] {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM MOVLOG WHERE NOMETAB = 'NT2019001'"));
        q.open();
        return q.field(0).asInteger();
    };
    EXPECT_EQ(registros(), 1);

    // "M&eu Menu" -> "Configuração": "Imprimir Etiqueta" ticked, OK.
    EXPECT_EQ(meuMenu(), QStringList{QStringLiteral("Configuração")});
    bool configurou = false;
    quandoVisivel([] { return QApplication::activeModalWidget(); },
                  [&] {
                      auto *d = qobject_cast<TfrmConfiguraMeuMenu *>(QApplication::activeModalWidget());
                      ASSERT_NE(d, nullptr);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Opção de Menu"));
                      const QList<QListWidgetItem *> linha = d->OpcaoMenu()->findItems(
                          QStringLiteral("Arquivo->Imprimir Etiqueta"), Qt::MatchExactly);
                      ASSERT_EQ(linha.size(), 1);
                      linha[0]->setCheckState(Qt::Checked);
                      QTest::mouseClick(d->btOk(), Qt::LeftButton);
                      configurou = true;
                  });
    menu().MainMenu1()->actions().value(0)->menu()->actions().value(0)->trigger();
    ASSERT_TRUE(configurou);
    EXPECT_EQ(meuMenu(), QStringList({QStringLiteral("Configuração"), QStringLiteral("Imprimir Etiqueta")}));

    // The next login: the reminder again, the notice not, the personal entry rebuilt.
    mensagens.clear();
    avisos = 0;
    quandoVisivel([] { return fHTMLView; },
                  [&] {
                      ++avisos;
                      fHTMLView->done(QDialog::Rejected);
                  });
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = telaSenhaPronta();
        ASSERT_NE(t, nullptr);
        t->Usuario()->setText(QStringLiteral("GERENTE"));
        t->Senha()->setText(QStringLiteral("NOVA12"));
        t->CodEmpresa()->setText(QStringLiteral("00"));
        t->BtOkClick();
        if (t->isVisible())
            t->done(QDialog::Rejected);
    });
    menu().BtSenhaIniClick();
    EXPECT_EQ(mensagens.textos(), QStringList{lembrete});
    QTest::qWait(50);
    EXPECT_EQ(avisos, 0);
    EXPECT_EQ(registros(), 1);
    ASSERT_EQ(meuMenu(), QStringList({QStringLiteral("Configuração"), QStringLiteral("Imprimir Etiqueta")}));
    menu().MainMenu1()->actions().value(0)->menu()->actions().last()->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(menu().janelaAberta(TMenuPrin::JanelaFilha::ImprimeRotulo), nullptr);
}

// A text report's print choice in the program: the dialog made at start-up, shown for a report without
// settings, stores them for this computer through "C&onfigurar"; the main window's lookup finds them
// from then on, the settings dialog shows them again, and the choice to print pages "1;3;5-12;4" into
// a .txt file reaches the report.
TEST_F(FluxoProgramaTest, PrintChoiceStoresTheReportsSettingsAndChoosesAFile)
{
    iniciaPrograma();
    const std::unique_ptr<TTelaImp> escolha(CriaTelaImp(menu()));
    ASSERT_EQ(TelaImp, escolha.get());
    const QString naoConfigurado =
        QStringLiteral("Relatório não configurado.\rClique no botão CONFIGURAR para configurá-lo.");
    const QString arquivo = pasta.filePath(QStringLiteral("relvenda.txt"));
    struct Limpa {
        ~Limpa()
        {
            OpcaoImpressao.clear();
            PaginasImpressao.clear();
            ArquivoImpressao.clear();
        }
    } limpa;

    // Shows the dialog modally for the report, as a report does, and runs `naTela` once it is up.
    const auto mostra = [&](const std::function<void(TTelaImp &)> &naTela) {
        bool rodou = false;
        QTimer::singleShot(0, &menu(), [&] {
            TTelaImp *t = TelaImp;
            QTimer::singleShot(20000, t, [t] {
                if (t->isVisible())
                    t->reject();
            });
            ASSERT_TRUE(QTest::qWaitFor([t] { return t->isVisible(); }, 5000));
            QTest::qWait(20); // its activation
            rodou = true;
            naTela(*t);
        });
        TelaImp->setOpcaoMenu(QStringLiteral("RELVENDA"));
        TelaImp->exec();
        EXPECT_TRUE(rodou);
    };
    // "C&onfigurar", with `naConfiguracao` run in the settings dialog once it shows.
    const auto configura = [&](TTelaImp &t, const std::function<void(TConfigImp &)> &naConfiguracao) {
        bool rodou = false;
        quandoVisivel([] { return ConfigImp; },
                      [&] {
                          rodou = true;
                          naConfiguracao(*ConfigImp);
                          if (ConfigImp && ConfigImp->isVisible())
                              ConfigImp->BtCancelar->click();
                      });
        QTest::mouseClick(t.BtConfigurar, Qt::LeftButton);
        EXPECT_TRUE(rodou);
        EXPECT_EQ(ConfigImp, nullptr);
    };

    mostra([&](TTelaImp &t) {
        EXPECT_EQ(mensagens.textos(), QStringList{naoConfigurado});
        configura(t, [](TConfigImp &c) {
            c.Linhas->setValue(72);
            c.MostraImpressoras->setCurrentIndex(5); // "Epson 24 Agulhas"
            c.MostraPorta->setCurrentIndex(2);       // "LPT2"
            c.CheckNegrito->setChecked(true);
            c.CheckLocal->setChecked(true);
            QTest::mouseClick(c.BtOK, Qt::LeftButton);
        });
        // Found now: the dialog says nothing more.
        QTest::qWait(20);
        EXPECT_EQ(mensagens.textos(), QStringList{naoConfigurado});

        // Read back: this computer's row, which it may not untick until a number changes.
        configura(t, [](TConfigImp &c) {
            EXPECT_EQ(c.Linhas->Value(), 72);
            EXPECT_EQ(c.MostraImpressoras->currentIndex(), 5);
            EXPECT_EQ(c.MostraPorta->currentText(), QStringLiteral("LPT2"));
            EXPECT_TRUE(c.CheckNegrito->isChecked());
            EXPECT_TRUE(c.CheckLocal->isChecked());
            EXPECT_FALSE(c.CheckLocal->isEnabled());
            EXPECT_TRUE(c.Panel1->text().endsWith(QStringLiteral(" (") + NomeComputador() + QLatin1Char(')')))
                << c.Panel1->text().toStdString();
        });

        // Pages and a file to save the report to, then "&Imprimir" (the user back in the dialog; here no
        // window manager gives it back the activation).
        t.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
        QTest::mouseClick(t.BtArqPag, Qt::LeftButton);
        ASSERT_TRUE(t.GroupBox2->isVisible());
        QTest::mouseClick(t.cbSalvarArq, Qt::LeftButton);
        ASSERT_TRUE(t.edSalvarArq->hasFocus());
        QTest::keyClicks(t.edSalvarArq, arquivo);
        QTest::mouseClick(t.edPaginas, Qt::LeftButton);
        QTest::keyClicks(t.edPaginas, QStringLiteral("1;3;5-12;4"));
        EXPECT_TRUE(t.pgPaginas->isChecked());
        QTest::mouseClick(t.BtImprimir, Qt::LeftButton);
    });
    EXPECT_EQ(mensagens.textos(), QStringList{naoConfigurado});
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("I"));
    EXPECT_EQ(ArquivoImpressao, arquivo);
    EXPECT_FALSE(ImprimeArquivoSalvo);
    EXPECT_EQ(PaginasImpressao, QStringLiteral("1;3;5-12;4"));
    EXPECT_FALSE(ImprimeTodasPaginas);

    db::SqlQuery linha(&conexao());
    linha.setSql(QStringLiteral("SELECT CONFIGLOCAL, TAMANHOFORM, IMPRESSORA, PORTA, NEGRITO FROM RELATORP "
                                "WHERE SISTEMA = 'CRV' AND OPCAOMENU = 'RELVENDA'"));
    linha.open();
    ASSERT_FALSE(linha.isEmpty());
    EXPECT_EQ(linha.field(0).asString().trimmed(), NomeComputador());
    EXPECT_EQ(linha.field(1).asInteger(), 72);
    EXPECT_EQ(linha.field(2).asString().trimmed(), QStringLiteral("pfEpson24pinos"));
    EXPECT_EQ(linha.field(3).asString().trimmed(), QStringLiteral("LPT2"));
    EXPECT_EQ(linha.field(4).asString().trimmed(), QStringLiteral("V"));
    linha.next();
    EXPECT_TRUE(linha.eof());

    // The next report's showing starts afresh and finds the settings.
    mensagens.clear();
    mostra([](TTelaImp &t) {
        EXPECT_FALSE(t.GroupBox2->isVisible());
        EXPECT_TRUE(t.pgTodas->isChecked());
        QTest::keyClick(&t, Qt::Key_Escape);
    });
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("C"));
}

} // namespace
