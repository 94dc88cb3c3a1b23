#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace db
{
class DataSet;
class DataSetModel;
} // namespace db

// "Visualizar Modelos de Rótulos Encontrados": lists the label rows found for a product and lets the
// user pick the one to print. The row chosen is the dataset's current row when the window closes with
// the OK result ("&Selecionar", a double click on the grid); "&Cancelar" and Esc close it with Cancel.
class TFrmExibeModelosRotulosEncontrados : public QDialog
{
    Q_OBJECT
public:
    // Shows `Dados` (moved to its first row); `Copia`, the copy dataset of the caller, is not used.
    TFrmExibeModelosRotulosEncontrados(db::DataSet *Dados, db::DataSet *Copia, QWidget *parent = nullptr);
    ~TFrmExibeModelosRotulosEncontrados() override;

    QLabel *lblSelecione;
    QTableView *dbgSelecionaModeloRotulo;
    QPushButton *btnSelecionar;
    QPushButton *btnSair;

    db::DataSet *dsDados() const { return FDados; }

    // exec(), unless a hook is set: the hook then gets the window (not shown) and returns the result.
    // Tests use it to choose a row without a modal loop.
    int executa();
    using Gancho = std::function<int(TFrmExibeModelosRotulosEncontrados &)>;
    static void setGancho(Gancho gancho);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    db::DataSet *FDados;
    db::DataSetModel *FColunas;
};
