// The product search's statement, however it is shaped for the engine's indexes (the codes ordered in a
// derived table, the wide rows looked up after), lists the same rows in the same order as the plain
// statement of each criterion and order, with the application and branch filters and the branch's
// prices: compared on a small catalogue with ties in every order's keys, missing descriptions, products
// without a class, with a class without NCM and with classes that CLASFISC does not hold (below, between and
// above its codes), an inactive product, a
// "P" code and a product with two grades in the branch, read in packets of a few rows as the grid reads
// them.

#include "FixtureDb.h"

#include "platform/db/SqlQuery.h"
#include "search/PesquisaProduto.h"
#include "search/SqlPesqProduto.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

const char *const Catalogo = R"SQL(
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('1', '1704', '17049020');
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('2', '0402', '04021010');
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('3', '1704', '17049020');
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('4', '1704', NULL);
INSERT INTO GRADE (CODGRADE, DESCRICAO) VALUES ('0001', 'POTE 500 G');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000001', 'DOCE DE LEITE', 'LINHA B', 'EMB 2', 'R01', 'FAB1', 'X', 'CX', 'S', '1');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000002', 'DOCE DE LEITE', NULL, 'EMB 1', 'R02', 'FAB1', 'X', 'CX', 'S', '2');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000003', 'DOCE DE LEITE', 'LINHA A', 'EMB 2', 'R03', NULL, 'Y', 'UN', 'S', NULL);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000004', 'DOCE DE UVA', 'LINHA A', 'EMB 1', 'R04', 'FAB2', 'Y', 'UN', 'S', '3');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000005', 'DOCE DE UVA', 'LINHA A', 'EMB 1', 'R05', 'FAB1', 'X', 'UN', 'S', '1');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000006', 'DOCE DE UVA', 'LINHA A', 'EMB 1', 'R06', 'FAB2', 'X', 'CX', 'S', '2');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000007', 'GELEIA DE UVA', 'LINHA B', NULL, 'R07', 'FAB0', NULL, NULL, 'S', '1');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000008', 'GELEIA DE MORANGO', 'DOCE LINHA', 'UVA', 'R08', 'FAB2', NULL, NULL, 'S', '2');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000009', 'LEITE EM PO', 'LINHA B', 'EMB 3', 'R09', 'FAB1', 'Z', 'SC', 'S', '9');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, CAMPOLIVRE1, EMBALAGEM, ATIVO, CODCLASFIS)
  VALUES ('000010', 'DOCEIRA', 'LINHA C', 'EMB 2', 'R10', 'FAB3', NULL, NULL, 'S', '4');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, CODCLASFIS)
  VALUES ('000011', 'DOCE INATIVO', 'LINHA A', 'EMB 1', 'R11', 'FAB1', 'N', '1');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, CODCLASFIS)
  VALUES ('P00001', 'DOCE DE LEITE', 'LINHA A', 'EMB 1', 'R12', 'FAB1', 'S', '1');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO) VALUES ('000012', NULL, 'R13', 'S');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, CODCLASFIS)
  VALUES ('000013', 'DOCE DE LEITE', 'LINHA C', 'EMB 1', 'R14', 'FAB1', 'S', '0');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, CODCLASFIS)
  VALUES ('000014', 'GELEIA DE UVA', 'LINHA A', 'EMB 2', 'R15', 'FAB2', 'S', '25');
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000001', '01', '0000', 5, 1);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000001', '00', '0000', 2, 0);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000004', '01', '0000', 1, 0);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000004', '01', '0001', 3, 0);
INSERT INTO APLICACOES (CODAPLIC, APLICACAO) VALUES ('0002', 'SORVETERIA');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000002', '0002');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000004', '0002');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000005', '0002');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000008', '0002');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000011', '0002');
)SQL";

// The column list of a branch's search: stock sub-selects and the joins of COMPPROD, GRADE, GRUPROD,
// CLASFISC and FORNECE.
const char *const Campos = "CODPROD#DESCRICAO#DESCRICAO2#REFERENCIA#REFFABRICANTE#UNIDADESAIDA#PRECO#ESTOQUE#"
                           "DISPONIVEL#CODGRUPO#CODCLASFIS#PRINCIPALFORNEC#DESCGRADE#ATIVO#PRODBLOQUEADO#";

// Each criterion's condition and each order as plainly written, without regard to indexes.
QString condicaoSimples(int criterio)
{
    switch (criterio) {
    case 1:
        return QStringLiteral("(PRODUTO.REFERENCIA LIKE CAST(:PDESCRICAO AS VARCHAR(20)) || '%')");
    case 2:
        return QStringLiteral("(PRODUTO.REFFABRICANTE LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')");
    case 3:
        return QStringLiteral("(PRODUTO.DESCRICAO LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%')");
    case 5:
        return QStringLiteral("(PRODUTO.DESCRICAO2 LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')");
    case 6:
        return QStringLiteral("(PRODUTO.DESCRICAO3 LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')");
    case 7:
        return QStringLiteral(
            "COALESCE(PRODUTO.DESCRICAO,\" \") || COALESCE(PRODUTO.DESCRICAO2,\" \") || "
            "COALESCE(PRODUTO.DESCRICAO3,\" \") LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%'");
    case 8:
        return QStringLiteral("(CLASFISC.CODIGONCM LIKE CAST(:PDESCRICAO AS VARCHAR(8)) || '%')");
    default:
        return QStringLiteral("(PRODUTO.DESCRICAO LIKE CAST(:PDESCRICAO AS VARCHAR(50)) || '%')");
    }
}

const char *const OrdensSimples[] = {
    "PRODUTO.CODPROD,PRODUTO.DESCRICAO",
    "PRODUTO.DESCRICAO, PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3",
    "PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO",
    "PRODUTO.DESCRICAO3, PRODUTO.DESCRICAO",
    "PRODUTO.REFERENCIA",
    "PRODUTO.REFFABRICANTE,PRODUTO.DESCRICAO",
    "NCM,PRODUTO.DESCRICAO",
    "PRODUTO.DESCRICAO,PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3,PRODUTO.CAMPOLIVRE1,PRODUTO.EMBALAGEM",
};

// The keys of each order, as columns of the plain statement.
const QStringList ChavesDasOrdens[] = {
    {QStringLiteral("CODPROD")},
    {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO2"), QStringLiteral("DESCRICAO3")},
    {QStringLiteral("DESCRICAO2"), QStringLiteral("DESCRICAO")},
    {QStringLiteral("DESCRICAO3"), QStringLiteral("DESCRICAO")},
    {QStringLiteral("REFERENCIA")},
    {QStringLiteral("REFFABRICANTE"), QStringLiteral("DESCRICAO")},
    {QStringLiteral("NCM"), QStringLiteral("DESCRICAO")},
    {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO2"), QStringLiteral("DESCRICAO3"),
     QStringLiteral("CAMPOLIVRE1"), QStringLiteral("EMBALAGEM")},
};

// The filters a search may add, set in the search's options and written plainly.
struct Filtro {
    const char *nome;
    void (*ajusta)(OpcoesPesqProduto &);
    const char *filial;
    const char *condicao;
};

const Filtro Filtros[] = {
    {"none", [](OpcoesPesqProduto &) {}, "01", ""},
    {"application", [](OpcoesPesqProduto &o) { o.aplicacao = QStringLiteral("0002"); }, "01",
     " AND PRODUTO.CODPROD IN (SELECT CODPROD FROM PRODAPLIC WHERE CODAPLIC = '0002')"},
    {"branch's codes and prices",
     [](OpcoesPesqProduto &o) {
         o.regraFilial = QStringLiteral("S");
         o.somenteFilialAtiva = true;
         o.precoPorFilial = true;
     },
     "00", " AND PRODUTO.CODPROD STARTING WITH '00' AND SUBSTR(PRODUTO.CODPROD,1,2) = '00'"},
};

struct Caso {
    int criterio;
    const char *texto;
};

struct Linha {
    QString codigo;
    QStringList chaves; // the order's keys ("<null>" for none)
};

class OrdemPesqProdutoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FixtureDb::Options o;
        o.extraSql = QLatin1String(Catalogo);
        banco = new FixtureDb(o);
        colunas = PesquisaProduto::LeColunasProduto(&banco->connection());
    }
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
        colunas.clear();
    }

    static QList<Linha> abre(const QString &sql, const db::Params &params, int ordem)
    {
        db::SqlQuery q(&banco->connection());
        q.setFetchAll(false);
        q.setPacketRecords(3);
        q.setSql(sql);
        for (const db::Param &p : params)
            q.paramByName(p.name()).setValue(p.value());
        q.open();
        QList<Linha> r;
        for (q.first(); !q.eof(); q.next()) {
            Linha l;
            l.codigo = q.fieldByName(QStringLiteral("CODPROD")).asString().trimmed();
            for (const QString &c : ChavesDasOrdens[ordem]) {
                const db::Field &f = q.fieldByName(c);
                l.chaves << (f.isNull() ? QStringLiteral("<null>") : f.asString());
            }
            r << l;
        }
        return r;
    }

    // The plain statement: every order's keys as columns, the same joins that can add rows.
    static QList<Linha> simples(int criterio, int ordem, const QString &texto,
                                const Filtro &filtro = Filtros[0])
    {
        const QString sql =
            QStringLiteral(
                "SELECT PRODUTO.CODPROD, PRODUTO.DESCRICAO, PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3, "
                "PRODUTO.REFERENCIA, PRODUTO.REFFABRICANTE, PRODUTO.CAMPOLIVRE1, PRODUTO.EMBALAGEM, "
                "CLASFISC.CODIGONCM AS NCM FROM PRODUTO "
                "LEFT JOIN COMPPROD ON (PRODUTO.CODPROD = COMPPROD.CODPROD) AND (COMPPROD.CODEMPRESA = '%1') "
                "LEFT JOIN CLASFISC ON (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS) "
                "WHERE (PRODUTO.CODPROD NOT LIKE 'P%') And (PRODUTO.ATIVO = 'S') AND ")
                .arg(QLatin1String(filtro.filial)) +
            condicaoSimples(criterio) + QLatin1String(filtro.condicao) + QStringLiteral(" ORDER BY ") +
            QLatin1String(OrdensSimples[ordem]);
        db::Params params;
        params.add(QStringLiteral("PDESCRICAO"), SqlPesqProduto::TextoDoCriterio(criterio, texto));
        return abre(sql, params, ordem);
    }

    // The search's own statement; the keys of each row come from the plain statement's rows.
    static QList<Linha> pesquisa(int criterio, int ordem, const QString &texto,
                                 const QList<Linha> &referencia, const Filtro &filtro = Filtros[0],
                                 int linhasDaPrimeiraParte = 250, int linhasDaSegundaParte = 4000)
    {
        OpcoesPesqProduto o;
        o.criterio = criterio;
        o.ordem = ordem;
        o.texto = texto;
        o.campos = QLatin1String(Campos);
        o.colunasProduto = colunas;
        o.filial = QLatin1String(filtro.filial);
        o.dataMovimento = QDate(2025, 6, 15);
        o.linhasDaPrimeiraParte = o.linhasDaPrimeiraParteOutraColuna = linhasDaPrimeiraParte;
        o.linhasDaSegundaParte = linhasDaSegundaParte;
        filtro.ajusta(o);
        const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
        db::SqlQuery q(&banco->connection());
        q.setFetchAll(false);
        q.setPacketRecords(3);
        q.setSql(montado.sql);
        for (const db::Param &p : montado.params)
            q.paramByName(p.name()).setValue(p.value());
        q.open();
        QMap<QString, QStringList> chaves;
        for (const Linha &l : referencia)
            chaves[l.codigo] = l.chaves;
        QList<Linha> r;
        for (q.first(); !q.eof(); q.next()) {
            Linha l;
            l.codigo = q.fieldByName(QStringLiteral("CODPROD")).asString().trimmed();
            l.chaves = chaves.value(l.codigo, {QStringLiteral("(not in the plain result)")});
            r << l;
        }
        return r;
    }

    static FixtureDb *banco;
    static QStringList colunas;
};

FixtureDb *OrdemPesqProdutoTest::banco = nullptr;
QStringList OrdemPesqProdutoTest::colunas;

QStringList codigosOrdenados(const QList<Linha> &linhas)
{
    QStringList r;
    for (const Linha &l : linhas)
        r << l.codigo;
    std::sort(r.begin(), r.end());
    return r;
}

QStringList chaves(const QList<Linha> &linhas)
{
    QStringList r;
    for (const Linha &l : linhas)
        r << l.chaves.join(QLatin1Char('|'));
    return r;
}

TEST_F(OrdemPesqProdutoTest, SameRowsInTheSameOrderAsThePlainStatement)
{
    const Caso casos[] = {
        {0, "DOCE DE"}, {0, ""},      {0, "DOCE%UVA"}, {0, "%UVA"},       {0, "ZZZ"}, {1, "R0"},    {1, ""},
        {2, "FAB1"},    {2, ""},      {3, "UVA"},      {3, "DE"},         {3, ""},    {5, "LINHA"}, {5, ""},
        {6, "EMB"},     {6, "EMB 1"}, {7, "DE UVA"},   {7, "DOCE LEITE"}, {7, ""},    {8, "1704"},  {8, ""},
    };
    for (const Filtro &filtro : Filtros)
        for (const Caso &c : casos)
            for (int ordem = 0; ordem < 8; ++ordem) {
                const QString texto = QString::fromLatin1(c.texto);
                const QList<Linha> esperado = simples(c.criterio, ordem, texto, filtro);
                const QList<Linha> obtido = pesquisa(c.criterio, ordem, texto, esperado, filtro);
                SCOPED_TRACE(testing::Message() << "filter " << filtro.nome << ", criterion " << c.criterio
                                                << ", text \"" << c.texto << "\", order " << ordem);
                EXPECT_EQ(codigosOrdenados(obtido), codigosOrdenados(esperado));
                EXPECT_EQ(chaves(obtido), chaves(esperado));
            }
}

// A search in an order whose first key alone has an index reads its matches up to the first key of the
// catalogue's first rows apart from the others: the same rows in the same order wherever that bound falls
// (on a missing key, inside a tie, past the last product), for every product and for a criterion's part.
// One case per filter and order, so that each stays short.
class PartesDaPesquisaTest : public OrdemPesqProdutoTest,
                             public ::testing::WithParamInterface<std::tuple<int, int>>
{
};

TEST_P(PartesDaPesquisaTest, ThePartsOfASearchJoinInOrder)
{
    const Filtro &filtro = Filtros[std::get<0>(GetParam())];
    const int ordem = std::get<1>(GetParam());
    const Caso casos[] = {{0, ""}, {0, "%"},     {0, "DOCE"}, {0, "DOCE DE"}, {0, "%UVA"},
                          {2, ""}, {2, "FAB1"},  {3, ""},     {5, ""},        {5, "LINHA A"},
                          {6, ""}, {6, "EMB 1"}, {7, ""},     {3, "UVA"}};
    for (const Caso &c : casos)
        for (int linhas : {1, 2, 3, 4, 6, 9, 12, 40})
            // The NCM order's second part ends at a further bound.
            for (int segunda :
                 ordem == 6 ? std::vector<int>{linhas + 1, linhas + 3, linhas + 8} : std::vector<int>{4000}) {
                const QString texto = QString::fromLatin1(c.texto);
                const QList<Linha> esperado = simples(c.criterio, ordem, texto, filtro);
                const QList<Linha> obtido =
                    pesquisa(c.criterio, ordem, texto, esperado, filtro, linhas, segunda);
                SCOPED_TRACE(testing::Message()
                             << "criterion " << c.criterio << ", text \"" << c.texto << "\", " << linhas
                             << " rows first, " << segunda << " in the first two parts");
                EXPECT_EQ(codigosOrdenados(obtido), codigosOrdenados(esperado));
                EXPECT_EQ(chaves(obtido), chaves(esperado));
            }
}

std::string nomeDoCaso(const ::testing::TestParamInfo<std::tuple<int, int>> &info)
{
    static const char *const nomes[] = {"SemFiltro", "Aplicacao", "Filial"};
    return std::string(nomes[std::get<0>(info.param)]) + "Ordem" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(FiltrosEOrdens, PartesDaPesquisaTest,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Values(2, 3, 5, 6, 7)),
                         nomeDoCaso);

// Without any class in CLASFISC no product has an NCM: every product comes first in the NCM order, read
// by its class's index all the same.
TEST_F(OrdemPesqProdutoTest, TheNcmOrderWithoutAnyClass)
{
    FixtureDb::Options opcoes;
    opcoes.extraSql = QLatin1String(Catalogo) + QStringLiteral("DELETE FROM CLASFISC;\n");
    FixtureDb semClasses(opcoes);
    FixtureDb *const catalogo = std::exchange(banco, &semClasses);
    const Caso casos[] = {{0, ""}, {0, "DOCE"}, {3, ""}, {5, "LINHA A"}};
    for (const Filtro &filtro : Filtros)
        for (const Caso &c : casos)
            for (int linhas : {1, 3, 250}) {
                const QString texto = QString::fromLatin1(c.texto);
                const QList<Linha> esperado = simples(c.criterio, 6, texto, filtro);
                const QList<Linha> obtido =
                    pesquisa(c.criterio, 6, texto, esperado, filtro, linhas, linhas + 2);
                SCOPED_TRACE(testing::Message()
                             << "filter " << filtro.nome << ", criterion " << c.criterio << ", text \""
                             << c.texto << "\", " << linhas << " rows first");
                EXPECT_FALSE(esperado.isEmpty());
                EXPECT_EQ(codigosOrdenados(obtido), codigosOrdenados(esperado));
                EXPECT_EQ(chaves(obtido), chaves(esperado));
            }
    banco = catalogo;
}

// The filters select something different from the whole catalogue, so the cases above compare them.
TEST_F(OrdemPesqProdutoTest, TheFiltersSelectRows)
{
    EXPECT_EQ(simples(0, 0, QString(), Filtros[1]).size(), 5);  // four products, one with two grades
    EXPECT_EQ(simples(0, 0, QString(), Filtros[2]).size(), 12); // the product with two grades in "01" once
}

// The comparison above has something to tell apart: rows whose keys tie in every order.
TEST_F(OrdemPesqProdutoTest, TheCatalogueTiesInEveryOrder)
{
    for (int ordem = 0; ordem < 8; ++ordem) {
        const QStringList k = chaves(simples(0, ordem, QString()));
        EXPECT_EQ(k.size(), 13) << ordem; // 12 active products with a name, one with two grades
        EXPECT_LT(QSet<QString>(k.begin(), k.end()).size(), k.size()) << ordem;
    }
}

} // namespace
