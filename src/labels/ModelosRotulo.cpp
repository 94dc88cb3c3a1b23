/*
 * Holds the eleven label models in a fixed table indexed by model number and answers questions
 * about them; lookups by index go through modelo, which throws on a bad index. A second table
 * states, for each label field and model group, whether the registration window enables, requires
 * or disables it, and whether the built-in report prints it. uso and impresso decode that table's
 * short codes.
 */
#include "labels/ModelosRotulo.h"

#include <array>
#include <stdexcept>

namespace ModelosRotulo
{

namespace
{

// Entries stay in index order with each indice equal to its position, because modelo indexes the
// array directly.
const std::array<Modelo, Quantidade> modelos = {{
    {0, "ANVISA - 10,5 x 17,0 - Dulvix - Modelo 1", Tipo::Regulatorio, "RL_EF0301.fr3"},
    {1, "ANVISA - 10,5 x 17,0 - Dulvix - Modelo 2", Tipo::Regulatorio, "RL_EF0302.fr3"},
    {2, "ANVISA - 10,5 x 23,5 - Polpa - Modelo 1", Tipo::Regulatorio, "RL_EF0303.fr3"},
    {3, "ANVISA - 10,0 x 34,6 - Polpa - Modelo 1", Tipo::Regulatorio, "RL_EF03031.fr3"},
    {4, "ANVISA - 10,5 x 23,5 - Polpa - Modelo 2", Tipo::Regulatorio, "RL_EF0304.fr3"},
    {5, "Caixa", Tipo::Embalagem, "FRCaixa"},
    {6, "Dulvix", Tipo::Embalagem, "FRDulvix"},
    {7, "Leite ou chocolate em pó", Tipo::Embalagem, "FRLeiteChocolateEmPo"},
    {8, "Outros", Tipo::Embalagem, "FROutros"},
    {9, "Pasta", Tipo::Embalagem, "FRPasta"},
    {10, "Pó 1Kg", Tipo::Embalagem, "FRPo1Kg"},
}};

// One row per field, one column per model group: models 0-4, then 5, 6, 7, 8, 9 and 10.
// "e" enabled, "R" enabled and required, "-" disabled; a trailing "p": the built-in report prints it.
struct UsoCampo {
    Campo campo;
    // Seven codes: the first covers every regulatory model, the next six the packaging models 5 to
    // 10 in order.
    std::array<const char *, 7> usos;
};

// Rows follow the order of the Campo enumeration, because codigoUso indexes by the enum value and
// asserts that the row matches.
const std::array<UsoCampo, QuantidadeCampos> tabela = {{
    {Campo::Nome, {"e", "-", "-", "-", "-", "-", "-"}},
    {Campo::Denominacao, {"e", "Rp", "Rp", "Rp", "-", "Rp", "Rp"}},
    {Campo::Sabor, {"e", "-", "Rp", "Rp", "Rp", "Rp", "R"}},
    {Campo::DescComplementar1, {"e", "e", "e", "ep", "e", "ep", "e"}},
    {Campo::DescComplementar2, {"e", "e", "e", "e", "e", "e", "e"}},
    {Campo::Detalhes, {"e", "-", "-", "-", "-", "-", "-"}},
    {Campo::PesoVolumeTipo, {"e", "ep", "ep", "ep", "ep", "ep", "-"}},
    {Campo::PesoVolumeValorSimbolo, {"e", "e", "e", "e", "e", "e", "-"}},
    {Campo::Fabricante, {"R", "-", "-", "-", "-", "-", "-"}},
    {Campo::ContemGluten, {"e", "-", "-", "-", "-", "-", "-"}},
    {Campo::Ingredientes, {"e", "-", "ep", "ep", "ep", "ep", "ep"}},
    {Campo::ModoPreparo, {"e", "-", "e", "-", "-", "-", "-"}},
    {Campo::Contem, {"e", "Rp", "e", "R", "-", "-", "-"}},
    {Campo::Observacao, {"e", "-", "Rp", "-", "Rp", "Rp", "-"}},
    {Campo::PorcaoGramas, {"R", "-", "e", "e", "-", "-", "-"}},
    {Campo::PorcaoMedida, {"R", "-", "e", "R", "-", "-", "-"}},
    {Campo::TabelaNutricional, {"R", "-", "-", "-", "-", "-", "-"}},
    {Campo::Fabricacao, {"R", "-", "e", "-", "Rp", "-", "-"}},
    {Campo::Validade, {"e", "Rp", "Rp", "Rp", "Rp", "Rp", "Rp"}},
    {Campo::Lote, {"e", "Rp", "Rp", "Rp", "Rp", "Rp", "Rp"}},
    {Campo::Dosagem, {"e", "-", "Rp", "Rp", "Rp", "Rp", "Rp"}},
    {Campo::SegundaFrase, {"e", "-", "-", "-", "-", "-", "-"}},
}};

const char *codigoUso(int indice, Campo campo)
{
    const Modelo &m = modelo(indice); // checks the index
    const UsoCampo &linha = tabela[size_t(campo)];
    Q_ASSERT(linha.campo == campo);
    // Models 0 to 4 share column 0; model 7 maps to 7 - 4 = column 3.
    return linha.usos[m.indice <= UltimoRegulatorio ? 0 : size_t(m.indice - UltimoRegulatorio)];
}

} // namespace

const Modelo &modelo(int indice)
{
    // The only index check; the lookups below rely on it instead of testing the index themselves.
    if (!valido(indice))
        throw std::out_of_range("label model index out of range");
    return modelos[size_t(indice)];
}

bool valido(int indice)
{
    return indice >= 0 && indice < Quantidade;
}

bool regulatorio(int indice)
{
    return modelo(indice).tipo == Tipo::Regulatorio;
}

QString nome(int indice)
{
    return QString::fromUtf8(modelo(indice).nome);
}

QStringList nomes()
{
    QStringList lista;
    for (const Modelo &m : modelos)
        lista << QString::fromUtf8(m.nome);
    return lista;
}

QString arquivoModelo(int indice)
{
    const Modelo &m = modelo(indice);
    // Packaging models keep a report name in impressao, not a file, so they give an empty string.
    return m.tipo == Tipo::Regulatorio ? QString::fromLatin1(m.impressao) : QString();
}

Uso uso(int indice, Campo campo)
{
    // Only the first character decides the use, e.g. "Rp" gives Obrigatorio and "-" gives
    // Desabilitado.
    switch (codigoUso(indice, campo)[0]) {
    case 'R':
        return Uso::Obrigatorio;
    case 'e':
        return Uso::Habilitado;
    default:
        return Uso::Desabilitado;
    }
}

bool impresso(int indice, Campo campo)
{
    const char *codigo = codigoUso(indice, campo);
    // The second character is read only when the first is not '-'. "ep" prints; "e" does not,
    // since its second character is the terminating zero. Regulatory codes never carry a "p", so
    // those models always give false.
    return codigo[0] != '-' && codigo[1] == 'p';
}

} // namespace ModelosRotulo
