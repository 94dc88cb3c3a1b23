#pragma once

#include "framework/widgets/JanelaUnica.h"
#include "search/ConfiguracaoPesquisa.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolButton;
class TNumEdit;

namespace db
{
class Connection;
class ConnectionBase;
class SqlQuery;
} // namespace db

// "Configuração de Pesquisa": which columns a search grid shows and in which order, the decimals
// of value columns and (for the product search) whether only the active branch's products are
// listed, stored per search key (`TabelaPesquisa`) in CONFPESQUISA. The dialog maps its lists to a
// ConfiguracaoPesquisa, which opens (creating or upgrading the table, inserting the key's row) and
// saves the configuration. It frees itself when closed.
class TFConfPesq : public QDialog, public JanelaUnica<TFConfPesq>
{
    Q_OBJECT
public:
    TFConfPesq(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QWidget *parent = nullptr);

    // Shows the open dialog, or a new one, modally.
    static void Executa(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian);

    // --- controls ---
    QLabel *LbTabela;
    QLabel *lbObservacao;
    QListWidget *ListaCamposTabela;
    QListWidget *ListaCamposSelecionados;
    QToolButton *Subir;
    QToolButton *Descer;
    QToolButton *LancarTodos;
    QToolButton *Lancar;
    QToolButton *Voltar;
    QToolButton *VoltarTodos;
    TNumEdit *Decimais;
    QCheckBox *CkSomenteFilialAtiva;
    QRadioButton *rbOrdemCriacao;    // "de criação"
    QRadioButton *rbOrdemAlfabetica; // "alfabetica"
    QPushButton *BtOk;
    QPushButton *BtSair;
    QStatusBar *StatusBar1;
    QTimer *Tempo;

    // --- data (the configuration's) ---
    ConfiguracaoPesquisa *configuracao() const { return FConfiguracao; }
    db::SqlQuery *ConfPesquisa; // DbQuorian, the key's row
    db::SqlQuery *CamposTabela; // DbQuorian, the field source (only its field names are used)
    db::SqlQuery *ParaTlm;      // CnQuorian
    db::SqlQuery *ParaCad;      // CnQuorian

    QString Tabela() const { return FConfiguracao->Tabela(); }
    // The fields the source offers, upper-cased, in its order.
    QStringList CamposDaFonte() const { return FConfiguracao->CamposDaFonte(); }

    // --- list operations ---
    void PMontaListaSelecionados();
    void PMontaListaTabela();
    void PIncluiCampo(int Indice);
    void PVoltaCampo(int Indice);
    void PIncluiTodos();
    void PVoltaTodos();
    void SubirClick();
    void DescerClick();
    // Applies the location rule to the key's stored list, writing it back when an item changed.
    void PAcertaCampoLocal(const QString &Chave);
    // Saves the selected list, the decimals and the branch switch; the dialog stays open.
    void BtOkClick();
    // One step of the scrolling notice.
    void TempoTimer();

    // The field sources, as their query texts (the product one for a branch).
    static QString SqlFonteProduto(int ContEstoqueLocal, int LocalizaProdutoPorEmpresa)
    {
        return ConfiguracaoPesquisa::SqlFonteProduto(ContEstoqueLocal, LocalizaProdutoPorEmpresa);
    }
    static QString SqlFonteFornecedor() { return ConfiguracaoPesquisa::SqlFonteFornecedor(); }
    static QString SqlCriaTabela() { return ConfiguracaoPesquisa::SqlCriaTabela(); }

protected:
    void done(int r) override;

private:
    void criaControles();
    void FormCreate();
    bool filtraEvento(QObject *watched, QEvent *event);
    bool teclaPressionada(QWidget *alvo, QKeyEvent *event);
    void focoNaLista(QListWidget *lista, bool entrou);
    QStringList itens(const QListWidget *lista) const;

    ConfiguracaoPesquisa *FConfiguracao;
    bool FFechando = false;
};
