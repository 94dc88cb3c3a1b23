#include "search/SqlPesqProduto.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Trim.h"
#include "platform/rtl/Win1252.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// The three sums of a product and grade over every branch.
QString somaFiliais(const QString &inicio, const QString &fim, const QString &extra = QString())
{
    return inicio +
           QStringLiteral(" FROM COMPPROD CPPD WHERE CPPD.CODPROD  = COMPPROD.CODPROD"
                          " AND CPPD.CODGRADE = COMPPROD.CODGRADE ") +
           extra + fim;
}

QString somaEstoque(const QString &extra = QString())
{
    return somaFiliais(QStringLiteral(", (SELECT SUM(CPPD.ESTOQUE)"), QStringLiteral(") AS ESTOQUE"), extra);
}

QString somaBloqueada()
{
    return somaFiliais(QStringLiteral(", (SELECT SUM(CPPD.QUANTBLOQUEADA)"),
                       QStringLiteral(")   AS QUANTBLOQUEADA"));
}

QString somaDisponivel()
{
    return somaFiliais(QStringLiteral(", (SELECT SUM(CPPD.ESTOQUE) - SUM(CPPD.QUANTBLOQUEADA)"),
                       QStringLiteral(")   AS DISPONIVEL"));
}

// "column LIKE :PARAM || '%'" written so that an index on the column serves it (an empty prefix
// selects everything, which no index helps with).
QString comecaCom(const QString &coluna, const QString &parametro, int tamanho, bool comPrefixo)
{
    const QString tipo = QStringLiteral(" AS VARCHAR(%1))").arg(tamanho);
    if (!comPrefixo)
        return QStringLiteral("(%1 LIKE CAST(:%2%3 || '%') ").arg(coluna, parametro, tipo);
    return QStringLiteral("(%1 STARTING WITH CAST(:PPREFIXO%3 AND %1 LIKE CAST(:%2%3 || '%') ")
        .arg(coluna, parametro, tipo);
}

// The first key of an order that the ERP's indexes serve alone but not with the order's other keys.
QString PrimeiraChaveIndexada(int ordem)
{
    switch (ordem) {
    case 2:
        return QStringLiteral("PRODUTO.DESCRICAO2");
    case 3:
        return QStringLiteral("PRODUTO.DESCRICAO3");
    case 5:
        return QStringLiteral("PRODUTO.REFFABRICANTE");
    case 7:
        return QStringLiteral("PRODUTO.DESCRICAO");
    default: // 0, 1 and 4 have an index of their whole order; 6 is a column of CLASFISC
        return QString();
    }
}

// The column of PRODUTO that a prefix criterion searches (empty for the others).
QString ColunaDoCriterio(int criterio)
{
    switch (criterio) {
    case 0:
        return QStringLiteral("PRODUTO.DESCRICAO");
    case 2:
        return QStringLiteral("PRODUTO.REFFABRICANTE");
    case 5:
        return QStringLiteral("PRODUTO.DESCRICAO2");
    case 6:
        return QStringLiteral("PRODUTO.DESCRICAO3");
    default:
        return QString();
    }
}

// Whether a search in an order whose first key alone has an index reads its matches in two parts: a prefix
// criterion on PRODUTO, or a "contains" one whose text selects every product (a rare text would read the
// first key's index for nothing).
bool EmDuasPartes(int criterio, const QString &texto)
{
    switch (criterio) {
    case 0:
    case 2:
    case 5:
    case 6:
        return true;
    case 3:
    case 7:
        return SqlPesqProduto::TextoDoCriterio(criterio, texto).remove(QLatin1Char('%')).isEmpty();
    default: // 1 may add old references; 4 and 8 search other tables
        return false;
    }
}

// Conditions that no index serves: the prefixes a search's filters and criterion put on PRODUTO's indexed
// columns ("STARTING WITH") are written on an expression of the same value, so that the engine reads the
// rows by the index a statement is shaped for (once per row of the table that leads a join) and applies
// them as filters.
QString SemIndice(QString condicoes)
{
    static const QRegularExpression prefixo(QStringLiteral("(PRODUTO\\.\\w+) STARTING WITH"));
    return condicoes.replace(prefixo, QStringLiteral("\\1 || '' STARTING WITH"));
}

// The key of an order's given row: the walk of the key's index, FROM deOnde (a table or join and its
// conditions).
QString ChaveDaLinha(int linha, const QString &chave, const QString &deOnde)
{
    return QStringLiteral("(SELECT FIRST 1 SKIP %1 %2 FROM %3 ORDER BY %2)")
        .arg(std::max(linha, 1) - 1)
        .arg(chave, deOnde);
}

} // namespace

QString PrefixoDoPadrao(const QString &Padrao)
{
    int fim = Padrao.size();
    for (int i = 0; i < Padrao.size(); ++i)
        if (Padrao[i] == QLatin1Char('%') || Padrao[i] == QLatin1Char('_')) {
            fim = i;
            break;
        }
    return Padrao.left(fim);
}

QString SqlPesqProduto::SqlSimilares()
{
    return QStringLiteral("Select CodProd2 As CodProd\n"
                          "From CadSimilar\n"
                          "Where CodProd = :PCodProd\n"
                          "Group By CodProd2\n"
                          "\n"
                          "Union\n"
                          "\n"
                          "Select CodProd\n"
                          "From CadSimilar\n"
                          "Where CodProd2 = :PCodProd\n"
                          "Group By CodProd\n"
                          "\n"
                          "Union\n"
                          "\n"
                          "Select S.CodProd2 As CodProd\n"
                          "From CadSimilar Ca\n"
                          "Inner Join CadSimilar S On S.CodProd = Ca.CodProd\n"
                          "Where Ca.CodProd2 = :PCodProd\n"
                          "Group By S.CodProd2, S.CodProd\n"
                          "Having S.CodProd2 <> :PCodProd");
}

QString SqlPesqProduto::SqlTemSimilares(int Quantos)
{
    // A product has similar ones exactly when it appears on either side of a pair.
    QStringList parametros;
    for (int i = 0; i < Quantos; ++i)
        parametros << QStringLiteral(":PCod%1").arg(i);
    const QString lista = parametros.join(QStringLiteral(", "));
    return QStringLiteral("Select CodProd\n"
                          "From CadSimilar\n"
                          "Where CodProd In (%1)\n"
                          "\n"
                          "Union\n"
                          "\n"
                          "Select CodProd2\n"
                          "From CadSimilar\n"
                          "Where CodProd2 In (%1)")
        .arg(lista);
}

QString SqlPesqProduto::SqlReferenciasAtuais()
{
    return QStringLiteral("SELECT DISTINCT RELACIONAREFANT.REFERENCIAATUAL FROM RELACIONAREFANT "
                          "WHERE RELACIONAREFANT.REFERENCIAANTIGA = CAST(:PREFERENCIA AS VARCHAR(20))");
}

QStringList SqlPesqProduto::ReferenciasAtuais(db::ConnectionBase *Conexao, const QString &Texto)
{
    db::SqlQuery q(Conexao);
    q.setSql(SqlReferenciasAtuais());
    q.paramByName(QStringLiteral("PREFERENCIA")).setAsString(TextoDoCriterio(1, Texto));
    q.open();
    QStringList atuais;
    for (q.first(); !q.eof(); q.next())
        if (!q.field(0).isNull())
            atuais << q.field(0).asString();
    return atuais;
}

QString SqlPesqProduto::SqlColunasProduto()
{
    return QStringLiteral("Select Rdb$Relation_Fields.Rdb$Field_Name As Campo From Rdb$Relation_Fields "
                          "Where Rdb$Relation_Fields.Rdb$Relation_Name = \"PRODUTO\" "
                          "Order By Rdb$Relation_Fields.Rdb$Field_Position");
}

QString SqlPesqProduto::TextoDoCriterio(int criterio, const QString &texto)
{
    const QString maiusculo = rtl::Win1252::toUpper(texto);
    switch (criterio) {
    case 1:
        return rtl::trim(maiusculo.left(20));
    case 2:
    case 4:
    case 5:
    case 6:
        return rtl::trim(maiusculo.left(19));
    case 7: {
        QString t = texto;
        t.replace(QLatin1Char(' '), QLatin1Char('%'));
        return rtl::Win1252::toUpper(rtl::trim(t)).left(50);
    }
    case 8:
        return maiusculo.left(8);
    default: // 0, 3
        return maiusculo.left(50);
    }
}

SqlPesqProduto SqlPesqProduto::Monta(const OpcoesPesqProduto &o)
{
    SqlPesqProduto r;
    const QString L = o.campos;
    const QString LU = o.campos.toUpper();
    auto contem = [&LU](const char *nome) { return LU.contains(QLatin1String(nome)); };

    // Columns of PRODUTO that the stored list mentions.
    QString sql = o.criterio == 4 ? QStringLiteral("Select distinct ") : QStringLiteral("Select ");
    bool primeiro = true;
    for (const QString &coluna : o.colunasProduto) {
        const QString nome = coluna.trimmed();
        if (nome.isEmpty() || !L.contains(nome))
            continue;
        if (nome == QLatin1String("ESTMINIMO") || nome == QLatin1String("ESTMAXIMO"))
            continue;
        if (nome == QLatin1String("TIPOPROD")) {
            sql += primeiro
                       ? QStringLiteral(" IIF(Produto.Tipoprod = \"R\",\"T\",Produto.tipoprod) as Tipoprod")
                       : QStringLiteral(",IIF(Produto.Tipoprod = \"R\",\"T\",produto.tipoprod) as tipoprod");
        } else if (nome == QLatin1String("PRECOCUSTO")) {
            sql += (primeiro ? QStringLiteral(" IIF (COALESCE(Produto.PRECOCUSTO, 0) = 0,  ")
                             : QStringLiteral(", IIF (COALESCE(Produto.PRECOCUSTO, 0) = 0,  ")) +
                   QStringLiteral("COMPPROD.PRECOCUSTO,Produto.PRECOCUSTO) AS PRECOCUSTO");
        } else {
            sql += (primeiro ? QStringLiteral("Produto.") : QStringLiteral(",Produto.")) + nome;
        }
        primeiro = false;
    }

    // Promotion flag on the movement date.
    sql += primeiro ? QStringLiteral(" ") : QStringLiteral(" , ");
    sql += QStringLiteral(
        "IIF(CAST(:PDATAMOVIMENTO AS DATE) Between Produto.DataIniPromo And Produto.DataFimPromo, "
        "\"1\",\" \") As PR ");
    r.params.add(QStringLiteral("PDATAMOVIMENTO"),
                 o.dataMovimento.isValid() ? QVariant(o.dataMovimento) : QVariant());

    // Columns the hand-back and the detail panels rely on.
    if (!contem("CODPROD"))
        sql += QStringLiteral(", Produto.CodProd ");
    if (!contem("DESCRICAO"))
        sql += QStringLiteral(", Produto.Descricao ");
    if (!contem("DESCRICAO2"))
        sql += QStringLiteral(", Produto.Descricao2 ");
    if (!contem("UNIDADESAIDA"))
        sql += QStringLiteral(", Produto.UnidadeSaida ");
    if (!contem("REFERENCIA"))
        sql += QStringLiteral(", Produto.Referencia ");
    if (!contem("PRECO"))
        sql += QStringLiteral(", Produto.Preco ");

    // Stock columns.
    const bool colunasCompProd = contem("EMP") || contem("GRADE") || contem("PRECOMEDIO") ||
                                 contem("QUANTBLOQUEADA") || contem("PRECOCUSTO") ||
                                 contem("QUANTIDADECOMPRADA") || contem("ESTMAXIMO") || contem("ESTMINIMO") ||
                                 contem("DISPONIVEL");
    if (!colunasCompProd) {
        if (contem("ESTOQUE") && o.estoqueTotalFiliais)
            sql += somaEstoque();
        else if (contem("ESTOQUE"))
            sql += QStringLiteral(
                ", (SELECT SUM(CPPD.ESTOQUE) FROM COMPPROD CPPD WHERE CPPD.CODPROD  = PRODUTO.CODPROD"
                " AND CPPD.CODEMPRESA = :PCODEMPRESA) AS ESTOQUE");
    } else {
        sql += QStringLiteral(", COMPPROD.CODEMPRESA EMP, COMPPROD.PRECOMEDIO, COMPPROD.CODGRADE, "
                              "COMPPROD.QUANTIDADECOMPRADA,  COMPPROD.ESTMAXIMO, COMPPROD.ESTMINIMO");
        if (o.estoqueTotalFiliais) {
            if (contem("ESTOQUE"))
                sql += somaBloqueada() + somaDisponivel() + somaEstoque();
            else if (contem("DISPONIVEL"))
                sql += somaDisponivel();
        } else {
            if (contem("ESTOQUE"))
                sql += QStringLiteral(", COMPPROD.QUANTBLOQUEADA") +
                       QStringLiteral(", (COMPPROD.ESTOQUE - COMPPROD.QUANTBLOQUEADA) AS DISPONIVEL") +
                       somaEstoque(QStringLiteral("AND CPPD.CODEMPRESA = COMPPROD.CODEMPRESA"));
            else if (contem("DISPONIVEL"))
                sql += QStringLiteral(", (COMPPROD.ESTOQUE - COMPPROD.QUANTBLOQUEADA) AS DISPONIVEL");
        }
    }

    // Descriptive columns.
    if (contem("GRUPO"))
        sql += QStringLiteral(", GRUPROD.DESCRICAO GRUPO");
    if (contem("CODCLASFIS"))
        sql += QStringLiteral(", CLASFISC.CODNBM DESCCLASFISCAL");
    if (contem("DESCRICAOFAMILIA"))
        sql += QStringLiteral(", FAMILIA.DESCRICAO AS DESCRICAOFAMILIA");
    sql += QStringLiteral(", CLASFISC.CODIGONCM AS NCM");
    if (contem("CODSUBGRUPO") || contem("SUB_GRUPO"))
        sql += QStringLiteral(", SUBGRUP.DESCRICAO SUB_GRUPO");
    if (o.contEstoqueLocal != 0 && contem("LOCAL"))
        sql += QStringLiteral(", LOCALPROD.DESCRICAO LOCAL");
    else if (o.contEstoqueLocal == 0 && (contem("CODLOCAL") || contem("LOCALIZACAO")))
        sql += QStringLiteral(", LOCPROD.DESCRICAO LOCALIZACAO");
    if (contem("CODFABRIC") || contem("FABRICANTE"))
        sql += QStringLiteral(", CADFABR.DESCRICAO FABRICANTE");
    if (contem("PRINCIPALFORNEC") || contem("FORNECEDOR"))
        sql += QStringLiteral(", FORNECE.NOME FORNECEDOR");
    // With the supplier-reference criterion the reference's own supplier has a join of its own.
    if (contem("REFFORNEC"))
        sql += o.criterio == 4 ? QStringLiteral(", FORNECEREF.NOME REFFORNEC")
                               : QStringLiteral(", FORNECE.NOME REFFORNEC");
    if (contem("DESCGRADE"))
        sql += QStringLiteral(", GRADE.DESCRICAO DESCGRADE");
    sql += QStringLiteral(", PRODUTO.ATIVO, PRODUTO.PRODBLOQUEADO ");
    if (o.precoPorFilial)
        sql = AjustaSqlPrecoFilial(sql);
    // Late row lookup: a derived table selects and orders the codes of the matching products, with only
    // the columns its conditions and order read, and the wide row (the grid's columns, the stock sums and
    // the joins) is made for each code as it is fetched. Not for the supplier reference (its distinct
    // rows come from RELPRFO's join) nor for the similar products (a few rows, chosen by code).
    const bool tardia = !o.similares && o.criterio != 4;
    const qsizetype inicioDoFrom = sql.size();
    const QString from = QStringLiteral(" From Produto ");
    sql += from;
    // A criterion on a joined table joins it first, as an inner join (its condition drops the rows the
    // outer join would add), so the engine can start from that table's index.
    if (o.criterio == 4 && !o.similares)
        sql += QStringLiteral(" INNER JOIN RELPRFO ON (RELPRFO.CODPROD  = PRODUTO.CODPROD) ");
    const bool ncmPrimeiro = o.criterio == 8 && !o.similares;
    const QString juncaoNcm =
        QStringLiteral(" JOIN CLASFISC  ON  (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS) ");
    if (ncmPrimeiro && !tardia)
        sql += QStringLiteral(" INNER") + juncaoNcm;

    // Joins, by what the text so far reads.
    bool filialUsada = false;
    auto has = [&sql](const char *texto) { return sql.contains(QLatin1String(texto)); };
    if (has("GRADE.")) {
        sql += QStringLiteral(" LEFT JOIN COMPPROD ON  (PRODUTO.CODPROD     = COMPPROD.CODPROD) "
                              " AND (COMPPROD.CODEMPRESA = :PCODEMPRESA) "
                              " LEFT JOIN GRADE ON  (COMPPROD.CODGRADE = GRADE.CODGRADE) ");
        filialUsada = true;
    } else if (has("COMPPROD.") || o.localizaProdutoPorEmpresa == 1) {
        sql += QStringLiteral(" LEFT JOIN COMPPROD ON  (PRODUTO.CODPROD = COMPPROD.CODPROD) "
                              " AND (COMPPROD.CODEMPRESA = :PCODEMPRESA) ");
        filialUsada = true;
    }
    if (o.precoPorFilial) {
        sql += QStringLiteral("LEFT JOIN PRECOFILIAL ON  (PRODUTO.CODPROD     = PRECOFILIAL.CODPROD) "
                              "AND (PRECOFILIAL.CODEMPRESA = :PCODEMPRESA) ");
        filialUsada = true;
    }
    if (has("GRUPROD."))
        sql += QStringLiteral("LEFT JOIN GRUPROD  ON  (PRODUTO.CODGRUPO = GRUPROD.CODGRUPO) ");
    if (has("CLASFISC.") && (!ncmPrimeiro || tardia))
        sql += QStringLiteral("LEFT JOIN CLASFISC  ON  (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS) ");
    if (has("SUBGRUP."))
        sql += QStringLiteral("LEFT JOIN SUBGRUP  ON  (PRODUTO.CODGRUPO    = SUBGRUP.CODGRUPO) "
                              "AND (PRODUTO.CODSUBGRUPO = SUBGRUP.CODSUBGRUPO) ");
    if (o.contEstoqueLocal == 0 && has("LOCPROD."))
        sql += QStringLiteral("LEFT JOIN LOCPROD  ON  (%1.CODLOCAL = LOCPROD.CODLOCAL) ")
                   .arg(o.localizaProdutoPorEmpresa == 0 ? QStringLiteral("PRODUTO")
                                                         : QStringLiteral("COMPPROD"));
    else if (o.contEstoqueLocal != 0 && has("LOCALPROD."))
        sql += QStringLiteral("LEFT JOIN LOCALPROD  ON  (PRODUTO.CODLOCAL = LOCALPROD.CODLOCAL) ");
    if (has("CADFABR."))
        sql += QStringLiteral("LEFT JOIN CADFABR  ON  (PRODUTO.CODFABRIC = CADFABR.CODFABRIC) ");
    if (has("FORNECE."))
        sql += QStringLiteral("LEFT JOIN FORNECE  ON  (PRODUTO.PRINCIPALFORNEC = FORNECE.CODFORNEC) ");
    if (o.criterio == 4) {
        if (o.similares)
            sql += QStringLiteral("LEFT JOIN RELPRFO ON (RELPRFO.CODPROD  = PRODUTO.CODPROD) ");
        if (has("REFFORNEC"))
            sql +=
                QStringLiteral("LEFT JOIN FORNECE FORNECEREF ON (RELPRFO.CODFORNEC = FORNECEREF.CODFORNEC) ");
    }
    if (has("FAMILIA."))
        sql += QStringLiteral("LEFT JOIN FAMILIA  ON  (FAMILIA.CODIGO = PRODUTO.CODFAMILIA) ");

    // Conditions.
    const qsizetype inicioDoWhere = sql.size();
    sql += QStringLiteral("WHERE (PRODUTO.CODPROD NOT LIKE 'P%') ");
    sql += QStringLiteral(" And (PRODUTO.ATIVO = 'S')");
    const QString regra = o.regraFilial.trimmed().toUpper();
    if (regra == QLatin1String("S") || regra == QLatin1String("E")) {
        sql += QStringLiteral(" AND (PRODUTO.CODPROD STARTING WITH CAST(:PPREFIXOFILIAL AS VARCHAR(2)))");
        r.params.add(QStringLiteral("PPREFIXOFILIAL"),
                     regra == QLatin1String("S") ? o.filial.left(2) : o.filial.mid(1, 1));
    }
    if (o.somenteFilialAtiva) {
        sql += QStringLiteral(" AND (SUBSTR(PRODUTO.CODPROD,1,2) = :PCODEMPRESA)");
        filialUsada = true;
    }
    if (o.aplicacao && *o.aplicacao != QLatin1String("0000")) {
        sql += QStringLiteral(" AND PRODUTO.CODPROD IN (Select PRODAPLIC.CODPROD From PRODAPLIC "
                              "Where PRODAPLIC.CODAPLIC = CAST(:PCODAPLIC AS VARCHAR(4)))");
        r.params.add(QStringLiteral("PCODAPLIC"), o.aplicacao->left(4));
    }
    if (!filialUsada && sql.contains(QLatin1String(":PCODEMPRESA")))
        filialUsada = true;

    const qsizetype inicioDoCriterio = sql.size();
    sql += QStringLiteral(" AND ");
    if (o.similares) {
        sql += QStringLiteral("(PRODUTO.CODPROD IN (") + SqlSimilares() + QStringLiteral("))");
        r.params.add(QStringLiteral("PCodProd"), o.codSimilar);
    } else {
        const QString valor = TextoDoCriterio(o.criterio, o.texto);
        auto prefixo = [&](const QString &coluna, const QString &parametro, int tamanho) {
            const QString p = PrefixoDoPadrao(valor);
            if (!p.isEmpty())
                r.params.add(QStringLiteral("PPREFIXO"), p);
            r.params.add(parametro, valor);
            return comecaCom(coluna, parametro, tamanho, !p.isEmpty());
        };
        switch (o.criterio) {
        case 1:
            if (!o.codProdLocalizado.isEmpty()) {
                sql += QStringLiteral(" (Produto.CodProd = CAST(:PCodProd AS VARCHAR(6)))");
                r.params.add(QStringLiteral("PCodProd"), o.codProdLocalizado.left(6));
            } else {
                // Both terms in one pair of parentheses, so the filters above hold for the old reference
                // too; an old reference may have more than one current reference.
                sql += QStringLiteral("(") +
                       prefixo(QStringLiteral("PRODUTO.REFERENCIA"), QStringLiteral("PREFERENCIA"), 20);
                QStringList atuais;
                for (int i = 0; i < o.referenciasAtuais.size(); ++i) {
                    const QString nome = QStringLiteral("PREFATUAL%1").arg(i);
                    atuais << QStringLiteral("CAST(:%1 AS VARCHAR(%2))")
                                  .arg(nome)
                                  .arg(std::max<qsizetype>(o.referenciasAtuais[i].size(), 1));
                    r.params.add(nome, o.referenciasAtuais[i]);
                }
                if (!atuais.isEmpty())
                    sql += QStringLiteral(" OR (PRODUTO.REFERENCIA IN (") +
                           atuais.join(QStringLiteral(", ")) + QStringLiteral("))");
                sql += QStringLiteral(")");
            }
            break;
        case 2:
            sql += prefixo(QStringLiteral("PRODUTO.REFFABRICANTE"), QStringLiteral("PDESCRICAO"), 19);
            break;
        case 3:
            r.params.add(QStringLiteral("PDESCRICAO"), valor);
            sql += o.contendoDescricao2
                       ? QStringLiteral(
                             "( (PRODUTO.DESCRICAO LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%') Or "
                             "(PRODUTO.DESCRICAO2 LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%') )")
                       : QStringLiteral(
                             "(PRODUTO.DESCRICAO LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%') ");
            break;
        case 4: {
            const QString p = PrefixoDoPadrao(valor);
            r.params.add(QStringLiteral("PDESCRICAO"), valor);
            if (!p.isEmpty()) {
                r.params.add(QStringLiteral("PPREFIXO"), p);
                sql += QStringLiteral(
                    "(Upper(RELPRFO.CODPRODFORNEC) STARTING WITH Upper(CAST(:PPREFIXO AS VARCHAR(19))) AND ");
            } else {
                sql += QStringLiteral("(");
            }
            sql += QStringLiteral(
                "Upper(RELPRFO.CODPRODFORNEC) LIKE Upper(CAST(:PDESCRICAO AS VARCHAR(19)) || '%'))");
            break;
        }
        case 5:
            sql += prefixo(QStringLiteral("PRODUTO.DESCRICAO2"), QStringLiteral("PDESCRICAO"), 19);
            break;
        case 6:
            sql += prefixo(QStringLiteral("PRODUTO.DESCRICAO3"), QStringLiteral("PDESCRICAO"), 19);
            break;
        case 7:
            r.params.add(QStringLiteral("PDESCRICAO"), valor);
            sql += QStringLiteral(
                " COALESCE(PRODUTO.DESCRICAO,\" \") || COALESCE(PRODUTO.DESCRICAO2,\" \") || "
                "COALESCE(PRODUTO.DESCRICAO3,\" \") LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%' ");
            break;
        case 8:
            sql += prefixo(QStringLiteral("CLASFISC.CODIGONCM"), QStringLiteral("PDESCRICAO"), 8);
            break;
        default:
            sql += prefixo(QStringLiteral("PRODUTO.DESCRICAO"), QStringLiteral("PDESCRICAO"), 50);
            break;
        }
    }
    if (filialUsada)
        r.params.add(QStringLiteral("PCODEMPRESA"), o.filial);

    // Order. A "contains" text may match anywhere: walking an index in the order's keys would read the
    // products one by one in that order, which for a rare text is slower than one scan of the table and
    // a sort of the matches. Its first key is written as an expression of the same value ("|| ''"), so
    // the engine has no index to walk; the order stays the same.
    const bool contendo = !o.similares && (o.criterio == 3 || o.criterio == 7);
    auto chave = [contendo](const char *coluna) {
        return contendo ? QLatin1String(coluna) + QStringLiteral(" || ''") : QString::fromLatin1(coluna);
    };
    QString ordem;
    switch (o.ordem) {
    case 1:
        ordem += QStringLiteral(" ORDER BY %1, PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3")
                     .arg(chave("PRODUTO.DESCRICAO"));
        break;
    case 2:
        ordem += QStringLiteral(" ORDER BY %1, PRODUTO.DESCRICAO").arg(chave("PRODUTO.DESCRICAO2"));
        break;
    case 3:
        ordem += QStringLiteral(" ORDER BY %1, PRODUTO.DESCRICAO").arg(chave("PRODUTO.DESCRICAO3"));
        break;
    case 4:
        ordem += QStringLiteral(" ORDER BY %1 ").arg(chave("PRODUTO.REFERENCIA"));
        break;
    case 5:
        ordem += QStringLiteral(" ORDER BY %1,PRODUTO.DESCRICAO").arg(chave("PRODUTO.REFFABRICANTE"));
        break;
    case 6:
        // In the derived table the NCM is the joined column itself.
        ordem += tardia ? QStringLiteral(" ORDER BY CLASFISC.CODIGONCM,PRODUTO.DESCRICAO")
                        : QStringLiteral(" ORDER BY NCM,PRODUTO.DESCRICAO");
        break;
    case 7:
        ordem += QStringLiteral(" ORDER BY %1,PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3,"
                                "PRODUTO.CAMPOLIVRE1,PRODUTO.EMBALAGEM")
                     .arg(chave("PRODUTO.DESCRICAO"));
        break;
    default:
        // The code is the key, so a second key never decides; alone, it lets the engine walk the key's
        // index and hand over the first rows without sorting the whole result (the table is stored
        // about in code order, so the walk reads it about as a scan would, also for a "contains").
        ordem += QStringLiteral(" ORDER BY PRODUTO.CODPROD");
        break;
    }
    // The derived table holds the conditions and the order, with the join of CLASFISC reduced to what the
    // NCM criterion or order reads. An order's index serves it there as it would serve PRODUTO alone (for
    // a prefix of the order's first key the engine walks the order's index from the prefix on); where no
    // index serves the order, the engine sorts the codes and keys of the matches, not the joined rows.
    // The row limit, above any result, keeps the order of the derived table; the outer joins, all led
    // by PRODUTO found by its key, keep it too, so the statement needs no sort of its own.
    if (tardia) {
        const QString condicoes = sql.mid(inicioDoWhere);
        const QString condicoesSemCriterio = sql.mid(inicioDoWhere, inicioDoCriterio - inicioDoWhere);
        const QString primeira = PrimeiraChaveIndexada(o.ordem);
        // The matches of a part of the order (a condition), sorted alone.
        auto parte = [&](const QString &juncao, const QString &condicao) {
            return QStringLiteral("SELECT CODPROD FROM (SELECT PRODUTO.CODPROD FROM PRODUTO ") + juncao +
                   condicoes + QStringLiteral(" AND ") + condicao + ordem +
                   QStringLiteral(" ROWS 2147483647) ");
        };
        QString chaves;
        if (o.ordem == 6 && EmDuasPartes(o.criterio, o.texto)) {
            // The NCM order: the NCM of the catalogue's first rows with an NCM comes from walking CLASFISC by
            // its NCM and PRODUTO by its class. The matches without an NCM (they sort first) and those up
            // to that NCM are found through the class's indexes and sorted alone; then, the same way, those
            // up to the NCM of a further bound; the others are sorted when the rows reach them.
            const QString ncm = QStringLiteral("CLASFISC.CODIGONCM");
            const QString porClasse =
                QStringLiteral("CLASFISC INNER JOIN PRODUTO ON (PRODUTO.CODCLASFIS = CLASFISC.CODCLASFIS) ");
            const QString comNcm = porClasse + SemIndice(condicoesSemCriterio) + QStringLiteral(" AND ") +
                                   ncm + QStringLiteral(" IS NOT NULL");
            const QString limite1 = ChaveDaLinha(o.linhasDaPrimeiraParte, ncm, comNcm);
            const QString limite2 =
                ChaveDaLinha(std::max(o.linhasDaSegundaParte, o.linhasDaPrimeiraParte), ncm, comNcm);
            const QString condicoesSemIndice = SemIndice(condicoes);
            auto peca = [&](const QString &valorNcm, const QString &origem, const QString &condicao) {
                return QStringLiteral("SELECT PRODUTO.CODPROD, %1 AS NCM, PRODUTO.DESCRICAO FROM %2%3 AND %4")
                    .arg(valorNcm, origem, condicoesSemIndice, condicao);
            };
            auto porClasses = [&](const QStringList &pecas) {
                return QStringLiteral("SELECT CODPROD FROM (SELECT U.CODPROD FROM (") +
                       pecas.join(QStringLiteral(" UNION ALL ")) +
                       QStringLiteral(") U ORDER BY U.NCM, U.DESCRICAO ROWS 2147483647) UNION ALL ");
            };
            // Each range on the NCM index has its upper end: a missing bound (fewer classified rows than it
            // counts) then reads nothing, where a missing lower end alone would read the whole index.
            // PRODUTO.CODCLASFIS has no foreign key: a product's class may be missing from CLASFISC. Those
            // products are found by their class's index, in the ranges that CLASFISC's codes leave free
            // (below the first, between two, above the last; every class when CLASFISC is empty).
            const QString semNcm = QStringLiteral("NULL");
            chaves =
                porClasses({
                    peca(ncm, porClasse, QStringLiteral("%1 <= %2").arg(ncm, limite1)),
                    peca(semNcm, porClasse, ncm + QStringLiteral(" IS NULL")),
                    peca(semNcm, QStringLiteral("PRODUTO "), QStringLiteral("PRODUTO.CODCLASFIS IS NULL")),
                    peca(semNcm,
                         QStringLiteral(
                             "(SELECT MIN(CODCLASFIS) AS ATE FROM CLASFISC) G INNER JOIN PRODUTO ON "
                             "(PRODUTO.CODCLASFIS < G.ATE) "),
                         QStringLiteral("G.ATE IS NOT NULL")),
                    peca(semNcm,
                         QStringLiteral(
                             "(SELECT CLASFISC.CODCLASFIS AS DE, (SELECT MIN(C2.CODCLASFIS) FROM CLASFISC C2 "
                             "WHERE C2.CODCLASFIS > CLASFISC.CODCLASFIS) AS ATE FROM CLASFISC) G INNER "
                             "JOIN PRODUTO ON (PRODUTO.CODCLASFIS > G.DE AND PRODUTO.CODCLASFIS < G.ATE) "),
                         QStringLiteral("G.ATE IS NOT NULL")),
                    peca(
                        semNcm,
                        QStringLiteral("(SELECT MAX(CODCLASFIS) AS DE FROM CLASFISC) G INNER JOIN PRODUTO ON "
                                       "(PRODUTO.CODCLASFIS > G.DE) "),
                        QStringLiteral("G.DE IS NOT NULL")),
                    peca(semNcm, QStringLiteral("PRODUTO "),
                         QStringLiteral("PRODUTO.CODCLASFIS STARTING WITH IIF(EXISTS(SELECT 1 FROM "
                                        "CLASFISC), NULL, '')")),
                }) +
                porClasses({peca(ncm, porClasse,
                                 QStringLiteral("%1 > %2 AND %1 <= %3").arg(ncm, limite1, limite2))}) +
                parte(QStringLiteral("LEFT") + juncaoNcm,
                      QStringLiteral("%1 IS NOT NULL AND (%2 IS NULL OR %1 || '' > COALESCE(%3, %2))")
                          .arg(ncm, limite1, limite2));
        } else if (!primeira.isEmpty() && EmDuasPartes(o.criterio, o.texto)) {
            // No index serves the whole order, but one serves its first key: the matches up to the first
            // key of the catalogue's first rows in that order (of the matches' first rows, when the criterion
            // is on that key: its index walk starts at the prefix; of more rows, when a prefix criterion is
            // on another column, which matches only a share of them) come first, sorted alone; the others are
            // sorted only when the rows reach them (a union reads its second part after its first). The
            // second part's bound is an expression, so the engine does not read the first key's index
            // for it (its matches come from the criterion's own index, or from a scan).
            const QString coluna = ColunaDoCriterio(o.criterio);
            const QString limite = ChaveDaLinha(
                coluna.isEmpty() || coluna == primeira ? o.linhasDaPrimeiraParte
                                                       : o.linhasDaPrimeiraParteOutraColuna,
                primeira,
                QStringLiteral("PRODUTO ") + (coluna == primeira ? condicoes : condicoesSemCriterio));
            chaves =
                parte(QString(), QStringLiteral("(%1 IS NULL OR %1 <= %2)").arg(primeira, limite)) +
                QStringLiteral("UNION ALL ") +
                parte(
                    QString(),
                    QStringLiteral("%1 IS NOT NULL AND (%2 IS NULL OR %1 || '' > %2)").arg(primeira, limite));
        } else {
            chaves = QStringLiteral("SELECT PRODUTO.CODPROD FROM PRODUTO ");
            if (ncmPrimeiro)
                chaves += QStringLiteral("INNER") + juncaoNcm;
            else if (o.ordem == 6)
                chaves += QStringLiteral("LEFT") + juncaoNcm;
            chaves += condicoes + ordem + QStringLiteral(" ROWS 2147483647");
        }
        // A code whose product was deleted after the codes were read (by a transaction that commits while a
        // read-committed cursor reads on) finds no product: its row is left out rather than shown empty.
        sql.truncate(inicioDoWhere);
        sql += QStringLiteral("WHERE PRODUTO.CODPROD IS NOT NULL");
        sql.replace(inicioDoFrom, from.size(),
                    QStringLiteral(" From (") + chaves +
                        QStringLiteral(") PESQ LEFT JOIN PRODUTO ON (PRODUTO.CODPROD = PESQ.CODPROD) "));
    } else {
        sql += ordem;
    }
    r.sql = sql;
    return r;
}
