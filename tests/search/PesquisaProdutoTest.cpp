#include "BasePesquisa.h"

#include "framework/TClassProdutoBase.h"
#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "search/PesquisaFornecedor.h"
#include "search/PesquisaProduto.h"

#include <gtest/gtest.h>

namespace
{

// The product search without a window: what a search finds, the details of a row, the hand-back.
class PesquisaProdutoTest : public SuiteComConfPesq<PesquisaProdutoTest>
{
protected:
    void SetUp() override
    {
        base->mensagens.clear();
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        base->executa(QStringLiteral("UPDATE PARAPESQ SET EXIBEPRODBLOQDESATIVADO = 1"));
        base->executa(QStringLiteral("UPDATE PARAFAT SET DECIMAISPRECOSPRODUTO = NULL"));
        pesquisa = abrePesquisaProduto(*base);
    }
    void TearDown() override
    {
        pesquisa->Fecha();
        pesquisa.reset();
    }

    static PedidoPesquisa pedido(int criterio, const QString &texto)
    {
        PedidoPesquisa p;
        p.criterio = criterio;
        p.texto = texto;
        return p;
    }

    QStringList codigos() const
    {
        QStringList r;
        db::SqlQuery *q = pesquisa->Resultado();
        for (int i = 0; q->isActive() && i < q->rowCount(); ++i)
            r << q->valueAt(i, q->fieldIndex(QStringLiteral("CODPROD"))).toString().trimmed();
        return r;
    }

    std::unique_ptr<PesquisaProduto> pesquisa;
};

// A screen's products asked at once give each one the answer of its own statement: on either side of
// a pair, on neither, more products than one statement takes, repeated and already cached codes.
TEST_F(PesquisaProdutoTest, SimilarsOfManyProductsMatchOneByOne)
{
    QStringList codigos;
    for (int i = 0; i < 55; ++i)
        codigos << QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0'));
    codigos << QStringLiteral("000010") << QStringLiteral("000011") << QStringLiteral("000012")
            << QStringLiteral("000020") << QStringLiteral("000011");
    EXPECT_TRUE(pesquisa->TemSimilar(QStringLiteral("000020")));
    pesquisa->ResolveSimilares(codigos);
    for (const QString &codigo : codigos)
        EXPECT_EQ(pesquisa->SimilarEmCache(codigo), std::optional<bool>(pesquisa->ExistemSimilares(codigo)))
            << qPrintable(codigo);
    EXPECT_EQ(pesquisa->SimilarEmCache(QStringLiteral("000011")), std::optional<bool>(true));
    EXPECT_EQ(pesquisa->SimilarEmCache(QStringLiteral("000012")), std::optional<bool>(false));
}

TEST_F(PesquisaProdutoTest, SearchDetailsAndHandBack)
{
    ASSERT_TRUE(pesquisa->Pesquisa(pedido(0, QStringLiteral("DOCE"))));
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
    EXPECT_EQ(pesquisa->CodProdAtual(), QStringLiteral("000010"));

    // The details of the current row.
    EXPECT_DOUBLE_EQ(pesquisa->Estoque(QStringLiteral("000010"), QStringLiteral("01")), 40);
    EXPECT_EQ(pesquisa->EstoqueLido(), std::optional<double>(40));
    EXPECT_EQ(pesquisa->DescricaoGrade(QStringLiteral("000010")), QStringLiteral("0000 - Grade Padrão"));
    EXPECT_EQ(pesquisa->AplicacoesDoProduto(), QStringList{QStringLiteral("CONFEITARIA")});
    ASSERT_TRUE(pesquisa->CarregaQtdComprada(QStringLiteral("000010")));
    EXPECT_EQ(pesquisa->QtdComprada()->fieldByName(QStringLiteral("DT_ENTREGA")).asString(),
              QStringLiteral("01/10/2025"));
    EXPECT_FALSE(pesquisa->CarregaQtdComprada(QStringLiteral("000011")));
    EXPECT_EQ(pesquisa->QtdComprada()->recordCount(), 1); // the list keeps its rows
    pesquisa->CarregaEstoqueFiliais(QStringLiteral("000010"), QStringLiteral("0000"));
    EXPECT_EQ(pesquisa->EstoqueFiliais()->recordCount(), 2); // branch 02 is inactive

    // Row states: promotional; similar once asked; blocked.
    EXPECT_TRUE(pesquisa->EstadoDaLinha(0).promocional);
    EXPECT_FALSE(pesquisa->EstadoDaLinha(0).similar.has_value());
    EXPECT_TRUE(pesquisa->TemSimilar(QStringLiteral("000010")));
    EXPECT_EQ(pesquisa->EstadoDaLinha(0).similar, std::optional<bool>(true));
    EXPECT_TRUE(pesquisa->EstadoDaLinha(1).bloqueado);

    // The hand-back: the current row, the grade only when the statement joins COMPPROD.
    pesquisa->Resultado()->setCurrentRow(1);
    PesqCodGrade = QStringLiteral("antes");
    const ProdutoEscolhido escolhido = pesquisa->Escolha();
    EXPECT_FALSE(escolhido.codGrade.has_value());
    escolhido.devolve();
    EXPECT_EQ(PesqCodProd, QStringLiteral("000011"));
    EXPECT_EQ(PesqDescricao, QStringLiteral("DOCE DE LEITE 1 KG"));
    EXPECT_EQ(PesqUnidadeSaida, QString());
    EXPECT_DOUBLE_EQ(PesqPreco, 30);
    EXPECT_EQ(PesqCodGrade, QStringLiteral("antes"));
    ProdutoEscolhido::limpa();
    EXPECT_TRUE(PesqCodProd.isEmpty());
    EXPECT_TRUE(PesqDescricao.isEmpty());

    // With the grade listed the statement joins COMPPROD, and the grade is handed back.
    base->executa(QStringLiteral(
        "INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOPRODUTO', 'CODPROD#DESCGRADE#')"));
    pesquisa->ConfPesquisa()->close();
    ASSERT_TRUE(pesquisa->Pesquisa(pedido(0, QStringLiteral("CREME"))));
    const ProdutoEscolhido comGrade = pesquisa->Escolha();
    ASSERT_TRUE(comGrade.codGrade.has_value());
    EXPECT_EQ(*comGrade.codGrade, QStringLiteral("0001"));
    comGrade.devolve();
    EXPECT_EQ(PesqCodGrade, QStringLiteral("0001"));
}

// A row's state reads the result's columns wherever the statement puts them: they are found again
// when another statement gives the result other fields.
TEST_F(PesquisaProdutoTest, RowStatesFollowTheResultsColumns)
{
    db::SqlQuery *r = pesquisa->Resultado();
    r->setSql(
        QStringLiteral("SELECT CODPROD, '1' AS PR, 'N' AS ATIVO FROM PRODUTO WHERE CODPROD = '000010'"));
    r->open();
    EstadoLinha estado = pesquisa->EstadoDaLinha(0);
    EXPECT_TRUE(estado.promocional);
    EXPECT_TRUE(estado.bloqueado);
    EXPECT_EQ(estado.codProd, QStringLiteral("000010"));

    r->setSql(QStringLiteral("SELECT 'S' AS PRODBLOQUEADO, '0' AS PR, CODPROD FROM PRODUTO WHERE CODPROD = "
                             "'000011'"));
    r->open();
    estado = pesquisa->EstadoDaLinha(0);
    EXPECT_FALSE(estado.promocional);
    EXPECT_TRUE(estado.bloqueado);
    EXPECT_EQ(estado.codProd, QStringLiteral("000011"));

    r->setSql(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODPROD = '000011'"));
    r->open();
    estado = pesquisa->EstadoDaLinha(0);
    EXPECT_FALSE(estado.promocional);
    EXPECT_FALSE(estado.bloqueado);
    EXPECT_TRUE(estado.codProd.isEmpty());
    EXPECT_FALSE(estado.similar.has_value());
    pesquisa->FechaResultado();
}

// Past the first packet of rows: the rows fetched as the grid scrolls come in the order's sequence with
// their own values, and the similar-product marks of a later screen are asked for its codes. The order
// by description 2 is the one whose codes are sorted apart from the wide rows.
TEST_F(PesquisaProdutoTest, RowsPastTheFirstPacketKeepTheirOrderValuesAndMarks)
{
    for (int i = 0; i < 70; ++i)
        base->executa(QStringLiteral("INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, ATIVO, PRECO) "
                                     "VALUES ('8%1', 'ZZ PACOTE %2', 'D2 %3', 'S', %4)")
                          .arg(i, 5, 10, QLatin1Char('0'))
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .arg(69 - i, 2, 10, QLatin1Char('0'))
                          .arg(i));
    base->executa(QStringLiteral("INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('800005', '000010')"));
    PedidoPesquisa p = pedido(0, QStringLiteral("ZZ PACOTE"));
    p.ordem = 2;
    const bool achou = pesquisa->Pesquisa(p);
    db::SqlQuery *r = pesquisa->Resultado();
    const int primeiroPacote = r->rowCount();
    while (r->canFetchMore())
        r->fetchMore(50);
    const QStringList lidos = codigos();
    pesquisa->ResolveSimilares(lidos.mid(50));
    const std::optional<bool> similar64 = pesquisa->EstadoDaLinha(64).similar;
    const std::optional<bool> similar63 = pesquisa->EstadoDaLinha(63).similar;
    r->setCurrentRow(64);
    const QString descricao64 = pesquisa->ValorAtual(QStringLiteral("DESCRICAO"));
    const QString preco64 = pesquisa->ValorAtual(QStringLiteral("PRECO"));
    pesquisa->FechaResultado();
    base->executa(QStringLiteral("DELETE FROM CADSIMILAR WHERE CODPROD = '800005'"));
    base->executa(QStringLiteral("DELETE FROM PRODUTO WHERE CODPROD STARTING WITH '8'"));

    ASSERT_TRUE(achou);
    EXPECT_EQ(primeiroPacote, 50);
    QStringList esperados;
    for (int i = 69; i >= 0; --i)
        esperados << QStringLiteral("8%1").arg(i, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(lidos, esperados);
    EXPECT_EQ(descricao64, QStringLiteral("ZZ PACOTE 05"));
    EXPECT_EQ(preco64.toDouble(), 5);
    EXPECT_EQ(similar64, std::optional<bool>(true));
    EXPECT_EQ(similar63, std::optional<bool>(false));
}

TEST_F(PesquisaProdutoTest, EmptyResultBarcodeLookupAndClosedResult)
{
    EXPECT_FALSE(pesquisa->Pesquisa(pedido(0, QStringLiteral("NADA DISSO"))));
    EXPECT_EQ(pesquisa->MensagemSemResultado(),
              QStringLiteral("Não existem produtos cadastrados com estas iniciais."));

    // A barcode found lists its product alone.
    pesquisa->LocalizaPorCodigoDeBarras(QStringLiteral("7890000000301"));
    ASSERT_NE(ProdutoLocalizado, nullptr);
    ASSERT_TRUE(pesquisa->Pesquisa(pedido(1, QStringLiteral("7890000000301"))));
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("000030")});
    EXPECT_THROW(pesquisa->LocalizaPorCodigoDeBarras(QStringLiteral("0000000000000")), std::exception);
    ProdutoLocalizado.reset();

    // With the result closed every application is listed.
    pesquisa->FechaResultado();
    EXPECT_EQ(pesquisa->AplicacoesDoProduto(),
              (QStringList{QStringLiteral("CONFEITARIA"), QStringLiteral("SORVETERIA")}));
    EXPECT_TRUE(pesquisa->CodProdAtual().isEmpty());
    EXPECT_FALSE(pesquisa->Escolha().codGrade.has_value());
}

// Sales by barcode only: a text that finds nothing says "estas iniciais", with the blocked-product
// note when blocked products are not shown apart.
TEST_F(PesquisaProdutoTest, BarcodeLookupFindingNothingSaysTheseInitials)
{
    base->executa(QStringLiteral("UPDATE PARAPESQ SET EXIBEPRODBLOQDESATIVADO = 0"));
    BasePesquisa::esqueceParametros();
    QString texto;
    try {
        pesquisa->LocalizaPorCodigoDeBarras(QStringLiteral("0000000000000"));
    } catch (const std::exception &e) {
        texto = rtl::Exception::messageOf(e);
    }
    EXPECT_EQ(texto, QStringLiteral("Não existem produtos cadastrados com estas iniciais.\r"
                                    "O produto procurado pode estar desativado/bloqueado."));
    // An empty search result keeps its own wording.
    EXPECT_EQ(pesquisa->MensagemSemResultado(),
              QStringLiteral("Não existem produtos cadastrados com essas iniciais.\r"
                             "O produto procurado pode estar desativado/bloqueado."));
}

// The decimals of value columns: the configuration's, else the ERP's decimals of product prices,
// else two; never whole numbers for want of a setting.
TEST_F(PesquisaProdutoTest, DecimalsOfValueColumns)
{
    struct Caso {
        const char *decimais;       // CONFPESQUISA.DECIMAIS; nullptr: no configuration row
        const char *decimaisPrecos; // PARAFAT.DECIMAISPRECOSPRODUTO
        int esperado;
    } casos[] = {
        {nullptr, "NULL", 2}, {nullptr, "3", 3}, {"NULL", "3", 3},
        {"1", "3", 1},        {"0", "NULL", 0},  {"NULL", "0", 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2")
                .arg(QLatin1String(c.decimais ? c.decimais : "sem linha"), QLatin1String(c.decimaisPrecos))
                .toStdString());
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        if (c.decimais)
            base->executa(QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS, DECIMAIS) VALUES "
                                         "('COMBOPRODUTO', '', %1)")
                              .arg(QLatin1String(c.decimais)));
        base->executa(QStringLiteral("UPDATE PARAFAT SET DECIMAISPRECOSPRODUTO = %1")
                          .arg(QLatin1String(c.decimaisPrecos)));
        BasePesquisa::esqueceParametros();
        pesquisa->Pesquisa(pedido(0, QStringLiteral("DOCE")));
        EXPECT_EQ(pesquisa->Decimais(), c.esperado);
    }
}

TEST_F(PesquisaProdutoTest, LocationRuleWritesTheStoredListBackOrSaysWhy)
{
    base->executa(QStringLiteral(
        "INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOPRODUTO', 'CODPROD#LOCAL#')"));
    EXPECT_EQ(pesquisa->AjustaCampoLocalizacao(), QString());
    EXPECT_EQ(base->valor(QStringLiteral("SELECT CAMPOS FROM CONFPESQUISA")),
              QStringLiteral("CODPROD#LOCALIZACAO#"));
    EXPECT_FALSE(base->cnQuorian().inTransaction());

    // A transaction of someone else's left open is neither joined nor ended: the write is refused.
    base->executa(QStringLiteral("UPDATE CONFPESQUISA SET CAMPOS = 'CODPROD#LOCAL#'"));
    base->cnQuorian().startTransaction();
    const QString erro = pesquisa->AjustaCampoLocalizacao();
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao atualizar os campos da tabela COMBOPRODUTO!\r")))
        << erro.toStdString();
    EXPECT_TRUE(base->cnQuorian().inTransaction());
    base->cnQuorian().rollback();
}

TEST_F(PesquisaProdutoTest, SupplierSearchWithoutItsWindow)
{
    PesquisaFornecedor fornecedores(&base->dbQuorian(), &base->cnQuorian());
    EXPECT_TRUE(fornecedores.MontaSqlFornecedor().isEmpty());
    EXPECT_FALSE(fornecedores.Atual().has_value());
    ASSERT_TRUE(
        fornecedores.Pesquisa(PesquisaFornecedor::CpfCnpj, false, QStringLiteral("11.222.333/0001-81")));
    ASSERT_TRUE(fornecedores.Atual().has_value());
    EXPECT_EQ(fornecedores.Atual()->codFornec, QStringLiteral("000007"));
    EXPECT_EQ(fornecedores.Atual()->nome, QStringLiteral("LATICINIOS SERRA AZUL"));
    PesquisaFornecedor::Devolve(fornecedores.Atual());
    EXPECT_EQ(PesqCodFornec, QStringLiteral("000007"));
    PesquisaFornecedor::Devolve(std::nullopt);
    EXPECT_TRUE(PesqCodFornec.isEmpty());
    EXPECT_TRUE(PesqNomeFornec.isEmpty());
    EXPECT_FALSE(fornecedores.Pesquisa(PesquisaFornecedor::NomeFantasia, true, QStringLiteral("NINGUEM")));
}

} // namespace
