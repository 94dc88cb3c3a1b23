/*
 * Declares the ESTADOS row type, whose members are filled through the column-to-member table that
 * colunas() returns.
 */
#pragma once

#include "framework/Entidade.h"

// One row of ESTADOS.
struct TEstados {
    QString Estado; // two-letter state
    double Aliqicm = 0;
    double Aliqicmsst = 0;
    double Baseicmsst = 0;
    double Mva = 0;
    qint32 Usaconvenioicms5291 = 0;
    bool Descbaseicmsst = false;
    bool Descabateicms = false;

    static std::span<const entidade::Coluna<TEstados>> colunas();
};
