/*
 * Loads PARACAD's first row; its ACESSACADUSUARIOSOMENTESERVIDOR column also comes back under the
 * alias ACESSAUSUARIOSERVIDOR.
 */
#include "framework/TParacadDao.h"

#include "platform/db/Connection.h"

QString TParacadDao::getSQL()
{
    return QStringLiteral(
        "SELECT PARACAD.*, PARACAD.ACESSACADUSUARIOSOMENTESERVIDOR AS ACESSAUSUARIOSERVIDOR FROM PARACAD");
}

std::unique_ptr<TParacad> TParacadDao::Carrega()
{
    return entidade::carregaPrimeira<TParacad>(FConexao, getSQL());
}
