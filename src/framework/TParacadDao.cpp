#include "framework/TParacadDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString TParacadDao::getSQL()
{
    return QStringLiteral(
        "SELECT PARACAD.*, PARACAD.ACESSACADUSUARIOSOMENTESERVIDOR AS ACESSAUSUARIOSERVIDOR FROM PARACAD");
}

std::unique_ptr<TParacad> TParacadDao::Carrega()
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(getSQL());
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto parametros = std::make_unique<TParacad>();
    entidade::carrega(*parametros, consulta, TParacad::colunas());
    return parametros;
}
