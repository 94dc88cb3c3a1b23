#include "app/PosLogin.h"

#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "services/TAtualizarNFe.h"
#include "services/TConfigAlertaFiscalController.h"
#include "services/TTrabalhoPosLogin.h"
#include "services/TfHTMLView.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{

TTrabalhoPosLogin trabalho(TTelaSenha &t)
{
    return TTrabalhoPosLogin(t.Principal().CnQuorian);
}

// The codes of the active branches; the list stays on the logged branch's row, which later steps read.
QStringList filiaisAtivas(db::SqlQuery &filiais)
{
    QStringList codigos;
    for (filiais.first(); !filiais.eof(); filiais.next())
        codigos << filiais.fieldByName(QStringLiteral("CodEmpresa")).asString();
    filiais.locate(QStringLiteral("CodEmpresa"), CodEmpresaLogada);
    return codigos;
}

} // namespace

void RegistraPosLogin()
{
    TGanchosLogin &g = TTelaSenha::Ganchos();
    g.TriggersDesativados = [](TTelaSenha &t) { return trabalho(t).TriggersDesativados(); };
    g.AtualizacaoEmAndamento = [](TTelaSenha &t) {
        return trabalho(t).AtualizacaoEmAndamento(UsuarioLogado);
    };
    g.AtualizaPeriodoCaixa = [](TTelaSenha &t) {
        trabalho(t).PAtualizaPeriodoCaixa(CodEmpresaLogada,
                                          QDate::fromString(DataMovimento, QStringLiteral("dd/MM/yyyy")),
                                          filiaisAtivas(t.Filiais()));
    };
    g.VerificaAlertaFiscal = [](TTelaSenha &, const QString &CodEmpresa) {
        TConfigAlertaFiscalController::getInstancia()->VerificaAlertaFiscal(CodEmpresa);
    };
    g.AlteraContexto = [](TTelaSenha &t) {
        trabalho(t).AlteraContexto(UsuarioLogado, CodEmpresaLogada,
                                   t.Principal().janela ? t.Principal().janela->windowTitle() : QString());
    };
    // The signing programs and schemas of the logged branch, NF-e then NFC-e.
    g.AtualizaArquivosNFe = [](TTelaSenha &t) {
        TAtualizarNFe nfe(t.Principal().CnQuorian, CodEmpresaLogada);
        nfe.AtualizaNFe(true);
        nfe.AtualizaNFCe(true);
    };
    // Shown at every login until its acknowledgement, approved by the administrator, is logged.
    g.VerificaCodigoBeneficio = [](TTelaSenha &t) {
        if (trabalho(t).PVerificaCodigoBeneficio(EstadoEmpresa))
            TfHTMLView::Exibir(QStringLiteral("CODIGOBENEFICIO"), true, true, QString());
    };
    g.lblinformacoesClick = [](TTelaSenha &) {
        try {
            const QString endereco = TTrabalhoPosLogin::EnderecoInformacoes();
            if (!endereco.isEmpty())
                QDesktopServices::openUrl(QUrl(endereco));
        } catch (...) {
            // The link never reports an error.
        }
    };
    g.EnderecoManual = [] { return TTrabalhoPosLogin::EnderecoManual(); };
}
