#pragma once

#include <QImage>
#include <QString>

namespace db
{
class ConnectionBase;
}

// A product's picture (PRODIMG.FOTO; the common picture stored under the code "ZZZZZZ" when the
// product has none), when PARACAD.PesquisaMostraFotoProd is "S"; a null image otherwise. A picture
// that is neither a bitmap nor a JPEG image gives the information box "Não foi possível carregar a
// imagem do produto: " CR LF code " - " description "." and a null image.
QImage LeImagemProduto(db::ConnectionBase *Conexao, const QString &CodProd, const QString &Descricao);
