#include "framework/TCidadesDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString TCidadesDao::getSQL()
{
    return QStringLiteral("Select Cidades.Codcidade, Cidades.Cidade, Cidades.Estado, Cidades.Codmunicipio, "
                          "Cidades.Codsiafi From Cidades Where CODCIDADE = :CODCIDADE");
}

std::unique_ptr<TCidades> TCidadesDao::getCidade(const QString &CodCidade)
{
    db::SqlQuery consulta;
    consulta.setConnection(FConexao);
    consulta.setSql(getSQL());
    consulta.paramByName(QStringLiteral("CODCIDADE")).setAsString(CodCidade);
    consulta.open();
    if (consulta.isEmpty())
        return nullptr;
    auto cidade = std::make_unique<TCidades>();
    entidade::carrega(*cidade, consulta, TCidades::colunas());
    return cidade;
}
