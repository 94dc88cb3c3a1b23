/*
 * Maps each ESTADOS column name to the TEstados member it fills, in load order. The last three
 * entries are marked entidade::Opcional, unlike the first five.
 */
#include "framework/TEstados.h"

namespace
{

// clang-format off
const entidade::Coluna<TEstados> kColunas[] = {
    {"ESTADO", &TEstados::Estado},
    {"ALIQICM", &TEstados::Aliqicm},
    {"ALIQICMSST", &TEstados::Aliqicmsst},
    {"BASEICMSST", &TEstados::Baseicmsst},
    {"MVA", &TEstados::Mva},
    {"USACONVENIOICMS5291", &TEstados::Usaconvenioicms5291, entidade::Opcional},
    {"DESCBASEICMSST", &TEstados::Descbaseicmsst, entidade::Opcional},
    {"DESCABATEICMS", &TEstados::Descabateicms, entidade::Opcional},
};
// clang-format on

} // namespace

std::span<const entidade::Coluna<TEstados>> TEstados::colunas()
{
    // The span views an array with static storage, so it stays valid for the whole run of the
    // program.
    return kColunas;
}
