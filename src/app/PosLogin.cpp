/*
 * Registers the checks and tasks that follow a login into a RoteiroLogin, each at a MomentoLogin,
 * and fills the login window's hooks for its links. Each step takes the ContextoLogin and gives a
 * ResultadoPasso. A check that returns true becomes encerrar through encerraSe; every other step
 * gives segue. The overload without arguments registers into TTelaSenha's own steps.
 */
#include "app/PosLogin.h"

#include "login/TTelaSenha.h"
#include "platform/os/ChildProcess.h"
#include "services/TAtualizarNFe.h"
#include "services/TConfigAlertaFiscalController.h"
#include "services/TTrabalhoPosLogin.h"
#include "services/TfHTMLView.h"

#include <QUrl>

namespace
{

// For the steps whose work has no outcome that could end the program.
ResultadoPasso segue()
{
    return ResultadoPasso::segue();
}

// True gives encerrar, false gives segue.
ResultadoPasso encerraSe(bool encerra)
{
    return encerra ? ResultadoPasso::encerrar() : ResultadoPasso::segue();
}

} // namespace

void RegistraPosLogin(RoteiroLogin &passos)
{
    // Each check shows its own message; true ends the program.
    passos.registra(
        MomentoLogin::Ativacao, QStringLiteral("TriggersDesativados"),
        [](const ContextoLogin &c) { return encerraSe(TTrabalhoPosLogin(c.conexao).TriggersDesativados()); });
    passos.registra(MomentoLogin::AposFilial, QStringLiteral("AtualizacaoEmAndamento"),
                    [](const ContextoLogin &c) {
                        return encerraSe(TTrabalhoPosLogin(c.conexao).AtualizacaoEmAndamento(c.usuario));
                    });
    passos.registra(MomentoLogin::Sessao, QStringLiteral("AtualizaPeriodoCaixa"), [](const ContextoLogin &c) {
        TTrabalhoPosLogin(c.conexao).PAtualizaPeriodoCaixa(c.codEmpresa, c.dataMovimento, c.filiaisAtivas);
        return segue();
    });
    passos.registra(
        MomentoLogin::AposSessao, QStringLiteral("VerificaAlertaFiscal"), [](const ContextoLogin &c) {
            // This step goes by codEmpresaEscolhida, while the others here go by codEmpresa.
            TConfigAlertaFiscalController::getInstancia()->VerificaAlertaFiscal(c.codEmpresaEscolhida);
            return segue();
        });
    passos.registra(MomentoLogin::PosLogin, QStringLiteral("AlteraContexto"), [](const ContextoLogin &c) {
        TTrabalhoPosLogin(c.conexao).AlteraContexto(c.usuario, c.codEmpresa, c.titulo);
        return segue();
    });
    // The signing programs and schemas of the logged branch, NF-e then NFC-e.
    passos.registra(MomentoLogin::PosLogin, QStringLiteral("AtualizaArquivosNFe"),
                    [](const ContextoLogin &c) {
                        // One TAtualizarNFe for the branch serves both updates, in this order.
                        TAtualizarNFe nfe(c.conexao, c.codEmpresa);
                        nfe.AtualizaNFe(true);
                        nfe.AtualizaNFCe(true);
                        return segue();
                    });
    // Shown at every login until its acknowledgement, approved by the administrator, is logged.
    passos.registra(MomentoLogin::PosLogin, QStringLiteral("VerificaCodigoBeneficio"),
                    [](const ContextoLogin &c) {
                        // The branch's state decides whether the text is due; Exibir runs only
                        // when the check gives true.
                        if (TTrabalhoPosLogin(c.conexao).PVerificaCodigoBeneficio(c.filialLogada.estado))
                            TfHTMLView::Exibir(QStringLiteral("CODIGOBENEFICIO"), true, true, QString());
                        return segue();
                    });

    TGanchosLogin &g = TTelaSenha::Ganchos();
    // An empty address opens nothing, and any exception of the lookup or the opening is swallowed
    // here.
    g.lblinformacoesClick = [] {
        try {
            const QString endereco = TTrabalhoPosLogin::EnderecoInformacoes();
            if (!endereco.isEmpty())
                os::openUrl(QUrl(endereco));
        } catch (...) {
            // The link never reports an error.
        }
    };
    // Unlike the link, exceptions of EnderecoManual are not caught here.
    g.EnderecoManual = [] { return TTrabalhoPosLogin::EnderecoManual(); };
}

void RegistraPosLogin()
{
    RegistraPosLogin(TTelaSenha::Passos());
}
