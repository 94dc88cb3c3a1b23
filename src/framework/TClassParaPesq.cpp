/*
 * Reads the product search's three key kinds from PARAPESQ at construction and turns each stored
 * label into a small code.
 */
#include "framework/TClassParaPesq.h"

#include "framework/TQueryBdeDbExpress.h"
#include "framework/TextoColuna.h"
#include "platform/db/ConnectionBase.h"
#include "platform/db/Field.h"

TClassParaPesq::TClassParaPesq(db::ConnectionBase *Conexao) : TClassDAO(Conexao)
{
    CarregaChaves();
}

void TClassParaPesq::CarregaChaves()
{
    TQueryBdeDbExpress q(Conexao());
    q.setSQL(QStringLiteral(" Select Chave1, Chave2, Chave3 from Parapesq "));
    q.Open();
    if (q.IsEmpty()) {
        // An empty PARAPESQ sets all three keys to 0, the code for an unrecognised label.
        Chave1 = Chave2 = Chave3 = 0;
        return;
    }
    Chave1 = TipoChave(semBrancosFinais(q.FieldByName(QStringLiteral("Chave1")).asString()));
    Chave2 = TipoChave(semBrancosFinais(q.FieldByName(QStringLiteral("Chave2")).asString()));
    Chave3 = TipoChave(semBrancosFinais(q.FieldByName(QStringLiteral("Chave3")).asString()));
}

quint8 TClassParaPesq::TipoChave(const QString &Texto)
{
    if (Texto == QStringLiteral("Referência Fabricante"))
        return 3;
    if (Texto == QStringLiteral("Referência"))
        return 2;
    if (Texto == QStringLiteral("Código Produto"))
        return 1;
    // Any other label that starts with "Ref" counts as a reference, so "Ref. Fabricante" gives 2,
    // not 3. Everything else, including empty text, gives 0.
    return Texto.startsWith(QLatin1String("Ref")) ? 2 : 0;
}
