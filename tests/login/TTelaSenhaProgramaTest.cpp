#include "BaseLogin.h"

#include "app/TMenuPrin.h"
#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

class TelaSenhaProgramaTest : public BaseLogin
{
};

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
        QTest::keyClick(t->BtOk(), Qt::Key_Return);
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
