/*
 * Backs the search configuration dialog. It opens, creates or upgrades CONFPESQUISA, makes sure
 * the key has a row, lists the columns a search source offers and saves the user's choice. Abre
 * prepares what the other members read: the two parameter queries, the configuration row with any
 * missing columns added, and the source query whose field names fill FCamposFonte. The
 * configuration and source queries run on FDbQuorian; ParaTlm, ParaCad and the location update run
 * on FCnQuorian. Grava writes the row back in a transaction and undoes the cached change on any
 * failure.
 */
#include "search/ConfiguracaoPesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"
#include "search/CamposPesquisa.h"

namespace
{

// The product columns the configuration offers, in this order.
const char *const ColunasProduto[] = {"CODPROD",
                                      "ATIVO",
                                      "REFERENCIA",
                                      "REFFABRICANTE",
                                      "DESCRICAO",
                                      "DESCRICAO2",
                                      "DESCRICAO3",
                                      "CODGRUPO",
                                      "CODSUBGRUPO",
                                      "TIPOPROD",
                                      "DIASESTMINIMO",
                                      "DIASESTMAXIMO",
                                      "CODCLASFIS",
                                      "ALIQIPI",
                                      "ALIQISS",
                                      "ALIQICMSREG00",
                                      "BASEICMSREG00",
                                      "CODTRIBUT00",
                                      "MENSAGEM00",
                                      "ALIQICMSREG01",
                                      "BASEICMSREG01",
                                      "CODTRIBUT01",
                                      "MENSAGEM01",
                                      "ALIQICMSREG02",
                                      "BASEICMSREG02",
                                      "CODTRIBUT02",
                                      "MENSAGEM02",
                                      "ALIQICMSREG03",
                                      "BASEICMSREG03",
                                      "CODTRIBUT03",
                                      "MENSAGEM03",
                                      "SUBSTRIB",
                                      "LUCROSUBSTRIB",
                                      "COMISSAO",
                                      "EMBALAGEM",
                                      "CODFABRIC",
                                      "PESO",
                                      "UNIDADEENT",
                                      "UNIDADESAIDA",
                                      "FATORCONVERSAO",
                                      "PR_ULT_ENT1",
                                      "DATA_ULT_ENT1",
                                      "QUANT_ULT_ENT1",
                                      "FORNEC_ULT_ENT1",
                                      "PR_ULT_ENT2",
                                      "DATA_ULT_ENT2",
                                      "QUANT_ULT_ENT2",
                                      "FORNEC_ULT_ENT2",
                                      "PR_ULT_ENT3",
                                      "DATA_ULT_ENT3",
                                      "QUANT_ULT_ENT3",
                                      "FORNEC_ULT_ENT3",
                                      "DVV",
                                      "LUCRO",
                                      "SUGESTAO",
                                      "PRECO",
                                      "CAMPOLIVRE1",
                                      "CAMPOLIVRE2",
                                      "CAMPOLIVRE3",
                                      "CAMPOLIVRE4",
                                      "PRINCIPALFORNEC",
                                      "NOTA_ULT_ENT2",
                                      "NOTA_ULT_ENT3",
                                      "CONTROLESERIE",
                                      "CODPRODBAIXA",
                                      "FATORCONVBAIXA",
                                      "CODFRETE",
                                      "DT_CADASTRO",
                                      "DESCRICAOPRECO",
                                      "PRECO2",
                                      "DESCRICAOPRECO2",
                                      "PRECO3",
                                      "LUCRO2",
                                      "LUCRO3",
                                      "ITEMPORTARIA790",
                                      "ENVIADO",
                                      "PRECODOLAR",
                                      "DATA_ULT_ALTERACAO",
                                      "PRECOPROMO",
                                      "DATAINIPROMO",
                                      "DATAFIMPROMO",
                                      "SUBSTRIBSAIDA",
                                      "PERCBASESUBSTRIBSAIDA",
                                      "TEMSUBITENS",
                                      "CODSEGMENTOSUBTRIBSAIDA",
                                      "ALIQICMSDIVERSOS",
                                      "BASEICMSDIVERSOS",
                                      "CODTRIBUTDIVERSOS",
                                      "TIPODIVERSOS",
                                      "CONTACXA",
                                      "PERCICMMARGEMLUCRO",
                                      "ALIQINTERNAICMLUCRO",
                                      "SEGMENTOICMLUCRO",
                                      "ALIQICMSDIVERSOS2",
                                      "BASEICMSDIVERSOS2",
                                      "CODTRIBUTDIVERSOS2",
                                      "MENSAGEMDIVERSOS2",
                                      "CONTROLELOTE",
                                      "GRADE",
                                      "ACEITAPRECOZERO",
                                      "VLRCOBRAROPER",
                                      "COMISSAOVLR",
                                      "GARANTIA",
                                      "ALIQICMSPDV",
                                      "CUSTODOLAR",
                                      "DESCRICAOPRECO4",
                                      "PRECO4",
                                      "PRODBALANCA",
                                      "SUBSTRIBSAIDAR1",
                                      "PERCBASESUBSTRIBSAIDAR1",
                                      "SUBSTRIBSAIDAR2",
                                      "PERCBASESUBSTRIBSAIDAR2",
                                      "PERCICMSSUBSTRIBSAIDAR2",
                                      "SUBSTRIBSAIDAR3",
                                      "PERCBASESUBSTRIBSAIDAR3",
                                      "PERCICMSSUBSTRIBSAIDAR3",
                                      "TIPOMEDICAMENTO",
                                      "DESCPERCPADRAO",
                                      "LUCROPREVISTO",
                                      "REDUTOR",
                                      "DESCONTOMAXIMO",
                                      "SUBSTRIBSAIDAR4",
                                      "PERCBASESUBSTRIBSAIDAR4",
                                      "PERCICMSSUBSTRIBSAIDAR4",
                                      "ITEMPORTARIAFORAUF",
                                      "OBSERVACAO",
                                      "MULTDIVIDE",
                                      "PRODBLOQUEADO",
                                      "NOTA_ULT_ENT1",
                                      "MULTDIVBAIXA",
                                      "DESCRICAOPRECO3",
                                      "PERCPERDA",
                                      "PERCICMSSUBSTRIBSAIDA",
                                      "MENSAGEMDIVERSOS",
                                      "SEGMENTOICMDIVERSOS",
                                      "LUCRO4",
                                      "PERCICMSSUBSTRIBSAIDAR1"};

} // namespace

// Builds the product source statement, one list element per line, joined by line breaks. The
// location column follows ContEstoqueLocal. With 1 it is LOCALPROD.DESCRICAO as LOCAL, with no
// CODLOCAL column. With any other value it is LOCPROD.DESCRICAO as LOCALIZACAO plus CODLOCAL,
// taken from COMPPROD when LocalizaProdutoPorEmpresa is nonzero and from PRODUTO otherwise.
QString ConfiguracaoPesquisa::SqlFonteProduto(int ContEstoqueLocal, int LocalizaProdutoPorEmpresa)
{
    QStringList linhas;
    QString produto;
    // The first column opens the SELECT: " SELECT PRODUTO.CODPROD, PRODUTO.ATIVO, ...", all on one
    // line.
    for (const char *c : ColunasProduto)
        produto += (produto.isEmpty() ? QStringLiteral(" SELECT PRODUTO.") : QStringLiteral(", PRODUTO.")) +
                   QLatin1String(c);
    // The comma continues the select list on the next line.
    linhas << produto + QStringLiteral(",");
    // Stock, costs and limits come from COMPPROD, the row per company; the manufacturer, group and
    // subgroup descriptions come from their joined tables.
    linhas << QStringLiteral("COMPPROD.CODEMPRESA EMP, COMPPROD.ESTOQUE,")
           << QStringLiteral("COMPPROD.PRECOCUSTO, COMPPROD.PRECOMEDIO,")
           << QStringLiteral("COMPPROD.ESTMINIMO, COMPPROD.ESTMAXIMO,")
           << QStringLiteral("COMPPROD.CODGRADE, CADFABR.DESCRICAO AS FABRICANTE,")
           << QStringLiteral("GRUPROD.DESCRICAO GRUPO, SUBGRUP.DESCRICAO SUB_GRUPO,");
    if (ContEstoqueLocal == 1) {
        linhas << QStringLiteral("LOCALPROD.DESCRICAO LOCAL, FORNECE.NOME FORNECEDOR,");
    } else {
        linhas << QStringLiteral("LOCPROD.DESCRICAO LOCALIZACAO, FORNECE.NOME FORNECEDOR,");
        linhas << (LocalizaProdutoPorEmpresa != 0 ? QStringLiteral("COMPPROD.CODLOCAL, ")
                                                  : QStringLiteral("PRODUTO.CODLOCAL, "));
    }
    // The last select item, DescricaoFamilia, has no comma, since FROM follows it.
    linhas << QStringLiteral("COMPPROD.QUANTBLOQUEADA, COMPPROD.QUANTIDADECOMPRADA,")
           << QStringLiteral("(CompProd.EstoqueDisponivel) AS DISPONIVEL,") << QStringLiteral("\" \" As PR,")
           << QStringLiteral("GRADE.DESCRICAO AS DESCGRADE,") << QStringLiteral("CLASFISC.CODIGONCM AS NCM,")
           << QStringLiteral("RELPRFO.CODFORNEC as REFFORNEC,")
           << QStringLiteral("Familia.Descricao as DescricaoFamilia") << QStringLiteral("FROM PRODUTO")
           << QStringLiteral("LEFT JOIN COMPPROD  ON (PRODUTO.CODPROD   = COMPPROD.CODPROD)")
           << QStringLiteral("LEFT JOIN GRADE     ON (COMPPROD.CODGRADE = GRADE.CODGRADE)")
           << QStringLiteral("LEFT JOIN CADFABR   ON (PRODUTO.CODFABRIC = CADFABR.CODFABRIC)")
           << QStringLiteral("LEFT JOIN GRUPROD   ON (PRODUTO.CODGRUPO  = GRUPROD.CODGRUPO)")
           << QStringLiteral("LEFT JOIN SUBGRUP   ON (PRODUTO.CODGRUPO  = SUBGRUP.CODGRUPO)")
           << QStringLiteral("AND (PRODUTO.CODSUBGRUPO  = SUBGRUP.CODSUBGRUPO)")
           << QStringLiteral("LEFT JOIN RELPRFO   ON (PRODUTO.CODPROD = RELPRFO.CODPROD)")
           << QStringLiteral("LEFT JOIN FORNECE   ON (RELPRFO.CODFORNEC = FORNECE.CODFORNEC)");
    // The join matches the location column chosen above, so LOCAL or LOCALIZACAO has its table in
    // each of the three cases.
    if (ContEstoqueLocal == 1)
        linhas << QStringLiteral("LEFT JOIN LOCALPROD   ON (PRODUTO.CODLOCAL = LOCALPROD.CODLOCAL)");
    else if (LocalizaProdutoPorEmpresa != 0)
        linhas << QStringLiteral("LEFT JOIN LOCPROD   ON (COMPPROD.CODLOCAL = LOCPROD.CODLOCAL)");
    else
        linhas << QStringLiteral("LEFT JOIN LOCPROD   ON (PRODUTO.CODLOCAL = LOCPROD.CODLOCAL)");
    linhas << QStringLiteral("LEFT JOIN CLASFISC   ON (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS)")
           << QStringLiteral("LEFT JOIN FAMILIA    ON (FAMILIA.CODIGO = PRODUTO.CODFAMILIA)")
           << QStringLiteral("WHERE (COMPPROD.CODEMPRESA = :PCODEMPRESA)");
    return linhas.join(QLatin1Char('\n'));
}

// The supplier source: supplier fields plus the city and supplier-type descriptions, with the
// lines joined by line breaks.
QString ConfiguracaoPesquisa::SqlFonteFornecedor()
{
    return QStringList{
        QStringLiteral(" select Fornece.Nome, Fornece.NomeFantasia, Fornece.Bairro, Fornece.CEP,"),
        QStringLiteral("Fornece.CampoLivre1, Fornece.CampoLivre2, Fornece.CGCCPF,"),
        QStringLiteral("Cidades.Cidade, TipoFor.DescTipo, Fornece.ContaCX, Fornece.Contato,"),
        QStringLiteral("Fornece.CtCtBred, Fornece.Endereco, Fornece.Estado, Fornece.Fax,"),
        QStringLiteral("Fornece.Fone, Fornece.InscEst, Fornece.Pessoa_FJ, Fornece.HomePage,"),
        QStringLiteral("Fornece.EMail, Fornece.Ativo, Fornece.CodCliente, Fornece.Celular"),
        QStringLiteral(" from Fornece"),
        QStringLiteral(" left join Cidades on Cidades.CodCidade = Fornece.CodCidade"),
        QStringLiteral(" left join TipoFor on Fornece.CodTipo   = TipoFor.CodTipo")}
        .join(QLatin1Char('\n'));
}

// TABELA is the primary key, so each key has at most one row.
QString ConfiguracaoPesquisa::SqlCriaTabela()
{
    // With SOMENTEFILIALATIVA, which the dialog and the product search read and write.
    return QStringLiteral(
        "CREATE TABLE CONFPESQUISA (TABELA CHAR(15) NOT NULL,CAMPOS BLOB sub_type 1 segment size 80,"
        "DECIMAIS INTEGER,SOMENTEFILIALATIVA CHAR(1),"
        "CONSTRAINT PK_CONFPESQUISA PRIMARY KEY (TABELA))");
}

// The key is upper-cased once, so every lookup and comparison below uses that form; no query is
// opened here.
ConfiguracaoPesquisa::ConfiguracaoPesquisa(const QString &Tabela, db::ConnectionBase *DbQuorian,
                                           db::Connection *CnQuorian, QObject *parent)
    : QObject(parent), FTabela(Tabela.toUpper()), FDbQuorian(DbQuorian), FCnQuorian(CnQuorian)
{
    // The configuration query is made editable through the insert and modify statements below,
    // which applyUpdates uses.
    FConfPesquisa = new db::SqlQuery(FDbQuorian, this);
    FConfPesquisa->setSql(CamposPesquisa::SqlConfPesquisa());
    FConfPesquisa->setInsertSql(
        QStringLiteral("insert into ConfPesquisa\n  (TABELA, CAMPOS, DECIMAIS,SOMENTEFILIALATIVA)\n"
                       "values\n  (:TABELA, :CAMPOS, :DECIMAIS, :SOMENTEFILIALATIVA)"));
    // The update finds the row by OLD_TABELA, the key as read, so it still matches if TABELA
    // itself was changed.
    FConfPesquisa->setModifySql(
        QStringLiteral("update ConfPesquisa\nset\n  TABELA = :TABELA,\n  CAMPOS = :CAMPOS,\n"
                       "  DECIMAIS = :DECIMAIS,\n  SOMENTEFILIALATIVA = :SOMENTEFILIALATIVA\n"
                       "where\n  TABELA = :OLD_TABELA"));
    FCamposTabela = new db::SqlQuery(FDbQuorian, this);
    // Only the source's field names are needed, so the query fetches a single record instead of
    // the whole result.
    FCamposTabela->setFetchAll(false);
    FCamposTabela->setPacketRecords(1);
    // The parameters are read through FCnQuorian, not the configuration connection.
    FParaTlm = new db::SqlQuery(FCnQuorian, this);
    FParaTlm->setSql(QStringLiteral("Select ContEstoqueLocal From ParaTlm"));
    FParaCad = new db::SqlQuery(FCnQuorian, this);
    FParaCad->setSql(QStringLiteral("Select Paracad.LocalizaProdutoPorEmpresa From Paracad"));
}

int ConfiguracaoPesquisa::contEstoqueLocal() const
{
    // 0 when ParaTlm is closed or has no row.
    return FParaTlm->isActive() && !FParaTlm->isEmpty() ? FParaTlm->field(0).asInteger() : 0;
}

ConfiguracaoPesquisa::Abertura ConfiguracaoPesquisa::Abre()
{
    Abertura r;
    // The parameter queries open first, because abreFonte and contEstoqueLocal read them.
    FParaTlm->open();
    FParaCad->open();
    // May create CONFPESQUISA; after a database error the query stays closed, and the steps below
    // that need it do nothing.
    abreConfiguracao();

    // The active-branch switch, only for the product search of a branch-prefixed catalogue.
    if (FTabela == QLatin1String("COMBOPRODUTO")) {
        // A separate query with Select * on FDbQuorian, so a database without CODEMPRESAPROD shows
        // up as a missing field, not a failing statement.
        db::SqlQuery paraCad(FDbQuorian);
        paraCad.setSql(QStringLiteral("Select * From ParaCad"));
        paraCad.open();
        const db::Field *campo = paraCad.findField(QStringLiteral("CODEMPRESAPROD"));
        // True only with the column present, a row in ParaCad and the value "S".
        r.mostraFilialAtiva = campo && !paraCad.isEmpty() && campo->asString() == QLatin1String("S");
    }
    // Null without a configuration row, which makes somenteFilialAtiva false.
    const db::Field *somente = FConfPesquisa->isActive() && !FConfPesquisa->isEmpty()
                                   ? FConfPesquisa->findField(QStringLiteral("SOMENTEFILIALATIVA"))
                                   : nullptr;
    // The stored choice counts only where the switch is shown: a stored "S" with no CODEMPRESAPROD
    // column gives false.
    r.somenteFilialAtiva = r.mostraFilialAtiva && somente && somente->asString() == QLatin1String("S");

    // Missing columns are added before the key's row is inserted, because the insert statement
    // names DECIMAIS and SOMENTEFILIALATIVA.
    r.atualizada = atualizaTabela();
    // An open query with no row means no configuration for the key yet; a closed one, after a
    // failed creation, inserts nothing.
    if (FConfPesquisa->isActive() && FConfPesquisa->isEmpty())
        insereLinhaChave();
    // The source opens last; errors from it or from the insert propagate out of Abre.
    abreFonte();
    return r;
}

void ConfiguracaoPesquisa::Fecha()
{
    // Only closes the queries; Abre opens them again.
    FConfPesquisa->close();
    FCamposTabela->close();
    FParaTlm->close();
    FParaCad->close();
}

void ConfiguracaoPesquisa::executaDdl(const QString &sql)
{
    // The configuration query is prepared again afterwards, so it sees the table as it now is.
    const QString salvo = FConfPesquisa->sql();
    // If the DDL throws, the SQL stays empty here, and the next AbreConfPesquisa puts the standard
    // statement back, since it fills an empty SQL.
    FConfPesquisa->setSql(QString());
    {
        // Each DDL statement commits in its own transaction before the query is used again.
        db::TransactionGuard transacao(*FDbQuorian);
        FDbQuorian->executeDirect(sql);
        transacao.commit();
    }
    FConfPesquisa->setSql(salvo);
}

void ConfiguracaoPesquisa::abreConfiguracao()
{
    try {
        // False means the table is missing: it is created and the query opened again.
        if (!CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, FTabela)) {
            executaDdl(SqlCriaTabela());
            CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, FTabela);
        }
    } catch (const db::DatabaseError &) {
        // Other database errors of the creation are ignored; the dialog goes on.
    }
}

// Brings an older CONFPESQUISA up to date. With Select *, the open query's fields tell which
// columns exist; for a table with only TABELA and CAMPOS, both ALTER statements run. The result is
// true only when columns were added and the query reopened. A closed query, no missing column or
// any database error gives false.
bool ConfiguracaoPesquisa::atualizaTabela()
{
    if (!FConfPesquisa->isActive())
        return false;
    QStringList faltam;
    if (!FConfPesquisa->findField(QStringLiteral("DECIMAIS")))
        faltam << QStringLiteral("ALTER TABLE CONFPESQUISA ADD DECIMAIS INTEGER");
    // The insert and update statements name SOMENTEFILIALATIVA too.
    if (!FConfPesquisa->findField(QStringLiteral("SOMENTEFILIALATIVA")))
        faltam << QStringLiteral("ALTER TABLE CONFPESQUISA ADD SOMENTEFILIALATIVA CHAR(1)");
    if (faltam.isEmpty())
        return false;
    try {
        for (const QString &sql : faltam)
            executaDdl(sql);
        // Reopened so that the new columns appear as fields.
        CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, FTabela);
    } catch (const db::DatabaseError &e) {
        // An unknown table leads back to creating it through abreConfiguracao.
        if (e.isTableUnknown())
            abreConfiguracao();
        return false;
    }
    return true;
}

// Inserts the key's row, with only TABELA set, in one transaction. applyUpdates(0) returns how
// many changes failed; any failure becomes a DatabaseError with the messages joined by carriage
// returns.
void ConfiguracaoPesquisa::insereLinhaChave()
{
    try {
        db::TransactionGuard transacao(*FDbQuorian);
        FConfPesquisa->append();
        FConfPesquisa->fieldByName(QStringLiteral("TABELA")).setAsString(FTabela);
        FConfPesquisa->post();
        if (FConfPesquisa->applyUpdates(0) > 0)
            throw db::DatabaseError(FConfPesquisa->applyErrors().join(QLatin1Char('\r')));
        transacao.commit();
    } catch (...) {
        // Drops the cached insert, so the query is left as it was read before the error is passed
        // on.
        FConfPesquisa->cancelUpdates();
        throw;
    }
    // Reached only after the commit: the applied insert is merged into the query's data and is no
    // longer pending.
    FConfPesquisa->mergeChangeLog();
}

void ConfiguracaoPesquisa::abreFonte()
{
    // Cleared first, so a key with no source, or a failing open, leaves FCamposFonte empty.
    FCamposTabela->close();
    FCamposFonte.clear();
    // Matched by substring, PRODUTO before COMBOFORNECE: COMBOPRODUTO takes the product source.
    if (FTabela.contains(QLatin1String("PRODUTO"))) {
        const int localiza =
            FParaCad->isActive() && !FParaCad->isEmpty() ? FParaCad->field(0).asInteger() : 0;
        FCamposTabela->setSql(SqlFonteProduto(contEstoqueLocal(), localiza));
        // The logged-in company fills the WHERE parameter.
        FCamposTabela->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
    } else if (FTabela.contains(QLatin1String("COMBOFORNECE"))) {
        FCamposTabela->setSql(SqlFonteFornecedor());
    } else {
        return; // no other key is configured by this program
    }
    FCamposTabela->open();
    // Upper-cased names, in the source's column order.
    for (int i = 0; i < FCamposTabela->fieldCount(); ++i)
        FCamposFonte << FCamposTabela->field(i).name().toUpper();
}

QStringList ConfiguracaoPesquisa::CamposSelecionados() const
{
    // Empty without a row or with the query closed.
    return CamposPesquisa::Separa(CamposPesquisa::CamposDe(*FConfPesquisa));
}

std::optional<int> ConfiguracaoPesquisa::Decimais() const
{
    // No value without a row, and none when the table has no DECIMAIS column.
    if (!FConfPesquisa->isActive() || FConfPesquisa->isEmpty())
        return std::nullopt;
    const db::Field *decimais = FConfPesquisa->findField(QStringLiteral("DECIMAIS"));
    return decimais ? std::optional<int>(decimais->asInteger()) : std::nullopt;
}

void ConfiguracaoPesquisa::AcertaCampoLocal(const QString &Chave)
{
    // An open query is used as it stands; only a closed one is opened with Chave, and if that
    // finds no table nothing changes.
    if (!FConfPesquisa->isActive() && !CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, Chave))
        return;
    QStringList lista = CamposPesquisa::Separa(CamposPesquisa::CamposDe(*FConfPesquisa));
    // With ContEstoqueLocal 1, CODPROD#LOCALIZACAO# becomes CODPROD#LOCAL#. With 0 and no
    // LOCALIZACAO item, CODPROD#LOCAL# becomes CODPROD#LOCALIZACAO#.
    const CamposPesquisa::TrocaLocal troca = CamposPesquisa::AcertaCampoLocal(lista, contEstoqueLocal());
    // Nothing is written when no item changed.
    if (troca == CamposPesquisa::TrocaLocal::Nenhuma)
        return;
    // The update runs as its own statement on FCnQuorian, not through the configuration query.
    db::SqlQuery atualiza(FCnQuorian);
    atualiza.setSql(QStringLiteral("Update ConfPesquisa Set ConfPesquisa.Campos = :PMCamposConfPesquisa\n") +
                    (troca == CamposPesquisa::TrocaLocal::LocalParaLocalizacao
                         ? QStringLiteral(" WHERE CONFPESQUISA.TABELA = :TABELA ")
                         : QStringLiteral(" WHERE TABELA = :TABELA ")));
    atualiza.paramByName(QStringLiteral("PMCamposConfPesquisa")).setAsString(CamposPesquisa::Junta(lista));
    // The key is cut to 15 characters, the length of TABELA.
    atualiza.paramByName(QStringLiteral("TABELA")).setAsString(Chave.left(15));
    atualiza.execSql();
}

// Saves the choice to the key's row. Campos are joined with "#" (CODPROD, PRECO gives
// "CODPROD#PRECO#"), SomenteFilialAtiva is stored as "S" or "N", and Decimais is written only
// where its column exists.
void ConfiguracaoPesquisa::Grava(const QStringList &Campos, bool SomenteFilialAtiva, int Decimais)
{
    try {
        db::TransactionGuard transacao(*FDbQuorian);
        // Without a row there is nothing to edit; the throw is inside the try, so the undo below
        // runs too.
        if (!FConfPesquisa->isActive() || FConfPesquisa->isEmpty())
            throw rtl::Exception(QStringLiteral("Configuração da tabela %1 não encontrada.").arg(FTabela));
        FConfPesquisa->edit();
        FConfPesquisa->fieldByName(QStringLiteral("CAMPOS")).setAsString(CamposPesquisa::Junta(Campos));
        // fieldByName raises when the column is missing, unlike findField, so the save fails on a
        // table without SOMENTEFILIALATIVA.
        FConfPesquisa->fieldByName(QStringLiteral("SOMENTEFILIALATIVA"))
            .setAsString(SomenteFilialAtiva ? QStringLiteral("S") : QStringLiteral("N"));
        if (db::Field *decimais = FConfPesquisa->findField(QStringLiteral("DECIMAIS")))
            decimais->setAsInteger(Decimais);
        FConfPesquisa->post();
        // Failed changes become a DatabaseError, so the transaction is never committed.
        if (FConfPesquisa->applyUpdates(0) > 0)
            throw db::DatabaseError(FConfPesquisa->applyErrors().join(QLatin1Char('\r')));
        transacao.commit();
    } catch (...) {
        // Nothing of a failed save stays: the transaction and the row go back to what was stored.
        if (FConfPesquisa->isEditing())
            FConfPesquisa->cancel();
        // Runs after any open edit is cancelled, dropping the cached change as well.
        FConfPesquisa->cancelUpdates();
        throw;
    }
    // Reached only after the commit.
    FConfPesquisa->mergeChangeLog();
}
