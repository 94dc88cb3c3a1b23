#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class ImpressaoRotulo;

namespace db
{
class Connection;
class DataSet;
class SqlQuery;
} // namespace db

// "Impressão de rótulos de produtos": prints the label of a product for a chosen label model.
// Models 0 to 4 fill the model's template file from the program's folder with the label record
// ("FRDBRotulos"), the product's nutrients ("FRDBNutrientes"), the label's supplier ("FRDBCadFabr") and
// the variables "CNPJ" and "DescFabri"; models 5 to 10 list the product's label rows in a picker, copy
// the row chosen ("FRDBProdutos") and print the model's built-in report, "Caixa" and "Dulvix" with the
// logged branch ("FRDBFiliais"). Every report is shown in the modal preview, from which the user
// prints. The queries and the print data are ImpressaoRotulo's; the window maps its controls to it.
//
// At most one window exists at a time; it frees itself when it closes.
class TformImprimeRotulo : public QWidget
{
    Q_OBJECT
public:
    // CnQuorian: the main window's SQL connection; Filiais: the main window's FILIAIS table (open).
    TformImprimeRotulo(db::Connection *CnQuorian, db::DataSet *Filiais, QWidget *parent = nullptr);
    ~TformImprimeRotulo() override;

    // The open window, or nullptr.
    static TformImprimeRotulo *instancia();

    // The template files are found by rtl::locateFile (the program's folder, then the user's and the
    // system's folders) unless a test points them at one folder (an empty path goes back to the lookup).
    static void defineDiretorioModelos(const QString &diretorio);
    // The path of a template file, its name found whatever its case; empty when there is none.
    static QString localizaModelo(const QString &arquivo);

    // Makes the registration window's "Imprimir" open this window: `abreJanela` opens it (creating
    // it when it does not exist), then the product and model are passed to it (recebeProduto).
    static void ligaCadastro(std::function<void()> abreJanela);

    // --- controls ---
    QComboBox *ComboBoxModeloRotulo;
    QLineEdit *EditCodigoProduto;
    QLineEdit *EditDescricaoProduto;
    QPushButton *BitBtnImprimir;
    QPushButton *BitBtnCancelar;
    QStatusBar *StatusBar1;

    // --- data (ImpressaoRotulo's datasets on CnQuorian) ---
    ImpressaoRotulo &Impressao() const { return *FImpressao; }
    db::SqlQuery *SDSRotulos;     // "FRDBRotulos": the label record of the product and model
    db::SqlQuery *SDSNutrientes;  // "FRDBNutrientes": the product's nutrients
    db::SqlQuery *SDSCadFabr;     // "FRDBCadFabr": the FORNECE row of the label's supplier
    db::SqlQuery *Produto;        // the packaging label rows found
    db::DataSet *cdsProdutosAux;  // "FRDBProdutos": the copy of the row chosen
    db::DataSet *Filiais() const; // "FRDBFiliais"

    // --- reports ---
    report::Report FRCorvelin; // models 0 to 4, from the template file
    // Models 5 to 10, from the templates built into the program.
    report::Report FRCaixa;
    report::Report FRDulvix;
    report::Report FRLeiteChocolateEmPo;
    report::Report FROutros;
    report::Report FRPasta;
    report::Report FRPo1Kg;

    quint16 UltimaTecla() const { return FUltimaTecla; }

    // --- commands ---
    // "Imprimir": both buttons are disabled while it runs and enabled again whatever happens; errors
    // of the queries, the template and the report engine reach the caller (from a click or a key,
    // ErroNaoTratado shows them).
    void BitBtnImprimirClick();
    void BitBtnCancelarClick(); // "Cancelar": closes the window

    // Looks the product up; on success shows its description, otherwise warns "Código do produto
    // inválido!" and empties the code and the description.
    void PCarregaProduto(const QString &Codigo);
    // The product entry, run when the code is left with Enter: the lookup, or the product search for
    // an empty code.
    void EditCodigoProdutoExit();
    // From the registration window: looks the code up (when there is one), shows the product and the
    // model and focuses "Imprimir".
    void recebeProduto(const QString &CodProd, const QString &Descricao, int Modelo);

    // --- packaging labels (models 5 to 10) ---
    void PBuscaEtiqueta(const QString &Codigo);
    bool FSelecionaModelo();
    void PPreencheCDSProdutoAux();
    void MontaEtiquetas();
    void PImprimeCaixa();
    void PImprimeDulvix();
    void PImprimeLeiteChocEmPo();
    void PImprimeOutros();
    void PImprimePasta();
    void PImprimePo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void criaControles();
    void imprimeRegulatorio(int modelo, const QString &codigo);
    void imprimeEmbalagem(report::Report &r);
    static void focaSePuder(QWidget *w);

    db::Connection *FCnQuorian;
    ImpressaoRotulo *FImpressao;
    quint16 FUltimaTecla = 0;
    bool FSaindoComEnter = false;
};
