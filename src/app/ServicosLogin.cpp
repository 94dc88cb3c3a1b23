#include "app/ServicosLogin.h"

#include "framework/Configuracao.h"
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

namespace
{

// The CGC of the branch chosen in the login window (a branch box the user or the computer is bound to
// included); empty when no active branch has that code.
QString cgcDaFilialEscolhida(TTelaSenha &t)
{
    db::SqlQuery &filiais = t.Filiais();
    if (!filiais.locate(QStringLiteral("CodEmpresa"), t.CodEmpresa()->text().trimmed()))
        return QString();
    return filiais.fieldByName(QStringLiteral("CGC")).asString();
}

} // namespace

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
        if (!TFuncoes::VerificaInternet(true) || !t.FPermiteBaixarBoletos())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Seta {
            ~Seta() { QApplication::restoreOverrideCursor(); }
        } seta;
        TfrmBolQEL::Abre(&t, Configuracao::instancia().codigoCliente(), cgcDaFilialEscolhida(t));
    };
}
