/*
 * Checks that CarregaImagem puts a product's picture from ProdImg into a QLabel. The product's own
 * row is used when it has one, otherwise the row stored under 'ZZZZZZ'. Nothing is shown when
 * ParaCad.PesquisaMostraFotoProd is 'N', and an information message naming the product appears
 * when the stored bytes are no picture. Each picture is a square with its own side, so the label's
 * width tells which one was loaded.
 */
#include "BaseRotulos.h"

#include "framework/widgets/TClassCarregaImagem.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{

// Encodes a filled square in the given format into memory, as the Foto column stores it: side 8
// for the product's bitmap, 12 for the common JPEG.
QByteArray imagem(const char *formato, QColor cor, int lado)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, formato);
    return dados;
}

} // namespace

TEST(TClassCarregaImagem, LoadsTheProductsOwnOrTheCommonPicture)
{
    BaseRotulos base;
    base.conexao().execute(QStringLiteral("Insert Into ProdImg (CodProd, Foto) Values ('000012', :Foto)"),
                           db::Params{{QStringLiteral("Foto"), imagem("BMP", Qt::red, 8)}});
    base.conexao().execute(QStringLiteral("Insert Into ProdImg (CodProd, Foto) Values ('ZZZZZZ', :Foto)"),
                           db::Params{{QStringLiteral("Foto"), imagem("JPEG", Qt::blue, 12)}});
    base.conexao().execute(QStringLiteral("Insert Into ProdImg (CodProd, Foto) Values ('000021', :Foto)"),
                           db::Params{{QStringLiteral("Foto"), QByteArray("not a picture")}});

    struct Caso {
        const char *mostraFoto; // PARACAD.PesquisaMostraFotoProd
        const char *codProd;
        int lado; // of the picture shown; 0 for none
        bool mensagem;
    };
    const Caso casos[] = {
        {"N", "000012", 0, false},
        {"S", "000012", 8, false},  // its own bitmap
        {"S", "000030", 12, false}, // the common JPEG picture
        {"S", "000021", 0, true},   // a picture that is neither
    };
    QLabel foto;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.mostraFoto << " " << c.codProd);
        base.executa(QStringLiteral("Update ParaCad Set PesquisaMostraFotoProd = '%1'")
                         .arg(QLatin1String(c.mostraFoto)));
        // No case expects a width of 4, so a leftover pixmap fails instead of passing as "none".
        foto.setPixmap(QPixmap(4, 4)); // cleared first in every case
        // Emptied so the count checked below covers only this case.
        base.mensagens.clear();
        TClassCarregaImagem::CarregaImagem(&base.conexao(), QLatin1String(c.codProd), &foto,
                                           QStringLiteral("Geleia"));
        EXPECT_EQ(foto.pixmap().width(), c.lado);
        // ASSERT so that last() is never reached on an empty list.
        ASSERT_EQ(base.mensagens.count(), c.mensagem ? 1 : 0);
        if (c.mensagem) {
            EXPECT_EQ(base.mensagens.last().texto,
                      QStringLiteral("Não foi possível carregar a imagem do produto: \r\n000021 - Geleia."));
            EXPECT_EQ(base.mensagens.last().titulo, QStringLiteral("Informação"));
        }
    }
}
