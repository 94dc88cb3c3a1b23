#include "framework/TParaDiv.h"

std::span<const entidade::Coluna<TParaDiv>> TParaDiv::colunas()
{
    // Raw columns; the DAO passes the name through setId_Descricao afterwards.
    // clang-format off
    static const entidade::Coluna<TParaDiv> kColunas[] = {
        {"ID_DESCRICAO", &TParaDiv::FId_Descricao},
        {"TIPO", &TParaDiv::FTipo},
        {"CAMPOSTRING", &TParaDiv::FCampoString},
        {"CAMPOCHAR", &TParaDiv::FCampoChar},
        {"CAMPOBLOB", &TParaDiv::FCampoBlob},
        {"CAMPODATE", &TParaDiv::FCampoDate},
        {"CAMPOINTEGER", &TParaDiv::FCampoInteger},
        {"CAMPOFLOAT", &TParaDiv::FCampoFloat},
    };
    // clang-format on
    return kColunas;
}
