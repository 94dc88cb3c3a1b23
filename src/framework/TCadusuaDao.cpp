#include "framework/TCadusuaDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

std::unique_ptr<TCadusua> TCadusuaDao::Carrega(const QString &Usuario)
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(QStringLiteral("SELECT * FROM CADUSUA WHERE USUARIO = :USUARIO"));
    consulta.paramByName(QStringLiteral("USUARIO")).setAsString(Usuario);
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto usuario = std::make_unique<TCadusua>();
    entidade::carrega(*usuario, consulta, TCadusua::colunas());
    return usuario;
}
