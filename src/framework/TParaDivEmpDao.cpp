#include "framework/TParaDivEmpDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

std::unique_ptr<TParaDivEmp> TParaDivEmpDao::Carrega(const QString &CodEmpresa, const QString &Nome)
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(
        QStringLiteral("SELECT PARADIVEMP.ID_CODEMPRESA, PARADIVEMP.ID_DESCRICAO, PARADIVEMP.TIPO, "
                       "PARADIVEMP.CAMPOSTRING, PARADIVEMP.CAMPOCHAR, PARADIVEMP.CAMPODATE, "
                       "PARADIVEMP.CAMPOINTEGER, PARADIVEMP.CAMPOFLOAT, PARADIVEMP.CAMPOBLOB "
                       "FROM PARADIVEMP "
                       "WHERE ID_CODEMPRESA = :ID_CODEMPRESA AND ID_DESCRICAO = :ID_DESCRICAO"));
    consulta.paramByName(QStringLiteral("ID_CODEMPRESA")).setAsString(CodEmpresa);
    consulta.paramByName(QStringLiteral("ID_DESCRICAO")).setAsString(Nome);
    consulta.open();
    auto parametro = std::make_unique<TParaDivEmp>();
    if (!consulta.isEmpty())
        entidade::carrega(*parametro, consulta, TParaDivEmp::colunas());
    return parametro;
}
