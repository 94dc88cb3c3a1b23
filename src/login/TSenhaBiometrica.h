#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The three fingerprint templates of a user, in the SDK's text form (CADUSUA.Digital1 to Digital3).
struct TDigitais {
    QString Digital1;
    QString Digital2;
    QString Digital3;
};

// A user that a fingerprint can identify: the name and the stored templates, never the password.
class TUsuarioBiometrico
{
public:
    QString Usuario;

    const TDigitais &Digitais() const { return FDigitais; }
    void SetDigitais(const TDigitais &Digitais) { FDigitais = Digitais; }

private:
    TDigitais FDigitais;
};

// The users a captured fingerprint is identified against, in the order they were added; owns them.
class TColecaoUsuarioBiometrico
{
public:
    int Add(std::unique_ptr<TUsuarioBiometrico> Usuario); // its index
    TUsuarioBiometrico *Items(int Indice) const { return FItens.at(size_t(Indice)).get(); }
    int Count() const { return int(FItens.size()); }

private:
    std::vector<std::unique_ptr<TUsuarioBiometrico>> FItens;
};

// A fingerprint reader. The operation mode, the result of the last operation, the three captured
// templates and the two events live here, with the work each mode does; each reader family does the
// device work and answers the device queries. A base answer is what a reader without that ability says.
class TSenhaBiometrica : public QObject
{
public:
    enum : quint8 { ModoNenhum = 0, ModoCadastro = 1, ModoConferencia = 2, ModoLeitura = 3 };
    enum : quint8 { ResultadoNenhum = 0, ResultadoSucesso = 1, ResultadoFalha = 2 };

    using TDigitalLida = std::function<void(QObject *Sender, const QString &Mensagem)>;
    using TInicioCaptura = std::function<void(QObject *Sender)>;

    TSenhaBiometrica() = default;

    quint8 Modo = ModoNenhum;
    quint8 Resultado = ResultadoNenhum; // also 0 while an enrolment still collects captures
    QString Digital1, Digital2, Digital3;
    TDigitalLida OnDigitalLida;     // after every operation, with its message
    TInicioCaptura OnInicioCaptura; // before an event-driven reader handles a capture

    virtual int getIdDispositivo() { return -1; }
    virtual int ConsultaDispositivo() { return 0; }
    virtual QString getVersao() { return QString(); }
    virtual bool LeitorDisponivel() { return false; }
    virtual bool AbreDispositivo() { return false; }
    virtual bool FechaDispositivo() { return false; }
    virtual void ExecutaOperacao(quint8 NovoModo) { Modo = NovoModo; }
    // The first user, in list order, with a stored template that matches the capture: a copy the caller
    // owns; nothing when nobody matches. The captured templates are emptied before it returns.
    virtual std::unique_ptr<TUsuarioBiometrico> IdentificaUsuario(const TColecaoUsuarioBiometrico &Usuarios);
    virtual QString getTemplate() { return QString(); }

    // Each raises the error of the step that failed, with the device's message after it.
    bool AtivaLeitor();
    bool DesativaLeitor();
    bool ReativaLeitor();
    void LimpaDigitais();
    void LimpaOperacao() { Modo = ModoNenhum; }

protected:
    // One operation in the pending mode: Resultado 0, the mode's work, then OnDigitalLida with the
    // sender and the message the work left, also when the work failed. A failure sets Resultado 2 and,
    // after the event, raises "<prefix of the mode><device message>).".
    void ExecutaEtapa(QObject *Sender);
    void DisparaDigitalLida(QObject *Sender, const QString &Mensagem);
    // The first user whose templates `Confere` accepts; LimpaDigitais in any case.
    std::unique_ptr<TUsuarioBiometrico> ProcuraUsuario(const TColecaoUsuarioBiometrico &Usuarios,
                                                       const std::function<bool(const TDigitais &)> &Confere);

    // The device's answer, or `Padrao` when the device fails.
    template <class T, class F> static T OuPadrao(T Padrao, F Consulta)
    {
        try {
            return Consulta();
        } catch (const std::exception &) {
            return Padrao;
        }
    }

    // The device work and the texts of each family.
    virtual QString CapturaDigital() = 0;
    virtual bool ComparaDigitais(const QString &Armazenada, const QString &Capturada) = 0;
    virtual QString PrefixoErro(quint8 ModoEtapa) const = 0;
    virtual QString TextoLeituraConcluida() const = 0;
    // The third capture of an enrolment matched.
    virtual void CadastroConcluido() {}

private:
    void Cadastra(QString &Mensagem);
    bool CapturaConfere(const QString &Anterior, QString &Destino, QString &Mensagem);
    void Confere(QString &Mensagem);
    void Le(QString &Mensagem);
};

// The one reader of the process, or none. The login makes it and frees it.
extern std::unique_ptr<TSenhaBiometrica> LeitorBiometrico;
