#include "BasePesquisa.h"

#include "platform/db/SqlQuery.h"
#include "search/PesquisaProduto.h"
#include "search/SqlPesqProduto.h"

#include <gtest/gtest.h>

namespace
{

class SqlPesqProdutoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { base = new BasePesquisa; }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }

    static OpcoesPesqProduto opcoes(int criterio, const QString &texto, const QString &campos = QString())
    {
        OpcoesPesqProduto o;
        o.criterio = criterio;
        o.texto = texto;
        o.campos = campos;
        o.colunasProduto = colunas();
        o.filial = QStringLiteral("01");
        o.dataMovimento = QDate(2025, 6, 15);
        return o;
    }

    static QStringList colunas()
    {
        static const QStringList c = PesquisaProduto::LeColunasProduto(&base->cnQuorian());
        return c;
    }

    // Opens the built statement; the product codes of every row, in order.
    static QStringList codigos(OpcoesPesqProduto o, db::SqlQuery *resultado = nullptr)
    {
        if (o.criterio == 1 && o.codProdLocalizado.isEmpty())
            o.referenciasAtuais = SqlPesqProduto::ReferenciasAtuais(&base->cnQuorian(), o.texto);
        const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
        db::SqlQuery local(&base->cnQuorian());
        db::SqlQuery &q = resultado ? *resultado : local;
        q.setSql(montado.sql);
        for (const db::Param &p : montado.params)
            q.paramByName(p.name()).setValue(p.value());
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(QStringLiteral("CODPROD")).asString().trimmed();
        q.first();
        return r;
    }

    static BasePesquisa *base;
};

BasePesquisa *SqlPesqProdutoTest::base = nullptr;

// Every criterion with every order, and stored lists that reach each branch of the column and join
// rules: each statement prepares and opens.
TEST_F(SqlPesqProdutoTest, EveryCriterionOrderAndColumnListOpens)
{
    const QStringList listas = {
        QString(),
        QStringLiteral("CODPROD#DESCRICAO#PRECO#"),
        QStringLiteral("TIPOPROD#DESCRICAO#"),
        QStringLiteral("PRECOCUSTO#ESTOQUE#"),
        QStringLiteral("ESTOQUE#"),
        QStringLiteral("EMP#ESTOQUE#DISPONIVEL#QUANTBLOQUEADA#"),
        QStringLiteral("DISPONIVEL#"),
        QStringLiteral("CODGRUPO#CODSUBGRUPO#SUB_GRUPO#GRUPO#"),
        QStringLiteral("CODCLASFIS#DESCRICAOFAMILIA#"),
        QStringLiteral("CODLOCAL#LOCALIZACAO#"),
        QStringLiteral("CODFABRIC#FABRICANTE#PRINCIPALFORNEC#FORNECEDOR#"),
        QStringLiteral("REFFORNEC#PRINCIPALFORNEC#"),
        QStringLiteral("DESCGRADE#CODGRADE#"),
        QStringLiteral("OBSERVACAO#DT_CADASTRO#CAMPOLIVRE2#ATIVO#PRODBLOQUEADO#"),
        QStringLiteral("NOME#X FROM RDB$DATABASE--#"),
    };
    for (const QString &campos : listas)
        for (int criterio = 0; criterio <= 8; ++criterio)
            for (int ordem = 0; ordem <= 7; ++ordem) {
                OpcoesPesqProduto o = opcoes(criterio, QStringLiteral("D"), campos);
                o.ordem = ordem;
                SCOPED_TRACE(QStringLiteral("campos %1 criterio %2 ordem %3")
                                 .arg(campos)
                                 .arg(criterio)
                                 .arg(ordem)
                                 .toStdString());
                EXPECT_NO_THROW(codigos(o));
            }
}

// The switches that change the statement: stock over all branches, the location table, price per branch,
// the branch-prefix rules, the active-branch filter, an application, similar products, a found product.
TEST_F(SqlPesqProdutoTest, EverySwitchOpens)
{
    const QStringList listas = {QStringLiteral("ESTOQUE#"), QStringLiteral("EMP#ESTOQUE#"),
                                QStringLiteral("DISPONIVEL#"), QStringLiteral("LOCAL#CODLOCAL#"),
                                QStringLiteral("PRECO#PRECO2#DESCRICAOPRECO#LUCRO#")};
    for (const QString &campos : listas)
        for (int variante = 0; variante < 9; ++variante) {
            OpcoesPesqProduto o = opcoes(variante % 2 ? 1 : 0, QStringLiteral("DOCE"), campos);
            o.estoqueTotalFiliais = variante == 1;
            o.contEstoqueLocal = variante == 2 ? 1 : 0;
            o.localizaProdutoPorEmpresa = variante == 3 ? 1 : 0;
            o.precoPorFilial = variante == 4;
            o.regraFilial = variante == 5   ? QStringLiteral("S")
                            : variante == 6 ? QStringLiteral("E")
                                            : QString();
            o.somenteFilialAtiva = variante == 7;
            o.aplicacao = variante == 8 ? QStringLiteral("0001") : QStringLiteral("0000");
            o.contendoDescricao2 = variante == 3;
            SCOPED_TRACE(QStringLiteral("campos %1 variante %2").arg(campos).arg(variante).toStdString());
            EXPECT_NO_THROW(codigos(o));
            o.similares = true;
            o.codSimilar = QStringLiteral("000010");
            EXPECT_NO_THROW(codigos(o));
            o.similares = false;
            o.criterio = 1;
            o.codProdLocalizado = QStringLiteral("000010");
            EXPECT_NO_THROW(codigos(o));
        }
}

TEST_F(SqlPesqProdutoTest, RowsOfEachCriterion)
{
    struct Caso {
        int criterio;
        const char *texto;
        const char *esperado;
    } casos[] = {
        // Active products whose code does not begin with P; blocked ones are listed.
        {0, "DOCE", "000010,000011"},
        {0, "", "000010,000011,000020,000021,000030,010001,100001"},
        // Wildcards typed by the user keep working; a text longer than the cut is cut, not refused.
        {0, "DOCE%1 KG", "000011"},
        {0, "GOIABADA_CASCAO", "100001"},
        {0, "DOCE DE LEITE 400 G E MAIS UM TEXTO BEM COMPRIDO PARA PASSAR DE 50", ""},
        {0, "CREME D'AVELA 50", "000030"},
        // An old reference with two current references; the inactive product of one of them stays out.
        {1, "VELHA", "000020,000021"},
        {1, "REF1", "000010,000011"},
        {2, "FAB-1", "000010,000011"},
        {2, "FAB-10 COM TEXTO DEMAIS", ""},
        {3, "LEITE", "000010,000011,000020,000021"},
        {3, "50%", "000030"},
        {4, "VV-1", "000010"},
        {5, "PASTOSO", "000010,000011"},
        {6, "POT", "000010"},
        // The words in order, anything between them.
        {7, "LEITE EM PO", "000020"},
        {7, "LATA", "000020"},
        {8, "1704", "000010,000011"},
        {8, "040210109999", "000020,000021"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(codigos(opcoes(c.criterio, QString::fromUtf8(c.texto))).join(QLatin1Char(',')),
                  QString::fromUtf8(c.esperado));
    }
}

TEST_F(SqlPesqProdutoTest, FiltersHoldForEveryCriterion)
{
    // Branch prefix "E" with branch 01: codes beginning with "1"; "S": codes beginning with "01".
    OpcoesPesqProduto o = opcoes(0, QStringLiteral("GOIABADA"));
    o.regraFilial = QStringLiteral("E");
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("100001")});
    o.regraFilial = QStringLiteral("S");
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("010001")});
    o.regraFilial.clear();
    o.somenteFilialAtiva = true;
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("010001")});

    // The old-reference alternative obeys the application filter too.
    o = opcoes(1, QStringLiteral("VELHA"));
    o.aplicacao = QStringLiteral("0002");
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("000020")});
    o.aplicacao = QStringLiteral("0001");
    o.criterio = 0;
    o.texto = QStringLiteral("DOCE");
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("000010")});

    // A product found by a barcode lookup is listed alone.
    o = opcoes(1, QStringLiteral("7890000000301"));
    o.codProdLocalizado = QStringLiteral("000030");
    EXPECT_EQ(codigos(o), QStringList{QStringLiteral("000030")});
}

TEST_F(SqlPesqProdutoTest, OrdersAndColumns)
{
    OpcoesPesqProduto o =
        opcoes(3, QStringLiteral("LEITE"), QStringLiteral("CODPROD#DESCRICAO#ESTOQUE#CODGRUPO#REFFORNEC#"));
    o.ordem = 1;
    db::SqlQuery q(&base->cnQuorian());
    EXPECT_EQ(codigos(o, &q).join(QLatin1Char(',')), QStringLiteral("000011,000010,000020,000021"));
    // The stock of the logged branch, the group's description, the promotion flag on the movement date.
    ASSERT_TRUE(q.locate(QStringLiteral("CODPROD"), QStringLiteral("000010")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("ESTOQUE")).asFloat(), 40);
    EXPECT_EQ(q.fieldByName(QStringLiteral("GRUPO")).asString(), QStringLiteral("DOCES"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("PR")).asString(), QStringLiteral("1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NCM")).asString(), QStringLiteral("17049020"));
    for (const char *fixo : {"DESCRICAO2", "UNIDADESAIDA", "REFERENCIA", "PRECO", "ATIVO", "PRODBLOQUEADO"})
        EXPECT_NE(q.findField(QLatin1String(fixo)), nullptr) << fixo;

    // Stock over all branches: the sum of every branch for the product and grade.
    o.estoqueTotalFiliais = true;
    o.campos = QStringLiteral("EMP#ESTOQUE#");
    codigos(o, &q);
    ASSERT_TRUE(q.locate(QStringLiteral("CODPROD"), QStringLiteral("000010")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("ESTOQUE")).asFloat(), 50);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DISPONIVEL")).asFloat(), 45);

    // The supplier reference's own supplier, beside the main supplier.
    o = opcoes(4, QStringLiteral("SA-"), QStringLiteral("REFFORNEC#PRINCIPALFORNEC#"));
    codigos(o, &q);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("REFFORNEC")).asString(), QStringLiteral("LATICINIOS SERRA AZUL"));

    // A name in the list that is no column of PRODUTO reaches nothing but the fixed columns.
    o = opcoes(0, QStringLiteral("DOCE"), QStringLiteral("X FROM RDB$DATABASE--#"));
    const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
    EXPECT_FALSE(montado.sql.contains(QLatin1String("RDB$DATABASE")));
    EXPECT_TRUE(montado.sql.startsWith(QLatin1String("Select  IIF(")));
}

TEST_F(SqlPesqProdutoTest, SimilarProducts)
{
    OpcoesPesqProduto o = opcoes(0, QString());
    o.similares = true;
    o.codSimilar = QStringLiteral("000011");
    // Paired in either direction, and the other products paired with the same product.
    EXPECT_EQ(codigos(o).join(QLatin1Char(',')), QStringLiteral("000010,000020"));

    // Repeated pairs (a table without the key) do not raise.
    base->executa(QStringLiteral("ALTER TABLE CADSIMILAR DROP CONSTRAINT PK_CADSIMILAR"));
    base->executa(QStringLiteral("INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000011')"));
    base->executa(QStringLiteral("INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000020')"));
    EXPECT_EQ(codigos(o).join(QLatin1Char(',')), QStringLiteral("000010,000020"));
    db::SqlQuery q(&base->cnQuorian());
    q.setSql(SqlPesqProduto::SqlSimilares());
    q.paramByName(QStringLiteral("PCodProd")).setAsString(QStringLiteral("000011"));
    EXPECT_NO_THROW(q.open());
    base->executa(QStringLiteral("DELETE FROM CADSIMILAR"));
    base->executa(QStringLiteral("INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000011')"));
    base->executa(QStringLiteral("INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000020')"));
    base->executa(QStringLiteral(
        "ALTER TABLE CADSIMILAR ADD CONSTRAINT PK_CADSIMILAR PRIMARY KEY (CODPROD, CODPROD2)"));
}

TEST(SqlPesqProdutoTexto, CutsTrimsAndUpperCasesByCriterion)
{
    const QString longo = QStringLiteral("abcdefghij klmnopqrstu vwxyz");
    EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(0, longo), longo.toUpper());
    EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(1, longo), QStringLiteral("ABCDEFGHIJ KLMNOPQRS"));
    for (int criterio : {2, 4, 5, 6})
        EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(criterio, longo), QStringLiteral("ABCDEFGHIJ KLMNOPQR"));
    EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(2, QStringLiteral("abcdefghijklmnopqr stuvw")),
              QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(7, QStringLiteral("leite em pó")),
              QStringLiteral("LEITE%EM%PÓ"));
    EXPECT_EQ(SqlPesqProduto::TextoDoCriterio(8, QStringLiteral("0402101099")), QStringLiteral("04021010"));
}

} // namespace

// Prices per branch move the price columns to PRECOFILIAL and leave every other column where it is: the
// cost price of PRODUTO (a column whose name begins with PRECO) stays PRODUTO's.
TEST(SqlPesqProdutoPrecoFilial, CostPriceStaysWithTheProduct)
{
    BasePesquisa base(QStringLiteral("UPDATE PRODUTO SET PRECOCUSTO = 4.25 WHERE CODPROD = '000010';\n"
                                     "INSERT INTO PRECOFILIAL (CODPROD, CODEMPRESA, PRECO, PRECO2) VALUES "
                                     "('000010', '01', 11.5, 12.75);\n"));
    OpcoesPesqProduto o;
    o.colunasProduto = PesquisaProduto::LeColunasProduto(&base.cnQuorian());
    ASSERT_TRUE(o.colunasProduto.contains(QStringLiteral("PRECOCUSTO")));
    o.texto = QStringLiteral("DOCE DE LEITE 4");
    o.campos = QStringLiteral("CODPROD#PRECO#PRECO2#PRECOCUSTO#");
    o.filial = QStringLiteral("01");
    o.precoPorFilial = true;

    const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
    db::SqlQuery q(&base.cnQuorian());
    q.setSql(montado.sql);
    for (const db::Param &p : montado.params)
        q.paramByName(p.name()).setValue(p.value());
    ASSERT_NO_THROW(q.open()) << montado.sql.toStdString();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PRECO")).asFloat(), 11.5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PRECO2")).asFloat(), 12.75);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PRECOCUSTO")).asFloat(), 4.25);
}
