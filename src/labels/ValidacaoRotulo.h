#pragma once

#include "labels/RegistroRotulo.h"

#include <QList>
#include <QString>
#include <optional>

// The required fields of a label before it is saved, per model: the checks run in a fixed order and the
// first that fails names its warning and the field to focus.
namespace ValidacaoRotulo
{

enum class Foco {
    Nenhum,
    CodigoProduto,
    Grade,
    Denominacao,
    Sabor,
    CodigoFabricante,
    Contem,
    Dosagem,
    QtdeTotalPorcao,
    Porcao,
    DataFabricacao,
    DataValidade,
    Lote,
    Observacao,
};

struct Falha {
    QString mensagem;
    Foco foco = Foco::Nenhum;
};

// Nothing when every required field of the fields' model is filled.
std::optional<Falha> valida(const CamposRotulo &campos, const QList<Nutriente> &grade);

} // namespace ValidacaoRotulo
