#pragma once

#include "login/MensagemLogin.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db
{
class Connection;
}

// A row of the active branches, as values.
struct FilialContexto {
    QString codigo;
    QString nome;
    QString cgc;
    QString estado; // UF
};

// What a login step reads: the connection and the session as it stands at the step's moment. The login
// window builds it; a step never reads the window.
struct ContextoLogin {
    db::Connection *conexao = nullptr;
    QString usuario;                // UsuarioLogado
    QString codEmpresa;             // CodEmpresaLogada
    FilialContexto filialLogada;    // the row of codEmpresa (empty when there is none)
    QString codEmpresaEscolhida;    // the branch box, trimmed
    FilialContexto filialEscolhida; // the row of the branch box (empty when there is none)
    QStringList filiaisAtivas;      // the codes of the active branches, in code order
    QDate dataMovimento;            // DataMovimento
    QString codCliente;             // CodCliente
    QString empresaSistema;
    QString codSistema;
    QString versaoSistema;
    QString titulo; // the main window's caption
};

// What a step tells the window: its message (none when empty) and whether the program ends.
struct ResultadoPasso {
    bool encerra = false;
    MensagemLogin mensagem;

    static ResultadoPasso segue() { return {}; }
    static ResultadoPasso encerrar(const MensagemLogin &mensagem = {}) { return {true, mensagem}; }
};

// The moments of the login at which registered steps run, in the order of a press of OK.
enum class MomentoLogin {
    Ativacao,    // every activation of the window, before the boxes are freed
    AposFilial,  // login core, once user, password, activity and branch were accepted
    Sessao,      // session set-up, after the client code
    AposSessao,  // after the session object is filled
    AposModulos, // after the module links
    PosLogin,    // end of the login core: the post-login work
    FimOk,       // end of every press of OK that did not end the program
};

// The login's steps per moment, run in the order they were registered. `app` registers them; the login
// window runs each moment over the context it builds.
class RoteiroLogin
{
public:
    using Passo = std::function<ResultadoPasso(const ContextoLogin &)>;

    // Adds the step at the end of its moment; a name the moment already has is replaced in its place.
    void registra(MomentoLogin Momento, const QString &Nome, Passo Executa);
    void limpa() { FPassos.clear(); }
    // The names of the moment's steps, in running order.
    QStringList nomes(MomentoLogin Momento) const;

    // Runs the moment's steps over `Contexto`. `Trata` gets each step's result (and maps it to messages)
    // and returns whether the next step runs; the last result is returned (segue() when none ran).
    ResultadoPasso executa(MomentoLogin Momento, const ContextoLogin &Contexto,
                           const std::function<bool(const ResultadoPasso &)> &Trata) const;

private:
    struct Registro {
        MomentoLogin momento;
        QString nome;
        Passo executa;
    };
    QList<Registro> FPassos;
};
