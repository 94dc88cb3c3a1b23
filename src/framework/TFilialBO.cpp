#include "framework/TFilialBO.h"

#include "framework/TConexao.h"
#include "framework/TFiliaisDao.h"
#include "platform/rtl/Exception.h"

TFilialBO *TFilialBO::getInstancia()
{
    static TFilialBO instancia;
    return &instancia;
}

std::unique_ptr<TFiliais> TFilialBO::getFilial(const QString &CodEmpresa)
{
    try {
        TFiliaisDao dao(TConexao::getInstancia()->getConexao());
        return dao.getFilial(CodEmpresa);
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(QStringLiteral("Falha ao buscar dados da Filial \"%1\".").arg(CodEmpresa),
                                   e);
    }
}
