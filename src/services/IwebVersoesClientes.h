#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace net
{
class Client;
}

// The maker's version service: SOAP 1.1 (rpc/encoded) over HTTP. The service's address is the
// location of the port "IwsHistVersCliePort" of the service "IwsHistVersClieservice" in the WSDL
// (read once, at the first call). Both operations send the same SOAP action. Every failure (HTTP,
// a SOAP fault, an answer that is not the operation's) throws rtl::Exception.
class IwebVersoesClientes
{
public:
    static const QString Namespace;  // "urn:webVersoesClientesIntf-IwebVersoesClientes"
    static const QString SoapAction; // Namespace + "#SincronizaVersao"
    static const QString Servico;    // "IwsHistVersClieservice"
    static const QString Porta;      // "IwsHistVersCliePort"

    IwebVersoesClientes(net::Client &cliente, const QUrl &wsdl);

    bool SincronizaVersao(const QString &pCodCliente, const QString &pModulo, const QString &pVersao,
                          const QString &pMaquina);
    bool SincronizaIdBd(const QString &pData, const QString &pIdBanco, const QString &pCodCliente);

    using Parametros = QList<QPair<QString, QString>>;
    // The request envelope of an operation (UTF-8, every parameter an xsd:string).
    static QByteArray Envelope(const QString &operacao, const Parametros &parametros);
    // The location of a service's port in a WSDL; only http and https locations are taken.
    static QUrl EnderecoPorta(const QByteArray &wsdl, const QString &servico, const QString &porta);
    // The Boolean result of an operation's answer; a SOAP fault or anything else throws.
    static bool LeResposta(const QByteArray &resposta, const QString &operacao);

private:
    bool chama(const QString &operacao, const Parametros &parametros);

    net::Client &m_cliente;
    QUrl m_wsdl;
    QUrl m_endereco;
};
