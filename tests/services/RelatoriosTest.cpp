/*
 * Tests the two reports that a login sends to the maker over SOAP: the client's version report and
 * the database identity. Each report runs in its own singleton worker against a loopback
 * ServidorHttp that serves a WSDL at /wsdl and the SOAP endpoint at /soap. The worker reads the
 * WSDL location and the proxy settings from PARALOGIN, fetches the WSDL and posts one envelope to
 * the port's address. novaExecucao frees both singletons, so each test, and each case inside a
 * looped test, is a new run. leEnvelope parses what was posted, and the recorded requests show how
 * many calls were made and in what order.
 */
#include "Embaralha.h"
#include "FixtureDb.h"
#include "LogCapturado.h"
#include "ServidorHttp.h"

#include "framework/Configuracao.h"
#include "platform/db/SqlQuery.h"
#include "services/IwebVersoesClientes.h"
#include "services/PassosLogin.h"
#include "services/TTransmiteVersoes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace
{

// Written into the settings and used by embaralha to scramble the proxy password stored in
// PARALOGIN; settings without it leave the password unreadable.
const QString kChaveProxy = QStringLiteral("ZYXWVUTSRQPO");
// The root element of every request must be in this namespace.
const QByteArray kSoapEnv = "http://schemas.xmlsoap.org/soap/envelope/";

// The WSDL names the port's address; a decoy service with a port of the same name comes first.
QByteArray wsdl(const QString &endereco)
{
    // Both wrong addresses use port 1: one in an earlier service that has a port of the same name,
    // one in another port of the right service. The worker reaches /soap only when it picks
    // IwsHistVersCliePort inside IwsHistVersClieservice. %1 takes endereco.
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
             name="IwebVersoesClientesservice" targetNamespace="http://tempuri.org/">
  <service name="OutroServico">
    <port name="IwsHistVersCliePort" binding="tns:Outro"><soap:address location="http://127.0.0.1:1/errado"/></port>
  </service>
  <service name="IwsHistVersClieservice">
    <port name="OutraPorta" binding="tns:Outra"><soap:address location="http://127.0.0.1:1/errada"/></port>
    <port name="IwsHistVersCliePort" binding="tns:IwebVersoesClientesbinding">
      <soap:address location="%1"/>
    </port>
  </service>
</definitions>)")
        .arg(endereco)
        .toUtf8();
}

QByteArray respostaSoap(const char *operacao)
{
    // The answer element is the operation followed by "Response" and returns true; for example,
    // "SincronizaVersao" gives NS1:SincronizaVersaoResponse.
    return QByteArray(
               R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
               R"(<SOAP-ENV:Body><NS1:)") +
           operacao +
           R"(Response xmlns:NS1="urn:webVersoesClientesIntf-IwebVersoesClientes"><return>true</return></NS1:)" +
           operacao + "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The operation element of a request envelope: its namespace, name and parameters (name=value, in order),
// every parameter typed xsd:string.
struct Chamada {
    QString ns, operacao;
    QStringList parametros;
    // Starts true and is ANDed for each parameter, so an envelope without parameters still counts
    // as all strings.
    bool todosString = true;
};

// Depth counts elements: 1 is the Envelope, 3 the operation and 4 each parameter. When an element
// appears at depth 3 more than once, the last one wins.
Chamada leEnvelope(const QByteArray &xml)
{
    Chamada c;
    QXmlStreamReader r(xml);
    int nivel = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (nivel == 1) {
                EXPECT_EQ(r.namespaceUri().toString(), QString::fromLatin1(kSoapEnv));
            }
            if (nivel == 3) {
                c.ns = r.namespaceUri().toString();
                c.operacao = r.name().toString();
            } else if (nivel == 4) {
                // The xsi:type attribute is looked up by the XML Schema instance namespace, and
                // its value is compared as the literal text "xsd:string".
                c.todosString =
                    c.todosString &&
                    r.attributes().value(QLatin1String("http://www.w3.org/2001/XMLSchema-instance"),
                                         QLatin1String("type")) == QLatin1String("xsd:string");
                const QString nome = r.name().toString();
                c.parametros << nome + QLatin1Char('=') + r.readElementText();
                --nivel;
            }
        } else if (r.isEndElement()) {
            --nivel;
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return c;
}

} // namespace

// The two reports against a loopback server: PARALOGIN points at its WSDL, the settings give the proxy
// password's key, a one-second time-out and the maker's firm name. Each test is a new run.
class RelatoriosTest : public FixtureDbSuite<RelatoriosTest>
{
protected:
    // Settings come first, then a new run, then empty tables, with one PARALOGIN row pointing at
    // this server's WSDL. The one-second TempoLimite keeps the failing cases short.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        escreveConfiguracao("[Criptografia]\nChaveSenhaProxy=" + kChaveProxy.toUtf8() +
                            "\n[ServicosWeb]\nTempoLimite=1\n[Fabricante]\nNomeEmpresa=Qel Sistemas Ltda\n");
        novaExecucao();
        conn().execute(QStringLiteral("DELETE FROM PARALOGIN"));
        conn().execute(QStringLiteral("DELETE FROM ID_BANCODADOS"));
        paraLogin(servidor.base() + QStringLiteral("/wsdl"));
        servidor.responde("/wsdl", 200, wsdl(servidor.base() + QStringLiteral("/soap")), "text/xml");
        servidor.responde("/soap", 200, respostaSoap("SincronizaVersao"), "text/xml");
    }
    void TearDown() override
    {
        // Both workers are freed before the server and the folder members are destroyed.
        novaExecucao();
        Configuracao::defineArquivo(QString());
    }

    // Every call replaces the whole file (Truncate), so a key left out of the text is no longer in
    // the settings. recarrega makes the singleton read the file again.
    void escreveConfiguracao(const QByteArray &texto)
    {
        QFile f(pasta.filePath(QStringLiteral("Zirovuzur.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        Configuracao::defineArquivo(f.fileName());
        Configuracao::instancia().recarrega();
    }

    static void novaExecucao()
    {
        TTransmiteVersaoCliente::LiberaInstancia();
        TTransmiteIdBanco::LiberaInstancia();
    }

    // The old rows are deleted first, so PARALOGIN always holds exactly one row. The empty
    // defaults mean no proxy.
    void paraLogin(const QString &wsdl, const QString &utilizaProxy = QString(),
                   const QString &proxy = QString(), const QString &porta = QString(),
                   const QString &autentica = QString(), const QString &usuario = QString(),
                   const QString &senha = QString())
    {
        conn().execute(QStringLiteral("DELETE FROM PARALOGIN"));
        db::SqlQuery q(&conn());
        q.setSql(QStringLiteral(
            "INSERT INTO PARALOGIN (WSQELVERSAOCLIENTE, UTILIZAPROXY, PROXY, PORTAPROXY, "
            "AUTENTICACAOPROXY, USUARIOPROXY, SENHAPROXY) VALUES (:W, :U, :P, :PP, :A, :UP, :SP)"));
        q.paramByName(QStringLiteral("W")).setAsString(wsdl);
        q.paramByName(QStringLiteral("U")).setAsString(utilizaProxy);
        q.paramByName(QStringLiteral("P")).setAsString(proxy);
        q.paramByName(QStringLiteral("PP")).setAsString(porta);
        q.paramByName(QStringLiteral("A")).setAsString(autentica);
        q.paramByName(QStringLiteral("UP")).setAsString(usuario);
        q.paramByName(QStringLiteral("SP")).setAsString(senha);
        q.execSql();
    }

    // The values show how fields are sent: the client code goes as it is, with its slash and
    // space, while the module and the version are upper-cased ("crv" to "CRV").
    void versao(const QString &usuario = QStringLiteral("OPERADOR"))
    {
        PassosLogin::RelatorioVersao(conn(), usuario, QStringLiteral("0042/a b"), QStringLiteral("crv"),
                                     QStringLiteral("v.25.09ri0(rl)"));
    }

    // Waits until the worker ended (it must end on its own: every failure has a time-out).
    template <class T> static void esperaFim()
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a time-out, but it is marked as failed.
        ASSERT_TRUE(QTest::qWaitFor([] { return T::getInstancia().isFinished(); }, 15000));
    }
    // Gives a worker that should not run time to show itself.
    void nadaMais(int pedidos)
    {
        // Waits 300 ms and then counts every request recorded so far; a worker that starts after
        // that wait is not seen.
        QTest::qWait(300);
        EXPECT_EQ(servidor.pedidos.size(), pedidos);
    }

    // Keeps only the POSTs, in the order the server received them, without the WSDL GETs.
    QList<ServidorHttp::Pedido> posts() const
    {
        QList<ServidorHttp::Pedido> p;
        for (const auto &pedido : servidor.pedidos)
            if (pedido.metodo == "POST")
                p << pedido;
        return p;
    }

    QTemporaryDir pasta;
    ServidorHttp servidor;
};

TEST_F(RelatoriosTest, VersionReportCarriesTheEnvelopeAndTheSoapActionOncePerRun)
{
    versao();
    esperaFim<TTransmiteVersaoCliente>();
    // Exactly two requests: the WSDL GET, then the single POST to the address named in the WSDL.
    ASSERT_EQ(servidor.pedidos.size(), 2);
    EXPECT_EQ(servidor.pedidos[0].metodo, "GET");
    EXPECT_EQ(servidor.pedidos[0].caminho, "/wsdl");
    const ServidorHttp::Pedido &post = servidor.pedidos[1];
    EXPECT_EQ(post.metodo, "POST");
    EXPECT_EQ(post.caminho, "/soap");
    EXPECT_EQ(post.cabecalho("SOAPAction"),
              "\"urn:webVersoesClientesIntf-IwebVersoesClientes#SincronizaVersao\"");
    EXPECT_EQ(post.cabecalho("Content-Type").toLower(), "text/xml; charset=utf-8");
    const Chamada c = leEnvelope(post.corpo);
    EXPECT_EQ(c.ns, "urn:webVersoesClientesIntf-IwebVersoesClientes");
    EXPECT_EQ(c.operacao, "SincronizaVersao");
    EXPECT_EQ(c.parametros, QStringList({"pCodCliente=0042/a b", "pModulo=CRV", "pVersao=V.25.09RI0(RL)",
                                         "pMaquina=" + NomeMaquina().toUpper()}));
    EXPECT_TRUE(c.todosString);

    // A later login of the same run sends nothing.
    versao();
    // Still two requests: the second login in the same run starts nothing.
    nadaMais(2);
}

TEST_F(RelatoriosTest, IdentityRowIsWrittenOnceAndReportedOncePerRun)
{
    // Only the answer changes; the posted SOAPAction stays the one of the version report, as the
    // check below shows.
    servidor.responde("/soap", 200, respostaSoap("SincronizaIdBd"), "text/xml");
    const QDateTime agora(QDate(2025, 3, 7), QTime(9, 5, 30));
    const QString cgc = QStringLiteral("12.345.678/0001-90");
    PassosLogin::IdentidadeBanco(conn(), QStringLiteral("DOCES DULVIX LTDA"), QStringLiteral("0042"), cgc,
                                 agora);
    esperaFim<TTransmiteIdBanco>();

    const QString id = TIdBancoDados::Identidade(cgc, QStringLiteral("0042"), agora);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch())
        << id.toStdString();
    // The MD5 in upper-case hex of the CGC, the client code, and agora's date and time:
    // "12.345.678/0001-90" + "0042" + "07032025" + "09" + "05".
    EXPECT_EQ(id, QString::fromLatin1(QCryptographicHash::hash("12.345.678/0001-9000420703202509"
                                                               "05",
                                                               QCryptographicHash::Md5)
                                          .toHex()
                                          .toUpper()));
    TIdBancoDados linhas(conn());
    const auto linha = linhas.Le(QStringLiteral("0042"));
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->IdBanco, id);
    EXPECT_EQ(linha->Data.date(), agora.date());

    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].cabecalho("SOAPAction"),
              "\"urn:webVersoesClientesIntf-IwebVersoesClientes#SincronizaVersao\""); // the same action
    const Chamada c = leEnvelope(posts()[0].corpo);
    EXPECT_EQ(c.operacao, "SincronizaIdBd");
    // pData is agora's date in dd/MM/yyyy form.
    EXPECT_EQ(c.parametros, QStringList({"pData=07/03/2025", "pIdBanco=" + id, "pCodCliente=0042"}));

    // The next press of OK, later: the row stays as it was and nothing more is sent.
    PassosLogin::IdentidadeBanco(conn(), QStringLiteral("DOCES DULVIX LTDA"), QStringLiteral("0042"), cgc,
                                 agora.addDays(1));
    nadaMais(2);
    db::SqlQuery q(&conn());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ID_BANCODADOS"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

// The maker's own firm: the first 15 characters of the company name are the setting (upper-cased, cut to
// 15); a shorter setting is no prefix that matches other firms.
TEST_F(RelatoriosTest, TheMakersFirmIsTheFirst15CharactersOfTheCompanyName)
{
    // The setting is upper-cased and cut to 15 characters, then compared with the first 15
    // characters of the company name. A 17-character setting in mixed case therefore matches the
    // same name in capitals. A 12-character setting matches an equal 12-character name, but not a
    // longer name whose first 15 characters go past it. An empty setting matches nothing, not even
    // an empty name.
    const struct {
        const char *fabricante, *empresa;
        bool doFabricante;
    } casos[] = {
        {"QEL SISTEMAS LT", "QEL SISTEMAS LTDA", true},
        {"Qel Sistemas Ltda", "QEL SISTEMAS LTDA", true},
        {"QEL SISTEMAS LTDA EPP", "QEL SISTEMAS LTDA", true},
        {"QEL SISTEMAS", "QEL SISTEMAS", true},
        {"QEL SISTEMAS", "QEL SISTEMAS LTDA", false},
        {"QEL", "QELUX ALIMENTOS LTDA", false},
        {"DOCES", "DOCES DULVIX LTDA", false},
        {"QEL SISTEMAS LT", "DOCES DULVIX LTDA", false},
        {"", "QEL SISTEMAS LTDA", false},
        {"", "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.fabricante) + " / " + c.empresa);
        escreveConfiguracao(QByteArray("[Fabricante]\nNomeEmpresa=") + c.fabricante + "\n");
        EXPECT_EQ(PassosLogin::EmpresaDoFabricante(QString::fromLatin1(c.empresa)), c.doFabricante);
    }
}

TEST_F(RelatoriosTest, ReportsThatAreNotDue)
{
    const QDateTime agora(QDate(2025, 3, 7), QTime(9, 5));
    struct Caso {
        const char *nome;
        std::function<void()> passo;
        int linhasId;
    } casos[] = {
        {"ADMIN sends no version report", [&] { versao(QStringLiteral("ADMIN")); }, 0},
        {"no user", [&] { versao(QString()); }, 0},
        {"no client code", [&] { PassosLogin::RelatorioVersao(conn(), "OPERADOR", QString(), "CRV", "v.1"); },
         0},
        {"no version", [&] { PassosLogin::RelatorioVersao(conn(), "OPERADOR", "0042", "CRV", QString()); },
         0},
        {"the maker's own firm writes and sends no identity",
         [&] { PassosLogin::IdentidadeBanco(conn(), "QEL SISTEMAS LTDA", "0042", "1", agora); }, 0},
        {"before the first login there is no client code: no row, no report",
         [&] { PassosLogin::IdentidadeBanco(conn(), "DOCES DULVIX LTDA", QString(), "1", agora); }, 0},
    };
    // All cases share one run, and each first clears ID_BANCODADOS. Because none of them may start
    // a worker, the single POST at the end also shows that no earlier case sent anything.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        conn().execute(QStringLiteral("DELETE FROM ID_BANCODADOS"));
        caso.passo();
        nadaMais(0);
        TIdBancoDados id(conn());
        EXPECT_EQ(id.FIdBancoDadosAusente(QStringLiteral("0042")), caso.linhasId == 0);
    }
    // The maker's own firm still sends its version report.
    PassosLogin::RelatorioVersao(conn(), "OPERADOR", "0042", "CRV", "v.1");
    esperaFim<TTransmiteVersaoCliente>();
    EXPECT_EQ(posts().size(), 1);
}

// Nothing that goes wrong in the worker reaches anyone: each case ends quietly in its own run.
TEST_F(RelatoriosTest, EveryFailureInTheWorkerIsSilent)
{
    const QByteArray fault =
        R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>falhou</faultstring>)"
        R"(</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    ServidorHttp::Resposta silencio, fecha;
    silencio.modo = ServidorHttp::Resposta::Silencio;
    fecha.modo = ServidorHttp::Resposta::Fecha;
    struct Caso {
        const char *nome;
        ServidorHttp::Resposta soap;
        QByteArray wsdlTexto; // empty: the good one
        QString local;        // WSQELVERSAOCLIENTE; empty: the server's WSDL
        // A negative count n sets a range of -n to 1-n requests; for example, -2 accepts 2 or 3,
        // which leaves room for Qt sending the request again.
        int pedidos;          // a closed connection: Qt may send the request once more
    } casos[] = {
        {"a SOAP fault", {500, "text/xml", fault, {}, ServidorHttp::Resposta::Normal}, {}, {}, 2},
        {"a bare 500", {500, "text/plain", "erro", {}, ServidorHttp::Resposta::Normal}, {}, {}, 2},
        {"garbage", {200, "text/xml", "<<<não é xml", {}, ServidorHttp::Resposta::Normal}, {}, {}, 2},
        {"a closed connection", fecha, {}, {}, -2},
        {"no answer: the time-out", silencio, {}, {}, 2},
        {"a WSDL without the service",
         {},
         "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"/>",
         {},
         1},
        {"a WSDL that is not XML", {}, "nada", {}, 1},
        {"a port address that is not http", {}, wsdl("file:///etc/passwd"), {}, 1},
        {"a WSDL location that is not http", {}, {}, "file:///etc/passwd", 0},
        {"no WSDL location", {}, {}, " ", 0},
    };
    // Each case starts a new run with an empty request log. /soap and /wsdl are set up again
    // because earlier cases changed them.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        novaExecucao();
        servidor.pedidos.clear();
        servidor.responde("/soap", caso.soap);
        // A case's WSDL text is served only when it is not empty; the one built with a file URL is
        // not empty, so it is served.
        servidor.responde("/wsdl", 200,
                          caso.wsdlTexto.isEmpty() ? wsdl(servidor.base() + QStringLiteral("/soap"))
                                                   : caso.wsdlTexto,
                          "text/xml");
        // " " is not empty, so a blank location is stored; with it nothing is fetched, hence 0
        // requests.
        paraLogin(caso.local.isEmpty() ? servidor.base() + QStringLiteral("/wsdl") : caso.local);
        versao();
        // The worker is still running right after versao returns, which shows that the login does
        // not wait for it; the one-second time-out then ends it.
        if (caso.soap.modo == ServidorHttp::Resposta::Silencio) { // the login does not wait for the answer
            EXPECT_TRUE(TTransmiteVersaoCliente::getInstancia().isRunning());
        }
        esperaFim<TTransmiteVersaoCliente>();
        if (caso.pedidos < 0) {
            EXPECT_GE(servidor.pedidos.size(), -caso.pedidos);
            EXPECT_LE(servidor.pedidos.size(), 1 - caso.pedidos);
        } else {
            EXPECT_EQ(servidor.pedidos.size(), caso.pedidos);
        }
    }
}

// A hostile or broken server cannot hold the worker nor fill the memory: the WSDL and the SOAP answer
// have a cap (64 KB here) and the whole request a deadline (1 s here). The worker ends on its own,
// silently, with only a line in the log.
TEST_F(RelatoriosTest, AnswersBeyondTheirBoundsEndTheWorkerQuietly)
{
    // TempoLimite is larger than PrazoTotal, so the trickling cases end at the one-second deadline
    // that the expected message names.
    escreveConfiguracao("[ServicosWeb]\nTempoLimite=5\nPrazoTotal=1\nTamanhoMaximoVersoesKB=64\n");
    const qint64 cap = 64 * 1024;
    QByteArray wsdlGrande = wsdl(servidor.base() + QStringLiteral("/soap"));
    // The padding brings each text to cap + 1 bytes, one byte over 65536; a WSDL of n bytes gets
    // 65537 − n spaces.
    wsdlGrande += QByteArray(cap + 1 - wsdlGrande.size(), ' ');
    QByteArray respostaGrande = respostaSoap("SincronizaVersao");
    respostaGrande += QByteArray(cap + 1 - respostaGrande.size(), ' ');
    const auto resposta = [](ServidorHttp::Resposta::Modo modo, const QByteArray &corpo, qint64 limite) {
        return ServidorHttp::Resposta::com(modo, corpo, limite, "text/xml");
    };
    using R = ServidorHttp::Resposta;
    // The endless answers can run far beyond the 64 KB cap, so only the cap can stop them.
    const qint64 semFim = qint64(64) * 1024 * 1024;
    const QString grande = QStringLiteral("A resposta passou do tamanho máximo de 65536 bytes.");
    const QString prazo = QStringLiteral("A requisição não terminou no prazo de 1 s.");
    const struct {
        const char *nome;
        QByteArray caminho; // the misbehaving one
        R resposta;
        QString erro;
        int pedidos;
    } casos[] = {
        {"WSDL just over the cap", "/wsdl", resposta(R::Normal, wsdlGrande, 0), grande, 1},
        {"WSDL endless", "/wsdl", resposta(R::Infinito, "<", semFim), grande, 1},
        {"WSDL one byte at a time", "/wsdl", resposta(R::Gotejando, " ", 100), prazo, 1},
        {"SOAP answer just over the cap", "/soap", resposta(R::Normal, respostaGrande, 0), grande, 2},
        {"SOAP answer endless", "/soap", resposta(R::Infinito, "<", semFim), grande, 2},
        {"SOAP answer one byte at a time", "/soap", resposta(R::Gotejando, " ", 100), prazo, 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        novaExecucao();
        servidor.pedidos.clear();
        servidor.responde("/wsdl", 200, wsdl(servidor.base() + QStringLiteral("/soap")), "text/xml");
        servidor.responde("/soap", 200, respostaSoap("SincronizaVersao"), "text/xml");
        // The misbehaving answer replaces one of the two good ones registered just above it.
        servidor.responde(c.caminho, c.resposta);
        QString log;
        {
            // The capture lasts only for this block, and the text is read before the capture ends.
            const LogCapturado captura;
            versao();
            esperaFim<TTransmiteVersaoCliente>();
            log = LogCapturado::texto();
        }
        // WSDL cases expect one request, because the POST is never sent; SOAP cases expect two.
        EXPECT_EQ(servidor.pedidos.size(), c.pedidos);
        EXPECT_TRUE(log.contains(QStringLiteral("relatório ao fabricante não enviado: Serviço de versões: ") +
                                 c.erro))
            << log.toStdString();
    }
}

// The proxy gets its credentials after its 407; the service behind it never sees them. Loopback
// addresses never go through a proxy, so the service is maker.test, reached only through the proxy.
TEST_F(RelatoriosTest, ProxyWithAuthentication)
{
    // The one loopback server plays the proxy, and it receives every request meant for the remote
    // host.
    ServidorHttp &proxy = servidor;
    proxy.exigeCredenciaisProxy("agente", "s3gr3d0");
    proxy.responde("/wsdl", 200, wsdl(QStringLiteral("http://maker.test/soap")), "text/xml");
    // UTILIZAPROXY "S", the proxy on this server's port, authentication "S", and the password
    // stored scrambled with kChaveProxy, as the worker expects to read it.
    paraLogin(QStringLiteral("http://maker.test/wsdl"), "S", "127.0.0.1", QString::number(proxy.porta()), "S",
              "agente", embaralha("s3gr3d0", kChaveProxy));
    versao();
    esperaFim<TTransmiteVersaoCliente>();

    // Basic credentials are the base64 of "user:password".
    const QByteArray credenciais = "Basic " + QByteArray("agente:s3gr3d0").toBase64();
    ASSERT_GE(proxy.pedidos.size(), 3);
    // The first request carries no proxy credentials; they are sent only after the 407.
    EXPECT_EQ(proxy.pedidos[0].cabecalho("Proxy-Authorization"), QByteArray());
    for (const ServidorHttp::Pedido &p : proxy.pedidos) {
        EXPECT_EQ(p.host(), "maker.test");
        EXPECT_TRUE(p.cabecalho("Authorization").isNull());
        // None of the raw requests may hold the password in plain text, and none carries an
        // Authorization header meant for the service.
        EXPECT_FALSE(p.bruto.contains("s3gr3d0"));
    }
    // At least one POST must have passed the proxy, and the last one carries the credentials.
    ASSERT_EQ(posts().size() >= 1, true);
    EXPECT_EQ(posts().last().cabecalho("Proxy-Authorization"), credenciais);
    EXPECT_EQ(leEnvelope(posts().last().corpo).operacao, "SincronizaVersao");
}

TEST_F(RelatoriosTest, ProxySwitchesAndAnUnreadableProxyPassword)
{
    // "s" is not "S": no proxy, so maker.test is looked up directly and the proxy hears nothing.
    servidor.exigeCredenciaisProxy("agente", "s3gr3d0");
    paraLogin(QStringLiteral("http://maker.test/wsdl"), "s", "127.0.0.1", QString::number(servidor.porta()),
              "S", "agente", embaralha("s3gr3d0", kChaveProxy));
    versao();
    esperaFim<TTransmiteVersaoCliente>();
    EXPECT_TRUE(servidor.pedidos.isEmpty());

    // Without the descrambler's key the password cannot be read: nothing is sent, nothing is shown.
    novaExecucao();
    // The settings are rewritten without the Criptografia section, so the scrambled password in
    // PARALOGIN cannot be read.
    escreveConfiguracao("[ServicosWeb]\nTempoLimite=1\n");
    paraLogin(QStringLiteral("http://maker.test/wsdl"), "S", "127.0.0.1", QString::number(servidor.porta()),
              "S", "agente", embaralha("s3gr3d0", kChaveProxy));
    // The login goes on without an exception, and the worker ends having sent nothing.
    EXPECT_NO_THROW(versao());
    esperaFim<TTransmiteVersaoCliente>();
    EXPECT_TRUE(servidor.pedidos.isEmpty());
}

TEST_F(RelatoriosTest, AWorkerIsStoppedAtTheProgramsEnd)
{
    // The 120-second time-out, together with an endpoint that never answers, leaves the worker
    // blocked in its call.
    escreveConfiguracao("[ServicosWeb]\nTempoLimite=120\n");
    ServidorHttp::Resposta silencio;
    silencio.modo = ServidorHttp::Resposta::Silencio;
    servidor.responde("/soap", silencio);
    versao();
    // The POST must have arrived, so the worker is inside its call when Encerra runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts().size() == 1; }, 10000));
    TTransmiteVersaoCliente::getInstancia().Encerra(); // the call of 120 s is not waited for
    EXPECT_TRUE(TTransmiteVersaoCliente::getInstancia().isFinished());
}

TEST(RelatoriosParaLogin, ReadingErrorsReachTheLogin)
{
    // The database has no PARALOGIN, so reading the settings fails inside Inicia and the exception
    // reaches the caller. LiberaInstancia runs before and after, so no singleton is carried over.
    FixtureDb banco(FixtureDb::Options::only(QStringLiteral("CREATE TABLE OUTRA (X INTEGER);")));
    TTransmiteVersaoCliente::LiberaInstancia();
    EXPECT_THROW(TTransmiteVersaoCliente::Inicia(banco.connection(), "0042", "CRV", "v.1"), std::exception);
    TTransmiteVersaoCliente::LiberaInstancia();
}

TEST(RelatoriosParaLogin, ComputerName)
{
    // The name is cut at the first dot; an empty name, or a name of more than 30 characters, gives
    // the error text. For example, 30 characters pass and 31 do not.
    const QString erro = QStringLiteral("ERRO NA CAPTURA DA MAQUINA");
    const struct {
        QString sistema, esperado;
    } casos[] = {
        {"caixa01", "caixa01"},
        {"caixa01.loja.example", "caixa01"},
        {"", erro},
        {QString(30, 'a'), QString(30, 'a')},
        {QString(31, 'a'), erro},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeMaquina(c.sistema), c.esperado) << c.sistema.toStdString();
    // With no argument, NomeMaquina reads the system's name and never gives an empty result.
    EXPECT_EQ(NomeMaquina().isEmpty(), false);
}

TEST_F(RelatoriosTest, WithoutTheIdentityTableNothingIsWrittenOrSent)
{
    // This database has PARALOGIN but no ID_BANCODADOS. IdentidadeBanco neither throws nor sends
    // anything, and the fixture's server stays at 0 requests.
    FixtureDb banco(FixtureDb::Options::only(
        QStringLiteral("CREATE TABLE PARALOGIN (WSQELVERSAOCLIENTE VARCHAR(255), UTILIZAPROXY VARCHAR(1), "
                       "PROXY VARCHAR(100), PORTAPROXY VARCHAR(10), AUTENTICACAOPROXY VARCHAR(1), "
                       "USUARIOPROXY VARCHAR(100), SENHAPROXY VARCHAR(100));")));
    EXPECT_NO_THROW(PassosLogin::IdentidadeBanco(banco.connection(), QStringLiteral("DOCES DULVIX LTDA"),
                                                 QStringLiteral("0042"), QStringLiteral("1"),
                                                 QDateTime::currentDateTime()));
    nadaMais(0);
}
