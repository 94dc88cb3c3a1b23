/*
 * Maps the five CIDADES columns onto TCidades members for the shared loader; all of them are
 * required and read as untrimmed text.
 */
#include "framework/TCidades.h"

namespace
{

// clang-format off
const entidade::Coluna<TCidades> kColunas[] = {
    {"Codcidade", &TCidades::Codcidade},
    {"Cidade", &TCidades::Cidade},
    {"Estado", &TCidades::Estado},
    {"Codmunicipio", &TCidades::Codmunicipio},
    {"Codsiafi", &TCidades::Codsiafi},
};
// clang-format on

} // namespace

std::span<const entidade::Coluna<TCidades>> TCidades::colunas()
{
    return kColunas;
}
