/*
 * Reads one PARADIVEMP parameter by company code and name, and always hands back an entity, never
 * null.
 */
#include "framework/TParaDivEmpDao.h"

#include "platform/db/Connection.h"

std::unique_ptr<TParaDivEmp> TParaDivEmpDao::Carrega(const QString &CodEmpresa, const QString &Nome)
{
    // Both keys go in as named parameters; the loader keeps only the first matching row, or gives
    // null when none matches.
    auto parametro = entidade::carregaPrimeira<TParaDivEmp>(
        FConexao,
        QStringLiteral("SELECT PARADIVEMP.ID_CODEMPRESA, PARADIVEMP.ID_DESCRICAO, PARADIVEMP.TIPO, "
                       "PARADIVEMP.CAMPOSTRING, PARADIVEMP.CAMPOCHAR, PARADIVEMP.CAMPODATE, "
                       "PARADIVEMP.CAMPOINTEGER, PARADIVEMP.CAMPOFLOAT, PARADIVEMP.CAMPOBLOB "
                       "FROM PARADIVEMP "
                       "WHERE ID_CODEMPRESA = :ID_CODEMPRESA AND ID_DESCRICAO = :ID_DESCRICAO"),
        {{QStringLiteral("ID_CODEMPRESA"), CodEmpresa}, {QStringLiteral("ID_DESCRICAO"), Nome}});
    // A missing row becomes a default entity: empty texts, zero numbers and CampoDate at
    // entidade::dataZero().
    return parametro ? std::move(parametro) : std::make_unique<TParaDivEmp>();
}
