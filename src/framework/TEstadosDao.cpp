#include "framework/TEstadosDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString TEstadosDao::getSQL()
{
    return QStringLiteral("Select * From Estados Where ESTADO = :ESTADO");
}

std::unique_ptr<TEstados> TEstadosDao::getEstado(const QString &Estado)
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(getSQL());
    consulta.paramByName(QStringLiteral("ESTADO")).setAsString(Estado);
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto estado = std::make_unique<TEstados>();
    entidade::carrega(*estado, consulta, TEstados::colunas());
    return estado;
}
