#pragma once

#include "framework/TParaDivEmp.h"

#include <memory>

namespace db
{
class Connection;
}

// Reads PARADIVEMP parameters on a connection it does not own.
class TParaDivEmpDao
{
public:
    explicit TParaDivEmpDao(db::Connection *Conexao) : FConexao(Conexao) {}

    // The parameter of that company code and name (both passed unchanged); an empty entity when
    // there is no row. Failures of the data layer pass through.
    std::unique_ptr<TParaDivEmp> Carrega(const QString &CodEmpresa, const QString &Nome);

private:
    db::Connection *FConexao;
};
