/*
 * Clears a QLabel, then shows the product's picture when LeImagemProduto returns a non-null image.
 * Otherwise the label stays empty.
 */
#include "framework/widgets/TClassCarregaImagem.h"

#include "framework/ImagemProduto.h"

#include <QLabel>
#include <QPixmap>

void TClassCarregaImagem::CarregaImagem(db::ConnectionBase *Conexao, const QString &CodProd, QLabel *Imagem,
                                        const QString &Descricao)
{
    Imagem->clear();
    const QImage imagem = LeImagemProduto(Conexao, CodProd, Descricao);
    if (!imagem.isNull())
        Imagem->setPixmap(QPixmap::fromImage(imagem));
}
