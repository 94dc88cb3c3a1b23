#include "app/ServicosLogin.h"

#include "framework/Configuracao.h"
#include "framework/Mensagens.h"
#include "framework/TFuncoes.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "services/PassosLogin.h"
#include "services/TfrmBolQEL.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

bool FPermiteBaixarBoletos(TTelaSenha &Tela)
{
    if (Tela.Usuario()->text().trimmed().isEmpty() || Tela.Senha()->text().isEmpty() ||
        Tela.CodEmpresa()->text().trimmed().isEmpty()) {
        msg::dialogo(QStringLiteral(
                         "Para baixar os boletos é necessário informar todos os dados de acesso ao sistema."),
                     msg::Tipo::Alerta);
        return false;
    }
    if (!Tela.UsuarioExit2() || !Tela.CodEmpresaExit2())
        return false;
    const QString armazenada =
        DecodificaCodigos(Tela.CadUsua().fieldByName(QStringLiteral("Senha")).asString(), 8).trimmed();
    if (armazenada != Tela.Senha()->text()) {
        if (Tela.PContaTentativa())
            return false; // the fifth failure of the run: the program ends
        msg::dialogo(QStringLiteral("Senha inválida!"), msg::Tipo::Alerta);
        if (Tela.Senha()->isEnabled() && !Tela.Senha()->isHidden())
            Tela.Senha()->setFocus();
        return false;
    }
    db::Connection &cn = *Tela.Principal().CnQuorian;
    const QString usuario = Tela.CadUsua().fieldByName(QStringLiteral("Usuario")).asString();
    if (!UsuarioGerente(&cn, usuario) && !PassosLogin::FAcessoTotalBoletoQel(cn, usuario, CodSistema)) {
        msg::dialogo(
            QStringLiteral("Apenas usuários gerente ou com acesso total a rotina Boleto QEL podem baixar os "
                           "boletos."),
            msg::Tipo::Alerta);
        return false;
    }
    return true;
}

void RegistraServicosLogin()
{
    TGanchosLogin &g = TTelaSenha::Ganchos();
    g.IdentidadeBanco = [](TTelaSenha &t) {
        PassosLogin::IdentidadeBanco(*t.Principal().CnQuorian, EmpresaSistema, CodCliente,
                                     t.Filiais().fieldByName(QStringLiteral("CGC")).asString(),
                                     QDateTime::currentDateTime());
    };
    g.RelatorioVersao = [](TTelaSenha &t) {
        PassosLogin::RelatorioVersao(*t.Principal().CnQuorian, UsuarioLogado, CodCliente, CodSistema,
                                     VersaoSistema);
    };
    g.BtBoletoQelClick = [](TTelaSenha &t) {
        if (!TFuncoes::VerificaInternet(true) || !FPermiteBaixarBoletos(t))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Seta {
            ~Seta() { QApplication::restoreOverrideCursor(); }
        } seta;
        TfrmBolQEL::Abre(&t, Configuracao::instancia().codigoCliente(),
                         t.Filiais().fieldByName(QStringLiteral("CGC")).asString());
    };
}
