#pragma once

#include "framework/Entidade.h"

// One named parameter of PARADIVEMP: as PARADIV, per company (branch) code.
struct TParaDivEmp {
    QString Id_CodEmpresa;
    QString Id_Descricao; // as stored
    QString Tipo;
    QString CampoString;
    QString CampoChar;
    QString CampoBlob;
    QDateTime CampoDate = entidade::dataZero();
    qint32 CampoInteger = 0;
    double CampoFloat = 0;

    static std::span<const entidade::Coluna<TParaDivEmp>> colunas();
};
