/*
 * Calls the two Boolean operations of a SOAP 1.1 rpc service through a net::Client. The first call
 * fetches the WSDL at m_wsdl, and EnderecoPorta finds the location of the Servico/Porta pair in
 * it. That location is kept in m_endereco for every later call. Each call builds its request with
 * Envelope, posts it with the fixed SoapAction header, and reads the Boolean with LeResposta,
 * which also turns a SOAP fault into an exception. Failures detected here are thrown through erro,
 * so their messages share one prefix.
 */
#include "services/IwebVersoesClientes.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{

// These namespace URIs are compared as exact strings with what QXmlStreamReader reports, so the
// prefixes a server chooses do not matter.
const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");

// Puts the service's name in front of the text of each exception this file throws.
rtl::Exception erro(const QString &texto)
{
    return rtl::Exception(QStringLiteral("Serviço de versões: ") + texto);
}

} // namespace

const QString IwebVersoesClientes::Namespace =
    QStringLiteral("urn:webVersoesClientesIntf-IwebVersoesClientes");
// Both operations send this one action, SincronizaIdBd included, because chama never derives an
// action from the operation's name.
const QString IwebVersoesClientes::SoapAction = Namespace + QStringLiteral("#SincronizaVersao");
const QString IwebVersoesClientes::Servico = QStringLiteral("IwsHistVersClieservice");
const QString IwebVersoesClientes::Porta = QStringLiteral("IwsHistVersCliePort");

// Keeps a reference to cliente, which must outlive this object. No request is made until the first
// operation.
IwebVersoesClientes::IwebVersoesClientes(net::Client &cliente, const QUrl &wsdl)
    : m_cliente(cliente), m_wsdl(wsdl)
{
}

bool IwebVersoesClientes::SincronizaVersao(const QString &pCodCliente, const QString &pModulo,
                                           const QString &pVersao, const QString &pMaquina)
{
    // The parameters are written in this list order, each as an xsd:string element named after its
    // key.
    return chama(QStringLiteral("SincronizaVersao"), {{QStringLiteral("pCodCliente"), pCodCliente},
                                                      {QStringLiteral("pModulo"), pModulo},
                                                      {QStringLiteral("pVersao"), pVersao},
                                                      {QStringLiteral("pMaquina"), pMaquina}});
}

bool IwebVersoesClientes::SincronizaIdBd(const QString &pData, const QString &pIdBanco,
                                         const QString &pCodCliente)
{
    return chama(QStringLiteral("SincronizaIdBd"), {{QStringLiteral("pData"), pData},
                                                    {QStringLiteral("pIdBanco"), pIdBanco},
                                                    {QStringLiteral("pCodCliente"), pCodCliente}});
}

bool IwebVersoesClientes::chama(const QString &operacao, const Parametros &parametros)
{
    // m_endereco stays empty until a WSDL has been read and its port found. If the fetch or the
    // parse throws, it stays empty and the next call tries the WSDL again.
    if (m_endereco.isEmpty()) {
        net::Request pedido;
        pedido.url = m_wsdl;
        const net::Response wsdl = m_cliente.run(pedido);
        if (!wsdl.ok())
            throw erro(wsdl.error);
        // EnderecoPorta throws rather than return an empty or non-web URL, so after this line
        // m_endereco is never empty.
        m_endereco = EnderecoPorta(wsdl.body, Servico, Porta);
    }
    net::Request pedido;
    pedido.method = "POST";
    pedido.url = m_endereco;
    pedido.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                      {"SOAPAction", '"' + SoapAction.toUtf8() + '"'}};
    pedido.body = Envelope(operacao, parametros);
    const net::Response resposta = m_cliente.run(pedido);
    if (!resposta.ok()) {
        // A SOAP fault comes with status 500: its text says more than the status.
        if (!resposta.body.isEmpty())
            LeResposta(resposta.body, operacao);
        // If the error body holds a fault, LeResposta has already thrown it. If the body holds an
        // ordinary result instead, that result is dropped and the HTTP error is thrown.
        throw erro(resposta.error);
    }
    return LeResposta(resposta.body, operacao);
}

// For SincronizaIdBd with pCodCliente "123", the output is an Envelope holding a Body, which holds
// an NS1:SincronizaIdBd element whose children include <pCodCliente
// xsi:type="xsd:string">123</pCodCliente>.
QByteArray IwebVersoesClientes::Envelope(const QString &operacao, const Parametros &parametros)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Namespace declarations written before a start element go on that element, so all four
    // prefixes are declared on Envelope.
    w.writeNamespace(kSoapEnv, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeNamespace(kSoapEnc, QStringLiteral("SOAP-ENC"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    w.writeAttribute(kSoapEnv, QStringLiteral("encodingStyle"), kSoapEnc);
    // Declared just before the operation element, so NS1 is declared on that element and not on
    // Body.
    w.writeNamespace(Namespace, QStringLiteral("NS1"));
    w.writeStartElement(Namespace, operacao);
    for (const auto &p : parametros) {
        // Parameter elements carry no namespace, unlike the operation element that contains them.
        w.writeStartElement(p.first);
        w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
        // writeCharacters escapes markup characters such as & and <, so any text is safe to send
        // as a value.
        w.writeCharacters(p.second);
        w.writeEndElement();
    }
    // These close the operation, Body and Envelope, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Works as a small state machine. noServico holds inside a wsdl:service whose name matches.
// naPorta holds inside a matching wsdl:port within it. The first address element reached while
// naPorta holds gives the result.
QUrl IwebVersoesClientes::EnderecoPorta(const QByteArray &wsdl, const QString &servico, const QString &porta)
{
    QXmlStreamReader r(wsdl);
    bool noServico = false, naPorta = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView nome = r.name();
            if (nome == QLatin1String("service") && r.namespaceUri() == kWsdl)
                noServico = r.attributes().value(QLatin1String("name")) == servico;
            else if (noServico && nome == QLatin1String("port") && r.namespaceUri() == kWsdl)
                naPorta = r.attributes().value(QLatin1String("name")) == porta;
            else if (naPorta && nome == QLatin1String("address")) {
                // An element named address counts whatever its namespace. StrictMode makes a
                // malformed location give an invalid QUrl instead of a corrected one.
                const QUrl url(r.attributes().value(QLatin1String("location")).toString().trimmed(),
                               QUrl::StrictMode);
                if (!net::isWebAddress(url))
                    throw erro(QStringLiteral("o endereço do serviço não é http nem https."));
                return url;
            }
        } else if (r.isEndElement()) {
            // End tags are matched by local name only, so a closing service or port tag from any
            // namespace clears its flag.
            if (r.name() == QLatin1String("service"))
                noServico = false;
            else if (r.name() == QLatin1String("port"))
                naPorta = false;
        }
    }
    // A parse error is reported ahead of the not-found message.
    if (r.hasError())
        throw erro(QStringLiteral("WSDL inválido: ") + r.errorString());
    throw erro(QStringLiteral("o WSDL não descreve o serviço %1 com a porta %2.").arg(servico, porta));
}

// nivel counts the open elements and nivelCorpo records the depth of Body. A child of Body is
// either the Fault or "<operacao>Response", and the first child of that Response is the result.
// Example: Envelope=1, Body=2, SincronizaVersaoResponse=3, return=4. Text " True " then becomes
// "true" and gives true.
bool IwebVersoesClientes::LeResposta(const QByteArray &resposta, const QString &operacao)
{
    QXmlStreamReader r(resposta);
    int nivelCorpo = -1, nivel = 0;
    bool naResposta = false, noResultado = false, noFault = false;
    QString texto, fault;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (r.name() == QLatin1String("Body") && r.namespaceUri() == kSoapEnv)
                nivelCorpo = nivel;
            else if (nivelCorpo > 0 && nivel == nivelCorpo + 1) {
                noFault = r.name() == QLatin1String("Fault") && r.namespaceUri() == kSoapEnv;
                naResposta = r.name() == operacao + QLatin1String("Response");
            } else if (naResposta && nivel == nivelCorpo + 2) {
                noResultado = true;
                texto.clear();
            } else if (noFault && r.name() == QLatin1String("faultstring")) {
                // readElementText consumes the element up to its end tag, so no EndElement event
                // arrives for it. nivel is lowered here to balance the increment above.
                fault = r.readElementText(QXmlStreamReader::IncludeChildElements);
                --nivel;
            }
        } else if (r.isCharacters() && noResultado) {
            // The text is accumulated because the reader may split it into several chunks. Text in
            // elements nested inside the result is added too.
            texto += r.text();
        } else if (r.isEndElement()) {
            // The result's own end tag. Its text decides the answer at once, so anything after it
            // is never read.
            if (noResultado && nivel == nivelCorpo + 2) {
                const QString t = texto.trimmed().toLower();
                if (t == QLatin1String("true") || t == QLatin1String("1"))
                    return true;
                if (t == QLatin1String("false") || t == QLatin1String("0"))
                    return false;
                // Anything besides true, false, 1 or 0 (case-insensitive), empty text included, is
                // rejected.
                throw erro(QStringLiteral("resultado inválido."));
            }
            --nivel;
        }
    }
    // A Fault seen at Body's child level throws even when its faultstring is empty or missing.
    // This check runs before the parse-error check, so a truncated fault is still reported as a
    // fault.
    if (noFault || !fault.isEmpty())
        throw erro(QStringLiteral("falha SOAP: ") + fault);
    if (r.hasError())
        throw erro(QStringLiteral("resposta inválida: ") + r.errorString());
    throw erro(QStringLiteral("resposta sem o resultado de ") + operacao + QLatin1Char('.'));
}
