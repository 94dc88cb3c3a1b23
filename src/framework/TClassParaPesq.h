#pragma once

#include "framework/TClassDAO.h"

#include <QString>
#include <QtGlobal>

// The kinds of the three product-search keys of PARAPESQ: 1 code, 2 reference, 3 manufacturer's
// reference, 0 anything else. The constructor reads them.
class TClassParaPesq : public TClassDAO
{
public:
    explicit TClassParaPesq(db::ConnectionBase *Conexao);

    void CarregaChaves();
    static quint8 TipoChave(const QString &Texto);

    quint8 Chave1 = 0;
    quint8 Chave2 = 0;
    quint8 Chave3 = 0;
};
