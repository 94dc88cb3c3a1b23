/*
 * Maps each PARAPESQ column name to the TParapesq member it fills, in the order the generic loader
 * reads them. Three columns feed qint32 members and the rest feed QString members. The header's
 * switch accessors therefore test some switches as numbers and Estoquefiliais as text.
 */
#include "framework/TParapesq.h"

namespace
{

// clang-format off
const entidade::Coluna<TParapesq> kColunas[] = {
    {"Codprod", &TParapesq::Codprod},
    {"Descricao", &TParapesq::Descricao},
    {"Referencia", &TParapesq::Referencia},
    {"Referenciafabri", &TParapesq::Referenciafabri},
    {"Embalagem", &TParapesq::Embalagem},
    {"Unidade", &TParapesq::Unidade},
    {"Precovenda", &TParapesq::Precovenda},
    {"Precocusto", &TParapesq::Precocusto},
    {"Precoultentrada", &TParapesq::Precoultentrada},
    {"Estoque", &TParapesq::Estoque},
    {"Estoquebloqueado", &TParapesq::Estoquebloqueado},
    {"Estoquedisponivel", &TParapesq::Estoquedisponivel},
    {"Principalfornec", &TParapesq::Principalfornec},
    {"Chave1", &TParapesq::Chave1},
    {"Chave2", &TParapesq::Chave2},
    {"Chave3", &TParapesq::Chave3},
    {"Descricao2", &TParapesq::Descricao2},
    {"Descricao3", &TParapesq::Descricao3},
    {"Gridrefrep", &TParapesq::Gridrefrep},
    {"Padraoconsprod", &TParapesq::Padraoconsprod},
    {"Codlocal", &TParapesq::Codlocal},
    {"Estoqueminimo", &TParapesq::Estoqueminimo},
    {"Estoquefiliais", &TParapesq::Estoquefiliais},
    {"Precodolar", &TParapesq::Precodolar},
    {"Precovenda2", &TParapesq::Precovenda2},
    {"Precovenda3", &TParapesq::Precovenda3},
    {"Precovenda4", &TParapesq::Precovenda4},
    {"Precomedio", &TParapesq::Precomedio},
    {"Mostraprecoultvenda", &TParapesq::Mostraprecoultvenda},
    {"Nummesesultvenda", &TParapesq::Nummesesultvenda},
    {"Permitegerentevisualizarprecos", &TParapesq::Permitegerentevisualizarprecos},
    {"ExibeProdBloqDesativado", &TParapesq::ExibeProdBloqDesativado},
    {"EstoqueTotalFiliais", &TParapesq::EstoqueTotalFiliais},
};
// clang-format on

} // namespace

// The span views a file-scope array and stays valid for the whole run. A new member needs an entry
// here to be among the columns read, and the names keep the mixed case written here.
std::span<const entidade::Coluna<TParapesq>> TParapesq::colunas()
{
    return kColunas;
}
