/*
 * Pairs each MOVLOG column name with the private TMovlog member it fills. The static table is
 * built on the first call, and its span stays valid afterwards.
 */
#include "framework/TMovlog.h"

std::span<const entidade::Coluna<TMovlog>> TMovlog::colunas()
{
    // clang-format off
    static const entidade::Coluna<TMovlog> kColunas[] = {
        {"NOMETAB", &TMovlog::FNometab},
        {"CHAVE", &TMovlog::FChave},
        {"ACAO", &TMovlog::FAcao},
        {"USUARIO", &TMovlog::FUsuario},
        {"DATA", &TMovlog::FData},
        {"HORA", &TMovlog::FHora},
        {"SISTEMA", &TMovlog::FSistema},
        {"OBSERVACAO", &TMovlog::FObservacao},
    };
    // clang-format on
    return kColunas;
}
