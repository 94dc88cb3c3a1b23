#pragma once

#include "framework/widgets/JanelaUnica.h"
#include "search/PesquisaFornecedor.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class GradeDados;
class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace db
{
class Connection;
class ConnectionBase;
class SqlQuery;
} // namespace db

// "Pesquisa de Fornecedores": finds a supplier of FORNECE by name, trade name or registration number
// ("Iniciado por" or "Contendo") and hands the chosen one back through PesqCodFornec. The window maps
// its controls to a PesquisaFornecedor (the listed columns come from CONFPESQUISA under
// "COMBOFORNECE"). At most one window exists; it frees itself when it closes.
class TFPesqFornece : public QDialog, public JanelaUnica<TFPesqFornece>
{
    Q_OBJECT
public:
    TFPesqFornece(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QWidget *parent = nullptr);

    // --- controls ---
    QLineEdit *Texto;
    QComboBox *cbTipoPesq;   // "Nome Fornecedor", "Nome Fantasia", "CPF/CNPJ Fornecedor"
    QGroupBox *rgTipoFiltro; // "&Iniciado por", "&Contendo"
    QRadioButton *rbIniciadoPor;
    QRadioButton *rbContendo;
    GradeDados *GridPesquisa;
    QMenu *PopupMenu;
    QAction *ConfigurarPesquisa;
    QPushButton *btPesquisar;
    QPushButton *btLimpar;
    QPushButton *BitBtn1; // "&Sair"
    QStatusBar *StatusBar1;

    // --- data ---
    db::SqlQuery *Fornece;
    db::SqlQuery *ConfPesquisa;

    PesquisaFornecedor *pesquisaFornecedor() const { return FPesquisa; }
    quint16 UltimaTecla() const { return FUltimaTecla; }
    const QString &SqlBaseFornecedor() const { return FPesquisa->SqlBaseFornecedor(); }

    // --- operations ---
    void PMontaSqlFornecedor();
    void btPesquisarClick();
    void btLimparClick();
    void BitBtn1Click(); // closes without a choice
    void ConfigurarPesquisaClick();
    // Closes with the current row as the choice (stays open with a message when there is none).
    void FechaComEscolha();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void criaControles();
    bool filtraEvento(QObject *watched, QEvent *event);
    bool teclaPressionada(QWidget *alvo, QKeyEvent *event);
    void FormActivate();
    // The activation work after one of the window's own dialogs or message boxes has closed.
    void aposDialogo();
    // Runs a handler; an error that leaves it is shown, and the activation work follows the box.
    bool protegido(const std::function<void()> &Tratador);

    db::ConnectionBase *FDbQuorian;
    db::Connection *FCnQuorian;
    PesquisaFornecedor *FPesquisa;
    quint16 FUltimaTecla = 0;
    bool FFechando = false;
};
