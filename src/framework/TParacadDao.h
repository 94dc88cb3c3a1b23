#pragma once

#include "framework/TParacad.h"

#include <memory>

namespace db
{
class Connection;
}

// Loads the single row of PARACAD on a connection it does not own.
class TParacadDao
{
public:
    explicit TParacadDao(db::Connection *Conexao) : FConexao(Conexao) {}

    static QString getSQL();
    // The first row, or nullptr when the table has none. Failures of the data layer (a missing
    // required column, a value that does not convert, a lost connection) pass through.
    std::unique_ptr<TParacad> Carrega();

private:
    db::Connection *FConexao;
};
