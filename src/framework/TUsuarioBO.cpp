/*
 * Keeps one process-wide TUsuarioBO and loads each user through a TCadusuaDao built per call on
 * TConexao's shared connection, adding the login name to any failure.
 */
#include "framework/TUsuarioBO.h"

#include "framework/TCadusuaDao.h"
#include "framework/TConexao.h"

TUsuarioBO *TUsuarioBO::getInstancia()
{
    static TUsuarioBO instancia;
    return &instancia;
}

std::unique_ptr<TCadusua> TUsuarioBO::getUsuario(const QString &Usuario)
{
    return entidade::carregaOuFalha(
        QStringLiteral("Falha ao buscar dados do usuário \"%1\".").arg(Usuario),
        [&] { return TCadusuaDao(TConexao::getInstancia()->getConexao()).Carrega(Usuario); });
}
