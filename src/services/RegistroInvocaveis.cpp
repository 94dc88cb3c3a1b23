/*
 * Keeps three program-wide registries (interfaces, remotable types and JSON class factories) in
 * function-local static hashes. Each hash is built on first use. Types are keyed by namespace and
 * name joined with '#'. Lookups return pointers into the hashes, or nullptr when a name is absent.
 */
#include "services/RegistroInvocaveis.h"

#include <QHash>

namespace registro
{
namespace
{

QHash<QString, Interface> &interfaces()
{
    static QHash<QString, Interface> r;
    return r;
}

QHash<QString, TipoRemotavel> &tipos()
{
    static QHash<QString, TipoRemotavel> r;
    return r;
}

QHash<QString, FabricaClasse> &classes()
{
    static QHash<QString, FabricaClasse> r;
    return r;
}

QString chaveTipo(const QString &espacoNomes, const QString &nome)
{
    // Example: "urn:x" and "T" give the key "urn:x#T".
    return espacoNomes + QLatin1Char('#') + nome;
}

} // namespace

QString Interface::acaoDe(const QString &operacao) const
{
    QString acao = acaoSoap;
    // Every occurrence is replaced, e.g. "urn:a#%operationName%" with "Soma" gives "urn:a#Soma".
    // An action without the marker is returned unchanged.
    return acao.replace(QStringLiteral("%operationName%"), operacao);
}

void registraInterface(const Interface &interface)
{
    interfaces().insert(interface.nome, interface);
}

const Interface *interfacePorNome(const QString &nome)
{
    const auto it = interfaces().constFind(nome);
    return it == interfaces().cend() ? nullptr : &*it;
}

void registraTipo(const TipoRemotavel &tipo)
{
    tipos().insert(chaveTipo(tipo.espacoNomes, tipo.nome), tipo);
}

const TipoRemotavel *tipoRemotavel(const QString &espacoNomes, const QString &nome)
{
    const auto it = tipos().constFind(chaveTipo(espacoNomes, nome));
    return it == tipos().cend() ? nullptr : &*it;
}

void registraClasse(const QString &nome, FabricaClasse fabrica)
{
    classes().emplace(nome, std::move(fabrica));
}

void removeClasse(const QString &nome)
{
    classes().remove(nome);
}

std::unique_ptr<TClassJson> criaClasse(const QString &nome)
{
    const auto it = classes().constFind(nome);
    // A name registered with an empty std::function also gives nullptr instead of throwing
    // bad_function_call.
    return it == classes().cend() || !*it ? nullptr : (*it)();
}

} // namespace registro
