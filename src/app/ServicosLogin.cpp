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
        TfrmBolQEL::Abre(&t, Configuracao::instancia().codigoCliente(),
                         t.Filiais().fieldByName(QStringLiteral("CGC")).asString());
    };
}
