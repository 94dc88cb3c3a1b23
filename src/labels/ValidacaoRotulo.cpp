/*
 * Checks a label's required fields before saving and returns the first failure, or nothing. The
 * product code is checked first. Next comes the nutrition grid, when the model requires it. Then
 * each entry of the verificacoes table is checked in order, skipping fields the model does not
 * require. Each entry ties a field to its CamposRotulo member through a pointer-to-member, along
 * with its warning, the control to focus and whether it holds a date.
 */
#include "labels/ValidacaoRotulo.h"

#include "labels/ModelosRotulo.h"

namespace ValidacaoRotulo
{

namespace
{

using ModelosRotulo::Campo;

// valor is read with campos.*v.valor. Entries with data set are judged by
// RegistroRotulo::dataVazia instead of isEmpty, so what counts as an empty date is defined there.
struct Verificacao {
    Campo campo;
    QString CamposRotulo::*valor;
    const char *mensagem;
    Foco foco;
    bool data;
};

// The checks of the fields, in the order they run (the nutrition table is checked after the product code).
const Verificacao verificacoes[] = {
    {Campo::Denominacao, &CamposRotulo::denominacao, "O campo denominação não pode ficar em branco.",
     Foco::Denominacao, false},
    {Campo::Sabor, &CamposRotulo::sabor, "O campo sabor não pode ficar em branco.", Foco::Sabor, false},
    {Campo::Fabricante, &CamposRotulo::codFornec,
     "O campo referente ao cógido do fabricante não pode ficar em branco.", Foco::CodigoFabricante, false},
    {Campo::Contem, &CamposRotulo::contem, "O campo contém não pode ficar em branco.", Foco::Contem, false},
    {Campo::Dosagem, &CamposRotulo::dosagem, "O campo dosagem não pode ficar em branco.", Foco::Dosagem,
     false},
    {Campo::PorcaoGramas, &CamposRotulo::qtdeTotalPorcao,
     "O campo quantidade total porção não pode ficar em branco.", Foco::QtdeTotalPorcao, false},
    {Campo::PorcaoMedida, &CamposRotulo::porcao, "O campo porção não pode ficar em branco.", Foco::Porcao,
     false},
    {Campo::Fabricacao, &CamposRotulo::fabricacao, "A data de fabricação não pode ficar em branco.",
     Foco::DataFabricacao, true},
    {Campo::Validade, &CamposRotulo::validade, "A data de validade não pode ficar em branco.",
     Foco::DataValidade, true},
    {Campo::Lote, &CamposRotulo::lote, "O campo lote não pode ficar em branco.", Foco::Lote, false},
    {Campo::Observacao, &CamposRotulo::obs, "O campo observação não pode ficar em branco.", Foco::Observacao,
     false},
};

// The messages are accented UTF-8 literals, so they are decoded with fromUtf8.
Falha falha(const char *mensagem, Foco foco)
{
    return Falha{QString::fromUtf8(mensagem), foco};
}

} // namespace

std::optional<Falha> valida(const CamposRotulo &campos, const QList<Nutriente> &grade)
{
    if (campos.codProd.isEmpty())
        return falha("O código do produto não pode ficar em branco.", Foco::CodigoProduto);

    if (ModelosRotulo::obrigatorio(campos.modelo, Campo::TabelaNutricional)) {
        // The grid counts as blank when it has no rows, or a single row with no description; that
        // fails with Foco::Nenhum. Two rows where the second lacks a description pass this test
        // and fail in the loop below with Foco::Grade.
        if (grade.size() <= 1 && (grade.isEmpty() || grade.first().descricao.isEmpty()))
            return falha("Tabela de Nutrientes não pode ficar em branco.", Foco::Nenhum);
        for (const Nutriente &n : grade) {
            if (n.descricao.isEmpty())
                return falha("O campo nutriente não pode ficar em branco.", Foco::Grade);
            if (n.quantidade.isEmpty())
                return falha("O campo quantidade do nutriente não pode ficar em branco.", Foco::Grade);
        }
    }

    // The table order decides which warning is returned. For example, with both sabor and lote
    // empty, only the sabor message comes back.
    for (const Verificacao &v : verificacoes) {
        if (!ModelosRotulo::obrigatorio(campos.modelo, v.campo))
            continue;
        const QString &valor = campos.*v.valor;
        if (v.data ? RegistroRotulo::dataVazia(valor) : valor.isEmpty())
            return falha(v.mensagem, v.foco);
    }
    return std::nullopt;
}

} // namespace ValidacaoRotulo
