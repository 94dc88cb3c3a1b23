/*
 * Checks, for each dialog and button pair in the parameter list, that Enter moves focus to the
 * next control and Space presses the button, through the shared enterMoveEspacoPressiona helper.
 * The login window case sets a reader model in PARACAD so that its reactivate button shows. The
 * other two dialogs are built directly over the main window's connection.
 */
#include "BaseLogin.h"
#include "FakeFingerprint.h"
#include "TeclasBotao.h"

#include "app/TMenuPrin.h"
#include "login/LeitorBiometrico.h"
#include "login/TFNovaSenha.h"
#include "login/TFSenhaAlcada.h"
#include "login/TTelaSenha.h"
#include "platform/fingerprint/Device.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace
{

// The dialogs of BotaoDialogo here: "FNovaSenha", "FSenhaAlcada" or "TelaSenha" (the login window, with
// a reader so that "F2 - Reativar Leitor" shows).

class EnterNosBotoesTest : public BaseLogin, public ::testing::WithParamInterface<BotaoDialogo>
{
protected:
    // The base teardown runs first, destroying the login window while the reader still exists;
    // only then are the error display and the process-wide reader dropped.
    void TearDown() override
    {
        BaseLogin::TearDown(); // the login window goes, and the reader of the process with it
        fingerprint::setErrorDisplay(nullptr);
        LeitorBiometrico.reset();
    }

    // The user and password line edits handed to TFNovaSenha; the user field starts as OPERADOR.
    QLineEdit usuario{QStringLiteral("OPERADOR")}, senha;
    // Built in place with the fixture, so the fake devices are already there when inicia leads to
    // a reader being chosen.
    std::optional<FakeDevices> dispositivos{std::in_place};
};

TEST_P(EnterNosBotoesTest, EnterMovesToTheNextControlAndSpacePresses)
{
    const QLatin1String nome(GetParam().dialogo);
    std::unique_ptr<QDialog> dialogo;
    QDialog *janela = nullptr;
    if (nome == QLatin1String("TelaSenha")) {
        // Model '0' selects the ZK family and the fake devices let that reader be made; with a
        // reader present BtReativarLeitor must show.
        inicia(QStringLiteral("UPDATE PARACAD SET MODELOLEITORDIGITAL = '0';"));
        mostra();
        janela = &tela();
        ASSERT_FALSE(tela().BtReativarLeitor()->isHidden());
    } else {
        inicia();
        if (nome == QLatin1String("FNovaSenha"))
            dialogo = std::make_unique<TFNovaSenha>(&menu().CnQuorian(), nullptr, &usuario, &senha);
        else
            dialogo = std::make_unique<TFSenhaAlcada>(&menu().CnQuorian(), &menu());
        janela = dialogo.get();
        janela->show();
    }
    // The window is activated and the test waits until it is really active before the helper sends
    // its keys.
    QApplication::setActiveWindow(janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    enterMoveEspacoPressiona(janela, janela->findChild<QAbstractButton *>(QLatin1String(GetParam().botao)));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogos, EnterNosBotoesTest,
    ::testing::Values(BotaoDialogo{"FNovaSenha", "BtOk"}, BotaoDialogo{"FNovaSenha", "BitBtn1"},
                      BotaoDialogo{"FSenhaAlcada", "BtOk"}, BotaoDialogo{"FSenhaAlcada", "BtCancelar"},
                      BotaoDialogo{"TelaSenha", "BtOk"}, BotaoDialogo{"TelaSenha", "BtCancelar"},
                      BotaoDialogo{"TelaSenha", "BtReativarLeitor"}));

} // namespace
