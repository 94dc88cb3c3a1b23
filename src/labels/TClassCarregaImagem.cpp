/*
 * Fills a picture control with a product's stored photo. The control is cleared, then left empty
 * unless ParaCad has a row whose setting reads "S" or no ProdImg row matches. Otherwise the first
 * matching row's bytes are shown.
 */
#include "labels/TClassCarregaImagem.h"

#include "framework/Mensagens.h"
#include "platform/db/SqlQuery.h"

#include <QLabel>
#include <QPixmap>

void TClassCarregaImagem::CarregaImagem(db::ConnectionBase *Conexao, const QString &CodProd, QLabel *Imagem,
                                        const QString &Descricao)
{
    Imagem->clear();

    db::SqlQuery paracad(Conexao);
    paracad.setSql(QStringLiteral("Select PesquisaMostraFotoProd From ParaCad"));
    paracad.open();
    if (paracad.isEmpty()
        || paracad.fieldByName(QStringLiteral("PESQUISAMOSTRAFOTOPROD")).asString().trimmed() != QLatin1String("S"))
        return;

    db::SqlQuery foto(Conexao);
    // Both codes can match. Ordering by code and reading only the first row takes whichever code
    // sorts first.
    foto.setSql(QStringLiteral("Select ProdImg.Foto From ProdImg"
                               " Where ProdImg.CodProd = 'ZZZZZZ' Or ProdImg.CodProd = :PCodProd"
                               " Order By ProdImg.CodProd"));
    foto.paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
    foto.open();
    if (foto.isEmpty())
        return;
    const QByteArray dados = foto.fieldByName(QStringLiteral("FOTO")).asBytes();

    QPixmap imagem;
    // BMP is tried before JPEG. Data in neither format leaves the control empty and shows the
    // message.
    if (imagem.loadFromData(dados, "BMP") || imagem.loadFromData(dados, "JPEG")) {
        Imagem->setPixmap(imagem);
        return;
    }
    msg::dialogo(QStringLiteral("Não foi possível carregar a imagem do produto: \r\n") + CodProd
                     + QStringLiteral(" - ") + Descricao + QStringLiteral("."),
                 msg::Tipo::Informacao);
}
