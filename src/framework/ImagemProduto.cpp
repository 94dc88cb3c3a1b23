/*
 * Fetches a product's picture when the installation's search settings ask for pictures, and
 * decodes the stored bytes as a bitmap or a JPEG.
 */
#include "framework/ImagemProduto.h"

#include "framework/Mensagens.h"
#include "platform/db/SqlQuery.h"

QImage LeImagemProduto(db::ConnectionBase *Conexao, const QString &CodProd, const QString &Descricao)
{
    db::SqlQuery paracad(Conexao);
    paracad.setSql(QStringLiteral("Select PesquisaMostraFotoProd From ParaCad"));
    paracad.open();
    // An empty PARACAD, or a flag other than "S" after trimming, means no picture and no second
    // query.
    if (paracad.isEmpty() ||
        paracad.fieldByName(QStringLiteral("PESQUISAMOSTRAFOTOPROD")).asString().trimmed() !=
            QLatin1String("S"))
        return QImage();

    db::SqlQuery foto(Conexao);
    // The product's own row and the common 'ZZZZZZ' row may both come back. Only the first row in
    // code order is read, so a product code that sorts below 'ZZZZZZ' wins over the common
    // picture.
    foto.setSql(QStringLiteral("Select ProdImg.Foto From ProdImg"
                               " Where ProdImg.CodProd = 'ZZZZZZ' Or ProdImg.CodProd = :PCodProd"
                               " Order By ProdImg.CodProd"));
    foto.paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
    foto.open();
    if (foto.isEmpty())
        return QImage();
    const QByteArray dados = foto.fieldByName(QStringLiteral("FOTO")).asBytes();

    QImage imagem;
    if (imagem.loadFromData(dados, "BMP") || imagem.loadFromData(dados, "JPEG"))
        return imagem;
    msg::dialogo(QStringLiteral("Não foi possível carregar a imagem do produto: \r\n") + CodProd +
                     QStringLiteral(" - ") + Descricao + QStringLiteral("."),
                 msg::Tipo::Informacao);
    return QImage();
}
