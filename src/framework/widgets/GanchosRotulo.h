#pragma once

#include <QString>
#include <functional>

class QWidget;

// Where the label windows reach windows that other modules supply: the product search, the supplier
// search and the label printing window. The program sets them at start-up; until one is set, the
// searches choose nothing and "Imprimir" of the registration window opens nothing.
namespace GanchosRotulo
{

struct ProdutoEscolhido {
    QString codigo; // empty when nothing was chosen
    QString descricao;
};

// Opens the product search modally and returns the product chosen (emptying the search's own
// record of the choice is the search's business).
using PesquisaProduto = std::function<ProdutoEscolhido(QWidget *chamador)>;
// Opens the supplier search modally and returns the chosen supplier's code (empty: none).
using PesquisaFornecedor = std::function<QString(QWidget *chamador)>;
// Opens the label printing window (creating it when it does not exist) for a product and model: it
// looks the code up when one is given, shows the product and model and focuses its "Imprimir".
using AbreImpressao = std::function<void(const QString &codProd, const QString &descricao, int modelo)>;

void setPesquisaProduto(PesquisaProduto gancho);
void setPesquisaFornecedor(PesquisaFornecedor gancho);
void setAbreImpressao(AbreImpressao gancho);

ProdutoEscolhido pesquisaProduto(QWidget *chamador);
QString pesquisaFornecedor(QWidget *chamador);
// False when no printing window is available.
bool abreImpressao(const QString &codProd, const QString &descricao, int modelo);

} // namespace GanchosRotulo
