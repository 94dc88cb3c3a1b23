#include "BaseLogin.h"
#include "TeclasBotao.h"

#include "app/TMenuPrin.h"
#include "login/TFNovaSenha.h"
#include "login/TFSenhaAlcada.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// The dialogs of BotaoDialogo here: "FNovaSenha" or "FSenhaAlcada".

class EnterNosBotoesTest : public BaseLogin, public ::testing::WithParamInterface<BotaoDialogo>
{
protected:
    QLineEdit usuario{QStringLiteral("OPERADOR")}, senha;
};

TEST_P(EnterNosBotoesTest, EnterMovesToTheNextControlAndSpacePresses)
{
    inicia();
    std::unique_ptr<QDialog> dialogo;
    if (QLatin1String(GetParam().dialogo) == QLatin1String("FNovaSenha"))
        dialogo = std::make_unique<TFNovaSenha>(&menu().CnQuorian(), nullptr, &usuario, &senha);
    else
        dialogo = std::make_unique<TFSenhaAlcada>(&menu().CnQuorian(), &menu());
    dialogo->show();
    QApplication::setActiveWindow(dialogo.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogo.get()));
    enterMoveEspacoPressiona(dialogo.get(),
                             dialogo->findChild<QAbstractButton *>(QLatin1String(GetParam().botao)));
}

INSTANTIATE_TEST_SUITE_P(Dialogos, EnterNosBotoesTest,
                         ::testing::Values(BotaoDialogo{"FNovaSenha", "BtOk"},
                                           BotaoDialogo{"FNovaSenha", "BitBtn1"},
                                           BotaoDialogo{"FSenhaAlcada", "BtOk"},
                                           BotaoDialogo{"FSenhaAlcada", "BtCancelar"}));

} // namespace
