/*
 * Declares which CADUSUA columns fill which TCadusua members; the shared loader in entidade walks
 * this table for each user it loads. Only Usuario is trimmed; the other text columns keep their
 * blanks. Every entry from EXCLUIRITEMDAV on is optional, so a CADUSUA without those columns still
 * loads, and their members keep their starting values, such as ImprimeRelOutrasFiliais at 1. Every
 * earlier column is required: a result that lacks one makes the load fail with the data layer's
 * error. The bool members are true only for the integer 1.
 */
#include "framework/TCadusua.h"

namespace
{

// clang-format off
const entidade::Coluna<TCadusua> kColunas[] = {
    {"Usuario", &TCadusua::Usuario, entidade::Aparada},
    {"Senha", &TCadusua::Senha},
    {"Nome", &TCadusua::Nome},
    {"Lotacao", &TCadusua::Lotacao},
    {"Cargo", &TCadusua::Cargo},
    {"Re", &TCadusua::Re},
    {"Ramal", &TCadusua::Ramal},
    {"Departamento", &TCadusua::Departamento},
    {"Impressora", &TCadusua::Impressora},
    {"Alfa", &TCadusua::Alfa},
    {"Equipamento", &TCadusua::Equipamento},
    {"Podemexerdata", &TCadusua::Podemexerdata},
    {"Codvendedor", &TCadusua::Codvendedor},
    {"Codempresa", &TCadusua::Codempresa},
    {"Codcomprador", &TCadusua::Codcomprador},
    {"Autorizaoc", &TCadusua::Autorizaoc},
    {"Autorizasolic", &TCadusua::Autorizasolic},
    {"Autorizadireta", &TCadusua::Autorizadireta},
    {"Alteraprecoorc", &TCadusua::Alteraprecoorc},
    {"Percdescmax", &TCadusua::Percdescmax},
    {"Percdescmaxcart", &TCadusua::Percdescmaxcart},
    {"Prazomediomax", &TCadusua::Prazomediomax},
    {"Gerente", &TCadusua::Gerente},
    {"Tipospedidocancela", &TCadusua::Tipospedidocancela},
    {"Codopercautorizados", &TCadusua::Codopercautorizados},
    {"Usuariosdescliq", &TCadusua::Usuariosdescliq},
    {"Liberatroca", &TCadusua::Liberatroca},
    {"Autorizalimcli", &TCadusua::Autorizalimcli},
    {"Percmaxdescliq", &TCadusua::Percmaxdescliq},
    {"Podebaixarcheque", &TCadusua::Podebaixarcheque},
    {"Podeestornarcheque", &TCadusua::Podeestornarcheque},
    {"Podealterarnumerodovoid", &TCadusua::Podealterarnumerodovoid},
    {"Tempoocioso", &TCadusua::Tempoocioso},
    {"Precosaalterar", &TCadusua::Precosaalterar},
    {"Codperfilce", &TCadusua::Codperfilce},
    {"Tpvendaautorizados", &TCadusua::Tpvendaautorizados},
    {"Ativo", &TCadusua::Ativo},
    {"Acessasomatoria", &TCadusua::Acessasomatoria},
    {"Alteraprecolaudoassis", &TCadusua::Alteraprecolaudoassis},
    {"Alteradescprodorc", &TCadusua::Alteradescprodorc},
    {"Digital1", &TCadusua::Digital1},
    {"Digital2", &TCadusua::Digital2},
    {"Digital3", &TCadusua::Digital3},
    {"Imprimevendaaprazo", &TCadusua::Imprimevendaaprazo},
    {"Tpvendaautorizadosorc", &TCadusua::Tpvendaautorizadosorc},
    {"Aprovaconferenciaoc", &TCadusua::Aprovaconferenciaoc},
    {"Naoalteraouexclui", &TCadusua::Naoalteraouexclui},
    {"Exibetelaboasvindas", &TCadusua::Exibetelaboasvindas},
    {"Ordenamenu", &TCadusua::Ordenamenu},
    {"Version", &TCadusua::Version},
    {"EXCLUIRITEMDAV", &TCadusua::ExcluirItemDAV, entidade::Opcional},
    {"FATURARDAV", &TCadusua::FaturarDAV, entidade::Opcional},
    {"GRAVARDAV", &TCadusua::GravarDAV, entidade::Opcional},
    {"PermissaoListaClientes", &TCadusua::PermissaoListaClientes, entidade::Opcional},
    {"HabilitaPrecodeCustoOrdProd", &TCadusua::HabilitaPrecodeCustoOrdProd, entidade::Opcional},
    {"CancelaFaturamentoAposPrazo", &TCadusua::CancelaFaturamentoAposPrazo, entidade::Opcional},
    {"IdUsuarioJava", &TCadusua::IdUsuarioJava, entidade::Opcional},
    {"NivelPermissaoPesquisa", &TCadusua::NivelPermissaoPesquisa, entidade::Opcional},
    {"PercMaxDescCheckout", &TCadusua::PercMaxDescCheckout, entidade::Opcional},
    {"PESQCLIENTECPFCNPJ", &TCadusua::PesqClienteCPFCNPJ, entidade::Opcional},
    {"ALTERAPRECOCUSTOVENDAMANUAL", &TCadusua::AlteraPrecoCustoVendaManual, entidade::Opcional},
    {"ALTERATPOIMPOSTOSPREVENDA", &TCadusua::AlteraTPOImpostosPrevenda, entidade::Opcional},
    {"BAIXANEGATIVACAOCLIENTE", &TCadusua::BaixaNegativacaoCliente, entidade::Opcional},
    {"CONSULTACLIENTEPORCPFCNPJ", &TCadusua::Consultaclienteporcpfcnpj, entidade::Opcional},
    {"Liberanfdevolucaocomdiferenca", &TCadusua::Liberanfdevolucaocomdiferenca, entidade::Opcional},
    {"ImprimeRelOutrasFiliais", &TCadusua::ImprimeRelOutrasFiliais, entidade::Opcional},
};
// clang-format on

} // namespace

// Returns a view over the static array, valid for the program's life, which carregaPrimeira walks
// in this order. The new entity is handed out only after every column has been read, so a missing
// required column leaves the caller with an exception rather than a half-filled user.
std::span<const entidade::Coluna<TCadusua>> TCadusua::colunas()
{
    return kColunas;
}
