#include "labels/ValidacaoRotulo.h"

#include "labels/ModelosRotulo.h"

namespace ValidacaoRotulo {

namespace {

using ModelosRotulo::Campo;

struct Verificacao
{
    Campo campo;
    const char *mensagem;
    Foco foco;
    bool data;
};

// The checks of the fields, in the order they run (the nutrition table is checked after the product code).
const Verificacao verificacoes[] = {
    {Campo::Denominacao, "O campo denominação não pode ficar em branco.", Foco::Denominacao, false},
    {Campo::Sabor, "O campo sabor não pode ficar em branco.", Foco::Sabor, false},
    {Campo::Fabricante, "O campo referente ao cógido do fabricante não pode ficar em branco.",
     Foco::CodigoFabricante, false},
    {Campo::Contem, "O campo contém não pode ficar em branco.", Foco::Contem, false},
    {Campo::Dosagem, "O campo dosagem não pode ficar em branco.", Foco::Dosagem, false},
    {Campo::PorcaoGramas, "O campo quantidade total porção não pode ficar em branco.", Foco::QtdeTotalPorcao, false},
    {Campo::PorcaoMedida, "O campo porção não pode ficar em branco.", Foco::Porcao, false},
    {Campo::Fabricacao, "A data de fabricação não pode ficar em branco.", Foco::DataFabricacao, true},
    {Campo::Validade, "A data de validade não pode ficar em branco.", Foco::DataValidade, true},
    {Campo::Lote, "O campo lote não pode ficar em branco.", Foco::Lote, false},
    {Campo::Observacao, "O campo observação não pode ficar em branco.", Foco::Observacao, false},
};

const QString &valorDe(const CamposRotulo &c, Campo campo)
{
    switch (campo) {
    case Campo::Denominacao:
        return c.denominacao;
    case Campo::Sabor:
        return c.sabor;
    case Campo::Fabricante:
        return c.codFornec;
    case Campo::Contem:
        return c.contem;
    case Campo::Dosagem:
        return c.dosagem;
    case Campo::PorcaoGramas:
        return c.qtdeTotalPorcao;
    case Campo::PorcaoMedida:
        return c.porcao;
    case Campo::Fabricacao:
        return c.fabricacao;
    case Campo::Validade:
        return c.validade;
    case Campo::Lote:
        return c.lote;
    case Campo::Observacao:
        return c.obs;
    default:
        Q_UNREACHABLE();
    }
}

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
        if (grade.size() <= 1 && (grade.isEmpty() || grade.first().descricao.isEmpty()))
            return falha("Tabela de Nutrientes não pode ficar em branco.", Foco::Nenhum);
        for (const Nutriente &n : grade) {
            if (n.descricao.isEmpty())
                return falha("O campo nutriente não pode ficar em branco.", Foco::Grade);
            if (n.quantidade.isEmpty())
                return falha("O campo quantidade do nutriente não pode ficar em branco.", Foco::Grade);
        }
    }

    for (const Verificacao &v : verificacoes) {
        if (!ModelosRotulo::obrigatorio(campos.modelo, v.campo))
            continue;
        const QString &valor = valorDe(campos, v.campo);
        if (v.data ? RegistroRotulo::dataVazia(valor) : valor.isEmpty())
            return falha(v.mensagem, v.foco);
    }
    return std::nullopt;
}

} // namespace ValidacaoRotulo
