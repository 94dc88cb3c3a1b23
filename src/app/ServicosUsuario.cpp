/*
 * Fills the login window's shared hooks with the password-change and personal-menu functions.
 * Registers an AposModulos step that sets offline mode to false over the login's connection. Ties
 * the approval window's failure count to the login window, and the HTML view's release request to
 * the main window.
 */
#include "app/ServicosUsuario.h"

#include "app/TMenuPrin.h"
#include "framework/TTratamentoOffline.h"
#include "framework/funcoes.h"
#include "login/TFNovaSenha.h"
#include "login/TFSenhaAlcada.h"
#include "login/TTelaSenha.h"
#include "login/TfrmConfiguraMeuMenu.h"
#include "services/TfHTMLView.h"

#include <QPointer>

void RegistraServicosUsuario(TMenuPrin &menu)
{
    TGanchosLogin &ganchos = TTelaSenha::Ganchos();
    ganchos.TrocaSenha = &TFNovaSenha::Executa;
    ganchos.ConfiguraMeuMenu = &TfrmConfiguraMeuMenu::Executa;
    ganchos.CriaMeuMenu = &TfrmConfiguraMeuMenu::PCriaMeuMenu;
    // This program never works offline: every login switches the mode off.
    TTelaSenha::Passos().registra(MomentoLogin::AposModulos, QStringLiteral("TratamentoOffline"),
                                  [](const ContextoLogin &c) {
                                      TTratamentoOffline(c.conexao, UsaModuloITD).setModoOffline(false);
                                      return ResultadoPasso::segue();
                                  });

    // Gives false while no TelaSenha exists; otherwise the login window's count decides.
    TFSenhaAlcada::ContaFalha() = [](const QString &aprovador) {
        return TelaSenha && TelaSenha->PContaTentativa(aprovador);
    };
    // Held through a QPointer, so once the main window is destroyed the release request returns
    // false instead of using it.
    QPointer<TMenuPrin> principal = &menu;
    TfHTMLView::PedeLiberacao() = [principal](QWidget *pai, QString &aprovador) {
        return principal && TFSenhaAlcada::Pede(&principal->CnQuorian(), principal, pai, &aprovador);
    };
}
