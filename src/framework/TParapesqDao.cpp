/*
 * Loads Parapesq's first row, every column, through the shared entity loader; null when the table
 * is empty.
 */
#include "framework/TParapesqDao.h"

#include "platform/db/Connection.h"

QString TParapesqDao::getSQL()
{
    return QStringLiteral("Select * From Parapesq ");
}

std::unique_ptr<TParapesq> TParapesqDao::Carrega()
{
    return entidade::carregaPrimeira<TParapesq>(FConexao, getSQL());
}
