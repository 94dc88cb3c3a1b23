/*
 * Sends two background reports to the maker's version service: the program's version and the
 * database's identity. Each report's static Inicia fills the fields it sends on the calling thread
 * and then starts its single worker thread. run builds an HTTP client with the timeouts, size
 * limit and proxy read beforehand, and calls the subclass's Chama. Both workers are stopped when
 * the application is about to quit and are freed once the application object is gone.
 */
#include "services/TTransmiteVersoes.h"

#include "framework/Configuracao.h"
#include "framework/TCriptografia.h"
#include "platform/db/SqlQuery.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"
#include "services/IwebVersoesClientes.h"
#include "services/Log.h"

#include <QCoreApplication>
#include <QSysInfo>

ParametrosLogin ParametrosLogin::CarregaParametros(db::ConnectionBase &Conexao)
{
    db::SqlQuery q(&Conexao);
    q.setSql(QStringLiteral("SELECT * FROM PARALOGIN"));
    q.open();
    ParametrosLogin p;
    // With no row every field stays empty, including the service address later passed to QUrl.
    if (q.isEmpty())
        return p;
    const auto campo = [&q](const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).asString(); };
    p.WsQelVersaoCliente = campo("WSQELVERSAOCLIENTE");
    p.UtilizaProxy = campo("UTILIZAPROXY");
    p.Proxy = campo("PROXY");
    p.PortaProxy = campo("PORTAPROXY");
    p.AutenticacaoProxy = campo("AUTENTICACAOPROXY");
    p.UsuarioProxy = campo("USUARIOPROXY");
    p.SenhaProxy = campo("SENHAPROXY");
    return p;
}

QString NomeMaquina(const QString &nomeDoSistema)
{
    // Only the part before the first dot is kept: "caixa01.loja.local" gives "caixa01".
    const QString nome = nomeDoSistema.section(QLatin1Char('.'), 0, 0).trimmed();
    if (nome.isEmpty() || nome.size() > 30)
        return QStringLiteral("ERRO NA CAPTURA DA MAQUINA");
    return nome;
}

QString NomeMaquina()
{
    return NomeMaquina(QSysInfo::machineHostName());
}

// --- worker ------------------------------------------------------------------------------------

namespace
{

void encerraTodos()
{
    TTransmiteVersaoCliente::LiberaInstancia();
    TTransmiteIdBanco::LiberaInstancia();
}

} // namespace

TTransmiteVersoes::TTransmiteVersoes() = default;

TTransmiteVersoes::~TTransmiteVersoes()
{
    Encerra();
}

void TTransmiteVersoes::ligaAoFim()
{
    // One flag for both subclasses, so the post routine is registered once for the whole process.
    static bool registrado = false;
    if (!registrado) {
        registrado = true;
        // The post routine runs when the QCoreApplication object is destroyed and frees whichever
        // workers still exist.
        qAddPostRoutine(encerraTodos);
    }
    // With no application object yet, only the post routine is tied to the end.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TTransmiteVersoes::Encerra);
}

void TTransmiteVersoes::Encerra()
{
    if (!isRunning())
        return;
    requestInterruption();
    // Waits at most 3 seconds; the thread may still be running afterwards.
    wait(3000);
}

bool TTransmiteVersoes::paraParaLiberar()
{
    Encerra();
    return !isRunning();
}

void TTransmiteVersoes::iniciaUmaVez(db::ConnectionBase &Conexao, const std::function<void()> &preenche)
{
    // A second call does nothing, even if the connection or the values differ.
    if (FIniciado)
        return;
    // These reads run on the caller's thread. If one throws, FIniciado stays false and a later
    // Inicia tries again.
    FParametros = ParametrosLogin::CarregaParametros(Conexao);
    FTempoLimite = Configuracao::instancia().tempoLimiteServicos();
    FPrazoTotal = Configuracao::instancia().prazoTotalServicos();
    FTamanhoMaximo = Configuracao::instancia().tamanhoMaximoRespostaVersoes();
    FSenhaProxy.clear();
    FSenhaIlegivel = false;
    if (FParametros.AutenticacaoProxy == QLatin1String("S")) {
        try {
            FSenhaProxy = TCriptografia::DescriptografaSenhaProxy(FParametros.SenhaProxy);
        } catch (...) {
            // A password that cannot be descrambled stops the report: run returns before building
            // the client.
            FSenhaIlegivel = true; // the worker's failure: nothing is sent
        }
    }
    // The fields to send are stored before start(), so the worker sees them complete when it reads
    // them.
    preenche();
    FIniciado = true;
    start();
}

void TTransmiteVersoes::run()
{
    try {
        if (FSenhaIlegivel)
            return;
        net::Client cliente;
        cliente.setTimeout(FTempoLimite);
        cliente.setDeadline(FPrazoTotal);
        cliente.setMaxBodySize(FTamanhoMaximo);
        net::Proxy proxy;
        if (FParametros.UtilizaProxy == QLatin1String("S")) {
            proxy.host = FParametros.Proxy.trimmed();
            // A port text that is not a number gives 0.
            proxy.port = FParametros.PortaProxy.trimmed().toUShort();
        }
        // The credentials only ever answer the proxy's own request for them.
        if (FParametros.AutenticacaoProxy == QLatin1String("S")) {
            proxy.authenticate = true;
            proxy.user = FParametros.UsuarioProxy;
            proxy.password = FSenhaProxy;
        }
        cliente.setProxy(proxy);
        IwebVersoesClientes servico(cliente,
                                    QUrl(FParametros.WsQelVersaoCliente.trimmed(), QUrl::StrictMode));
        Chama(servico);
    } catch (const std::exception &e) {
        // Nothing the user sees depends on the report.
        qCInfo(lcServices).noquote()
            << QStringLiteral("relatório ao fabricante não enviado: %1").arg(rtl::Exception::messageOf(e));
    } catch (...) {
    }
}

// --- version report ----------------------------------------------------------------------------

TTransmiteVersaoCliente *TTransmiteVersaoCliente::FInstancia = nullptr;

TTransmiteVersaoCliente &TTransmiteVersaoCliente::getInstancia()
{
    return instancia(FInstancia);
}

void TTransmiteVersaoCliente::Inicia(db::ConnectionBase &Conexao, const QString &CodCliente,
                                     const QString &CodSistema, const QString &Versao)
{
    TTransmiteVersaoCliente &t = getInstancia();
    // Capturing by reference is fine here because iniciaUmaVez calls the lambda before it returns.
    t.iniciaUmaVez(Conexao, [&] {
        t.pCodCliente = CodCliente;
        t.pModulo = CodSistema.toUpper();
        t.pVersao = Versao.toUpper();
        // Upper-cased here, including the fallback error text.
        t.pMaquina = NomeMaquina().toUpper();
    });
}

void TTransmiteVersaoCliente::LiberaInstancia()
{
    libera(FInstancia);
}

void TTransmiteVersaoCliente::Chama(IwebVersoesClientes &servico)
{
    servico.SincronizaVersao(pCodCliente, pModulo, pVersao, pMaquina);
}

// --- identity report ---------------------------------------------------------------------------

TTransmiteIdBanco *TTransmiteIdBanco::FInstancia = nullptr;

TTransmiteIdBanco &TTransmiteIdBanco::getInstancia()
{
    return instancia(FInstancia);
}

void TTransmiteIdBanco::Inicia(db::ConnectionBase &Conexao, const QString &Data, const QString &IdBanco,
                               const QString &CodCliente)
{
    TTransmiteIdBanco &t = getInstancia();
    t.iniciaUmaVez(Conexao, [&] {
        t.pData = Data;
        t.pIdBanco = IdBanco;
        t.pCodCliente = CodCliente;
    });
}

void TTransmiteIdBanco::LiberaInstancia()
{
    libera(FInstancia);
}

void TTransmiteIdBanco::Chama(IwebVersoesClientes &servico)
{
    servico.SincronizaIdBd(pData, pIdBanco, pCodCliente);
}
