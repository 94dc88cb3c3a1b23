#pragma once

#include "platform/db/Param.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db
{
class ConnectionBase;
}

// The part of a LIKE pattern before its first wildcard ("%" or "_"): what STARTING WITH can take to
// let an index serve a prefix search.
QString PrefixoDoPadrao(const QString &Padrao);

// What the product search's statement depends on.
struct OpcoesPesqProduto {
    // 0 name, 1 reference, 2 manufacturer's reference, 3 containing, 4 supplier's reference,
    // 5 description 2, 6 description 3, 7 containing in every description, 8 NCM.
    int criterio = 0;
    // 0 code, 1 description, 2 description 2, 3 description 3, 4 reference, 5 manufacturer's
    // reference, 6 NCM, 7 the free-field order.
    int ordem = 0;
    QString texto;          // the search field as typed
    bool similares = false; // the products similar to codSimilar instead of the criterion
    QString codSimilar;
    QString codProdLocalizado; // criterion 1: the product a barcode lookup found (lists it alone)
    // Criterion 1: the current references recorded for the typed text taken as an old reference
    // (RELACIONAREFANT, SqlReferenciasAtuais); bound as values so that the reference index serves them.
    QStringList referenciasAtuais;

    QString campos;                  // CONFPESQUISA.CAMPOS as stored
    QStringList colunasProduto;      // the columns of PRODUTO, in the database's order
    bool somenteFilialAtiva = false; // CONFPESQUISA.SOMENTEFILIALATIVA is "S"

    QString filial;                    // the logged branch
    QDate dataMovimento;               // the movement date (promotion flag)
    int contEstoqueLocal = 0;          // PARATLM.ContEstoqueLocal
    int localizaProdutoPorEmpresa = 0; // PARACAD.Localizaprodutoporempresa
    QString regraFilial;               // PARACAD.CodEmpresaProd: "S", "E", anything else no rule
    bool precoPorFilial = false;       // PARAFAT.PrecoPorFilial is "S"
    bool estoqueTotalFiliais = false;  // PARAPESQ.ESTOQUETOTALFILIAIS is 1
    bool contendoDescricao2 = false;   // the company's "containing" search also looks in DESCRICAO2
    // The application box, when it is shown: its code ("0000" every application; an empty box lists
    // nothing, as no product has an empty application).
    std::optional<QString> aplicacao;
    // A search in an order whose first key alone has an index sorts its matches up to the first key of this
    // many rows of the catalogue first, the others when the rows reach them.
    int linhasDaPrimeiraParte = 250;
    // The same for a prefix criterion on another column: its matches are a share of those rows, so it takes
    // more of them (500 give a first screen, 51 rows with the one read ahead, to a text that matches one
    // product in ten there).
    int linhasDaPrimeiraParteOutraColuna = 500;
    // The NCM order reads, after that, the matches up to the NCM of this many classified rows the same way,
    // before it sorts the rest (a criterion whose matches miss the first classes).
    int linhasDaSegundaParte = 4000;
};

// The statement of the product search and its parameters. Every value is bound: the only names
// that reach the text are PRODUTO's own columns (read from the system tables) that the stored
// field list mentions. Prefix criteria are written with STARTING WITH, which an index serves,
// beside the LIKE that keeps the wildcards a user may type.
struct SqlPesqProduto {
    QString sql;
    db::Params params;

    static SqlPesqProduto Monta(const OpcoesPesqProduto &opcoes);

    // The products similar to :PCodProd: paired with it in CADSIMILAR in either direction, and the
    // other products paired with the same product (a join, so repeated pairs raise nothing and the
    // indexes serve every part).
    static QString SqlSimilares();
    // Which of Quantos products (:PCod0 .. :PCodN-1) have a similar one: their codes, once each.
    static QString SqlTemSimilares(int Quantos);
    // The current references of an old reference (:PREFERENCIA), and their values for the text of
    // criterion 1.
    static QString SqlReferenciasAtuais();
    static QStringList ReferenciasAtuais(db::ConnectionBase *Conexao, const QString &Texto);
    // The columns of PRODUTO, in the database's order.
    static QString SqlColunasProduto();
    // The search text bound for a criterion (cut, trimmed and upper-cased as the criterion wants).
    static QString TextoDoCriterio(int criterio, const QString &texto);
};
