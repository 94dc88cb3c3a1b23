/*
 * Gives a process-wide branch loader that runs TFiliaisDao on the TConexao singleton's connection
 * and puts the branch code into the failure message.
 */
#include "framework/TFilialBO.h"

#include "framework/TConexao.h"
#include "framework/TFiliaisDao.h"

TFilialBO *TFilialBO::getInstancia()
{
    static TFilialBO instancia;
    return &instancia;
}

std::unique_ptr<TFiliais> TFilialBO::getFilial(const QString &CodEmpresa)
{
    return entidade::carregaOuFalha(
        QStringLiteral("Falha ao buscar dados da Filial \"%1\".").arg(CodEmpresa),
        [&] { return TFiliaisDao(TConexao::getInstancia()->getConexao()).getFilial(CodEmpresa); });
}
