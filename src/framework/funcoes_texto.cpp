// Text and date routines of unit funcoes.
#include "framework/funcoes.h"

#include "framework/Mensagens.h"
#include "framework/TCriptografia.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Trim.h"

using rtl::trim;

namespace
{

// Delphi Copy: 1-based, clamped.
QString copy(const QString &s, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

bool blank(const QString &s)
{
    return rtl::isBlank(s);
}

int numero(const QString &s)
{
    const QString t = trim(s);
    return t.isEmpty() ? 0 : rtl::strToInt(t);
}

} // namespace

QString ZerosEsquerda(const QString &Texto, int Tamanho)
{
    const QString t = trim(Texto);
    if (Tamanho <= 0)
        return QString();
    if (t.size() > Tamanho)
        return t.right(Tamanho);
    return QString(Tamanho - t.size(), QLatin1Char('0')) + t;
}

QString AlinhaDireita(const QString &Texto, int Tamanho)
{
    if (Tamanho <= 0)
        return Texto;
    return Texto.right(Tamanho).rightJustified(Tamanho, QLatin1Char(' '));
}

QString CompletaDireita(const QString &Texto, int Tamanho)
{
    if (Tamanho <= 0)
        return QString();
    return trim(Texto.left(Tamanho)).leftJustified(Tamanho, QLatin1Char(' '));
}

QString Espacos(int Quantidade)
{
    return Quantidade > 0 ? QString(Quantidade, QLatin1Char(' ')) : QString();
}

QString SomenteNumeros(const QString &Texto)
{
    QString r;
    for (QChar c : Texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

bool ExisteTexto(const QString &Procurado, const QString &Texto)
{
    return !Procurado.isEmpty() && Texto.contains(Procurado);
}

QString SubstituiTexto(const QString &Texto, const QString &Procurado, const QString &Novo)
{
    QString r = Texto;
    if (Procurado.isEmpty())
        return r;
    if (Procurado != Novo && Novo.contains(Procurado))
        return r.replace(Procurado, Novo); // repeating would never end
    // Last occurrence first, again and again, so that occurrences a replacement creates go too.
    for (qsizetype i = r.lastIndexOf(Procurado); i >= 0; i = r.lastIndexOf(Procurado)) {
        r.replace(i, Procurado.size(), Novo);
        if (Procurado == Novo)
            break;
    }
    return r;
}

QVariant IIf(bool Condicao, const QVariant &ValorSim, const QVariant &ValorNao)
{
    return Condicao ? ValorSim : ValorNao;
}

QString DecodificaCodigos(const QString &Texto, int Quantidade)
{
    return TCriptografia::DecodificaCodigos(Texto, Quantidade);
}

QString CompletaData(const QString &Texto)
{
    return CompletaData(Texto, QDate::currentDate(), AnoBase);
}

QString CompletaData(const QString &Texto, const QDate &hoje, int anoBase)
{
    QString texto = Texto;
    const QString ano = copy(trim(texto), 7, 4);
    if (blank(ano)) {
        if (blank(copy(texto, 1, 2)))
            return texto;
        if (!blank(copy(texto, 4, 2))) {
            texto = ZerosEsquerda(copy(texto, 1, 2), 2) + QLatin1Char('/') +
                    ZerosEsquerda(copy(texto, 4, 2), 2) + QLatin1Char('/') + QString::number(hoje.year());
        } else {
            const QString dia =
                copy(texto, 2, 1) == QLatin1String("/") ? copy(texto, 1, 1) : copy(texto, 1, 2);
            texto = ZerosEsquerda(dia, 2) + QLatin1Char('/') +
                    ZerosEsquerda(QString::number(hoje.month()), 2) + QLatin1Char('/') +
                    ZerosEsquerda(QString::number(hoje.year()), 4);
        }
        if (copy(texto, 6, 1) != QLatin1String("/"))
            texto = copy(texto, 1, 5) + QLatin1Char('/') + copy(texto, 6, 4);
    }
    if (ano.size() == 3)
        texto = copy(texto, 1, 6) + QString::number(hoje.year()).left(1) + copy(texto, 7, 3);

    int p = numero(copy(texto, 7, 2));
    if (p == 0)
        p = numero(copy(texto, 9, 2));

    texto = copy(texto, 1, 6) + copy(texto, 7, 4).remove(QLatin1Char(' '));

    const QString aparado = trim(texto);
    const QString finais = copy(aparado, 9, 2);
    if (!blank(finais)) {
        if (finais.size() == 1)
            msg::caixa(QStringLiteral("Período inválido.") + QLatin1Char('\r') + texto,
                       QStringLiteral("Alerta"), msg::Icone::Alerta);
        return texto;
    }
    if (blank(copy(aparado, 7, 2)))
        return texto;
    return copy(texto, 1, 6) + (p < anoBase ? QLatin1String("20") : QLatin1String("19")) +
           ZerosEsquerda(copy(texto, 7, 2), 2);
}
