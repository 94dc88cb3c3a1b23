/*
 * Looks up one city by code, with a query that names exactly the columns TCidades requires.
 */
#include "framework/TCidadesDao.h"

#include "platform/db/Connection.h"

QString TCidadesDao::getSQL()
{
    return QStringLiteral("Select Cidades.Codcidade, Cidades.Cidade, Cidades.Estado, Cidades.Codmunicipio, "
                          "Cidades.Codsiafi From Cidades Where CODCIDADE = :CODCIDADE");
}

std::unique_ptr<TCidades> TCidadesDao::getCidade(const QString &CodCidade)
{
    // When two rows share the code, only the first one is loaded.
    return entidade::carregaPrimeira<TCidades>(FConexao, getSQL(),
                                               {{QStringLiteral("CODCIDADE"), CodCidade}});
}
