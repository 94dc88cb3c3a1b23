#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;

namespace db
{
class DataSetModel;
class SqlQuery;
} // namespace db

// "Localizações do produto": the storage locations a product is related to in one branch, with
// grade, batch, user and date; inactive locations in red. It only reads, through the connection
// singleton's connection.
class TFrmLocalProduto : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLocalProduto(QWidget *parent = nullptr);
    ~TFrmLocalProduto() override;

    // The open window, or nullptr.
    static TFrmLocalProduto *instancia();

    // Shows the locations of the product in the branch in a modal window. Any failure is raised as
    // "Houve um problema ao exibir as localizações." + CR + its message.
    static void ExibeLocalizacoes(const QString &CodEmpresa, const QString &CodProd);

    // Loads the locations (the window stays hidden).
    void CarregaLocalizacoes(const QString &CodEmpresa, const QString &CodProd);

    QLabel *lblProduto;
    QTableView *grdLocais;
    QLabel *lblLocativa1;
    QPushButton *btnVoltar;
    QStatusBar *barraProdutos;
    QLabel *painelStatus[2];

    db::SqlQuery *qryLocais; // the rows of the list (cdsLocais)
    db::DataSetModel *dsLocais;

    // The locations query.
    static QString FSqlLocais();
    // Colour of the text of a row (red when its location is inactive).
    QColor corDaLinha(int linha) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaControles();
    void FormCreate();

    bool FGrade = false; // PARAFAT.ControleGrade is "S": the grade columns are shown
    bool FLote = false;  // PARAFAT.ControleLote is "S": the batch column is shown
};
