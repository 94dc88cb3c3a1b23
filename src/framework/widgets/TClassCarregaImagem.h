#pragma once

#include <QString>

class QLabel;

namespace db
{
class ConnectionBase;
}

// Loads a product's picture (LeImagemProduto, framework/ImagemProduto.h) into a picture control.
class TClassCarregaImagem
{
public:
    // The control is cleared first; it shows the picture when there is one.
    static void CarregaImagem(db::ConnectionBase *Conexao, const QString &CodProd, QLabel *Imagem,
                              const QString &Descricao);
};
