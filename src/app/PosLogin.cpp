#include "app/PosLogin.h"

#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "services/TAtualizarNFe.h"

void RegistraPosLogin()
{
    TGanchosLogin &g = TTelaSenha::Ganchos();
    // The signing programs and schemas of the logged branch, NF-e then NFC-e.
    g.AtualizaArquivosNFe = [](TTelaSenha &t) {
        TAtualizarNFe nfe(t.Principal().CnQuorian, CodEmpresaLogada);
        nfe.AtualizaNFe(true);
        nfe.AtualizaNFCe(true);
    };
}
