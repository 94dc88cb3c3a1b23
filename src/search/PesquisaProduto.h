#pragma once

#include "search/SqlPesqProduto.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TClassProdutoBaseComGrade;

namespace db
{
class Connection;
class DataSet;
class SqlQuery;
} // namespace db

// --- what the product search hands back (read by the opener after the window has closed) ---
extern QString PesqCodProd; // empty: nothing was picked
extern QString PesqDescricao;
extern QString PesqDescricao2;
extern QString PesqUnidadeSaida;
extern QString PesqReferencia;
extern double PesqPreco;
extern QString PesqCodGrade;
// The product the last barcode lookup before a "&Referência" search found (kept until the next one).
extern std::unique_ptr<TClassProdutoBaseComGrade> ProdutoLocalizado;

// The row a search hands back.
struct ProdutoEscolhido {
    QString codProd;
    QString descricao;
    QString descricao2;
    QString unidadeSaida;
    QString referencia;
    double preco = 0;
    std::optional<QString> codGrade; // only when the statement joins COMPPROD and has CODGRADE

    // The hand-back values take this row (PesqCodGrade only when it has a grade).
    void devolve() const;
    // A new search starts with no code and no descriptions handed back.
    static void limpa();
};

// What one search asks for: the window's search controls.
struct PedidoPesquisa {
    int criterio = 0; // 0..8, as OpcoesPesqProduto
    int ordem = 0;    // 0..7
    QString texto;    // the search field
    bool similares = false;
    QString codSimilar;               // with similares: the product whose similar products are listed
    std::optional<QString> aplicacao; // the application box's text (also empty), when the box is shown
};

// How a result row is drawn.
struct EstadoLinha {
    bool promocional = false;    // PR is "1"
    std::optional<bool> similar; // unknown until the similar-products question has been asked
    bool bloqueado = false;      // inactive or blocked
    QString codProd;             // trimmed; empty without one
};

// The product search without its window: the parameters it reads, the statement of each search
// and its result, the details of the current row (stock, grade, applications, purchase orders,
// stock per branch, batches), the similar-products answers and the row handed back. Everything
// runs on CnQuorian; the parameter cache (TParametrosBO) gives PARAPESQ and PARAFAT.
class PesquisaProduto : public QObject
{
    Q_OBJECT
public:
    explicit PesquisaProduto(db::Connection *CnQuorian, QObject *parent = nullptr);
    ~PesquisaProduto() override;

    // The parameters read when the search is made.
    struct Parametros {
        int contEstoqueLocal = 0;      // PARATLM.ContEstoqueLocal
        int multiplasLocalizacoes = 0; // PARATLM.MultiplasLocalizacoesProduto
        int localizaPorEmpresa = 0;    // PARACAD.Localizaprodutoporempresa
        bool precoPorFilial = false;   // PARAFAT.PrecoPorFilial is "S"
        QString regraFilial;           // PARACAD.CodEmpresaProd, trimmed and upper-cased
        QString campoLivreProd1;       // PARACAD.CampoLivreProd1: the eighth order when not empty
    };
    // Opens the parameter queries and reads them.
    void Abre();
    // The end of the search: the PARATLM query closed, the parameter cache dropped (the next user of
    // the parameters reads them again), the similar-products answers forgotten, the result closed.
    void Fecha();
    const Parametros &parametros() const { return FParametros; }

    // --- datasets ---
    db::SqlQuery *Resultado() const { return FResultado; }
    db::SqlQuery *ConfPesquisa() const { return FConfPesquisa; } // the configuration row of TabelaPesquisa
    db::SqlQuery *ParaCad() const { return FParaCad; }           // CampoLivreProd1..4 and the rules
    db::DataSet *EstoqueFiliais() const { return FEstoqueFiliais; }
    db::DataSet *Lotes() const { return FLotes; }
    db::DataSet *QtdComprada() const { return FQtdComprada; }
    db::DataSet *Aplicacoes() const { return FAplicacoes; } // CODAPLIC, APLICACAO; first row "0000" "<TODOS>"

    // --- the configuration ---
    // The search key: PRODUTO in the CMP system, else one of the product keys (COMBOPRODUTO unless
    // COMBOPRODUTOPDV or CONSULTAPRODUTO is set).
    static void AcertaTabelaPesquisa();
    // Applies the LOCAL/LOCALIZACAO rule to the stored list of TabelaPesquisa, writing it back in one
    // transaction when an item changed. The text of the warning when the write failed, else empty.
    QString AjustaCampoLocalizacao();
    // The applications for the filter, "0000" "<TODOS>" first.
    void CarregaAplicacoes();

    // --- the search ---
    // The statement's options for a request (the parameters, the stored list, the session).
    OpcoesPesqProduto Opcoes(const PedidoPesquisa &Pedido);
    // Builds the statement, opens the result (its first rows) and reads the configuration row again;
    // true when the result has rows.
    bool Pesquisa(const PedidoPesquisa &Pedido);
    // The decimals of value columns: DECIMAIS of the configuration row; without one, PARAFAT's decimals of
    // product prices, else 2.
    int Decimais() const;
    // The warning of an empty result.
    QString MensagemSemResultado();
    // Criterion 1 when sales go by barcode only: looks the text up as the sales counter does; the
    // found product becomes ProdutoLocalizado. Raises the empty-result text when nothing was found.
    void LocalizaPorCodigoDeBarras(const QString &Texto);
    // The columns of PRODUTO, read once.
    QStringList ColunasProduto();
    // The columns of PRODUTO as the connection's database has them (the statements name only those).
    static QStringList LeColunasProduto(db::Connection *Cn);
    // PARAPDV's titles of the columns PRECO, PRECO2, PRECO3 and PRECO4 (empty: none).
    QStringList TitulosPreco();
    // The result closed, with the lists of the bottom panel emptied.
    void FechaResultado();
    void LimpaListas();

    // --- parameters asked each time ---
    bool VendeSomenteCodBarra();
    bool EstoqueTodasFiliais();
    bool MostraEstoqueFiliais(); // stock per branch: PARAPDV's or PARAPESQ's switch
    bool ControlaLote();
    bool ExibeProdBloqDesativado();

    // --- the current row ---
    QString ValorAtual(const QString &Campo) const;
    QString CodProdAtual() const;
    ProdutoEscolhido Escolha() const;
    EstadoLinha EstadoDaLinha(int Linha) const;

    // --- details of a product ---
    // The stock of the product in a branch (0 without rows).
    double Estoque(const QString &CodProd, const QString &CodEmpresa);
    // The last stock read, while its query is open.
    std::optional<double> EstoqueLido() const;
    // The stock of the second branch, when the company is one of EmpresasEstoqueSegundaFilial.
    std::optional<double> EstoqueSegundaFilial(const QString &CodProd);
    // "0000 - Grade Padrão", or the product's grade when the result has CODGRADE and GRADE.
    QString DescricaoGrade(const QString &CodProd);
    // The applications of the current product, or every application while the result is closed.
    QStringList AplicacoesDoProduto();
    // The open purchase orders of the product; false (the list as it was) when there are none.
    bool CarregaQtdComprada(const QString &CodProd);
    void CarregaEstoqueFiliais(const QString &CodProd, const QString &CodGrade);
    void CarregaLotes(const QString &CodProd);

    // --- similar products ---
    // Cached per product for the life of the search (asked as ResolveSimilares asks).
    bool TemSimilar(const QString &CodProd);
    std::optional<bool> SimilarEmCache(const QString &CodProd) const;
    // Asks, a few statements in all, for those of the products not yet cached.
    void ResolveSimilares(const QList<QString> &Codigos);
    // Asked afresh ("S&imilares").
    bool ExistemSimilares(const QString &CodProd);

private:
    db::SqlQuery *consulta(const QString &sql);

    db::Connection *FCnQuorian;
    Parametros FParametros;
    db::SqlQuery *FResultado;
    db::SqlQuery *FConfPesquisa;
    db::SqlQuery *FParaCad;
    // Queries kept prepared.
    db::SqlQuery *FQryEstoque, *FQryGradeProduto, *FQryGrade3, *FQryGrade, *FQrySegundaFilial, *FQryAplic,
        *FQryQtdComprada, *FQryEstoqueFiliais, *FQryFilialAtiva, *FQryLotes, *FQryLotesTodas, *FQryParaPdv,
        *FQryTitulosPreco, *FQrySimilares, *FQryTemSimilares, *FQryParaTlm, *FQryParaFat,
        *FQryEstoqueTodasFiliais;
    db::DataSet *FEstoqueFiliais;
    db::DataSet *FLotes;
    db::DataSet *FQtdComprada;
    db::DataSet *FAplicacoes;
    QStringList FColunasProduto;
    // The result's columns a row's state reads (-1: none), found again when its fields change.
    struct CamposEstado {
        int pr = -1, codProd = -1, ativo = -1, bloqueado = -1;
    } FCamposEstado;
    QHash<QString, bool> FSimilares; // the similar-products answers, per product code
};
