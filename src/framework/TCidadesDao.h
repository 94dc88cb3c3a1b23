#pragma once

#include "framework/TCidades.h"

#include <memory>

namespace db
{
class Connection;
}

// Loads cities from CIDADES on a connection it does not own.
class TCidadesDao
{
public:
    explicit TCidadesDao(db::Connection *Conexao) : FConexao(Conexao) {}

    static QString getSQL();
    // The city of that code, or nullptr when missing. Failures pass through.
    std::unique_ptr<TCidades> getCidade(const QString &CodCidade);

private:
    db::Connection *FConexao;
};
