/*
 * Checks the label model table. It has eleven models, indexed 0 to 10, each with a list text, a
 * regulatory flag, a template file and a built-in report name. For every label field it also gives
 * a use (enabled, required or disabled) and whether the built-in report prints it. The first test
 * compares the per-model values directly. The second reads each field's expectations from two
 * strings that hold one character per model.
 */
#include "labels/ModelosRotulo.h"

#include <gtest/gtest.h>

using ModelosRotulo::Campo;
using ModelosRotulo::Uso;

TEST(ModelosRotulo, ElevenModelsWithTheirListTextsKindsAndFiles)
{
    struct Caso {
        int indice;
        const char *nome;
        bool regulatorio;
        const char *arquivo;
    };
    // Models 0 to 4 are regulatory and print from .fr3 template files; models 5 to 10 are not
    // regulatory and have no template file, shown as an empty name.
    const Caso casos[] = {
        {0, "ANVISA - 10,5 x 17,0 - Dulvix - Modelo 1", true, "RL_EF0301.fr3"},
        {1, "ANVISA - 10,5 x 17,0 - Dulvix - Modelo 2", true, "RL_EF0302.fr3"},
        {2, "ANVISA - 10,5 x 23,5 - Polpa - Modelo 1", true, "RL_EF0303.fr3"},
        {3, "ANVISA - 10,0 x 34,6 - Polpa - Modelo 1", true, "RL_EF03031.fr3"},
        {4, "ANVISA - 10,5 x 23,5 - Polpa - Modelo 2", true, "RL_EF0304.fr3"},
        {5, "Caixa", false, ""},
        {6, "Dulvix", false, ""},
        {7, "Leite ou chocolate em pó", false, ""},
        {8, "Outros", false, ""},
        {9, "Pasta", false, ""},
        {10, "Pó 1Kg", false, ""},
    };
    const QStringList nomes = ModelosRotulo::nomes();
    ASSERT_EQ(nomes.size(), 11);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(nomes[c.indice], QString::fromUtf8(c.nome));
        EXPECT_EQ(ModelosRotulo::regulatorio(c.indice), c.regulatorio);
        EXPECT_EQ(ModelosRotulo::arquivoModelo(c.indice), QString::fromLatin1(c.arquivo));
    }
    // Model 10 names its built-in report FRPo1Kg.
    EXPECT_STREQ(ModelosRotulo::modelo(10).impressao, "FRPo1Kg");
    // Index 11 is one past the last model, so it is not valid; modelo(-1) throws std::out_of_range
    // instead of reading outside the table.
    EXPECT_FALSE(ModelosRotulo::valido(11));
    EXPECT_THROW(ModelosRotulo::modelo(-1), std::out_of_range);
}

TEST(ModelosRotulo, FieldUseFollowsTheModelTable)
{
    struct Caso {
        Campo campo;
        const char *usos;      // models 0 to 10: e enabled, R required, - disabled
        const char *impressos; // models 0 to 10: p printed by the built-in report
    };
    const Caso casos[] = {
        {Campo::Nome, "eeeee------", "-----------"},
        {Campo::Denominacao, "eeeeeRRR-RR", "-----ppp-pp"},
        {Campo::Sabor, "eeeee-RRRRR", "------pppp-"},
        {Campo::DescComplementar1, "eeeeeeeeeee", "-------p-p-"},
        {Campo::DescComplementar2, "eeeeeeeeeee", "-----------"},
        {Campo::Detalhes, "eeeee------", "-----------"},
        {Campo::PesoVolumeTipo, "eeeeeeeeee-", "-----ppppp-"},
        {Campo::PesoVolumeValorSimbolo, "eeeeeeeeee-", "-----------"},
        {Campo::Fabricante, "RRRRR------", "-----------"},
        {Campo::ContemGluten, "eeeee------", "-----------"},
        {Campo::Ingredientes, "eeeee-eeeee", "------ppppp"},
        {Campo::ModoPreparo, "eeeee-e----", "-----------"},
        {Campo::Contem, "eeeeeReR---", "-----p-----"},
        {Campo::Observacao, "eeeee-R-RR-", "------p-pp-"},
        {Campo::PorcaoGramas, "RRRRR-ee---", "-----------"},
        {Campo::PorcaoMedida, "RRRRR-eR---", "-----------"},
        {Campo::TabelaNutricional, "RRRRR------", "-----------"},
        {Campo::Fabricacao, "RRRRR-e-R--", "--------p--"},
        {Campo::Validade, "eeeeeRRRRRR", "-----pppppp"},
        {Campo::Lote, "eeeeeRRRRRR", "-----pppppp"},
        {Campo::Dosagem, "eeeee-RRRRR", "------ppppp"},
        {Campo::SegundaFrase, "eeeee------", "-----------"},
    };
    // Character m of each string belongs to model m. For example, Denominacao "eeeeeRRR-RR" is
    // enabled for models 0 to 4, required for 5, 6, 7, 9 and 10, and disabled for 8, with
    // "-----ppp-pp" printing it on those same required models.
    for (const Caso &c : casos)
        for (int m = 0; m < ModelosRotulo::Quantidade; ++m) {
            SCOPED_TRACE(testing::Message() << "field " << int(c.campo) << " model " << m);
            // Any character other than 'R' or 'e' means disabled.
            const Uso esperado = c.usos[m] == 'R'   ? Uso::Obrigatorio
                                 : c.usos[m] == 'e' ? Uso::Habilitado
                                                    : Uso::Desabilitado;
            EXPECT_EQ(ModelosRotulo::uso(m, c.campo), esperado);
            // Only 'p' means printed; every other character means the built-in report leaves the
            // field out.
            EXPECT_EQ(ModelosRotulo::impresso(m, c.campo), c.impressos[m] == 'p');
        }
}
