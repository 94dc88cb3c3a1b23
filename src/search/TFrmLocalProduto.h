#pragma once

#include "framework/widgets/JanelaUnica.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class LocalizacoesProduto;

namespace db
{
class DataSetModel;
class SqlQuery;
} // namespace db

// "Localizações do produto": the storage locations a product is related to in one branch, with
// grade, batch, user and date; inactive locations in red. The window shows what a LocalizacoesProduto
// reads.
class TFrmLocalProduto : public QDialog, public JanelaUnica<TFrmLocalProduto>
{
    Q_OBJECT
public:
    explicit TFrmLocalProduto(QWidget *parent = nullptr);

    // The open window, or nullptr.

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

private:
    void criaControles();
    bool filtraEvento(QObject *watched, QEvent *event);

    LocalizacoesProduto *FLocalizacoes;
};
