#include "framework/TUsuarioBO.h"

#include "framework/TCadusuaDao.h"
#include "framework/TConexao.h"
#include "platform/rtl/Exception.h"

TUsuarioBO *TUsuarioBO::getInstancia()
{
    static TUsuarioBO instancia;
    return &instancia;
}

std::unique_ptr<TCadusua> TUsuarioBO::getUsuario(const QString &Usuario)
{
    try {
        TCadusuaDao dao(TConexao::getInstancia()->getConexao());
        return dao.Carrega(Usuario);
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(QStringLiteral("Falha ao buscar dados do usuário \"%1\".").arg(Usuario),
                                   e);
    }
}
