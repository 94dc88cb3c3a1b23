#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the program registers at start for its SOAP and JSON layers: the invokable interfaces with
// their namespace, WSDL encoding and default SOAP action, the remotable types by namespace and name
// with their published properties in order, and the JSON classes by name. GUI thread only.

// Base of the classes that travel as JSON objects.
class TClassJson
{
public:
    virtual ~TClassJson() = default;
    virtual QJsonObject ParaJson() const = 0;
    // Takes the keys the class knows; others are ignored, a missing key leaves its value.
    virtual void DeJson(const QJsonObject &Json) = 0;
};

namespace registro
{

struct Interface {
    QString nome;
    QString espacoNomes;
    QString codificacao;
    QString acaoSoap; // "%operationName%" stands for the operation's name
    QStringList operacoes;

    // The SOAP action of an operation.
    QString acaoDe(const QString &operacao) const;
};

struct TipoRemotavel {
    QString espacoNomes;
    QString nome;
    QStringList propriedades; // in the order they are sent and read
};

using FabricaClasse = std::function<std::unique_ptr<TClassJson>()>;

// A registration under a name (or namespace and name) already taken replaces it.
void registraInterface(const Interface &interface);
const Interface *interfacePorNome(const QString &nome);
void registraTipo(const TipoRemotavel &tipo);
const TipoRemotavel *tipoRemotavel(const QString &espacoNomes, const QString &nome);
void registraClasse(const QString &nome, FabricaClasse fabrica);
void removeClasse(const QString &nome);
// A new object of a registered class; nullptr for a name not registered.
std::unique_ptr<TClassJson> criaClasse(const QString &nome);

} // namespace registro
