#pragma once

#include "platform/db/ConnectionBase.h"

#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace db
{
class Connection;
}

// Process-wide holder of one SQL connection to the ERP database. Its settings come from the
// environment and from files in the program's folder (see LeParametros); the connection is
// made on the first getConexao and opened again whenever it is found closed.
class TConexao
{
public:
    // The connection settings, after every source has been applied.
    struct Parametros {
        QString caminho;
        QString usuario;
        QString senha;
    };

    static TConexao *getInstancia();

    // The SQL connection: made on the first call, opened again when it is not connected.
    db::Connection *getConexao();

    // Starts a read-committed transaction on `Conexao` (or on getConexao()). Does nothing when one
    // is already open there and `Id` equals the shared descriptor's id.
    void IniciaTransacao(int Id, db::Connection *Conexao = nullptr);
    // Commit / roll back the open transaction of `Conexao` (or of the singleton's existing
    // connection); nothing happens when none is open. `Id` takes no part.
    void ConfirmaTransacao(int Id, db::Connection *Conexao = nullptr);
    void CancelaTransacao(int Id, db::Connection *Conexao = nullptr);

    // Reads the settings from `pastaPrograma` and `ambiente` in their order of precedence.
    // Throws rtl::Exception on an unreadable or malformed source (text never holds a password).
    static Parametros LeParametros(const QString &pastaPrograma, const QProcessEnvironment &ambiente);

    // --- seams for tests and for the program's start-up ---
    // Frees the instance (and its own connection) and forgets every override below.
    static void resetInstancia();
    // Folder searched for the settings files instead of the executable's folder.
    static void setPastaPrograma(const QString &pasta);
    // Environment read instead of the process environment.
    static void setAmbiente(const QProcessEnvironment &ambiente);
    // getConexao hands out this connection (not owned) instead of making its own, e.g. a
    // fixture database's connection in tests.
    static void usaConexao(db::Connection *conexao);

    TConexao(const TConexao &) = delete;
    TConexao &operator=(const TConexao &) = delete;
    ~TConexao();

private:
    TConexao();

    std::unique_ptr<db::Connection> CriaConexao();
    void LeParametrosConexao();
    // Commit (Confirma) or roll back the open transaction of `Conexao` or of the existing connection.
    void TerminaTransacao(db::Connection *Conexao, bool Confirma);

    std::unique_ptr<db::Connection> FConexao;
    db::TransactionDesc FTransacao{0, 0, db::Isolation::ReadCommitted}; // id 0 until first used
    QString FCaminho;
    QString FUsuario;
    QString FSenha;
};
