#pragma once

#include "login/TSenhaBiometrica.h"

#include <memory>

namespace fingerprint
{
class EventDevice;
}

// The ZK reader. It is event-driven: ExecutaOperacao only records the mode, and every capture the
// device reports performs one step of it until the mode changes; the events have the device as sender.
class TZKFingerPrint : public TSenhaBiometrica
{
public:
    // Raises "Erro ao inicializar Leitor Biomêtrico. ..." when the device cannot be made.
    TZKFingerPrint();
    ~TZKFingerPrint() override;

    int getIdDispositivo() override;
    int ConsultaDispositivo() override;
    QString getVersao() override;
    bool LeitorDisponivel() override;
    bool AbreDispositivo() override;
    bool FechaDispositivo() override;
    std::unique_ptr<TUsuarioBiometrico> IdentificaUsuario(const TColecaoUsuarioBiometrico &Usuarios) override;
    QString getTemplate() override;

protected:
    QString CapturaDigital() override;
    bool ComparaDigitais(const QString &Armazenada, const QString &Capturada) override;
    QString PrefixoErro(quint8 ModoEtapa) const override;
    QString TextoLeituraConcluida() const override;
    // The next capture verifies.
    void CadastroConcluido() override { Modo = ModoConferencia; }

private:
    void TrataCaptura();

    std::unique_ptr<fingerprint::EventDevice> FDispositivo;
};
