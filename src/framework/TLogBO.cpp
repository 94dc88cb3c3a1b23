/*
 * Writes and checks MOVLOG action-log rows through TMovlogDao on the TConexao singleton's
 * connection. User, module and server date are taken from the TSessao singleton. Both calls run
 * inside entidade::carregaOuFalha, which puts a leading message before their failures.
 */
#include "framework/TLogBO.h"

#include "framework/TConexao.h"
#include "framework/TMovlogDao.h"
#include "framework/TSessao.h"

#include <QTime>

TLogBO *TLogBO::getInstancia()
{
    // Allocated once and never deleted, so the instance is never destroyed.
    static TLogBO *instancia = new TLogBO;
    return instancia;
}

QString TLogBO::TextoAcao(int CodAcao)
{
    static const char *const kTextos[] = {
        "Inclusão", "Exclusão",    "Alteração",     "Desativou", "Liquidação",
        "Protesto", "Prorrogação", "Transferência", "Estorno",   "Liberação",
        "Recusa",   "Reimpressao", "Acesso Remoto", "Erro",      "Conferência Cega",
    };
    // Example: 14 gives "Conferência Cega", while 15 or -1 give an empty text.
    if (CodAcao < 0 || CodAcao >= int(std::size(kTextos)))
        return QString();
    return QString::fromUtf8(kTextos[CodAcao]);
}

bool TLogBO::RegistraLog(const QString &NomeTab, const QString &Chave, const QString &Observacao, int CodAcao)
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao registrar Log da movimentação."), [&] {
        TMovlogDao dao(TConexao::getInstancia()->getConexao());
        TMovlog movlog;
        movlog.setAcao(TextoAcao(CodAcao));
        // Hora comes from the computer's clock and Data from the server, so the two can disagree.
        movlog.setHora(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        TSessao *sessao = TSessao::getInstancia();
        movlog.setData(sessao->getDataHoraServidor());
        // Only the table name is upper-cased; Chave and Observacao are stored as given.
        movlog.setNometab(NomeTab.toUpper());
        movlog.setChave(Chave);
        movlog.setUsuario(sessao->getUsuarioLogado()->Usuario);
        movlog.setSistema(sessao->getSistema());
        movlog.setObservacao(Observacao);
        return dao.Grava(movlog);
    });
}

bool TLogBO::ExisteLog(const QString &NomeTab)
{
    if (NomeTab.isEmpty())
        return false;
    return entidade::carregaOuFalha(QStringLiteral("Falha ao verificar existência de Log."), [&] {
        return TMovlogDao(TConexao::getInstancia()->getConexao()).Carrega(NomeTab) != nullptr;
    });
}
