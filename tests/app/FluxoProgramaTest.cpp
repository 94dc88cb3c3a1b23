#include "BaseLogin.h"

#include "app/Programa.h"
#include "app/TMenuPrin.h"
#include "framework/funcoes.h"
#include "framework/widgets/GanchosRotulo.h"
#include "labels/TformCadastraRotulo.h"
#include "labels/TformImprimeRotulo.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PreviewDialog.h"
#include "search/TFPesqProduto.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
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
        TformImprimeRotulo::setMostraExcecao(nullptr);
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::CadastraRotulo, nullptr);
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::ImprimeRotulo, nullptr);
        GanchosRotulo::setAbreImpressao({});
        GanchosRotulo::setPesquisaProduto({});
        GanchosRotulo::setPesquisaFornecedor({});
    }

    // Shows the main window, which shows the login window; MESTRE logs in with the keyboard.
    void iniciaPrograma()
    {
        inicia(QString(), QString(), false);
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
            logou = true;
            QTest::keyClick(t->BtOk(), Qt::Key_Return);
        });
        ASSERT_TRUE(logou);
        ASSERT_TRUE(TelaSenha->LoginEfetuado());
        ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        QApplication::setActiveWindow(&menu());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu()));
    }

    // "Troca usuário/empresa": the login window again, where `usuario` logs in with the password 1234
    // at branch 01.
    void trocaUsuario(const QString &usuario)
    {
        bool logou = false;
        QTimer::singleShot(0, &menu(), [&] {
            TTelaSenha *t = TelaSenha;
            ASSERT_NE(t, nullptr);
            // Up, with its activation work and start timer run.
            auto *inicio = t->findChild<QTimer *>(QStringLiteral("Timer1"));
            ASSERT_NE(inicio, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([t, inicio] { return t->isVisible() && !inicio->isActive(); }, 5000));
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
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Usuário sem permissão para alterar o cadastro de rótulos.")});
    EXPECT_EQ(cadastro->Operacao(), QStringLiteral("A"));
    EXPECT_EQ(cadastro->EditNome->text(), QStringLiteral("Digitado"));
    db::SqlQuery nome(&conexao());
    nome.setSql(QStringLiteral("Select NomeProduto From ProdCorvelin Where CodProd = :CodProd And ModeloRotulo = :Modelo"));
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

} // namespace
