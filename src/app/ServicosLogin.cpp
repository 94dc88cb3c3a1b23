/*
 * Registers two steps for the login's FimOk moment and sets the login window's shared bills-button
 * hook. Each step calls one PassosLogin service with fields of the ContextoLogin and always
 * answers ResultadoPasso::segue(), so the sequence goes on. The overload without arguments
 * registers into TTelaSenha::Passos().
 */
#include "app/ServicosLogin.h"

#include "framework/Configuracao.h"
#include "framework/TFuncoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/Connection.h"
#include "services/PassosLogin.h"
#include "services/TfrmBolQEL.h"

#include <QApplication>
#include <QDateTime>

void RegistraServicosLogin(RoteiroLogin &passos)
{
    passos.registra(MomentoLogin::FimOk, QStringLiteral("IdentidadeBanco"), [](const ContextoLogin &c) {
        PassosLogin::IdentidadeBanco(*c.conexao, c.empresaSistema, c.codCliente, c.filialLogada.cgc,
                                     QDateTime::currentDateTime());
        return ResultadoPasso::segue();
    });
    passos.registra(MomentoLogin::FimOk, QStringLiteral("RelatorioVersao"), [](const ContextoLogin &c) {
        PassosLogin::RelatorioVersao(*c.conexao, c.usuario, c.codCliente, c.codSistema, c.versaoSistema);
        return ResultadoPasso::segue();
    });

    // The bills of the branch chosen in the login window (a branch box the user or the computer is bound
    // to included); no CGC when no active branch has that code.
    TTelaSenha::Ganchos().BtBoletoQelClick =
        [](QWidget *pai, const std::function<std::optional<ContextoLogin>()> &permite) {
            // The button does nothing when TFuncoes::VerificaInternet reports false, or when
            // `permite` returns an empty optional.
            if (!TFuncoes::VerificaInternet(true))
                return;
            const std::optional<ContextoLogin> c = permite();
            if (!c)
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The wait cursor is restored when `seta` leaves scope, also when TfrmBolQEL::Abre
            // throws.
            struct Seta {
                ~Seta() { QApplication::restoreOverrideCursor(); }
            } seta;
            TfrmBolQEL::Abre(pai, Configuracao::instancia().codigoCliente(), c->filialEscolhida.cgc);
        };
}

void RegistraServicosLogin()
{
    RegistraServicosLogin(TTelaSenha::Passos());
}
