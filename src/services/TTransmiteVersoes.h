#pragma once

#include <QString>
#include <QThread>
#include <functional>

namespace db
{
class ConnectionBase;
}
class IwebVersoesClientes;

// The first row of the ERP's PARALOGIN: where the maker's version service is and how to reach it.
struct ParametrosLogin {
    QString WsQelVersaoCliente; // WSDL location of the service
    QString UtilizaProxy;       // "S": through the proxy
    QString Proxy;
    QString PortaProxy;
    QString AutenticacaoProxy; // "S": the proxy asks for user and password
    QString UsuarioProxy;
    QString SenhaProxy; // scrambled as stored

    // "SELECT * FROM PARALOGIN"; no row gives empty values. Database errors pass through.
    static ParametrosLogin CarregaParametros(db::ConnectionBase &Conexao);
};

// The computer's name for the reports, upper case: the host's short name, or
// "ERRO NA CAPTURA DA MAQUINA" when it is empty or longer than 30 characters.
QString NomeMaquina();
QString NomeMaquina(const QString &nomeDoSistema);

// A worker that makes one call to the maker's version service and ignores its outcome: every failure
// inside it is swallowed. Each report keeps one worker per run, started by its first `Inicia`; a later
// `Inicia` sends nothing. A worker never outlives the program: when the application quits it is
// interrupted and joined briefly.
class TTransmiteVersoes : public QThread
{
    Q_OBJECT
public:
    ~TTransmiteVersoes() override;

    // Interrupts the worker and waits for it briefly.
    void Encerra();

protected:
    TTransmiteVersoes();
    void run() override; // Execute
    virtual void Chama(IwebVersoesClientes &servico) = 0;

    // The worker of a report, made on first use and tied to the application's end.
    template <class T> static T &instancia(T *&unica)
    {
        if (!unica) {
            unica = new T;
            unica->ligaAoFim();
        }
        return *unica;
    }
    // Stops and frees the worker; one that did not stop in time is left to the end of the process
    // (deleting a running thread would abort).
    template <class T> static void libera(T *&unica)
    {
        if (unica && unica->paraParaLiberar())
            delete unica;
        unica = nullptr;
    }
    // Unless the worker was started already in this run: reads PARALOGIN and the settings on the
    // calling thread (errors pass through to the caller), lets `preenche` store the texts to send and
    // starts the worker.
    void iniciaUmaVez(db::ConnectionBase &Conexao, const std::function<void()> &preenche);

private:
    void ligaAoFim();
    bool paraParaLiberar(); // true when the worker is not running any more
    ParametrosLogin FParametros;
    bool FIniciado = false;
    QString FSenhaProxy; // descrambled, for the proxy only
    bool FSenhaIlegivel = false;
    int FTempoLimite = 30000;
    int FPrazoTotal = 120000;
    qint64 FTamanhoMaximo = 4 * 1024 * 1024;
};

// The version report: client code, system, version and computer.
class TTransmiteVersaoCliente : public TTransmiteVersoes
{
    Q_OBJECT
public:
    static TTransmiteVersaoCliente &getInstancia();
    // Reads PARALOGIN through Conexao (its errors reach the caller) and starts the worker, once a run.
    static void Inicia(db::ConnectionBase &Conexao, const QString &CodCliente, const QString &CodSistema,
                       const QString &Versao);
    // Stops and frees the worker: the next `Inicia` starts a new one (a new run, for tests).
    static void LiberaInstancia();

    QString pCodCliente, pModulo, pVersao, pMaquina;

protected:
    void Chama(IwebVersoesClientes &servico) override;

private:
    friend class TTransmiteVersoes;
    TTransmiteVersaoCliente() = default;
    static TTransmiteVersaoCliente *FInstancia;
};

// The database-identity report: the identity row's date, identity and client code.
class TTransmiteIdBanco : public TTransmiteVersoes
{
    Q_OBJECT
public:
    static TTransmiteIdBanco &getInstancia();
    static void Inicia(db::ConnectionBase &Conexao, const QString &Data, const QString &IdBanco,
                       const QString &CodCliente);
    static void LiberaInstancia();

    QString pData, pIdBanco, pCodCliente;

protected:
    void Chama(IwebVersoesClientes &servico) override;

private:
    friend class TTransmiteVersoes;
    TTransmiteIdBanco() = default;
    static TTransmiteIdBanco *FInstancia;
};
