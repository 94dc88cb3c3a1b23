/*
 * Tests CadastroRotulo, which reads, checks, saves and deletes ProdCorvelin label rows and their
 * ProdNutrientes rows. Each test gets its own BaseRotulos built with the planted faults, and a
 * CadastroRotulo on that base's CnQuorian connection, so rows changed by one test do not reach the
 * next. The helpers rotulos and nutrientes render a product's rows in key order through linhas.
 * The tests compare those strings before and after each call, and check that a failure or refusal
 * leaves no transaction open.
 */
#include "BaseRotulos.h"

#include "labels/CadastroRotulo.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace
{

class CadastroRotuloTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so base exists before cadastro takes its connection
    // and database. Swapping the two declarations would hand over parts of an unbuilt base.
    CadastroRotuloTest()
        : base(BaseRotulos::falhasSimuladas()), cadastro(&base.cnQuorian(), &base.dbQuorian())
    {
    }

    // One "model|name" item per label row, ordered by model; an empty name leaves nothing after
    // the '|'.
    QString rotulos(const QString &codProd)
    {
        return base.linhas(
            QStringLiteral("Select ModeloRotulo, NomeProduto From ProdCorvelin Where CodProd = '%1'"
                           " Order By ModeloRotulo")
                .arg(codProd));
    }
    QString nutrientes(const QString &codProd)
    {
        return base.linhas(
            QStringLiteral("Select Id_ProdNutrientes, Descricao, Quantidade, PercVD From ProdNutrientes"
                           " Where CodProd = '%1' Order By Id_ProdNutrientes")
                .arg(codProd));
    }

    BaseRotulos base;
    CadastroRotulo cadastro;
};

} // namespace

// Asking for model 5 finds nothing and leaves chave empty. Model 2 fills the fields: FABRICACAO
// '2025-03-01' is shown as "01/03/2025" and CONTEMGLUTEN 'S' as true.
TEST_F(CadastroRotuloTest, ReadsALabelRowAndTheProductsNutrients)
{
    EXPECT_FALSE(cadastro.temRotulo());
    EXPECT_FALSE(cadastro.chave());

    EXPECT_FALSE(cadastro.buscaRotulo(QStringLiteral("000050"), 5));
    EXPECT_FALSE(cadastro.chave());
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 2));
    EXPECT_EQ(cadastro.chave(), (CadastroRotulo::Chave{QStringLiteral("000050"), 2}));
    const CamposRotulo c = cadastro.rotulo();
    EXPECT_EQ(c.nome, QStringLiteral("Achocolatado"));
    EXPECT_EQ(c.porcao, QStringLiteral("2 colheres de sopa"));
    EXPECT_EQ(c.fabricacao, QStringLiteral("01/03/2025"));
    EXPECT_TRUE(c.contemGluten);
    // Without a model: the product's first row of any model.
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), std::nullopt));
    EXPECT_EQ(cadastro.chave()->codProd, QStringLiteral("000050"));
    cadastro.esqueceRotulo();
    EXPECT_FALSE(cadastro.temRotulo());

    // Nutrients come in Id_ProdNutrientes order and the list read is kept. produtoDosNutrientes
    // follows the last product asked, even when that product has none.
    const QList<Nutriente> lidos = cadastro.buscaNutrientes(QStringLiteral("000050"));
    EXPECT_EQ(lidos, (QList<Nutriente>{
                         {QStringLiteral("Valor energético"), QStringLiteral("80 kcal"), QStringLiteral("4")},
                         {QStringLiteral("Carboidratos"), QStringLiteral("18 g"), QStringLiteral("6")}}));
    EXPECT_EQ(cadastro.nutrientesLidos(), lidos);
    EXPECT_EQ(cadastro.produtoDosNutrientes(), QStringLiteral("000050"));
    EXPECT_TRUE(cadastro.buscaNutrientes(QStringLiteral("000060")).isEmpty());
    EXPECT_EQ(cadastro.produtoDosNutrientes(), QStringLiteral("000060"));
}

TEST_F(CadastroRotuloTest, ManufacturerLookups)
{
    // Returns the product's CODFABRIC, or an empty string when it is unset or the product is
    // unknown.
    EXPECT_EQ(cadastro.fabricanteDoProduto(QStringLiteral("000012")), QStringLiteral("000007"));
    EXPECT_EQ(cadastro.fabricanteDoProduto(QStringLiteral("000060")), QString());
    EXPECT_EQ(cadastro.fabricanteDoProduto(QStringLiteral("999999")), QString());

    const struct {
        const char *codigo;
        bool existe;
        const char *nome;
        bool ativo;
    } casos[] = {{"000007", true, "Laticínios Serra Azul", true},
                 {"000009", true, "Frutas Antigas", false},
                 {"000005", false, "", true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        const auto f = cadastro.fornecedor(QString::fromLatin1(caso.codigo));
        ASSERT_EQ(f.has_value(), caso.existe);
        if (f) {
            EXPECT_EQ(f->codigo, QString::fromLatin1(caso.codigo));
            EXPECT_EQ(f->nome, QString::fromUtf8(caso.nome));
            EXPECT_EQ(f->ativo, caso.ativo);
        }
    }
    // The CNPJ must match in full: "1234567" does not find the supplier stored as "12345678".
    EXPECT_EQ(cadastro.fornecedorDoCnpj(QStringLiteral("12345678")), QStringLiteral("000008"));
    EXPECT_EQ(cadastro.fornecedorDoCnpj(QStringLiteral("1234567")), QString());
}

// A key is a duplicate when some row other than the original holds it. 000050/2 with no original
// is taken. With original 000050/2, the row is itself. 000050/8 is another row. 000050/1 and
// 000060/0 have no row at all.
TEST_F(CadastroRotuloTest, DuplicateIsAnotherRowWithTheKey)
{
    using Chave = CadastroRotulo::Chave;
    const struct {
        Chave chave;
        std::optional<Chave> original;
        bool duplicado;
    } casos[] = {
        {{QStringLiteral("000050"), 2}, std::nullopt, true},
        {{QStringLiteral("000050"), 2}, Chave{QStringLiteral("000050"), 2}, false}, // its own row
        {{QStringLiteral("000050"), 8}, Chave{QStringLiteral("000050"), 2}, true},
        {{QStringLiteral("000050"), 1}, Chave{QStringLiteral("000050"), 2}, false},
        {{QStringLiteral("000060"), 0}, std::nullopt, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.chave.codProd.toStdString() << "/" << caso.chave.modelo);
        EXPECT_EQ(cadastro.rotuloDuplicado(caso.chave, caso.original), caso.duplicado);
    }
    EXPECT_TRUE(cadastro.produtoTemRotulos(QStringLiteral("000050")));
    EXPECT_FALSE(cadastro.produtoTemRotulos(QStringLiteral("000060")));
}

// grava returns std::nullopt on success. The nutrients get Id_ProdNutrientes 1 and 2 in list
// order, and an empty percentage ends its line with '|'.
TEST_F(CadastroRotuloTest, SavesANewRowAndTheRowReadWithTheirNutrients)
{
    const QList<Nutriente> tabela = {
        {QStringLiteral("Valor energético"), QStringLiteral("80 kcal"), QStringLiteral("4")},
        {QStringLiteral("Sódio"), QStringLiteral("15 mg"), QString()}};
    CamposRotulo novo = BaseRotulos::rotuloCompleto(0, QStringLiteral("000060"));
    novo.nome = QStringLiteral("Creme de avelã");
    EXPECT_EQ(cadastro.grava(novo, false, tabela), std::nullopt);
    EXPECT_EQ(rotulos(QStringLiteral("000060")), QStringLiteral("0|Creme de avelã"));
    EXPECT_EQ(nutrientes(QStringLiteral("000060")),
              QStringLiteral("1|Valor energético|80 kcal|4;2|Sódio|15 mg|"));

    // Over the row read, without touching the nutrients.
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000060"), 0));
    CamposRotulo c = cadastro.rotulo();
    c.nome = QStringLiteral("Creme de avelã e cacau");
    c.modelo = 3;
    // std::nullopt for the nutrients leaves them as they were.
    EXPECT_EQ(cadastro.grava(c, true, std::nullopt), std::nullopt);
    EXPECT_EQ(rotulos(QStringLiteral("000060")), QStringLiteral("3|Creme de avelã e cacau"));
    EXPECT_EQ(cadastro.chave(), (CadastroRotulo::Chave{QStringLiteral("000060"), 3}))
        << "the row saved is read";
    EXPECT_EQ(nutrientes(QStringLiteral("000060")),
              QStringLiteral("1|Valor energético|80 kcal|4;2|Sódio|15 mg|"));
    EXPECT_EQ(base.mensagens.count(), 0) << "nothing is asked";
}

// Inserting the nutrient FALHA fails and grava throws. Neither the name change nor the first
// nutrient is kept, and no transaction is left open.
TEST_F(CadastroRotuloTest, AFailedSaveWritesNothing)
{
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 2));
    CamposRotulo c = cadastro.rotulo();
    c.nome = QStringLiteral("Novo nome");
    const QString antes = nutrientes(QStringLiteral("000050"));
    try {
        cadastro.grava(c, true,
                       QList<Nutriente>{{QStringLiteral("Açúcares"), QStringLiteral("1 g"), {}},
                                        {QStringLiteral("FALHA"), QStringLiteral("1 g"), {}}});
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada"))) << e.message().toStdString();
    }
    // Model 8 has no NomeProduto, hence the empty name after '|'.
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QStringLiteral("2|Achocolatado;8|"));
    EXPECT_EQ(nutrientes(QStringLiteral("000050")), antes);
    EXPECT_FALSE(base.cnQuorian().inTransaction());
    // The row read is still the one to save over.
    EXPECT_EQ(cadastro.chave(), (CadastroRotulo::Chave{QStringLiteral("000050"), 2}));
    EXPECT_EQ(cadastro.grava(c, true, std::nullopt), std::nullopt);
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QStringLiteral("2|Novo nome;8|"));
}

// With true, deleting a product's last label also deletes its nutrients; while another label is
// left, the nutrients stay.
TEST_F(CadastroRotuloTest, DeletesTheRowReadAndWithTheLastLabelTheProductsNutrients)
{
    const QString contagem = QStringLiteral("Select Count(*) From ProdNutrientes Where CodProd = '000050'");
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 8));
    EXPECT_EQ(cadastro.excluiRotulo(true), std::nullopt);
    EXPECT_FALSE(cadastro.temRotulo());
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QStringLiteral("2|Achocolatado"));
    EXPECT_EQ(base.valor(contagem), QStringLiteral("2")) << "another label of the product is left";

    // The nutrients' deletion fails after the row's: neither is deleted.
    const auto falhaNaExclusao = [this](const char *valor) {
        db::SqlQuery q(&base.cnQuorian());
        q.setSql(
            QStringLiteral("Select RDB$SET_CONTEXT('USER_SESSION', 'FALHA_EXCLUSAO', '%1') From RDB$DATABASE")
                .arg(QLatin1String(valor)));
        q.open();
    };
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 2));
    const QString antes = nutrientes(QStringLiteral("000050"));
    falhaNaExclusao("S");
    try {
        cadastro.excluiRotulo(true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        // The message names the table first and carries the underlying error after \r.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Houve um erro ao excluir os itens da tabela \"PRODNUTRIENTES\".\r")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("falha simulada"))) << e.message().toStdString();
    }
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QStringLiteral("2|Achocolatado"));
    EXPECT_EQ(nutrientes(QStringLiteral("000050")), antes);
    EXPECT_FALSE(base.cnQuorian().inTransaction());

    // Deleted again once the fault is gone: the last label takes the nutrients with it.
    falhaNaExclusao("N");
    EXPECT_EQ(cadastro.excluiRotulo(true), std::nullopt);
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QString());
    EXPECT_EQ(nutrientes(QStringLiteral("000050")), QString());
    EXPECT_FALSE(base.cnQuorian().inTransaction());
}

// Without the argument, even deleting the last label keeps the product's two nutrients.
TEST_F(CadastroRotuloTest, DeletingByCodeLeavesTheNutrients)
{
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 8));
    EXPECT_EQ(cadastro.excluiRotulo(), std::nullopt);
    ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 2));
    EXPECT_EQ(cadastro.excluiRotulo(), std::nullopt);
    EXPECT_EQ(rotulos(QStringLiteral("000050")), QString());
    EXPECT_EQ(base.valor(QStringLiteral("Select Count(*) From ProdNutrientes Where CodProd = '000050'")),
              QStringLiteral("2"));
}

// Sizes are read from the live schema: Obs is widened to 120 first, and names match in any case.
// INGREDIENTES, the numeric PESOVOLUMEVALOR, and unknown tables or columns give 0.
TEST_F(CadastroRotuloTest, ColumnSizesComeFromTheDatabase)
{
    base.executa(QStringLiteral("Alter Table ProdCorvelin Alter Obs Type VarChar(120)"));
    const struct {
        const char *tabela;
        const char *coluna;
        int tamanho;
    } casos[] = {
        {"PRODCORVELIN", "DESCRESUMIDA2", 30},  {"PRODCORVELIN", "LOTE", 20},
        {"ProdCorvelin", "obs", 120},           {"PRODCORVELIN", "INGREDIENTES", 0},
        {"PRODCORVELIN", "PESOVOLUMEVALOR", 0}, {"PRODCORVELIN", "NENHUMA", 0},
        {"PRODNUTRIENTES", "PERCVD", 6},        {"NENHUMA", "CODPROD", 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.coluna);
        EXPECT_EQ(cadastro.tamanhoColuna(QLatin1String(caso.tabela), QLatin1String(caso.coluna)),
                  caso.tamanho);
    }
}

// Each case reads row 2 and its nutrients, makes one change, then expects the refusal, an
// unchanged snapshot, the same key read and no open transaction.
TEST_F(CadastroRotuloTest, RefusedWritesWriteNothingAndKeepTheRowRead)
{
    using Recusa = CadastroRotulo::Recusa;
    const QList<Nutriente> tabela = {
        {QStringLiteral("Valor energético"), QStringLiteral("80 kcal"), QStringLiteral("4")}};
    // A 31-character flavour exceeds 30 and a 7-character percentage exceeds 6. 76 line breaks
    // exceed 150 for DETALHESPRODUTO, so each break counts as at least two characters (76 × 2 =
    // 152).
    const struct {
        const char *caso;
        std::function<void(CamposRotulo &, QList<Nutriente> &)>
            prepara; // another user's change, or the input
        bool exclui;
        Recusa recusa;
    } casos[] = {
        {"no right",
         [](CamposRotulo &, QList<Nutriente> &) { BaseRotulos::direitoDeCadastro(false); },
         false,
         {Recusa::SemDireito}},
        {"no right to delete",
         [](CamposRotulo &, QList<Nutriente> &) { BaseRotulos::direitoDeCadastro(false); },
         true,
         {Recusa::SemDireito}},
        {"a long flavour",
         [](CamposRotulo &c, QList<Nutriente> &) { c.sabor = QString(31, QLatin1Char('s')); },
         false,
         {Recusa::TextoLongo, QStringLiteral("PRODCORVELIN"), QStringLiteral("DESCRESUMIDA2"), 30}},
        {"a memo's line breaks",
         [](CamposRotulo &c, QList<Nutriente> &) { c.detalhes = QString(76, QLatin1Char('\n')); },
         false,
         {Recusa::TextoLongo, QStringLiteral("PRODCORVELIN"), QStringLiteral("DETALHESPRODUTO"), 150}},
        {"a long nutrient",
         [](CamposRotulo &, QList<Nutriente> &n) { n[0].percVD = QStringLiteral("1234567"); },
         false,
         {Recusa::TextoLongo, QStringLiteral("PRODNUTRIENTES"), QStringLiteral("PERCVD"), 6}},
        {"another label of the model",
         [](CamposRotulo &c, QList<Nutriente> &) { c.modelo = 8; },
         false,
         {Recusa::Duplicado}},
        {"the ingredients changed",
         [this](CamposRotulo &, QList<Nutriente> &) {
             // This change goes through the fixture's connection after the row was read; grava
             // then finds the row different from what it read and refuses with Alterado.
             base.executa(
                 QStringLiteral("Update ProdCorvelin Set Ingredientes = 'Outros' Where CodProd = '000050'"
                                " And ModeloRotulo = 2"));
         },
         false,
         {Recusa::Alterado}},
        {"the ingredients changed, deleting",
         [this](CamposRotulo &, QList<Nutriente> &) {
             // A value other than 'Outros' is needed, because the previous case already stored
             // 'Outros' and this iteration read it; a new value makes the row differ again.
             base.executa(QStringLiteral(
                 "Update ProdCorvelin Set Ingredientes = 'Mais outros' Where CodProd = '000050'"
                 " And ModeloRotulo = 2"));
         },
         true,
         {Recusa::Alterado}},
        {"a nutrient removed",
         [this](CamposRotulo &, QList<Nutriente> &) {
             // Removing nutrient 1 changes the nutrients read. This case stays last because the
             // deletion persists into any later iteration.
             base.executa(QStringLiteral(
                 "Delete From ProdNutrientes Where CodProd = '000050' And Id_ProdNutrientes = 1"));
         },
         false,
         {Recusa::Alterado}},
    };
    // One snapshot of both tables in a fixed order, so two calls of linhas compare as plain
    // strings.
    const QString estado = QStringLiteral(
        "Select CodProd, ModeloRotulo, NomeProduto, Cast(Ingredientes As VarChar(200)) From ProdCorvelin"
        " Union All Select CodProd, Id_ProdNutrientes, Descricao, Quantidade From ProdNutrientes Order By 1, "
        "2, 3");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The first two cases take the right away, so it is given back at the start of every case.
        BaseRotulos::direitoDeCadastro(true);
        ASSERT_TRUE(cadastro.buscaRotulo(QStringLiteral("000050"), 2));
        cadastro.buscaNutrientes(QStringLiteral("000050"));
        CamposRotulo c = cadastro.rotulo();
        c.nome = QStringLiteral("Digitado");
        QList<Nutriente> n = tabela;
        caso.prepara(c, n);
        const QString antes = base.linhas(estado);
        // Both calls return the same optional refusal, compared with the expected Recusa.
        EXPECT_EQ(caso.exclui ? cadastro.excluiRotulo() : cadastro.grava(c, true, n), caso.recusa);
        EXPECT_EQ(base.linhas(estado), antes);
        EXPECT_EQ(cadastro.chave(), (CadastroRotulo::Chave{QStringLiteral("000050"), 2}));
        EXPECT_FALSE(base.cnQuorian().inTransaction());
    }
}
