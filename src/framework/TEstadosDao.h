#pragma once

#include "framework/TEstados.h"

#include <memory>

namespace db
{
class Connection;
}

// Loads states from ESTADOS on a connection it does not own.
class TEstadosDao
{
public:
    explicit TEstadosDao(db::Connection *Conexao) : FConexao(Conexao) {}

    static QString getSQL();
    // The state of that abbreviation, or nullptr when missing. Failures pass through.
    std::unique_ptr<TEstados> getEstado(const QString &Estado);

private:
    db::Connection *FConexao;
};
