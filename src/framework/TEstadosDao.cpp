/*
 * Looks up one ESTADOS row by its abbreviation, bound as the :ESTADO parameter of a fixed query.
 */
#include "framework/TEstadosDao.h"

#include "platform/db/Connection.h"

QString TEstadosDao::getSQL()
{
    return QStringLiteral("Select * From Estados Where ESTADO = :ESTADO");
}

std::unique_ptr<TEstados> TEstadosDao::getEstado(const QString &Estado)
{
    return entidade::carregaPrimeira<TEstados>(FConexao, getSQL(), {{QStringLiteral("ESTADO"), Estado}});
}
