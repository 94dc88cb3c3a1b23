#include "framework/TParafatDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString TParafatDao::getSQL()
{
    return QStringLiteral("Select * From Parafat ");
}

std::unique_ptr<TParafat> TParafatDao::Carrega()
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(getSQL());
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto parametros = std::make_unique<TParafat>();
    entidade::carrega(*parametros, consulta, TParafat::colunas());
    return parametros;
}
