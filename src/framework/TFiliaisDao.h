#pragma once

#include "framework/TFiliais.h"

#include <memory>

namespace db
{
class Connection;
class DataSet;
} // namespace db

// Loads branches from FILIAIS, with their city and state, on a connection it does not own.
class TFiliaisDao
{
public:
    explicit TFiliaisDao(db::Connection *Conexao) : FConexao(Conexao) {}

    static QString getSQL();

    // The branch of that code, or nullptr when no row has it. Failures pass through.
    std::unique_ptr<TFiliais> getFilial(const QString &CodEmpresa);
    // A branch from the current row of an open query (its city and state looked up on the same
    // connection); nullptr when the query is empty.
    std::unique_ptr<TFiliais> CarregaFilial(const db::DataSet &Consulta);

private:
    db::Connection *FConexao;
};
