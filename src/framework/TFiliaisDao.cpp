/*
 * Loads a FILIAIS row by company code and completes it with its city and state, each fetched by a
 * separate query on the same connection. getFilial runs the keyed query and hands the first row to
 * CarregaFilial, which fills the plain columns from TFiliais::colunas() and then resolves
 * CodCidade and Estado.
 */
#include "framework/TFiliaisDao.h"

#include "framework/TCidadesDao.h"
#include "framework/TEstadosDao.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

QString TFiliaisDao::getSQL()
{
    return QStringLiteral("Select * From Filiais Where CODEMPRESA = :CODEMPRESA");
}

std::unique_ptr<TFiliais> TFiliaisDao::getFilial(const QString &CodEmpresa)
{
    // Stays null unless the callback loads a row.
    std::unique_ptr<TFiliais> filial;
    entidade::lePrimeiraLinha(FConexao, getSQL(), {{QStringLiteral("CODEMPRESA"), CodEmpresa}},
                              [&](const db::DataSet &consulta) { filial = CarregaFilial(consulta); });
    return filial;
}

std::unique_ptr<TFiliais> TFiliaisDao::CarregaFilial(const db::DataSet &Consulta)
{
    if (Consulta.isEmpty())
        return nullptr;
    auto filial = std::make_unique<TFiliais>();
    entidade::carrega(*filial, Consulta, TFiliais::colunas());

    const QString codCidade = Consulta.fieldByName(QStringLiteral("CodCidade")).asString();
    auto cidade = TCidadesDao(FConexao).getCidade(codCidade);
    // A city code with no CIDADES row leaves Cidade as nullopt, not as the default empty city.
    filial->Cidade = cidade ? std::optional<TCidades>(std::move(*cidade)) : std::nullopt;

    const QString estado = Consulta.fieldByName(QStringLiteral("Estado")).asString();
    auto uf = TEstadosDao(FConexao).getEstado(estado);
    filial->UF = uf ? std::optional<TEstados>(std::move(*uf)) : std::nullopt;
    return filial;
}
