/*
 * Adapts an event-driven fingerprint device, made by the platform factory, to the TSenhaBiometrica
 * interface. The constructor creates the device and routes each capture it reports to
 * TrataCaptura, which calls the OnInicioCaptura handler and then runs one step of the current
 * operation through ExecutaEtapa. Status queries go through OuPadrao with a fallback value, and
 * they also return that value while the device is inactive. Identification compares the three
 * captured templates with each user's stored ones through the device's own match.
 */
#include "login/TZKFingerPrint.h"

#include "platform/fingerprint/Device.h"
#include "platform/rtl/Exception.h"

TZKFingerPrint::TZKFingerPrint()
{
    try {
        // A failure either in creating the device or in installing the capture callback is raised
        // again as one rtl::Exception that carries the original message.
        FDispositivo = fingerprint::DeviceFactory::current().createZk();
        FDispositivo->setOnCapture([this] { TrataCaptura(); });
    } catch (const std::exception &e) {
        throw rtl::Exception(
            QStringLiteral("Erro ao inicializar Leitor Biomêtrico.\rVerifique se o mesmo possui "
                           "seu respectivo driver instalado e se está conectado\rErro: ") +
            rtl::Exception::messageOf(e));
    }
}

TZKFingerPrint::~TZKFingerPrint() = default;

int TZKFingerPrint::getIdDispositivo()
{
    // Returns -1, the same value given to OuPadrao, whenever the reader is not active.
    return OuPadrao<int>(-1, [this] { return LeitorDisponivel() ? FDispositivo->sensorIndex() : -1; });
}

int TZKFingerPrint::ConsultaDispositivo()
{
    return OuPadrao<int>(0, [this] { return LeitorDisponivel() ? FDispositivo->sensorCount() : 0; });
}

QString TZKFingerPrint::getVersao()
{
    return OuPadrao<QString>(
        QString(), [this] { return LeitorDisponivel() ? FDispositivo->serialNumber() : QString(); });
}

bool TZKFingerPrint::LeitorDisponivel()
{
    return OuPadrao<bool>(false, [this] { return FDispositivo->active(); });
}

bool TZKFingerPrint::AbreDispositivo()
{
    // Only a start() result of 0 counts as opened.
    return FDispositivo->start() == 0;
}

bool TZKFingerPrint::FechaDispositivo()
{
    FDispositivo->stop();
    return true;
}

std::unique_ptr<TUsuarioBiometrico>
TZKFingerPrint::IdentificaUsuario(const TColecaoUsuarioBiometrico &Usuarios)
{
    // With all three capture slots empty nothing could match, so the slots are cleared and no user
    // is returned.
    if (Digital1.isEmpty() && Digital2.isEmpty() && Digital3.isEmpty()) {
        LimpaDigitais();
        return nullptr;
    }
    // Each stored template against the capture in the same position.
    return ProcuraUsuario(Usuarios, [this](const TDigitais &d) {
        // A single matching slot is enough, for example Digital2 alone; the comparisons stop at
        // the first match.
        return ComparaDigitais(d.Digital1, Digital1) || ComparaDigitais(d.Digital2, Digital2) ||
               ComparaDigitais(d.Digital3, Digital3);
    });
}

QString TZKFingerPrint::getTemplate()
{
    return OuPadrao<QString>(QString(), [this] { return FDispositivo->capturedTemplate(); });
}

void TZKFingerPrint::TrataCaptura()
{
    // Captures reported while the device is inactive are ignored, and the handler is not called.
    if (!LeitorDisponivel())
        return;
    // The handler is copied first, so it can reset OnInicioCaptura while it runs.
    if (const TInicioCaptura evento = OnInicioCaptura)
        evento(FDispositivo.get());
    ExecutaEtapa(FDispositivo.get());
}

QString TZKFingerPrint::CapturaDigital()
{
    return FDispositivo->capturedTemplate();
}

bool TZKFingerPrint::ComparaDigitais(const QString &Armazenada, const QString &Capturada)
{
    return FDispositivo->match(Armazenada, Capturada);
}

QString TZKFingerPrint::PrefixoErro(quint8 ModoEtapa) const
{
    // The reading mode and any other mode fall to the reading prefix.
    switch (ModoEtapa) {
    case ModoCadastro:
        return QStringLiteral("Erro ao efetuar captura biomêtrica.(");
    case ModoConferencia:
        return QStringLiteral("Erro ao efetuar comparação biomêtrica.(");
    default:
        return QStringLiteral("Erro ao efetuar leitura biomêtrica.(");
    }
}

QString TZKFingerPrint::TextoLeituraConcluida() const
{
    return QStringLiteral("Leitura biomêtrica feita com sucesso.");
}
