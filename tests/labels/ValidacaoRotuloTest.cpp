/*
 * Checks the label validator against per-model complete labels from BaseRotulos. The first test
 * shows that a complete label of every model passes with the shared nutrition grid. The second
 * copies a complete label and the grid for each case, changes one thing, and expects either a pass
 * or the exact first failure message and the field to focus. Cases that expect a pass show a field
 * is not required for that model, and cases that break two things show which check runs first.
 */
#include "BaseRotulos.h"

#include "labels/ValidacaoRotulo.h"

#include <gtest/gtest.h>

#include <functional>

using ValidacaoRotulo::Foco;

namespace
{

// Two rows; the second leaves its third value empty, yet every complete label passes with this
// grid, so that value is never required.
const QList<Nutriente> grade = {
    {QStringLiteral("Valor energético"), QStringLiteral("80 kcal"), QStringLiteral("4")},
    {QStringLiteral("Carboidratos"), QStringLiteral("18 g"), QString()}};

} // namespace

TEST(ValidacaoRotulo, CompleteLabelsPassForEveryModel)
{
    // Models 0 through 10; the streamed text names the model in any failure, since a bare loop
    // would not.
    for (int m = 0; m < 11; ++m)
        EXPECT_FALSE(ValidacaoRotulo::valida(BaseRotulos::rotuloCompleto(m), grade).has_value())
            << "model " << m;
}

TEST(ValidacaoRotulo, RequiredFieldsPerModel)
{
    using Muda = std::function<void(CamposRotulo &, QList<Nutriente> &)>;
    // Each case starts from the complete label of modelo and runs muda on the label and grid
    // copies; falta only names the case in the trace.
    struct Caso {
        int modelo;
        const char *falta;
        Muda muda;
        const char *mensagem; // nullptr: the label passes
        // Only compared when mensagem is set.
        Foco foco;
    };
    // A date box that keeps only its mask separators; the manufacturing-date cases give the same
    // message for this text and for an empty string, so both count as blank.
    const QString branco = QStringLiteral("  /  /    ");
    // A case with nullptr shows the field may be empty for that model: model 5 without a nutrition
    // table, model 0 without a denomination, model 6 without contents or portion, model 0 without
    // an expiry date, model 7 without an observation.
    const Caso casos[] = {
        {9, "product code", [](auto &c, auto &) { c.codProd.clear(); },
         "O código do produto não pode ficar em branco.", Foco::CodigoProduto},
        {0, "nutrition table", [](auto &, auto &g) { g = {Nutriente{}}; },
         "Tabela de Nutrientes não pode ficar em branco.", Foco::Nenhum},
        {3, "nutrient name in row 2", [](auto &, auto &g) { g[1].descricao.clear(); },
         "O campo nutriente não pode ficar em branco.", Foco::Grade},
        {4, "quantity in row 1, name in row 2",
         [](auto &, auto &g) {
             // Row 1's quantity is reported ahead of row 2's name, so the rows are checked in
             // order, not column by column.
             g[0].quantidade.clear();
             g[1].descricao.clear();
         },
         "O campo quantidade do nutriente não pode ficar em branco.", Foco::Grade},
        {5, "nutrition table of a packaging label", [](auto &, auto &g) { g = {Nutriente{}}; }, nullptr,
         Foco::Nenhum},
        {5, "denomination", [](auto &c, auto &) { c.denominacao.clear(); },
         "O campo denominação não pode ficar em branco.", Foco::Denominacao},
        {0, "denomination of model 0", [](auto &c, auto &) { c.denominacao.clear(); }, nullptr, Foco::Nenhum},
        {8, "flavour", [](auto &c, auto &) { c.sabor.clear(); }, "O campo sabor não pode ficar em branco.",
         Foco::Sabor},
        {2, "manufacturer", [](auto &c, auto &) { c.codFornec.clear(); },
         "O campo referente ao cógido do fabricante não pode ficar em branco.", Foco::CodigoFabricante},
        {7, "contents", [](auto &c, auto &) { c.contem.clear(); }, "O campo contém não pode ficar em branco.",
         Foco::Contem},
        {6, "contents of model 6", [](auto &c, auto &) { c.contem.clear(); }, nullptr, Foco::Nenhum},
        {6, "dosage", [](auto &c, auto &) { c.dosagem.clear(); }, "O campo dosagem não pode ficar em branco.",
         Foco::Dosagem},
        {1, "portion grams", [](auto &c, auto &) { c.qtdeTotalPorcao.clear(); },
         "O campo quantidade total porção não pode ficar em branco.", Foco::QtdeTotalPorcao},
        {7, "portion measure", [](auto &c, auto &) { c.porcao.clear(); },
         "O campo porção não pode ficar em branco.", Foco::Porcao},
        {6, "portion measure of model 6", [](auto &c, auto &) { c.porcao.clear(); }, nullptr, Foco::Nenhum},
        {0, "manufacturing date left blank", [&](auto &c, auto &) { c.fabricacao = branco; },
         "A data de fabricação não pode ficar em branco.", Foco::DataFabricacao},
        {8, "manufacturing date empty", [](auto &c, auto &) { c.fabricacao.clear(); },
         "A data de fabricação não pode ficar em branco.", Foco::DataFabricacao},
        {10, "expiry date", [&](auto &c, auto &) { c.validade = branco; },
         "A data de validade não pode ficar em branco.", Foco::DataValidade},
        {0, "expiry date of model 0", [&](auto &c, auto &) { c.validade = branco; }, nullptr, Foco::Nenhum},
        {9, "batch", [](auto &c, auto &) { c.lote.clear(); }, "O campo lote não pode ficar em branco.",
         Foco::Lote},
        {9, "observation", [](auto &c, auto &) { c.obs.clear(); },
         "O campo observação não pode ficar em branco.", Foco::Observacao},
        {7, "observation of model 7", [](auto &c, auto &) { c.obs.clear(); }, nullptr, Foco::Nenhum},
        {6, "flavour before dosage",
         [](auto &c, auto &) {
             // The expected flavour message shows flavour is checked before dosage on model 6.
             c.sabor.clear();
             c.dosagem.clear();
         },
         "O campo sabor não pode ficar em branco.", Foco::Sabor},
    };
    // Each case is traced by model and missing field, so a failure points at its row.
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "model " << c.modelo << " without " << c.falta);
        // Fresh copies each time, so one case's changes never reach the next.
        CamposRotulo campos = BaseRotulos::rotuloCompleto(c.modelo);
        QList<Nutriente> g = grade;
        c.muda(campos, g);
        const auto falha = ValidacaoRotulo::valida(campos, g);
        if (!c.mensagem) {
            EXPECT_FALSE(falha.has_value());
            continue;
        }
        // ASSERT ends the whole test here, because falha is dereferenced below.
        ASSERT_TRUE(falha.has_value());
        // The expected texts hold accented UTF-8 literals, hence fromUtf8.
        EXPECT_EQ(falha->mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(falha->foco, c.foco);
    }
}
