#pragma once

#include <QString>
#include <QThread>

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
    // Reads PARALOGIN (errors pass through to the caller) and the settings on the calling thread.
    void Prepara(db::ConnectionBase &Conexao);
    void run() override; // Execute
    virtual void Chama(IwebVersoesClientes &servico) = 0;

    // Ties a new worker to the application's end.
    void ligaAoFim();
    bool FIniciado = false;

private:
    ParametrosLogin FParametros;
    QString FSenhaProxy; // descrambled, for the proxy only
    bool FSenhaIlegivel = false;
    int FTempoLimite = 30000;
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
    TTransmiteIdBanco() = default;
    static TTransmiteIdBanco *FInstancia;
};
