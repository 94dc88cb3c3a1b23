/*
 * Fetches one user's CADUSUA row by login name through the shared first-row loader.
 */
#include "framework/TCadusuaDao.h"

#include "platform/db/Connection.h"

std::unique_ptr<TCadusua> TCadusuaDao::Carrega(const QString &Usuario)
{
    return entidade::carregaPrimeira<TCadusua>(
        FConexao, QStringLiteral("SELECT * FROM CADUSUA WHERE USUARIO = :USUARIO"),
        {{QStringLiteral("USUARIO"), Usuario}});
}
