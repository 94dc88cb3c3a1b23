#pragma once

#include "framework/Entidade.h"

// One row of CIDADES.
struct TCidades {
    QString Codcidade;
    QString Cidade; // the city's name
    QString Estado;
    QString Codmunicipio;
    QString Codsiafi;

    static std::span<const entidade::Coluna<TCidades>> colunas();
};
