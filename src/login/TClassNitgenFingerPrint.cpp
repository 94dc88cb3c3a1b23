/*
 * Drives a Nitgen reader through a blocking device object made in the constructor. ExecutaOperacao
 * sets the pending mode and opens the device once per step. Each successful open hands one step to
 * ExecutaEtapa, which can use the capture and compare overrides here. The device queries are
 * wrapped in OuPadrao with a default value.
 */
#include "login/TClassNitgenFingerPrint.h"

#include "platform/fingerprint/Device.h"
#include "platform/rtl/Exception.h"

TClassNitgenFingerPrint::TClassNitgenFingerPrint()
{
    try {
        FDispositivo = fingerprint::DeviceFactory::current().createNitgen();
    } catch (const std::exception &e) {
        // The device's own error is appended to a fixed text naming the driver and the connection,
        // so callers get a single exception.
        throw rtl::Exception(
            QStringLiteral("Erro ao inicializar leitor biométrico.\rVerifique se o mesmo possui "
                           "seu respectivo driver instalado e se está conectado\rErro: ") +
            rtl::Exception::messageOf(e));
    }
}

TClassNitgenFingerPrint::~TClassNitgenFingerPrint() = default;

int TClassNitgenFingerPrint::getIdDispositivo()
{
    // This is the same shifted id as ConsultaDispositivo, but with -1 instead of 0 as OuPadrao's
    // default.
    return OuPadrao<int>(-1, [this] { return FDispositivo->deviceId() - 1; });
}

int TClassNitgenFingerPrint::ConsultaDispositivo()
{
    return OuPadrao<int>(0, [this] { return FDispositivo->deviceId() - 1; });
}

QString TClassNitgenFingerPrint::getVersao()
{
    return OuPadrao<QString>(QString(), [this] { return FDispositivo->version(); });
}

bool TClassNitgenFingerPrint::AbreDispositivo()
{
    // A nonzero result from open counts as failure, and no step runs.
    if (FDispositivo->open() != 0)
        return false;
    ExecutaEtapa(this);
    return true;
}

bool TClassNitgenFingerPrint::FechaDispositivo()
{
    FDispositivo->close();
    return true;
}

void TClassNitgenFingerPrint::ExecutaOperacao(quint8 NovoModo)
{
    // The step run from AbreDispositivo works in this mode, so it must be set before the loop.
    Modo = NovoModo;
    // The mode is pending only while the operation runs, also when a step fails.
    struct Encerra {
        TSenhaBiometrica *leitor;
        // Runs even if a step throws, so a later operation never starts with a stale mode.
        ~Encerra() { leitor->Modo = ModoNenhum; }
    } encerra{this};
    // An enrolment takes three steps, and every other mode takes one.
    const int etapas = NovoModo == ModoCadastro ? 3 : 1;
    for (int i = 0; i < etapas; ++i)
        AbreDispositivo();
}

std::unique_ptr<TUsuarioBiometrico>
TClassNitgenFingerPrint::IdentificaUsuario(const TColecaoUsuarioBiometrico &Usuarios)
{
    // The reader's Digital1 holds the captured print. A user matches when any of his three stored
    // templates matches it.
    return ProcuraUsuario(Usuarios, [this](const TDigitais &d) {
        return ComparaDigitais(d.Digital1, Digital1) || ComparaDigitais(d.Digital2, Digital1) ||
               ComparaDigitais(d.Digital3, Digital1);
    });
}

QString TClassNitgenFingerPrint::getTemplate()
{
    return OuPadrao<QString>(QString(), [this] { return FDispositivo->lastTemplate(); });
}

QString TClassNitgenFingerPrint::CapturaDigital()
{
    return FDispositivo->capture();
}

bool TClassNitgenFingerPrint::ComparaDigitais(const QString &Armazenada, const QString &Capturada)
{
    return FDispositivo->match(Armazenada, Capturada);
}

QString TClassNitgenFingerPrint::PrefixoErro(quint8 ModoEtapa) const
{
    // Enrolment and reading get different texts, and both end in an open parenthesis.
    return ModoEtapa == ModoCadastro ? QStringLiteral("Erro ao efetuar captura biométrica.(")
                                     : QStringLiteral("Erro ao efetuar leitura biométrica.(");
}

QString TClassNitgenFingerPrint::TextoLeituraConcluida() const
{
    return QStringLiteral("Leitura biométrica feita com sucesso.");
}
