#pragma once

#include "framework/TParaDiv.h"

#include <memory>

namespace db
{
class Connection;
}

// Reads and writes PARADIV parameters on a connection it does not own.
class TParaDivDao
{
public:
    explicit TParaDivDao(db::Connection *Conexao) : FConexao(Conexao) {}

    // The parameter of that name (passed unchanged); an empty entity when there is no row.
    // Failures of the data layer pass through.
    std::unique_ptr<TParaDiv> Carrega(const QString &Nome);

    // Writes all eight columns of the row named ParaDiv.Id_Descricao (UPDATE OR INSERT on the
    // table's key); returns true. A failure is raised as "Ocorreu um erro ao tentar inserir ou
    // atualizar os dados da TParaDivDao." + CR + "Motivo: " + the inner message.
    bool Grava(const TParaDiv &ParaDiv);

private:
    db::Connection *FConexao;
};
