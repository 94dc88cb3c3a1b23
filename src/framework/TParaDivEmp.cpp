/*
 * Binds each PARADIVEMP column name to the TParaDivEmp member it fills, giving the generic entity
 * loader the mapping it reads rows through.
 */
#include "framework/TParaDivEmp.h"

namespace
{

// clang-format off
const entidade::Coluna<TParaDivEmp> kColunas[] = {
    {"ID_CODEMPRESA", &TParaDivEmp::Id_CodEmpresa},
    {"ID_DESCRICAO", &TParaDivEmp::Id_Descricao},
    {"TIPO", &TParaDivEmp::Tipo},
    {"CAMPOSTRING", &TParaDivEmp::CampoString},
    {"CAMPOCHAR", &TParaDivEmp::CampoChar},
    {"CAMPOBLOB", &TParaDivEmp::CampoBlob},
    {"CAMPODATE", &TParaDivEmp::CampoDate},
    {"CAMPOINTEGER", &TParaDivEmp::CampoInteger},
    {"CAMPOFLOAT", &TParaDivEmp::CampoFloat},
};
// clang-format on

} // namespace

// The span views a file-scope array, so it stays valid for the whole run.
std::span<const entidade::Coluna<TParaDivEmp>> TParaDivEmp::colunas()
{
    return kColunas;
}
