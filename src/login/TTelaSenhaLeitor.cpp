// The login window and the fingerprint reader: started at every showing, a user identified at each
// read, reactivated by F2, let go when the window closes and when it goes.
#include "framework/ErroNaoTratado.h"
#include "login/LeitorBiometrico.h"
#include "login/TTelaSenha.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TTelaSenha::PIniciaLeitorBiometrico()
{
    FBtReativarLeitor->setVisible(false);
    TSenhaBiometrica *leitor = EscolheLeitorBiometrico(*P.CnQuorian);
    if (!leitor)
        return;
    try {
        leitor->AtivaLeitor();
        leitor->OnInicioCaptura = nullptr;
        leitor->OnDigitalLida = [this](QObject *, const QString &) { identificaDigital(); };
        if (!FUsuariosBiometricos)
            FUsuariosBiometricos =
                std::make_unique<TColecaoUsuarioBiometrico>(CarregaUsuariosBiometricos(*P.CnQuorian));
        if (FUsuariosBiometricos->Count() == 0)
            FLerDigitalAoAbrir = false;
        if (FLerDigitalAoAbrir)
            leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);
        FBtReativarLeitor->setVisible(true);
    } catch (const std::exception &e) {
        falha(QStringLiteral("Problemas ao iniciar leitor biométrico.\rMotivo: ") +
              rtl::Exception::messageOf(e));
    }
}

// Only a successful read identifies: a failed capture has raised its own error.
void TTelaSenha::identificaDigital()
{
    TSenhaBiometrica *leitor = LeitorBiometrico.get();
    if (!leitor || leitor->Resultado != TSenhaBiometrica::ResultadoSucesso ||
        ModeloLeitorDigital(*P.CnQuorian).isEmpty())
        return;
    const TColecaoUsuarioBiometrico nenhum;
    const std::unique_ptr<TUsuarioBiometrico> usuario =
        leitor->IdentificaUsuario(FUsuariosBiometricos ? *FUsuariosBiometricos : nenhum);
    if (!usuario) {
        falha(QStringLiteral("Permissão não concedida."));
        return;
    }
    PDigitalCapturada(usuario->Usuario);
}

void TTelaSenha::PDigitalCapturada(const QString &Usuario)
{
    // In re-login mode the user box keeps the locked user: the core refuses anyone else.
    if (!FLogin->ModoRelogin())
        FUsuario->setText(Usuario);
    efetuaLogin(Usuario);
}

void TTelaSenha::PReativaLeitorBiometrico()
{
    FLbAguardaLeitor->setVisible(true);
    FBtReativarLeitor->setEnabled(false);
    QCoreApplication::processEvents();
    try {
        if (!LeitorBiometrico) {
            falha(QStringLiteral(
                "Não foi encontrado leitor biométrico para ativar.\rVerifique se o leitor está "
                "instalado corretamente e reinicie o sistema."));
        } else if (LeitorBiometrico->ReativaLeitor()) {
            PIniciaLeitorBiometrico();
            falha(QStringLiteral("Reativação feita com sucesso."), msg::Tipo::Informacao);
        } else {
            falha(QStringLiteral(
                      "Reativação não realizada.\rVerifique se o leitor está instalado corretamente."),
                  msg::Tipo::Informacao);
        }
    } catch (const std::exception &e) {
        mostraExcecao(e);
    }
    foca(FUsuario);
    FLbAguardaLeitor->setVisible(false);
    FBtReativarLeitor->setEnabled(true);
}

// The window closes: no operation pending and nobody listening until it is shown again.
void TTelaSenha::fechaLeitorBiometrico()
{
    if (TSenhaBiometrica *leitor = LeitorBiometrico.get()) {
        leitor->LimpaOperacao();
        leitor->OnInicioCaptura = nullptr;
        leitor->OnDigitalLida = nullptr;
    }
    FUsuariosBiometricos.reset();
}

// The window goes at the end of the run, and the reader of the process with it.
void TTelaSenha::liberaLeitorBiometrico()
{
    FUsuariosBiometricos.reset();
    if (!LeitorBiometrico)
        return;
    try {
        if (LeitorBiometrico->LeitorDisponivel())
            LeitorBiometrico->DesativaLeitor();
    } catch (const std::exception &e) {
        mostraExcecao(e);
    }
    LeitorBiometrico.reset();
}

void TTelaSenha::mostraExcecao(const std::exception &e)
{
    if (Ganchos().MostraExcecao)
        Ganchos().MostraExcecao(e);
    else
        ErroNaoTratado::mostra(e);
}
