#pragma once

#include "login/TSenhaBiometrica.h"

#include <memory>

namespace fingerprint
{
class BlockingDevice;
}

// The Nitgen reader. It works synchronously: the device is opened for each operation and
// ExecutaOperacao performs the work at once (three captures for an enrolment, one otherwise),
// blocking until the device returns; OnDigitalLida has the reader as sender.
class TClassNitgenFingerPrint : public TSenhaBiometrica
{
public:
    // Raises "Erro ao inicializar leitor biométrico. ..." when the device cannot be made.
    TClassNitgenFingerPrint();
    ~TClassNitgenFingerPrint() override;

    int getIdDispositivo() override;
    int ConsultaDispositivo() override;
    QString getVersao() override;
    bool LeitorDisponivel() override { return true; }
    // Opens the device and, when it opened, performs one step of the pending operation.
    bool AbreDispositivo() override;
    bool FechaDispositivo() override;
    void ExecutaOperacao(quint8 NovoModo) override;
    std::unique_ptr<TUsuarioBiometrico> IdentificaUsuario(const TColecaoUsuarioBiometrico &Usuarios) override;
    QString getTemplate() override;

protected:
    QString CapturaDigital() override;
    bool ComparaDigitais(const QString &Armazenada, const QString &Capturada) override;
    QString PrefixoErro(quint8 ModoEtapa) const override;
    QString TextoLeituraConcluida() const override;

private:
    std::unique_ptr<fingerprint::BlockingDevice> FDispositivo;
};
