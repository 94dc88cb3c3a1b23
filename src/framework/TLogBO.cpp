#include "framework/TLogBO.h"

#include "framework/TConexao.h"
#include "framework/TMovlogDao.h"
#include "framework/TSessao.h"

#include <QTime>

TLogBO *TLogBO::getInstancia()
{
    static TLogBO *instancia = new TLogBO;
    return instancia;
}

QString TLogBO::TextoAcao(int Acao)
{
    static const char *const kTextos[] = {
        "Inclusão", "Exclusão",    "Alteração",     "Desativou", "Liquidação",
        "Protesto", "Prorrogação", "Transferência", "Estorno",   "Liberação",
        "Recusa",   "Reimpressao", "Acesso Remoto", "Erro",      "Conferência Cega",
    };
    if (Acao < 0 || Acao >= int(std::size(kTextos)))
        return QString();
    return QString::fromUtf8(kTextos[Acao]);
}

bool TLogBO::RegistraLog(const QString &NomeTab, const QString &Chave, const QString &Observacao, int Acao)
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao registrar Log da movimentação."), [&] {
        TMovlogDao dao(TConexao::getInstancia()->getConexao());
        TMovlog movlog;
        movlog.setAcao(TextoAcao(Acao));
        movlog.setHora(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        TSessao *sessao = TSessao::getInstancia();
        movlog.setData(sessao->getDataHoraServidor());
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
