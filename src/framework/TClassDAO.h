#pragma once

namespace db
{
class ConnectionBase;
}

// Root of the product-lookup DAOs: the connection (either face of the data layer) they run their
// queries on, not owned.
class TClassDAO
{
public:
    explicit TClassDAO(db::ConnectionBase *Conexao) : FConexao(Conexao) {}
    virtual ~TClassDAO() = default;

    db::ConnectionBase *Conexao() const { return FConexao; }

private:
    db::ConnectionBase *FConexao;
};
