#pragma once

#include <QString>

// A fixed-length (CHAR) column's text without the blanks that pad it.
inline QString semBrancosFinais(QString texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;
    texto.truncate(fim);
    return texto;
}
