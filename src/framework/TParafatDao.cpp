/*
 * Loads Parafat's first row, every column, through the shared entity loader; null when the table
 * is empty.
 */
#include "framework/TParafatDao.h"

#include "platform/db/Connection.h"

QString TParafatDao::getSQL()
{
    return QStringLiteral("Select * From Parafat ");
}

std::unique_ptr<TParafat> TParafatDao::Carrega()
{
    return entidade::carregaPrimeira<TParafat>(FConexao, getSQL());
}
