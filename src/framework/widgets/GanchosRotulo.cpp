/*
 * Holds the three hooks in file-local std::function values that the setters replace; each call
 * goes through its hook when one is set, else returns an empty result.
 */
#include "framework/widgets/GanchosRotulo.h"

namespace GanchosRotulo
{

namespace
{
PesquisaProduto gPesquisaProduto;
PesquisaFornecedor gPesquisaFornecedor;
AbreImpressao gAbreImpressao;
} // namespace

void setPesquisaProduto(PesquisaProduto gancho)
{
    gPesquisaProduto = std::move(gancho);
}

void setPesquisaFornecedor(PesquisaFornecedor gancho)
{
    gPesquisaFornecedor = std::move(gancho);
}

void setAbreImpressao(AbreImpressao gancho)
{
    gAbreImpressao = std::move(gancho);
}

ProdutoEscolhido pesquisaProduto(QWidget *chamador)
{
    return gPesquisaProduto ? gPesquisaProduto(chamador) : ProdutoEscolhido{};
}

QString pesquisaFornecedor(QWidget *chamador)
{
    return gPesquisaFornecedor ? gPesquisaFornecedor(chamador) : QString();
}

bool abreImpressao(const QString &codProd, const QString &descricao, int modelo)
{
    // Without a hook, false tells the caller nothing opened; with one, true comes back whatever
    // the window does.
    if (!gAbreImpressao)
        return false;
    gAbreImpressao(codProd, descricao, modelo);
    return true;
}

} // namespace GanchosRotulo
