// Every demo label row printed through the printing window with the demo's settings: the shipped
// templates (models 0 to 4) and the built-in reports (models 5 to 10) fit their pages and print the
// product's barcode.
#include "TformImprimeRotuloFixture.h"

#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QSizeF>

#include <iterator>
#include <set>
#include <utility>

namespace
{

// One label row: the product code, the model and the product's REFERENCIA, which the barcode
// checks compare against.
struct Rotulo {
    QString codProd;
    int modelo;
    QString referencia;
};

// The demo label rows of the models from..to, with the product's reference.
std::vector<Rotulo> rotulosDemo(db::Connection &cn, int de, int ate)
{
    // The range is inclusive. Rows are ordered by model and then product, so a product with labels
    // of two models appears twice. Code and reference are trimmed before they are compared with
    // picker rows and barcode data.
    db::SqlQuery q(&cn);
    q.setSql(QStringLiteral("select c.CODPROD, c.MODELOROTULO, p.REFERENCIA from PRODCORVELIN c "
                            "join PRODUTO p on p.CODPROD = c.CODPROD "
                            "where c.MODELOROTULO between :De and :Ate order by c.MODELOROTULO, c.CODPROD"));
    q.paramByName(QStringLiteral("De")).setAsInteger(de);
    q.paramByName(QStringLiteral("Ate")).setAsInteger(ate);
    q.open();
    std::vector<Rotulo> rotulos;
    for (q.first(); !q.eof(); q.next())
        rotulos.push_back(
            {q.field(0).asString().trimmed(), q.field(1).asInteger(), q.field(2).asString().trimmed()});
    return rotulos;
}

// The page sizes the model list names (width x height, millimetres).
QSizeF tamanhoDoModelo(int modelo)
{
    // Indexed by model, so modelo must be 0 to 10: model 3 gives 100 × 346 mm and model 10 gives
    // 95 × 42 mm.
    static const QSizeF tamanhos[] = {{105, 170}, {105, 170}, {105, 235}, {100, 346}, {105, 235}, {96, 96},
                                      {110, 88},  {200, 102}, {96, 96},   {200, 102}, {95, 42}};
    return tamanhos[modelo];
}

QStringList nutrientesDe(db::Connection &cn, const QString &codProd)
{
    // Nutrient names come in ID_PRODNUTRIENTES order, the order in which the regulatory templates
    // are expected to list them.
    db::SqlQuery q(&cn);
    q.setSql(
        QStringLiteral("select DESCRICAO from PRODNUTRIENTES where CODPROD = :C order by ID_PRODNUTRIENTES"));
    q.paramByName(QStringLiteral("C")).setAsString(codProd);
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.field(0).asString();
    return nomes;
}

class TformImprimeRotuloModelos : public ::testing::Test
{
protected:
    // Each test gets a new fixture, and with it the demo database, the hooks and the window.
    ImpressaoRotuloBase base;

    // usaConfiguracaoDemo throws if the settings script fails, and that fails the test before its
    // body runs.
    void SetUp() override { base.usaConfiguracaoDemo(); }

    // Prints a label row through the window (the picker choosing that row) and checks what every label
    // must be: one page of the model's size, nothing leaving the page or cut off, no status notes.
    // Returns the page, or nullptr after a failure.
    const report::PreparedPage *imprimeEConfere(const Rotulo &r)
    {
        // Earlier prints are dropped so that the count below sees only this one.
        base.previas.clear();
        // The lambda captures r by reference, which holds because it only runs inside imprime
        // below. For {000003, 2} it returns the index of "000003|2". If that row is absent it
        // returns -1, the picker cancels and no preview is recorded.
        base.escolhePicker = [&r](const QStringList &linhas) {
            return int(linhas.indexOf(r.codProd + QLatin1Char('|') + QString::number(r.modelo)));
        };
        base.imprime(r.modelo, r.codProd);
        // When the preview count is wrong, the window's messages are printed joined by '|' to show
        // why.
        if (base.previas.size() != 1u) {
            ADD_FAILURE() << base.previas.size() << " prévias; "
                          << str(base.mensagens.textos().join(QLatin1Char('|')));
            return nullptr;
        }
        const report::PreparedReport &previa = base.previas.front();
        if (previa.pages.size() != 1u) {
            ADD_FAILURE() << previa.pages.size() << " páginas";
            return nullptr;
        }
        const report::PreparedPage &pagina = previa.pages.front();
        EXPECT_EQ(pagina.size, tamanhoDoModelo(r.modelo));
        // Comparing the joined problems with "" puts every problem line in the failure message.
        EXPECT_EQ(str(problemasDeLayout(pagina).join(QLatin1Char('\n'))), "");
        EXPECT_TRUE(previa.warnings.isEmpty()) << str(previa.warnings.join(QLatin1Char('\n')));
        return &pagina;
    }
};

TEST_F(TformImprimeRotuloModelos, EveryModelFitsItsPageOnEveryDemoProductAndItsBarcodeReads)
{
    // All demo rows of models 0 to 10, each printed once below.
    const auto rotulos = rotulosDemo(base.conexao(), 0, 10);
    std::set<int> modelos;
    for (const Rotulo &r : rotulos)
        modelos.insert(r.modelo);
    // ASSERT stops the test, because the per-model checks would otherwise pass vacuously for a
    // model with no row.
    ASSERT_EQ(modelos.size(), 11u) << "the demo data has a label row of every model";
    for (const Rotulo &r : rotulos) {
        SCOPED_TRACE(str(QStringLiteral("modelo %1, produto %2").arg(r.modelo).arg(r.codProd)));
        const report::PreparedPage *impressa = imprimeEConfere(r);
        ASSERT_NE(impressa, nullptr);
        const report::PreparedPage &pagina = *impressa;
        // Regulatory models 0 to 4: exactly one EAN-13 must be decoded and equal the reference,
        // the nutrients must match the database in ID order, and the table title must appear once.
        if (r.modelo <= 4) {
            EXPECT_EQ(codigosLidos(pagina), QStringList{QStringLiteral("EAN-13:") + r.referencia});
            EXPECT_EQ(textosDe(pagina, QStringLiteral("Nutriente")), nutrientesDe(base.conexao(), r.codProd));
            EXPECT_EQ(textosDe(pagina, QStringLiteral("TabelaTitulo")),
                      QStringList{QStringLiteral("INFORMAÇÃO NUTRICIONAL")});
            continue;
        }
        // The other models must hold exactly one barcode item, carrying the reference and
        // reporting no encoding error.
        int barras = 0;
        for (const report::PreparedItem &item : pagina.items) {
            if (const auto *b = std::get_if<report::PreparedBarcode>(&item)) {
                ++barras;
                EXPECT_EQ(b->data, r.referencia);
                EXPECT_TRUE(b->error.isEmpty()) << str(b->error);
            }
        }
        EXPECT_EQ(barras, 1);
        // zbar reads the interleaved 2 of 5 codes (it has no matrix 2 of 5 decoder); an odd digit
        // count gets a leading zero.
        if (r.modelo == 6 || r.modelo == 8 || r.modelo == 10) {
            // The expected code gets the leading zero: a five-digit reference 12345 is read as
            // "I2/5:012345".
            EXPECT_EQ(codigosLidos(pagina), QStringList{QStringLiteral("I2/5:0") + r.referencia});
        }
    }
}

TEST_F(TformImprimeRotuloModelos, ShippedTemplatesHoldTheLongestTextsOfTheRegistration)
{
    // Texts as long as the registration window takes them (memos end with CR LF), a two-line flavour,
    // no net value (the registration stores 0) and nine nutrients with long names and quantities.
    const QString fimLinha = QStringLiteral("\r\n");
    // One update rewrites every label row of models 0 to 4 with the long texts below.
    db::SqlQuery rotulos(&base.conexao());
    rotulos.setSql(QStringLiteral(
        "update PRODCORVELIN set NOMEPRODUTO = :Nome, DESCRESUMIDA1 = :Denominacao, DESCRESUMIDA2 = :Sabor, "
        "DESCRESUMIDA3 = :Complemento1, DESCRESUMIDA4 = :Complemento2, DETALHESPRODUTO = :Detalhes, "
        "PESOVOLUMEVALOR = 0, INGREDIENTES = :Ingredientes, MODOPREPARO = :Preparo, CONTEM = :Contem, "
        "OBS = :Obs, SEGUNDAFRASE = :Frase, PORCAO = :Porcao, LOTE = :Lote "
        "where MODELOROTULO between 0 and 4"));
    const std::pair<const char *, QString> textos[] = {
        {"Nome", QStringLiteral("Doce de Leite Cremoso com Coco Queimado e Amendoim")},
        {"Denominacao",
         QStringLiteral("DOCE DE LEITE CREMOSO COM COCO QUEIMADO E PEDAÇOS DE AMENDOIM TORRADO E "
                        "CARAMELIZADO") +
             fimLinha},
        {"Sabor", QStringLiteral("MARACUJÁ COM GENGIBRE")},
        {"Complemento1", QStringLiteral("Receita tradicional da fazenda, sem conservantes")},
        {"Complemento2", QStringLiteral("POTE DE 400 g")},
        {"Detalhes",
         QStringLiteral("Conservar em local seco e arejado, ao abrigo da luz e do calor. Após aberto, "
                        "manter sob refrigeração entre 2 °C e 8 °C e consumir em até 15 dias.") +
             fimLinha},
        {"Ingredientes",
         QStringLiteral(
             "Leite integral, açúcar, xarope de glicose, creme de leite, leite em pó desnatado, amido "
             "modificado, soro de leite em pó, manteiga, sal, estabilizantes carragena, goma guar e "
             "goma xantana, emulsificantes lecitina de soja e mono e diglicerídeos de ácidos graxos, "
             "aromatizantes: aroma idêntico ao natural de baunilha e aroma natural de caramelo, corante "
             "natural de urucum, conservador sorbato de potássio e acidulante ácido cítrico. Contém "
             "amendoim.") +
             fimLinha},
        {"Preparo",
         QStringLiteral("Pronto para consumo. Para usar como cobertura, aqueça em banho-maria por 5 "
                        "minutos, mexendo sempre. Para recheio de bolos e tortas, espalhe sobre a massa "
                        "já fria. Depois de aberto, feche bem a embalagem e mantenha sob refrigeração "
                        "por até 15 dias.") +
             fimLinha},
        {"Contem",
         QStringLiteral("ALÉRGICOS: CONTÉM LEITE E DERIVADOS E DERIVADOS DE SOJA. PODE CONTER AMENDOIM. "
                        "CONTÉM LACTOSE.")},
        {"Obs",
         QStringLiteral("Imagem meramente ilustrativa. Produto artesanal: a cor e a textura podem variar "
                        "de um lote a outro.")},
        {"Frase", QStringLiteral("** VD não estabelecido. ** Valor não significativo")},
        {"Porcao", QStringLiteral("2 colheres de sopa rasas (30g)")},
        {"Lote", QStringLiteral("DL-2417-A-0001-XYZW")},
    };
    // Each name in the table binds the parameter of that name; all of them are strings.
    for (const auto &[parametro, texto] : textos)
        rotulos.paramByName(QLatin1String(parametro)).setAsString(texto);
    // Executed once for all the bound parameters.
    rotulos.execSql();

    // Read after the update, so these are the same rows as those just rewritten.
    const auto demo = rotulosDemo(base.conexao(), 0, 4);
    // Every product's nutrients are removed, so each product below ends up with exactly the nine
    // rows of the table.
    base.executa(QStringLiteral("delete from PRODNUTRIENTES"));
    const char *const nutrientes[][3] = {
        {"Valor energético", "168 kcal=706 kJ", "8"},
        {"Carboidratos", "26 g", "9"},
        {"Açúcares adicionados", "12 g", "**"},
        {"Proteínas", "4,2 g", "6"},
        {"Gorduras totais", "5,4 g", "10"},
        {"Gorduras saturadas", "1,1 g", "5"},
        {"Gorduras poli-insaturadas", "1,6 g", "**"},
        {"Fibra alimentar", "3,2 g", "13"},
        {"Vitamina C", "520 mg", "1156"},
    };
    db::SqlQuery insere(&base.conexao());
    insere.setSql(
        QStringLiteral("insert into PRODNUTRIENTES (CODPROD, ID_PRODNUTRIENTES, DESCRICAO, QUANTIDADE, "
                       "PERCVD) values (:CodProd, :Id, :Descricao, :Quantidade, :PercVD)"));
    // A product can have labels of several models, so its code is kept only once, in first-seen
    // order, and its nine rows are inserted once.
    QStringList produtos;
    for (const Rotulo &r : demo)
        if (!produtos.contains(r.codProd))
            produtos << r.codProd;
    for (const QString &codProd : produtos) {
        // IDs 1 to 9 follow the table's order, which is the order the page must show.
        for (int i = 0; i < int(std::size(nutrientes)); ++i) {
            insere.paramByName(QStringLiteral("CodProd")).setAsString(codProd);
            insere.paramByName(QStringLiteral("Id")).setAsInteger(i + 1);
            // The names contain accented letters, so the UTF-8 literals are decoded with fromUtf8.
            insere.paramByName(QStringLiteral("Descricao")).setAsString(QString::fromUtf8(nutrientes[i][0]));
            insere.paramByName(QStringLiteral("Quantidade")).setAsString(QString::fromUtf8(nutrientes[i][1]));
            insere.paramByName(QStringLiteral("PercVD")).setAsString(QString::fromUtf8(nutrientes[i][2]));
            insere.execSql();
        }
    }

    for (const Rotulo &r : demo) {
        SCOPED_TRACE(str(QStringLiteral("modelo %1, produto %2").arg(r.modelo).arg(r.codProd)));
        const report::PreparedPage *pagina = imprimeEConfere(r);
        ASSERT_NE(pagina, nullptr);
        // All nine nutrient rows must be printed even with the longest texts.
        EXPECT_EQ(textosDe(*pagina, QStringLiteral("Nutriente")).size(), 9);
        // With the stored value 0, the PesoLiquido object must hold only its caption.
        EXPECT_EQ(str(textosDe(*pagina, QStringLiteral("PesoLiquido")).join(QString())), "PESO LÍQUIDO");
    }
}

} // namespace
