#pragma once

#include "framework/widgets/JanelaUnica.h"
#include "search/PesquisaProduto.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class GradeDados;
class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TColorBtn;

namespace db
{
class Connection;
class ConnectionBase;
class DataSet;
class SqlQuery;
} // namespace db

// The Windows code of the last key pressed in the search window (0 after its release).
extern quint16 UltimaTecla;

// "Pesquisa de Produtos": finds products by one of nine criteria, in one of eight orders, lists the
// products similar to one, and hands the picked row back. The window maps its controls to a
// PesquisaProduto, which runs the queries on CnQuorian; the configuration dialog also uses DbQuorian.
// The result grid (columns from CONFPESQUISA under "COMBOPRODUTO") fetches its rows as it scrolls;
// panels beside and below it follow the current row (stock, grade, picture, applications, open
// purchase orders, stock per branch, batches). While open, the window turns a wheel turn into an
// arrow key when one of its data grids has the focus. At most one window exists; it frees itself
// when it closes.
class TFPesqProduto : public QDialog, public JanelaUnica<TFPesqProduto>
{
    Q_OBJECT
public:
    TFPesqProduto(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian, QWidget *parent = nullptr);

    // --- controls ---
    QWidget *PanelPesq;
    QLineEdit *EdtDescProd;
    QGroupBox *ProcuraPor;
    QButtonGroup *FProcuraPor;
    QGroupBox *Ordenar;
    QButtonGroup *FOrdenar;
    QLineEdit *edAplicacao;
    QComboBox *cbbMostraAplic;
    QLabel *Imagem1;
    QWidget *pnlBloqDesativados;
    QGroupBox *rdgProdBloqueados;
    QButtonGroup *FProdBloqueados;
    QGroupBox *rdgProdDesativados;
    QButtonGroup *FProdDesativados;
    GradeDados *DbGridPesquisaProd;
    QTableWidget *GridAplic;
    QWidget *Panel1;
    GradeDados *dbgEstoqueFiliais;
    GradeDados *dbgLotes;
    QGroupBox *gbButoes;
    QLabel *LbEstoqueTitulo;
    QLabel *LbEstoque;
    QLabel *LbGradeTitulo;
    QLabel *LbGrade;
    QLabel *LbEstSegundaFilial;
    QGroupBox *Legenda;
    QWidget *LegendaBloqueado; // the "Bloqueado/Desativado" entry
    TColorBtn *btnMultiplasLocalizacoes;
    QPushButton *BtVoltar;
    QPushButton *BtSimilares;
    QPushButton *BtNovaConsulta; // "&Limpar"
    QPushButton *BtFinalizar;
    QPushButton *BtSair;
    QStatusBar *StatusBar1;
    QWidget *PnlQtdComprada;
    GradeDados *GridQtdComprada;
    QMenu *PopupMenu;
    QAction *Pesquisa; // "Configurar Pesquisa"

    // --- data (the search's) ---
    PesquisaProduto *pesquisaProduto() const { return FPesquisa; }
    db::SqlQuery *CdsPesquisa;  // the result
    db::SqlQuery *ConfPesquisa; // the configuration row of TabelaPesquisa
    db::SqlQuery *QryParaCad;   // CampoLivreProd1..4, CodEmpresaProd, Localizaprodutoporempresa
    db::DataSet *CdsEstoqueFiliais;
    db::DataSet *CdsLotes;
    db::DataSet *CdsQtdComprada;
    db::DataSet *CdsAplicacoes; // CODAPLIC, APLICACAO; first row "0000" "<TODOS>"

    int Criterio() const;
    void setCriterio(int criterio);
    int Ordem() const;
    void setOrdem(int ordem);
    QString TextoPesquisa() const;

    // --- operations ---
    // Builds the statement, opens the result (its first rows) and prepares the grid; with true,
    // lists the products similar to the one saved by "S&imilares".
    void PPesquisaProd(bool Similares);
    void PAtualizaDetalhesProduto();
    virtual void PCompoeGridAplic();
    void PChecaBtProdSim();
    bool FTemSimilar(const QString &CodProd);
    void PTituloColunasPreco();
    void PAcertaCampoBlob(GradeDados *Grid);
    void PAjustaCampoLocalizacao();
    void PCarregaQtdComprada();
    void PCarregaEstoqueFiliais(const QString &CodProd);
    void PCarregaLotes(const QString &CodProd);

    void BtNovaConsultaClick();
    void PesquisaClick();
    void btnMultiplasLocalizacoesClick();
    void BtSimilaresClick();
    void BtVoltarClick();
    void BtFinalizarClick();
    void BtSairClick();
    // Leaves the search field with Enter: runs the search.
    void SaiDaPesquisa();

    // The application-wide message hook (wheel over a focused data grid becomes an arrow key).
    bool AppMessage(QObject *Destino, QEvent *Evento);
    bool GanchoAtivo() const { return FGancho != nullptr; }

    // The colour of a result row ("" for the grid's own).
    QColor CorDaLinha(int Linha);
    // The similar-products answer of the cache; false and `conhecido` false when not asked yet.
    bool SimilarEmCache(const QString &CodProd, bool *conhecido) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void criaControles();
    void FormCreate();
    // The window's height at which the result grid shows that many rows (with the panels the
    // activation shows).
    int alturaParaLinhas(int Linhas) const;
    void FormActivate();
    // The activation work after one of the window's own dialogs or message boxes has closed.
    void aposDialogo();
    // Runs a handler; an error that leaves it is shown, and the activation work follows the box.
    bool protegido(const std::function<void()> &Tratador);
    void PAcertaAplicacao(bool comEnter);
    bool filtraEvento(QObject *watched, QEvent *event);
    bool teclaPressionada(QWidget *alvo, QKeyEvent *event);
    void entrouNaGrade();
    void saiuDaGrade();
    void fechaJanela(bool guardaTexto);
    void criterioMudou(int criterio);
    void resolveSimilaresPendentes();
    QString codProdAtual() const;
    void mostraFiguraVazia();
    PedidoPesquisa pedido(bool Similares) const;

    db::Connection *FCnQuorian;
    db::ConnectionBase *FDbQuorian;
    PesquisaProduto *FPesquisa;
    QString FSimilarTexto, FSimilarCodigo;
    QSet<QString> FSimilaresPendentes;
    bool FResolvendoSimilares = false;
    int FColunaQtdComprada = -2; // -2 not looked for yet
    bool FAplicacoesAbertas = false;
    bool FAtivado = false;
    bool FFechando = false;
    bool FPorTeclado = false;                            // the last input was a key, not a mouse press
    std::unique_ptr<FiltroAplicacao::Inscricao> FGancho; // the message hook, from the first activation
};
