/*
 * Does the data work of the product search window. The constructor prepares the result query
 * FResultado, plus the parameter and detail queries, all on CnQuorian. Abre reads branch and stock
 * parameters into FParametros. Pesquisa builds its statement through Opcoes and opens FResultado.
 * The detail methods fill in-memory datasets for one product: stock per branch, batches, open
 * purchase quantities and applications. Answers about similar products are kept in FSimilares
 * until Fecha clears them. A chosen row leaves through ProdutoEscolhido::devolve into the Pesq
 * globals. Opcoes copies FParametros, so only a search made after Abre uses the values Abre read.
 */
#include "search/PesquisaProduto.h"

#include "framework/Configuracao.h"
#include "framework/TClassProdutoDAO.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "search/CamposPesquisa.h"

#include <QSet>

// The hand-back values, written by ProdutoEscolhido::devolve and read by the opener after the
// search closes.
QString PesqCodProd;
QString PesqDescricao;
QString PesqDescricao2;
QString PesqUnidadeSaida;
QString PesqReferencia;
double PesqPreco = 0;
QString PesqCodGrade;
// LocalizaPorCodigoDeBarras sets this. While it is set, Opcoes passes its code to the statement
// builder instead of looking up the current references.
std::unique_ptr<TClassProdutoBaseComGrade> ProdutoLocalizado;

namespace
{

// Products asked per similar-products statement: a longer list costs more to prepare than it saves.
constexpr int LoteSimilares = 10;

const QString AvisoBloqueados = QStringLiteral("\rO produto procurado pode estar desativado/bloqueado.");

QString semResultado(bool exibeBloqueados)
{
    // The warning that the product may be blocked or deactivated is added only when such products
    // are hidden from the search.
    return exibeBloqueados
               ? QStringLiteral("Não existem produtos cadastrados com estas iniciais.")
               : QStringLiteral("Não existem produtos cadastrados com essas iniciais.") + AvisoBloqueados;
}

// Copies a value the way the target column takes it: text and numbers converted (a NULL number
// becomes zero), other types as they are.
void copiaComoDestino(db::Field &destino, const db::Field &origem)
{
    // The text test comes first, so a text target takes any source as a string. CarregaLotes
    // relies on this: FILIAL (text) receives CODEMPRESA, the quantities go to Float, and the dates
    // pass through as values.
    if (destino.isText())
        destino.setAsString(origem.asString());
    else if (destino.type() == db::FieldType::Float)
        destino.setAsFloat(origem.asFloat());
    else
        destino.setValue(origem.value());
}

const db::Field *valorDe(const db::SqlQuery *q, const char *campo)
{
    // Gives null for a closed query, an empty one or a missing column, so in all three cases the
    // caller keeps its default.
    return q->isActive() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
}

} // namespace

// --- the row handed back -------------------------------------------------------------------------

void ProdutoEscolhido::devolve() const
{
    PesqCodProd = codProd;
    PesqDescricao = descricao;
    PesqDescricao2 = descricao2;
    PesqUnidadeSaida = unidadeSaida;
    PesqReferencia = referencia;
    PesqPreco = preco;
    // A choice without a grade writes no PesqCodGrade, so that global keeps whatever value it held
    // before.
    if (codGrade)
        PesqCodGrade = *codGrade;
}

void ProdutoEscolhido::limpa()
{
    PesqCodProd.clear();
    PesqDescricao.clear();
    PesqDescricao2.clear();
}

// --- creation ------------------------------------------------------------------------------------

PesquisaProduto::PesquisaProduto(db::Connection *CnQuorian, QObject *parent)
    : QObject(parent), FCnQuorian(CnQuorian)
{
    FResultado = new db::SqlQuery(FCnQuorian, this);
    // Rows are read in packets of 50 as they are needed, not all at open.
    FResultado->setFetchAll(false);
    FResultado->setPacketRecords(50);
    // The rows fetched as the grid scrolls (the later parts of a statement, the rows looked up by code, an
    // index walked on demand) come from the moment of the search, as the first packet: a key another user
    // changes meanwhile neither repeats a row nor loses one, and a product deleted meanwhile is still read.
    FResultado->setOwnSnapshot(true);
    // A window left open holds no snapshot (and with it the server's garbage collection) past the bound:
    // the rest of its rows is read then.
    FResultado->setSnapshotLimit(Configuracao::instancia().tempoLimiteInstantaneoPesquisa() * 1000);
    connect(FResultado, &db::DataSet::fieldsChanged, this, [this] {
        // The state columns are looked up by name again whenever the fields change, because each
        // new statement may list other columns. EstadoDaLinha can then read by index for every
        // painted row. A missing column gets a negative index, which EstadoDaLinha reads as empty
        // text.
        FCamposEstado = {FResultado->fieldIndex(QStringLiteral("PR")),
                         FResultado->fieldIndex(QStringLiteral("CODPROD")),
                         FResultado->fieldIndex(QStringLiteral("ATIVO")),
                         FResultado->fieldIndex(QStringLiteral("PRODBLOQUEADO"))};
    });
    // Each query made through consulta belongs to this object; it is only prepared here and opened
    // later by the method that needs it.
    FConfPesquisa = consulta(CamposPesquisa::SqlConfPesquisa());
    FParaCad =
        consulta(QStringLiteral("Select CampoLivreProd1, CampoLivreProd2, CampoLivreProd3, CampoLivreProd4, "
                                "CodEmpresaProd, Localizaprodutoporempresa From ParaCad"));
    FQryParaTlm = consulta(QStringLiteral("Select * From ParaTlm"));
    FQryParaFat = consulta(QStringLiteral("Select * from ParaFat"));
    FQryParaPdv = consulta(QStringLiteral("SELECT VENDERSOMENTECODBARRA FROM PARAPDV"));
    FQryEstoqueTodasFiliais = consulta(QStringLiteral("SELECT PARAPDV.ESTOQUETODASFILIAIS FROM   PARAPDV"));
    FQryTitulosPreco = consulta(QStringLiteral("Select TituloPesqProdPreco, TituloPesqProdPreco2,\n"
                                               "TituloPesqProdPreco3, TituloPesqProdPreco4\nFrom ParaPdv"));
    FQryEstoque = consulta(QStringLiteral("Select Sum(Estoque) as Estoque From CompProd\n"
                                          "Where CodEmpresa = :PCodEmpresa And\nCodProd       = :PCodProd"));
    FQrySegundaFilial = consulta(QStringLiteral("SELECT FILIAIS.CODEMPRESA    FROM FILIAIS    "
                                                "WHERE FILIAIS.CODEMPRESA <> :PCODEMPRESA"));
    FQryGradeProduto = consulta(QStringLiteral("SELECT GRADE FROM PRODUTO WHERE CODPROD = :PCODPROD"));
    FQryGrade3 =
        consulta(QStringLiteral("SELECT S1.CODSUBGRADE  || S2.CODSUBGRADE || \" - \" || S1.DESCSUBGRADE || "
                                "\"  \" || S2.DESCSUBGRADE DESCGRADE\n"
                                "FROM PRODGRADE\n"
                                "INNER JOIN SUBGRADE S1 ON S1.CODSUBGRADE = SUBSTR(PRODGRADE.CODGRADE,1,2)\n"
                                "INNER JOIN SUBGRADE S2 ON S2.CODSUBGRADE = SUBSTR(PRODGRADE.CODGRADE,3,4)\n"
                                "WHERE PRODGRADE.CODPROD  = :PCODPROD\n"
                                "  AND PRODGRADE.CODGRADE = :PCODGRADE\n"
                                "  AND S1.TIPODIVISAO = '1'\n"
                                "  AND S2.TIPODIVISAO = '2'"));
    FQryGrade = consulta(QStringLiteral("SELECT GRADE.CODGRADE || \" - \" || GRADE.DESCRICAO DESCGRADE\n"
                                        "FROM PRODGRADE\n"
                                        "INNER JOIN GRADE ON PRODGRADE.CODGRADE = GRADE.CODGRADE\n"
                                        "WHERE CODPROD  = :PCODPROD\n"
                                        "  AND CODGRADE = :PCODGRADE"));
    // This query starts without a statement; AplicacoesDoProduto sets one on each call.
    FQryAplic = consulta(QString());
    FQryQtdComprada = consulta(QStringLiteral(
        "SELECT OCITENS.NUMEROOC,    OCITENS.DT_ENTREGA,    SUM(COALESCE(OCITENS.QUANTIDADE, 0) -    "
        "COALESCE(OCITENS.QUANTENTREGUE, 0)) QUANTIDADE    FROM OCITENS    INNER JOIN OCCABEC    "
        "ON OCCABEC.NUMEROOC = OCITENS.NUMEROOC    AND OCCABEC.CODEMPRESA = OCITENS.CODEMPRESA    "
        "WHERE COALESCE(OCCABEC.FECHADO, 'N') <> 'S'    AND OCITENS.CODITEM = :PCODITEM    "
        "AND OCCABEC.CODEMPRESA = :PCODEMPRESA    AND COALESCE(OCITENS.QUANTIDADE, 0) -    "
        "COALESCE(OCITENS.QUANTENTREGUE, 0) > 0    GROUP BY 1, 2"));
    FQryEstoqueFiliais =
        consulta(QStringLiteral("SELECT\n  COMPPROD.ESTOQUE,\n  COMPPROD.CODEMPRESA,\n  COMPPROD.CODPROD,\n"
                                "  COMPPROD.CODGRADE\nFROM\n  COMPPROD\nWHERE\n"
                                "  COMPPROD.CODPROD    = :PCODPROD\n  AND compprod.codgrade   = :PCODGRADE\n"
                                "ORDER BY\n  COMPPROD.CODEMPRESA"));
    FQryFilialAtiva =
        consulta(QStringLiteral("SELECT\rCODEMPRESA\rFROM\rFILIAIS\rWHERE\rCODEMPRESA  = :pCod AND\r"
                                "FILIALATIVA = 'S'"));
    // The %1 takes the WHERE clause. The branch-scoped variant filters by CODEMPRESA and CODPROD,
    // the all-branches variant by CODPROD alone. Both keep only batches whose quantity is not
    // fully written off, and both sum the quantities per branch and batch.
    const QString lotes = QStringLiteral(
        "SELECT LOTES.CODEMPRESA,\nLOTES.CODLOTE,\nLOTES.DT_FABRICACAO,\nLOTES.DT_VALIDADE,\n"
        "SUM(LOTES.QUANTIDADE - LOTES.QTDEBAIXADA) AS QUANTIDADE,\nSUM(LOTES.QTDERESERVADA) AS "
        "QTDERESERVADA,\n"
        "SUM(LOTES.QUANTIDADE - LOTES.QTDEBAIXADA - LOTES.QTDERESERVADA) AS DISPONIVEL\nFROM LOTES\n%1"
        "GROUP BY "
        "LOTES.CODEMPRESA,\nLOTES.CODLOTE,\nLOTES.DT_FABRICACAO,\nLOTES.DT_VALIDADE,\nLOTES.CODPROD\n"
        "ORDER BY LOTES.CODLOTE");
    FQryLotes = consulta(
        lotes.arg(QStringLiteral("WHERE LOTES.CODEMPRESA = :CODEMPRESA\nAND LOTES.CODPROD = :CODPROD\n"
                                 "AND LOTES.QUANTIDADE <> LOTES.QTDEBAIXADA\n")));
    FQryLotesTodas = consulta(lotes.arg(QStringLiteral("WHERE LOTES.CODPROD = :CODPROD    "
                                                       "AND LOTES.QUANTIDADE <> LOTES.QTDEBAIXADA\n")));
    FQrySimilares = consulta(SqlPesqProduto::SqlSimilares());
    // The batch statement is sized for LoteSimilares codes, which ResolveSimilares binds as PCod0
    // to PCod9. Reading all rows at open lets the query be closed right after the answer is read.
    FQryTemSimilares = consulta(SqlPesqProduto::SqlTemSimilares(LoteSimilares));
    FQryTemSimilares->setFetchAll(true);

    // The in-memory datasets get their field definitions here. Each is created when it is first
    // filled, except FQtdComprada: it is created now because CarregaQtdComprada empties it without
    // checking whether it is active.
    FEstoqueFiliais = new db::DataSet(this);
    FEstoqueFiliais->addFieldDef(QStringLiteral("filial"), db::FieldType::String, 20);
    FEstoqueFiliais->addFieldDef(QStringLiteral("estoque"), db::FieldType::Float);
    FEstoqueFiliais->addFieldDef(QStringLiteral("grade"), db::FieldType::String, 20);
    FEstoqueFiliais->addFieldDef(QStringLiteral("produto"), db::FieldType::String, 20);
    FLotes = new db::DataSet(this);
    FLotes->addFieldDef(QStringLiteral("FILIAL"), db::FieldType::String, 2);
    FLotes->addFieldDef(QStringLiteral("CODLOTE"), db::FieldType::String, 20);
    FLotes->addFieldDef(QStringLiteral("DT_FABRICACAO"), db::FieldType::Date);
    FLotes->addFieldDef(QStringLiteral("DT_VALIDADE"), db::FieldType::Date);
    FLotes->addFieldDef(QStringLiteral("QUANTIDADE"), db::FieldType::Float);
    FLotes->addFieldDef(QStringLiteral("QTDERESERVADA"), db::FieldType::Float);
    FLotes->addFieldDef(QStringLiteral("Disponivel"), db::FieldType::Float);
    FQtdComprada = new db::DataSet(this);
    FQtdComprada->addFieldDef(QStringLiteral("NUMEROOC"), db::FieldType::String, 6);
    FQtdComprada->addFieldDef(QStringLiteral("DT_ENTREGA"), db::FieldType::String, 10);
    FQtdComprada->addFieldDef(QStringLiteral("QUANTIDADE"), db::FieldType::Float);
    FQtdComprada->createDataSet();
    FAplicacoes = new db::DataSet(this);
    FAplicacoes->addFieldDef(QStringLiteral("CODAPLIC"), db::FieldType::String, 4);
    FAplicacoes->addFieldDef(QStringLiteral("APLICACAO"), db::FieldType::String, 50);
}

PesquisaProduto::~PesquisaProduto() = default;

db::SqlQuery *PesquisaProduto::consulta(const QString &sql)
{
    auto *q = new db::SqlQuery(FCnQuorian, this);
    q->setSql(sql);
    return q;
}

void PesquisaProduto::Abre()
{
    FQryParaTlm->open();
    FParaCad->open();
    FQryParaFat->open();
    // An empty parameter table or a missing column leaves the matching FParametros value at its
    // default.
    if (const db::Field *f = valorDe(FQryParaTlm, "CONTESTOQUELOCAL"))
        FParametros.contEstoqueLocal = f->asInteger();
    if (const db::Field *f = valorDe(FQryParaTlm, "MULTIPLASLOCALIZACOESPRODUTO"))
        FParametros.multiplasLocalizacoes = f->asInteger();
    if (const db::Field *f = valorDe(FParaCad, "LOCALIZAPRODUTOPOREMPRESA"))
        FParametros.localizaPorEmpresa = f->asInteger();
    if (const db::Field *f = valorDe(FQryParaFat, "PRECOPORFILIAL"))
        FParametros.precoPorFilial = f->asString() == QLatin1String("S");
    if (const db::Field *f = valorDe(FParaCad, "CODEMPRESAPROD"))
        FParametros.regraFilial = f->asString().trimmed().toUpper();
    if (const db::Field *f = valorDe(FParaCad, "CAMPOLIVREPROD1"))
        FParametros.campoLivreProd1 = f->asString();
}

void PesquisaProduto::Fecha()
{
    FQryParaTlm->close();
    // Fecha also drops the shared parameters instance and forgets every similar-product answer, so
    // none of them carries over into the next opening.
    TParametrosBO::DestroyInstancia();
    FSimilares.clear();
    FResultado->close();
}

// --- the configuration ---------------------------------------------------------------------------

void PesquisaProduto::AcertaTabelaPesquisa()
{
    const QString tabela = TabelaPesquisa.toString();
    // The CMP system always uses the PRODUTO configuration. Any other system keeps one of the
    // three known tables and otherwise falls back to the default: "CONSULTAPRODUTO" stays as it
    // is, while any other name becomes "COMBOPRODUTO".
    if (CodSistema == QLatin1String("CMP"))
        TabelaPesquisa = QStringLiteral("PRODUTO");
    else if (tabela != QLatin1String("COMBOPRODUTO") && tabela != QLatin1String("COMBOPRODUTOPDV") &&
             tabela != QLatin1String("CONSULTAPRODUTO"))
        TabelaPesquisa = QStringLiteral("COMBOPRODUTO");
}

QString PesquisaProduto::AjustaCampoLocalizacao()
{
    // A copy: the global may change meanwhile.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const QString tabela = TabelaPesquisa.toString();
    db::SqlQuery conf(FCnQuorian);
    conf.setSql(QStringLiteral("Select * From ConfPesquisa Where ConfPesquisa.Tabela = :PTabela"));
    // Nothing is written, and an empty text is returned, when there is no configuration row or
    // when AcertaCampoLocal changes nothing in the list.
    if (!CamposPesquisa::AbreConfPesquisa(conf, tabela) || conf.isEmpty())
        return QString();
    QStringList itens = CamposPesquisa::Separa(CamposPesquisa::CamposDe(conf));
    if (CamposPesquisa::AcertaCampoLocal(itens, FParametros.contEstoqueLocal) ==
        CamposPesquisa::TrocaLocal::Nenhuma)
        return QString();
    try {
        // The update runs in its own short read-committed transaction. Commit comes only after
        // execSql, so an exception skips the commit.
        db::TransactionGuard transacao(*FCnQuorian, db::TransactionDesc{1, 0, db::Isolation::ReadCommitted});
        db::SqlQuery atualiza(FCnQuorian);
        atualiza.setSql(QStringLiteral("Update ConfPesquisa Set Campos = :PCampos Where Tabela = :PTabela"));
        atualiza.paramByName(QStringLiteral("PCampos")).setAsString(CamposPesquisa::Junta(itens));
        atualiza.paramByName(QStringLiteral("PTabela")).setAsString(tabela.left(15));
        atualiza.execSql();
        transacao.commit();
    } catch (const std::exception &e) {
        // An error comes back as message text rather than being thrown. An empty return means the
        // update succeeded or was not needed.
        return QStringLiteral("Erro ao atualizar os campos da tabela ") + tabela + QStringLiteral("!\r") +
               rtl::Exception::messageOf(e);
    }
    return QString();
}

void PesquisaProduto::CarregaAplicacoes()
{
    db::SqlQuery aplicacoes(FCnQuorian);
    aplicacoes.setSql(QStringLiteral("SELECT *  FROM APLICACOES ORDER BY APLICACOES.APLICACAO"));
    aplicacoes.open();
    FAplicacoes->close();
    // Closing and then creating again rebuilds the list empty on every call.
    FAplicacoes->createDataSet();
    auto adiciona = [this](const QString &codigo, const QString &descricao) {
        FAplicacoes->append();
        FAplicacoes->field(0).setAsString(codigo);
        FAplicacoes->field(1).setAsString(descricao);
        FAplicacoes->post();
    };
    adiciona(QStringLiteral("0000"), QStringLiteral("<TODOS>"));
    for (aplicacoes.first(); !aplicacoes.eof(); aplicacoes.next())
        adiciona(aplicacoes.fieldByName(QStringLiteral("CODAPLIC")).asString(),
                 aplicacoes.fieldByName(QStringLiteral("APLICACAO")).asString());
    FAplicacoes->first();
}

// --- the search ----------------------------------------------------------------------------------

QStringList PesquisaProduto::ColunasProduto()
{
    // The columns of PRODUTO do not change while the search is open.
    if (FColunasProduto.isEmpty())
        FColunasProduto = LeColunasProduto(FCnQuorian);
    // An empty read is tried again on the next call, since the cache counts only when it is not
    // empty.
    return FColunasProduto;
}

QStringList PesquisaProduto::LeColunasProduto(db::Connection *Cn)
{
    db::SqlQuery q(Cn);
    q.setSql(SqlPesqProduto::SqlColunasProduto());
    q.open();
    QStringList colunas;
    for (q.first(); !q.eof(); q.next())
        colunas << q.field(0).asString().trimmed();
    return colunas;
}

OpcoesPesqProduto PesquisaProduto::Opcoes(const PedidoPesquisa &Pedido)
{
    // The configuration is opened once, on the first search: with PRODUTO for the CMP system,
    // otherwise with TabelaPesquisa.
    if (!FConfPesquisa->isActive())
        CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, CodSistema == QLatin1String("CMP")
                                                             ? QStringLiteral("PRODUTO")
                                                             : TabelaPesquisa.toString());
    OpcoesPesqProduto o;
    o.criterio = Pedido.criterio;
    o.ordem = Pedido.ordem;
    o.texto = Pedido.texto;
    o.similares = Pedido.similares;
    o.codSimilar = Pedido.codSimilar;
    // A product found by barcode takes precedence. The current references are looked up only for
    // criterion 1 outside a similar-products search.
    if (ProdutoLocalizado)
        o.codProdLocalizado = ProdutoLocalizado->CodProd();
    else if (o.criterio == 1 && !o.similares)
        o.referenciasAtuais = SqlPesqProduto::ReferenciasAtuais(FCnQuorian, o.texto);
    o.campos = CamposPesquisa::CamposDe(*FConfPesquisa);
    o.colunasProduto = ColunasProduto();
    if (const db::Field *f = valorDe(FConfPesquisa, "SOMENTEFILIALATIVA"))
        o.somenteFilialAtiva = f->asString() == QLatin1String("S");
    o.filial = CodEmpresaLogada;
    // A DataMovimento that cannot be parsed becomes a null date.
    o.dataMovimento = rtl::strToDateDef(DataMovimento, QDate());
    o.contEstoqueLocal = FParametros.contEstoqueLocal;
    o.localizaProdutoPorEmpresa = FParametros.localizaPorEmpresa;
    o.regraFilial = FParametros.regraFilial;
    o.precoPorFilial = FParametros.precoPorFilial;
    o.estoqueTotalFiliais = TParametrosBO::getInstancia()->getParapesq()->estoqueTotalFiliais();
    // True when the configuration lists EmpresaSistema among the companies that search Descricao2
    // by content.
    o.contendoDescricao2 = Configuracao::instancia().empresasContendoDescricao2().contains(EmpresaSistema);
    o.aplicacao = Pedido.aplicacao;
    return o;
}

bool PesquisaProduto::Pesquisa(const PedidoPesquisa &Pedido)
{
    const SqlPesqProduto montado = SqlPesqProduto::Monta(Opcoes(Pedido));
    // The result is closed before its statement is swapped; the builder's parameters are then
    // copied over by name.
    FResultado->close();
    FResultado->setSql(montado.sql);
    for (const db::Param &p : montado.params)
        FResultado->paramByName(p.name()).setValue(p.value());
    FResultado->open();
    // After the search, the configuration is reopened with the upper-cased table name, and
    // Decimais reads its DECIMAIS from that row.
    CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, TabelaPesquisa.toString().toUpper());
    return !FResultado->isEmpty();
}

int PesquisaProduto::Decimais() const
{
    const db::Field *f = valorDe(FConfPesquisa, "DECIMAIS");
    if (f && !f->isNull())
        return f->asInteger();
    // Without a choice of its own the grid shows prices as the ERP does; never rounded to units.
    const double precos = TParametrosBO::getInstancia()->getParafat()->Decimaisprecosproduto;
    // For example, a parameter of 3 gives 3 decimals, while 0 or 0.5 gives 2.
    return precos >= 1 ? int(precos) : 2;
}

QString PesquisaProduto::MensagemSemResultado()
{
    return semResultado(ExibeProdBloqDesativado());
}

void PesquisaProduto::LocalizaPorCodigoDeBarras(const QString &Texto)
{
    ProdutoLocalizado = TClassProdutoDAO::PesquisaProduto(FCnQuorian, Texto, false, 1);
    // The same rule as semResultado applies: the blocked-product warning is added only when such
    // products are hidden.
    if (!ProdutoLocalizado->Encontrado)
        throw rtl::Exception(QStringLiteral("Não existem produtos cadastrados com estas iniciais.") +
                             (ExibeProdBloqDesativado() ? QString() : AvisoBloqueados));
}

QStringList PesquisaProduto::TitulosPreco()
{
    FQryTitulosPreco->close();
    FQryTitulosPreco->open();
    QStringList titulos;
    // Always four titles; each is an empty text when ParaPdv has no row.
    for (int p = 0; p < 4; ++p)
        titulos << (FQryTitulosPreco->isEmpty() ? QString() : FQryTitulosPreco->field(p).asString());
    return titulos;
}

void PesquisaProduto::FechaResultado()
{
    FResultado->close();
}

void PesquisaProduto::LimpaListas()
{
    // Each list is emptied only when it already exists and its feature is switched on.
    if (FEstoqueFiliais->isActive() && EstoqueTodasFiliais())
        FEstoqueFiliais->emptyDataSet();
    if (FLotes->isActive() && ControlaLote())
        FLotes->emptyDataSet();
}

// --- parameters asked each time ------------------------------------------------------------------

bool PesquisaProduto::VendeSomenteCodBarra()
{
    FQryParaPdv->open();
    // True only when PARAPDV has a row and its first column is "S".
    return !FQryParaPdv->isEmpty() && FQryParaPdv->field(0).asString() == QLatin1String("S");
}

bool PesquisaProduto::EstoqueTodasFiliais()
{
    FQryEstoqueTodasFiliais->open();
    return !FQryEstoqueTodasFiliais->isEmpty() &&
           FQryEstoqueTodasFiliais->field(0).asString() == QLatin1String("S");
}

bool PesquisaProduto::MostraEstoqueFiliais()
{
    // Stock per branch is shown when either parameter asks for it.
    return EstoqueTodasFiliais() || TParametrosBO::getInstancia()->getParapesq()->estoqueFiliais();
}

bool PesquisaProduto::ControlaLote()
{
    return TParametrosBO::getInstancia()->getParafat()->controlaLote();
}

bool PesquisaProduto::ExibeProdBloqDesativado()
{
    return TParametrosBO::getInstancia()->getParapesq()->exibeProdBloqDesativado();
}

// --- the current row -----------------------------------------------------------------------------

QString PesquisaProduto::ValorAtual(const QString &Campo) const
{
    // An empty text for a closed result, an empty one or a missing column.
    if (!FResultado->isActive() || FResultado->isEmpty())
        return QString();
    const db::Field *f = FResultado->findField(Campo);
    return f ? f->asString() : QString();
}

QString PesquisaProduto::CodProdAtual() const
{
    return ValorAtual(QStringLiteral("CODPROD"));
}

ProdutoEscolhido PesquisaProduto::Escolha() const
{
    ProdutoEscolhido e;
    e.codProd = ValorAtual(QStringLiteral("CODPROD"));
    e.descricao = ValorAtual(QStringLiteral("DESCRICAO"));
    e.descricao2 = ValorAtual(QStringLiteral("DESCRICAO2"));
    e.unidadeSaida = ValorAtual(QStringLiteral("UNIDADESAIDA"));
    e.referencia = ValorAtual(QStringLiteral("REFERENCIA"));
    if (const db::Field *preco = valorDe(FResultado, "PRECO"))
        e.preco = preco->asFloat();
    // CODGRADE is taken only when the statement reads from COMPPROD and returns that column.
    // Otherwise codGrade stays unset and devolve leaves PesqCodGrade alone.
    if (FResultado->isActive() && FResultado->sql().contains(QLatin1String("COMPPROD.")) &&
        FResultado->findField(QStringLiteral("CODGRADE")))
        e.codGrade = ValorAtual(QStringLiteral("CODGRADE"));
    return e;
}

EstadoLinha PesquisaProduto::EstadoDaLinha(int Linha) const
{
    EstadoLinha estado;
    // A closed result or a row number out of range gives the default state.
    if (!FResultado->isActive() || Linha < 0 || Linha >= FResultado->rowCount())
        return estado;
    auto texto = [&](int campo) {
        return campo < 0 ? QString() : FResultado->valueAt(Linha, campo).toString().trimmed();
    };
    // Values are trimmed. A row is promotional when PR is "1", and blocked when ATIVO is "N" or
    // PRODBLOQUEADO is "S". The similar flag comes only from the cache, so painting a row never
    // runs a query.
    estado.promocional = texto(FCamposEstado.pr) == QLatin1String("1");
    estado.codProd = texto(FCamposEstado.codProd);
    if (!estado.codProd.isEmpty())
        estado.similar = SimilarEmCache(estado.codProd);
    estado.bloqueado = texto(FCamposEstado.ativo) == QLatin1String("N") ||
                       texto(FCamposEstado.bloqueado) == QLatin1String("S");
    return estado;
}

// --- details of a product ------------------------------------------------------------------------

double PesquisaProduto::Estoque(const QString &CodProd, const QString &CodEmpresa)
{
    FQryEstoque->paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresa);
    FQryEstoque->paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
    FQryEstoque->open();
    return FQryEstoque->field(0).asFloat();
}

std::optional<double> PesquisaProduto::EstoqueLido() const
{
    // A sum over no rows is zero.
    if (!FQryEstoque->isActive())
        return std::nullopt;
    return FQryEstoque->isEmpty() ? 0 : FQryEstoque->field(0).asFloat();
}

std::optional<double> PesquisaProduto::EstoqueSegundaFilial(const QString &CodProd)
{
    // This applies only when EmpresaSistema starts with a configured prefix, and the first match
    // returns. A user logged into "00" gets the first other branch FILIAIS returns, or an empty
    // code when there is none; any other user gets branch "00". A separate query with
    // FQryEstoque's statement is used so that the value EstoqueLido reads stays intact.
    for (const QString &prefixo : Configuracao::instancia().empresasEstoqueSegundaFilial()) {
        if (!EmpresaSistema.startsWith(prefixo))
            continue;
        QString segunda = QStringLiteral("00");
        if (CodEmpresaLogada == QLatin1String("00")) {
            FQrySegundaFilial->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
            FQrySegundaFilial->open();
            segunda = FQrySegundaFilial->isEmpty() ? QString() : FQrySegundaFilial->field(0).asString();
        }
        db::SqlQuery estoque(FCnQuorian);
        estoque.setSql(FQryEstoque->sql());
        estoque.paramByName(QStringLiteral("PCodEmpresa")).setAsString(segunda);
        estoque.paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
        estoque.open();
        return estoque.field(0).asFloat();
    }
    return std::nullopt;
}

QString PesquisaProduto::DescricaoGrade(const QString &CodProd)
{
    QString descricao = QStringLiteral("0000 - Grade Padrão");
    // Only a result with the grade's columns shows another grade.
    const db::Field *codGrade =
        FResultado->isActive() ? FResultado->findField(QStringLiteral("CODGRADE")) : nullptr;
    // Without CODGRADE and GRADE in the result, or without a PRODUTO row, the fixed default text
    // is returned.
    if (!codGrade || !FResultado->findField(QStringLiteral("GRADE")))
        return descricao;
    FQryGradeProduto->paramByName(QStringLiteral("PCODPROD")).setAsString(CodProd);
    FQryGradeProduto->open();
    if (!FQryGradeProduto->isEmpty()) {
        // Grade type 3 is described by its two subgrades; every other type uses the GRADE table.
        db::SqlQuery *grade = FQryGradeProduto->field(0).asInteger() == 3 ? FQryGrade3 : FQryGrade;
        grade->paramByName(QStringLiteral("PCODPROD")).setAsString(CodProd);
        grade->paramByName(QStringLiteral("PCODGRADE")).setAsString(codGrade->asString());
        grade->open();
        if (!grade->isEmpty())
            descricao = grade->field(0).asString();
    }
    return descricao;
}

QStringList PesquisaProduto::AplicacoesDoProduto()
{
    // With no open result, every application is listed; otherwise only the current product's.
    if (!FResultado->isActive()) {
        FQryAplic->setSql(QStringLiteral("Select  Distinct(Aplicacao)  From  Aplicacoes"));
    } else {
        FQryAplic->setSql(
            QStringLiteral("Select  Distinct(A.Aplicacao)  From  Aplicacoes A  Inner Join  ProdAplic PA  "
                           "on A.CodAplic = PA.CodAplic  Where  PA.CodProd = :PCodProd"));
        FQryAplic->paramByName(QStringLiteral("PCodProd")).setAsString(CodProdAtual());
    }
    FQryAplic->open();
    QStringList aplicacoes;
    for (FQryAplic->first(); !FQryAplic->eof(); FQryAplic->next())
        aplicacoes << FQryAplic->field(0).asString();
    return aplicacoes;
}

bool PesquisaProduto::CarregaQtdComprada(const QString &CodProd)
{
    FQryQtdComprada->paramByName(QStringLiteral("PCODITEM")).setAsString(CodProd);
    FQryQtdComprada->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
    FQryQtdComprada->open();
    // When there are no open purchase orders, the method returns false and FQtdComprada keeps its
    // previous rows.
    if (FQryQtdComprada->isEmpty())
        return false;
    FQtdComprada->emptyDataSet();
    for (FQryQtdComprada->first(); !FQryQtdComprada->eof(); FQryQtdComprada->next()) {
        FQtdComprada->append();
        FQtdComprada->field(0).setAsString(FQryQtdComprada->field(0).asString());
        // The "dd/mm/yyyy" format gives ten characters, which fits the 10-character DT_ENTREGA
        // field.
        FQtdComprada->field(1).setAsString(
            rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), FQryQtdComprada->field(1).asDateTime()));
        FQtdComprada->field(2).setAsFloat(FQryQtdComprada->field(2).asFloat());
        FQtdComprada->post();
    }
    FQtdComprada->first();
    return true;
}

void PesquisaProduto::CarregaEstoqueFiliais(const QString &CodProd, const QString &CodGrade)
{
    FQryEstoqueFiliais->paramByName(QStringLiteral("PCODPROD")).setAsString(CodProd);
    FQryEstoqueFiliais->paramByName(QStringLiteral("PCODGRADE")).setAsString(CodGrade);
    FQryEstoqueFiliais->open();
    // The dataset is created and formatted on the first call only.
    if (!FEstoqueFiliais->isActive()) {
        FEstoqueFiliais->createDataSet();
        FEstoqueFiliais->fieldByName(QStringLiteral("estoque")).setDisplayFormat(QStringLiteral("##,##0.00"));
    }
    FEstoqueFiliais->emptyDataSet();
    for (FQryEstoqueFiliais->first(); !FQryEstoqueFiliais->eof(); FQryEstoqueFiliais->next()) {
        const QString filial = FQryEstoqueFiliais->fieldByName(QStringLiteral("CODEMPRESA")).asString();
        // One lookup per stock row; a branch that is not active in FILIAIS is skipped.
        FQryFilialAtiva->paramByName(QStringLiteral("pCod")).setAsString(filial.trimmed());
        FQryFilialAtiva->open();
        if (FQryFilialAtiva->isEmpty())
            continue;
        FEstoqueFiliais->append();
        FEstoqueFiliais->field(0).setAsString(filial);
        FEstoqueFiliais->field(1).setAsFloat(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("ESTOQUE")).asFloat());
        FEstoqueFiliais->field(2).setAsString(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("CODGRADE")).asString());
        FEstoqueFiliais->field(3).setAsString(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("CODPROD")).asString());
        FEstoqueFiliais->post();
    }
    FEstoqueFiliais->first();
}

void PesquisaProduto::CarregaLotes(const QString &CodProd)
{
    db::SqlQuery *q = FQryLotes;
    // The all-branches statement has no CODEMPRESA parameter, so the branch is bound only on the
    // scoped one.
    if (TParametrosBO::getInstancia()->getParapesq()->estoqueFiliais())
        q = FQryLotesTodas;
    else
        q->paramByName(QStringLiteral("CODEMPRESA")).setAsString(CodEmpresaLogada);
    q->paramByName(QStringLiteral("CODPROD")).setAsString(CodProd);
    q->open();
    // Titles and formats are set only when the dataset is created, because emptying it keeps them.
    if (!FLotes->isActive()) {
        FLotes->createDataSet();
        struct Titulo {
            const char *campo, *titulo;
        } titulos[] = {{"FILIAL", "Filial"},
                       {"CODLOTE", "Lote"},
                       {"DT_FABRICACAO", "Dt. Fabricação"},
                       {"DT_VALIDADE", "Dt. Validade"},
                       {"QUANTIDADE", "Estoque"},
                       {"QTDERESERVADA", "Qtd. Bloqueada"},
                       {"Disponivel", "Disponivel"}};
        for (const Titulo &t : titulos)
            FLotes->fieldByName(QLatin1String(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
        for (const char *valor : {"QUANTIDADE", "QTDERESERVADA", "Disponivel"})
            FLotes->fieldByName(QLatin1String(valor)).setDisplayFormat(QStringLiteral("##,##0.00"));
    }
    FLotes->emptyDataSet();
    struct Copia {
        const char *destino, *origem;
    } copias[] = {{"FILIAL", "CODEMPRESA"},           {"CODLOTE", "CODLOTE"},
                  {"DT_FABRICACAO", "DT_FABRICACAO"}, {"DT_VALIDADE", "DT_VALIDADE"},
                  {"QUANTIDADE", "QUANTIDADE"},       {"QTDERESERVADA", "QTDERESERVADA"},
                  {"Disponivel", "DISPONIVEL"}};
    for (q->first(); !q->eof(); q->next()) {
        FLotes->append();
        for (const Copia &c : copias)
            copiaComoDestino(FLotes->fieldByName(QLatin1String(c.destino)),
                             q->fieldByName(QLatin1String(c.origem)));
        FLotes->post();
    }
    FLotes->first();
}

// --- similar products ----------------------------------------------------------------------------

bool PesquisaProduto::ExistemSimilares(const QString &CodProd)
{
    FQrySimilares->paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
    FQrySimilares->open();
    // A direct query for one product, used without the FSimilares cache.
    const bool tem = !FQrySimilares->isEmpty();
    FQrySimilares->close();
    return tem;
}

bool PesquisaProduto::TemSimilar(const QString &CodProd)
{
    // The statement of a screen's products, so one window prepares one for both.
    if (!FSimilares.contains(CodProd))
        ResolveSimilares({CodProd});
    return FSimilares.value(CodProd);
}

void PesquisaProduto::ResolveSimilares(const QList<QString> &Codigos)
{
    QStringList faltam;
    // Codes already cached and repeated codes are dropped, so each code is asked at most once.
    for (const QString &codigo : Codigos)
        if (!FSimilares.contains(codigo) && !faltam.contains(codigo))
            faltam << codigo;
    for (qsizetype inicio = 0; inicio < faltam.size(); inicio += LoteSimilares) {
        // For example, 23 missing codes make three batches of 10, 10 and 3. The last batch binds
        // its 3 codes and repeats the third one in PCod3 to PCod9.
        const QStringList lote = faltam.mid(inicio, LoteSimilares);
        // Unused places repeat the last code, so one prepared statement serves every batch.
        for (int i = 0; i < LoteSimilares; ++i)
            FQryTemSimilares->paramByName(QStringLiteral("PCod%1").arg(i))
                .setAsString(lote.value(i, lote.last()));
        FQryTemSimilares->open();
        QSet<QString> comSimilar;
        for (FQryTemSimilares->first(); !FQryTemSimilares->eof(); FQryTemSimilares->next())
            comSimilar.insert(FQryTemSimilares->field(0).asString().trimmed());
        FQryTemSimilares->close();
        for (const QString &codigo : lote)
            FSimilares.insert(codigo, comSimilar.contains(codigo.trimmed()));
    }
}

std::optional<bool> PesquisaProduto::SimilarEmCache(const QString &CodProd) const
{
    const auto r = FSimilares.constFind(CodProd);
    // An empty answer means the code has not been asked yet, as opposed to false, which means it
    // has no similar products.
    return r == FSimilares.constEnd() ? std::nullopt : std::optional<bool>(*r);
}
