#include "framework/TParapesqDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString TParapesqDao::getSQL()
{
    return QStringLiteral("Select * From Parapesq ");
}

std::unique_ptr<TParapesq> TParapesqDao::Carrega()
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(getSQL());
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto parametros = std::make_unique<TParapesq>();
    entidade::carrega(*parametros, consulta, TParapesq::colunas());
    return parametros;
}
