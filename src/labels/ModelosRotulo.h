#pragma once

#include <QString>
#include <QStringList>

// The eleven label models: their place in the model lists (the index is what MODELOROTULO stores),
// their kind, how they print, and which label fields each one uses.
namespace ModelosRotulo
{

constexpr int Quantidade = 11;
constexpr int UltimoRegulatorio = 4; // models 0 to 4 carry the nutrition table and print from template files

enum class Tipo {
    Regulatorio, // nutrition label of ANVISA's rules, printed from a template file
    Embalagem,   // packaging label, printed by a built-in report
};

struct Modelo {
    int indice;
    const char *nome; // the model list's item text (UTF-8)
    Tipo tipo;
    const char *impressao; // the template file (models 0 to 4) or the built-in report's name (its
                           // template is the resource ":/relatorios/<name>.xml")
};

const Modelo &modelo(int indice); // indice 0 to 10; anything else throws std::out_of_range
bool valido(int indice);
bool regulatorio(int indice);
QString nome(int indice);
// The items of the model lists, in index order.
QStringList nomes();
// The template file of a regulatory model; empty for the packaging models.
QString arquivoModelo(int indice);

// The fields of a label record as the registration window groups them.
enum class Campo {
    Nome,
    Denominacao,
    Sabor,
    DescComplementar1,
    DescComplementar2,
    Detalhes,
    PesoVolumeTipo,
    PesoVolumeValorSimbolo,
    Fabricante,
    ContemGluten,
    Ingredientes,
    ModoPreparo,
    Contem,
    Observacao,
    PorcaoGramas,
    PorcaoMedida,
    TabelaNutricional,
    Fabricacao,
    Validade,
    Lote,
    Dosagem,
    SegundaFrase,
};
constexpr int QuantidadeCampos = int(Campo::SegundaFrase) + 1;

enum class Uso {
    Desabilitado,
    Habilitado,
    Obrigatorio, // enabled and required before saving
};

// How model `indice` uses `campo` in the registration window.
Uso uso(int indice, Campo campo);
inline bool habilitado(int indice, Campo campo)
{
    return uso(indice, campo) != Uso::Desabilitado;
}
inline bool obrigatorio(int indice, Campo campo)
{
    return uso(indice, campo) == Uso::Obrigatorio;
}
// Whether the built-in report of a packaging model prints the field (the templates of models 0 to 4
// decide for themselves: false for them).
bool impresso(int indice, Campo campo);

} // namespace ModelosRotulo
