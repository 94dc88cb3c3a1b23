#include "BaseLogin.h"

#include "app/TMenuPrin.h"
#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/Database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

class TelaSenhaProgramaTest : public BaseLogin
{
};

// What the program had done when the login window was first painted.
class PrimeiraPintura : public QObject
{
public:
    PrimeiraPintura(TMenuPrin &menu, const RecordingPresenter &mensagens)
        : m_menu(menu), m_mensagens(mensagens)
    {
        qApp->installEventFilter(this);
    }
    ~PrimeiraPintura() override { qApp->removeEventFilter(this); }

    bool vista = false;
    bool inicioPendente = false, bancoAberto = false, conexaoAberta = false, caixasVisiveis = false;
    bool principalVisivel = false;
    int mensagensAntes = 0;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *tela = qobject_cast<TTelaSenha *>(objeto);
        if (!vista && tela && evento->type() == QEvent::Paint) {
            vista = true;
            inicioPendente = m_menu.InicioPendente();
            bancoAberto = m_menu.DbQuorian().isConnected();
            conexaoAberta = m_menu.CnQuorian().isConnected();
            caixasVisiveis = tela->Usuario()->isVisible();
            principalVisivel = m_menu.isVisible();
            mensagensAntes = m_mensagens.count();
        }
        return false;
    }

private:
    TMenuPrin &m_menu;
    const RecordingPresenter &m_mensagens;
};

// As the program starts: the login window is on the screen, its boxes still hidden, before the main
// window shows and opens the database; then the main window comes up maximized behind it, its start-up
// and the login window's own run, and the boxes come with the company, the date and the branches.
TEST_F(TelaSenhaProgramaTest, IsPaintedBeforeTheDatabaseWorkAndFilledAfterIt)
{
    inicia(QString(), QString(), false);
    ASSERT_TRUE(menu().InicioPendente());
    ASSERT_FALSE(menu().DbQuorian().isConnected());
    const PrimeiraPintura pintura(menu(), mensagens);

    bool viu = false;
    pelaTelaDoPrograma([&](TTelaSenha &t) {
        viu = true;
        EXPECT_TRUE(menu().isVisible());
        EXPECT_TRUE(menu().isMaximized());
        EXPECT_FALSE(menu().InicioPendente());
        EXPECT_TRUE(menu().CnQuorian().isConnected());
        EXPECT_EQ(EmpresaSistema, QStringLiteral("DORANTA ALIMENTOS LTDA"));
        EXPECT_EQ(t.findChild<QLabel *>(QStringLiteral("LbEmpresa"))->text(), EmpresaSistema);
        EXPECT_EQ(t.DataMov()->text(), dataServidor());
        EXPECT_GT(t.MostraEmpresa()->count(), 1);
        EXPECT_FALSE(menu().PopEmpresa()->actions().isEmpty());
        t.done(QDialog::Rejected);
    });

    ASSERT_TRUE(viu);
    ASSERT_TRUE(pintura.vista);
    EXPECT_TRUE(pintura.inicioPendente);
    EXPECT_FALSE(pintura.bancoAberto);
    EXPECT_FALSE(pintura.conexaoAberta);
    EXPECT_FALSE(pintura.caixasVisiveis);
    EXPECT_FALSE(pintura.principalVisivel);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(menu().textoPainel(0), EmpresaSistema);
}

// A database that cannot be opened is reported by the main window's start-up once the login window is on
// the screen, as before any login; the window stays up.
TEST_F(TelaSenhaProgramaTest, ReportsADatabaseThatCannotBeOpenedAfterItIsPainted)
{
    inicia(QString(), QString(), false);
    apontaAlias(pasta.filePath(QStringLiteral("nada/banco.fdb")));
    const PrimeiraPintura pintura(menu(), mensagens);

    menu().IniciaPeloLogin();
    bool avisou = false;
    QTimer::singleShot(0, &menu(), [&] {
        avisou = QTest::qWaitFor([&] { return mensagens.count() > 0; }, 10000);
        if (TelaSenha) {
            EXPECT_TRUE(TelaSenha->isVisible());
            TelaSenha->done(QDialog::Rejected);
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 20000));

    ASSERT_TRUE(avisou);
    ASSERT_TRUE(pintura.vista);
    EXPECT_EQ(pintura.mensagensAntes, 0);
    const QString &primeira = mensagens.mensagens.first().texto;
    EXPECT_TRUE(
        primeira.startsWith(QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo: ")) &&
        primeira.contains(QStringLiteral("nada/banco.fdb")))
        << primeira.toStdString();
    EXPECT_FALSE(menu().DbQuorian().isConnected());
}

// After a database that cannot be opened has been reported, once, the login window comes with its boxes
// and "&Sair", and Esc or "&Sair" ends the program.
class TelaSenhaSemBancoTest : public BaseLogin, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TelaSenhaSemBancoTest, EscAndSairEndTheProgramAfterAFailedConnection)
{
    const bool porEsc = GetParam();
    inicia(QString(), QString(), false);
    apontaAlias(pasta.filePath(QStringLiteral("nada/banco.fdb")));

    menu().IniciaPeloLogin();
    bool caixas = false, fechou = false;
    int mensagensNaTela = -1;
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(15000, t, [t] { t->done(QDialog::Rejected); }); // a bound, should the keys fail
        caixas =
            QTest::qWaitFor([t] { return t->Usuario()->isVisible() && t->BtCancelar()->isVisible(); }, 10000);
        mensagensNaTela = mensagens.count();
        if (porEsc)
            QTest::keyClick(t->focusWidget() ? t->focusWidget() : t, Qt::Key_Escape);
        else
            QTest::mouseClick(t->BtCancelar(), Qt::LeftButton);
        fechou = !t->isVisible();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 20000));

    EXPECT_TRUE(caixas);
    EXPECT_EQ(mensagensNaTela, 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fechou);
    EXPECT_EQ(encerramentos, 1);
}

INSTANTIATE_TEST_SUITE_P(Saidas, TelaSenhaSemBancoTest, ::testing::Bool(),
                         [](const auto &caso) { return std::string(caso.param ? "Esc" : "Sair"); });

// The program's main window shows the login window at its first activation; the user logs in with
// the keyboard and finds the menu his rights allow.
TEST_F(TelaSenhaProgramaTest, LogsInThroughTheWindowAndSeesTheMenuOfHisRights)
{
    inicia(QString(), QString(), false);
    ASSERT_EQ(TelaSenha, nullptr);

    bool digitou = false;
    pelaTelaDoPrograma([&](TTelaSenha &tela) {
        TTelaSenha *t = &tela;
        ASSERT_TRUE(t->isModal() || t->isVisible());
        ASSERT_EQ(t->focusWidget(), t->Usuario());
        QTest::keyClicks(t->Usuario(), QStringLiteral("operador"));
        QTest::keyClick(t->Usuario(), Qt::Key_Return);
        ASSERT_EQ(t->focusWidget(), t->Senha());
        QTest::keyClicks(t->Senha(), QStringLiteral("1234"));
        QTest::keyClick(t->Senha(), Qt::Key_Return);
        // The date is closed to this user: on to the branch.
        EXPECT_FALSE(t->DataMov()->isEnabled());
        ASSERT_EQ(t->focusWidget(), t->CodEmpresa());
        QTest::keyClicks(t->CodEmpresa(), QStringLiteral("1"));
        QTest::keyClick(t->CodEmpresa(), Qt::Key_Return);
        ASSERT_EQ(t->focusWidget(), t->MostraEmpresa());
        EXPECT_EQ(t->MostraEmpresa()->currentText(), QStringLiteral("DORANTA PORTO CELESTE"));
        QTest::keyClick(t->MostraEmpresa(), Qt::Key_Return);
        ASSERT_EQ(t->focusWidget(), t->BtOk());
        EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        digitou = true;
        QTest::keyClick(t->BtOk(), Qt::Key_Space);
    });

    ASSERT_TRUE(digitou);
    ASSERT_NE(TelaSenha, nullptr);
    EXPECT_TRUE(TelaSenha->LoginEfetuado());
    EXPECT_FALSE(TelaSenha->isVisible());
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(encerramentos, 0);
    EXPECT_EQ(estadoMenu({QStringLiteral("Arquivo1"), QStringLiteral("compProd"), QStringLiteral("Etiqueta"),
                          QStringLiteral("Sair1")}),
              QStringLiteral("Arquivo1=1 compProd=0 Etiqueta=1 Sair1=1"));
    EXPECT_FALSE(menu().findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->isEnabled());
    EXPECT_TRUE(menu().findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->isEnabled());
    EXPECT_EQ(menu().textoPainel(1), QStringLiteral("OPERADOR"));
    EXPECT_EQ(menu().textoPainel(2), dataServidor());
    EXPECT_EQ(menu().windowTitle(), QStringLiteral("12345678-Zirovuzur Corvelin 25.09ri0(RL)"));
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("01"));
    // Idle re-login after the user's five minutes.
    EXPECT_TRUE(TelaSenha->TempoOcioso1()->Active());
    EXPECT_EQ(TelaSenha->TempoOcioso1()->TempoOcioso(), 300000u);
}

} // namespace
