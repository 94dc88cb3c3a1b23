/*
 * Registers two label-window callbacks. Each one reuses the open search window or creates one,
 * runs it modally and, once it closes, returns the values the window left in PesqCodProd and
 * PesqDescricao or in PesqCodFornec.
 */
#include "search/GanchosPesquisa.h"

#include "framework/widgets/GanchosRotulo.h"
#include "search/TFPesqFornece.h"
#include "search/TFPesqProduto.h"

void InstalaGanchosPesquisa(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian)
{
    GanchosRotulo::setPesquisaProduto([CnQuorian, DbQuorian](QWidget *) {
        TFPesqProduto *janela = TFPesqProduto::instancia();
        if (!janela)
            janela = new TFPesqProduto(CnQuorian, DbQuorian);
        janela->exec();
        return GanchosRotulo::ProdutoEscolhido{PesqCodProd, PesqDescricao};
    });
    GanchosRotulo::setPesquisaFornecedor([CnQuorian, DbQuorian](QWidget *) {
        TFPesqFornece *janela = TFPesqFornece::instancia();
        if (!janela)
            janela = new TFPesqFornece(DbQuorian, CnQuorian);
        janela->exec();
        return PesqCodFornec;
    });
}
