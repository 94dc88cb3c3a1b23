/*
 * Implements the fingerprint reader's shared work: enrolling, verifying and reading captures, plus
 * starting and stopping the device. Subclasses supply the capture, the comparison and the texts.
 * ExecutaEtapa runs one step in the pending Modo and always reports its message through
 * OnDigitalLida; Cadastra fills the templates from Digital3 down to Digital1, each new capture
 * checked against the one before it. Device errors are rethrown as rtl::Exception with a fixed
 * text in front. ProcuraUsuario scans a user list with a caller's match test and always empties
 * the captured templates.
 */
#include "login/TSenhaBiometrica.h"

#include "framework/Mensagens.h"
#include "platform/rtl/Exception.h"

// The process-wide reader, starting empty.
std::unique_ptr<TSenhaBiometrica> LeitorBiometrico;

namespace
{

const QString ErroAtivar = QStringLiteral(
    "Erro de comunicação com o leitor biométrico.\rVerifique se o mesmo possui seu respectivo driver "
    "instalado e se está conectado.\rNão será possível ativar o dispositivo.\rErro: ");
const QString ErroDesativar = QStringLiteral(
    "Erro de comunicação com leitor biométrico.\rVerifique se o mesmo possui seu respectivo driver "
    "instalado e se está conectado.\rNão será possível desativar o dispositivo.\rErro: ");

// Runs a device step; an error leaves it as a new one: `texto` followed by the device's message.
template <class Passo> bool comErro(const QString &texto, Passo passo)
{
    try {
        // A step that returns false is passed back as false; only a thrown error is rewrapped with
        // `texto`.
        return passo();
    } catch (const std::exception &e) {
        throw rtl::Exception(texto + rtl::Exception::messageOf(e));
    }
}

} // namespace

int TColecaoUsuarioBiometrico::Add(std::unique_ptr<TUsuarioBiometrico> Usuario)
{
    FItens.push_back(std::move(Usuario));
    // The index of the item just appended: the first Add returns 0, the second 1.
    return Count() - 1;
}

std::unique_ptr<TUsuarioBiometrico> TSenhaBiometrica::IdentificaUsuario(const TColecaoUsuarioBiometrico &)
{
    // The base reader identifies nobody.
    return nullptr;
}

bool TSenhaBiometrica::AtivaLeitor()
{
    // A reader that is already available counts as activated without reopening it.
    if (LeitorDisponivel())
        return true;
    return comErro(ErroAtivar, [this] { return AbreDispositivo(); });
}

bool TSenhaBiometrica::DesativaLeitor()
{
    // A reader that is not available counts as deactivated without closing it.
    if (!LeitorDisponivel())
        return true;
    return comErro(ErroDesativar, [this] { return FechaDispositivo(); });
}

bool TSenhaBiometrica::ReativaLeitor()
{
    // The device is closed whether or not it was available. A close that returns false stops here
    // and reopens nothing; after a successful close, AtivaLeitor sees the reader unavailable and
    // opens it again.
    if (!comErro(ErroDesativar, [this] { return FechaDispositivo(); }))
        return false;
    return AtivaLeitor();
}

void TSenhaBiometrica::LimpaDigitais()
{
    Digital1.clear();
    Digital2.clear();
    Digital3.clear();
}

void TSenhaBiometrica::ExecutaEtapa(QObject *Sender)
{
    // The mode is copied because the work may change Modo (Cadastra switches to conferência,
    // Confere can restart enrolment). The error prefix must name the mode that actually ran.
    const quint8 modo = Modo;
    QString mensagem;
    Resultado = ResultadoNenhum;
    try {
        switch (modo) {
        case ModoCadastro:
            Cadastra(mensagem);
            break;
        case ModoConferencia:
            Confere(mensagem);
            break;
        case ModoLeitura:
            Le(mensagem);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Resultado = ResultadoFalha;
        // Example: a device error "timeout" during a conference becomes
        // PrefixoErro(ModoConferencia) + "timeout" + ").".
        mensagem = PrefixoErro(modo) + rtl::Exception::messageOf(e) + QStringLiteral(").");
        // The handler hears about the failure before the error is raised, so the window can react
        // even if the caller does not catch it.
        DisparaDigitalLida(Sender, mensagem);
        throw rtl::Exception(mensagem);
    }
    DisparaDigitalLida(Sender, mensagem);
}

// The handler may clear or replace the event while it runs (the login closes its window): it runs on a copy.
void TSenhaBiometrica::DisparaDigitalLida(QObject *Sender, const QString &Mensagem)
{
    if (const TDigitalLida evento = OnDigitalLida)
        evento(Sender, Mensagem);
}

void TSenhaBiometrica::Cadastra(QString &Mensagem)
{
    // The first touch goes into Digital3 unchecked. The second must match Digital3 and fills
    // Digital2. The third must match Digital2, fills Digital1 and ends the enrolment with success.
    if (Digital3.isEmpty()) {
        Digital3 = CapturaDigital();
        Mensagem = QStringLiteral("Posicione o dedo mais 2 vezes.");
    } else if (Digital2.isEmpty()) {
        // A mismatch keeps Digital2 empty, so the next step asks for the second touch again.
        if (CapturaConfere(Digital3, Digital2, Mensagem))
            Mensagem = QStringLiteral("Posicione o dedo mais 1 vez.");
    } else if (Digital1.isEmpty()) {
        if (CapturaConfere(Digital2, Digital1, Mensagem)) {
            Resultado = ResultadoSucesso;
            Mensagem = QStringLiteral("Captura realizada com sucesso.");
            CadastroConcluido();
        }
    } else {
        // With all three templates already filled, the step does no capture and only switches to
        // conference for the next step.
        Modo = ModoConferencia;
    }
}

// An enrolment capture must match the touch before it; it is kept in `Destino` when it does.
bool TSenhaBiometrica::CapturaConfere(const QString &Anterior, QString &Destino, QString &Mensagem)
{
    const QString captura = CapturaDigital();
    if (!ComparaDigitais(Anterior, captura)) {
        Resultado = ResultadoFalha;
        Mensagem = QStringLiteral("Digital não confere com digital anterior.");
        return false;
    }
    Destino = captura;
    return true;
}

void TSenhaBiometrica::Confere(QString &Mensagem)
{
    // With no stored template at all there is nothing to compare, so no capture is taken.
    if (Digital1.isEmpty() && Digital2.isEmpty() && Digital3.isEmpty()) {
        Resultado = ResultadoFalha;
        Mensagem = QStringLiteral("Não foi encontrado digitais para conferência.");
        return;
    }
    const QString captura = CapturaDigital();
    // A capture matching any one of the three templates is enough.
    if (ComparaDigitais(Digital1, captura) || ComparaDigitais(Digital2, captura) ||
        ComparaDigitais(Digital3, captura)) {
        Resultado = ResultadoSucesso;
        Mensagem = QStringLiteral("Digitais comparadas com sucesso.");
        return;
    }
    Resultado = ResultadoFalha;
    if (msg::dialogo(QStringLiteral("Há a necessidade de atualizar as digitais. \rDeseja realizar este "
                                    "procedimento?"),
                     msg::Tipo::Confirmacao, msg::Sim | msg::Nao) == msg::Sim) {
        LimpaDigitais();
        Mensagem = QStringLiteral("Posicione o dedo 3 vezes.");
        // Restarts enrolment from an empty set. Resultado stays a failure for this step, and the
        // next step collects the first of three touches.
        ExecutaOperacao(ModoCadastro);
    } else {
        Mensagem = QStringLiteral("Digitais não conferem.");
    }
}

void TSenhaBiometrica::Le(QString &Mensagem)
{
    const QString captura = CapturaDigital();
    // A plain read stores the same capture in all three templates.
    Digital1 = captura;
    Digital2 = captura;
    Digital3 = captura;
    Resultado = ResultadoSucesso;
    Mensagem = TextoLeituraConcluida();
}

std::unique_ptr<TUsuarioBiometrico>
TSenhaBiometrica::ProcuraUsuario(const TColecaoUsuarioBiometrico &Usuarios,
                                 const std::function<bool(const TDigitais &)> &Confere)
{
    // The guard empties the captured templates on every exit: a match, no match, or an error
    // thrown by `Confere` or by the device.
    struct Limpa {
        TSenhaBiometrica *leitor;
        ~Limpa() { leitor->LimpaDigitais(); }
    } limpa{this};
    for (int i = 0; i < Usuarios.Count(); ++i) {
        const TUsuarioBiometrico &usuario = *Usuarios.Items(i);
        if (Confere(usuario.Digitais()))
            return std::make_unique<TUsuarioBiometrico>(usuario);
    }
    return nullptr;
}
