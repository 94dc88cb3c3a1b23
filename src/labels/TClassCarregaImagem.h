#pragma once

#include <QString>

class QLabel;

namespace db {
class ConnectionBase;
}

// Loads a product's picture (PRODIMG.FOTO; the common picture stored under the code "ZZZZZZ" when the
// product has none) into a picture control, when PARACAD.PesquisaMostraFotoProd is "S".
class TClassCarregaImagem
{
public:
    // The control is cleared first. A picture that is neither a bitmap nor a JPEG image gives the
    // information box "Não foi possível carregar a imagem do produto: " CR LF code " - " description ".".
    static void CarregaImagem(db::ConnectionBase *Conexao, const QString &CodProd, QLabel *Imagem,
                              const QString &Descricao);
};
