/*
 * Parameterized over dialog and button pairs from the print dialogs. Each test builds the print
 * environment and a TTelaImp for the RELVENDA menu option, and shows either that dialog or a new
 * TConfigImp, depending on the parameter. It makes the window active, finds the named button and
 * hands it to enterMoveEspacoPressiona. The callback given to that helper rejects the settings
 * dialog that the BtConfigurar button opens modally.
 */
#include "BaseImpressao.h"
#include "TeclasBotao.h"

#include "framework/print/TConfigImp.h"
#include "framework/print/TTelaImp.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

namespace
{

// The dialogs of BotaoDialogo here: "TelaImp" or "ConfigImp".

class EnterNosBotoesTest : public ::testing::TestWithParam<BotaoDialogo>
{
protected:
    void SetUp() override
    {
        // base comes first because the dialogs take base->ambiente(), which points into base's
        // database and queries. TearDown frees them in reverse.
        base = std::make_unique<BaseImpressao>();
        tela = std::make_unique<TTelaImp>(base->ambiente());
        tela->setOpcaoMenu(QStringLiteral("RELVENDA"));
    }
    void TearDown() override
    {
        // The QPointer becomes null if the dialog was already deleted, and deleting null does
        // nothing.
        delete configuracao.data();
        tela.reset();
        base.reset();
    }

    QWidget *mostra()
    {
        QWidget *janela = tela.get();
        if (QLatin1String(GetParam().dialogo) == QLatin1String("ConfigImp")) {
            configuracao = new TConfigImp(base->ambiente());
            janela = configuracao;
        }
        janela->show();
        // The window is made active and the test waits for it, so the key presses go to this
        // dialog.
        QApplication::setActiveWindow(janela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        QCoreApplication::processEvents();
        return janela;
    }

    std::unique_ptr<BaseImpressao> base;
    std::unique_ptr<TTelaImp> tela;
    QPointer<TConfigImp> configuracao;
};

TEST_P(EnterNosBotoesTest, EnterMovesToTheNextControlAndSpacePresses)
{
    QWidget *janela = mostra();
    auto *botao = janela->findChild<QAbstractButton *>(QLatin1String(GetParam().botao));
    // "C&onfigurar" opens the settings dialog modally: it is closed again.
    const bool abreConfiguracao = QLatin1String(GetParam().botao) == QLatin1String("BtConfigurar");
    enterMoveEspacoPressiona(janela, botao, [abreConfiguracao] {
        // ConfigImp is non-null only while the settings dialog is open. Rejecting it ends its
        // modal loop so the test can continue.
        if (abreConfiguracao && ConfigImp)
            ConfigImp->reject();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Dialogos, EnterNosBotoesTest,
    ::testing::Values(BotaoDialogo{"TelaImp", "BtImprimir"}, BotaoDialogo{"TelaImp", "BtConfigurar"},
                      BotaoDialogo{"TelaImp", "BtVisualizar"}, BotaoDialogo{"TelaImp", "BtArqPag"},
                      BotaoDialogo{"TelaImp", "BtCancelar"}, BotaoDialogo{"ConfigImp", "BtOK"},
                      BotaoDialogo{"ConfigImp", "BtCancelar"}, BotaoDialogo{"ConfigImp", "BtPadrao"}));

} // namespace
