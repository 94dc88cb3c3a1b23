#pragma once

#include "framework/TCadusua.h"

#include <memory>

namespace db
{
class Connection;
}

// Loads users from CADUSUA on a connection it does not own.
class TCadusuaDao
{
public:
    explicit TCadusuaDao(db::Connection *Conexao) : FConexao(Conexao) {}

    // The user of that login name (passed to the database unchanged), or nullptr when there is
    // none. Failures of the data layer (a missing required column, a lost connection) pass through.
    std::unique_ptr<TCadusua> Carrega(const QString &Usuario);

private:
    db::Connection *FConexao;
};
