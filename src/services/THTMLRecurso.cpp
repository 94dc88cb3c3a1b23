#include "services/THTMLRecurso.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Win1252.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

namespace
{

const QString kEsquema = QStringLiteral("res://");
const int kTipoHtml = 23;

bool mantido(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
           (u >= u'a' && u <= u'z');
}

QString escapaBytes(const QByteArray &bytes)
{
    QString r;
    // Each byte becomes "%" and two upper-case hex digits. The quint8 cast keeps bytes above 127
    // from turning negative: the Windows-1252 byte of "é" gives "%E9".
    for (char b : bytes)
        r += QStringLiteral("%%1").arg(int(quint8(b)), 2, 16, QLatin1Char('0')).toUpper();
    return r;
}

} // namespace

// Example: "C:\app.exe" gives "C%3A%5Capp.exe", and "/" itself becomes "%2F". An escaped part
// therefore never contains the separator.
QString THTMLRecurso::EscapaURL(const QString &Texto)
{
    QString r;
    for (QChar c : Texto) {
        if (mantido(c))
            r += c;
        else if (rtl::Win1252::canEncode(QString(c)))
            r += escapaBytes(rtl::Win1252::encode(QString(c)));
        else
            r += escapaBytes(QString(c).toUtf8());
    }
    return r;
}

QString THTMLRecurso::NomeOuNumero(const IdRecurso &Nome)
{
    return Nome.numerico() ? QStringLiteral("#%1").arg(Nome.numero()) : Nome.nome();
}

QString THTMLRecurso::MontaURL(const QString &Modulo, const IdRecurso &Nome, const IdRecurso &Tipo)
{
    if (Modulo.isEmpty() || Nome.vazio())
        throw rtl::Exception(
            QStringLiteral("THTMLRecurso.MontaURL: o módulo e o nome do recurso são obrigatórios."));
    QString r = kEsquema + EscapaURL(Modulo);
    if (!Tipo.vazio())
        r += QLatin1Char('/') + EscapaURL(NomeOuNumero(Tipo));
    return r + QLatin1Char('/') + EscapaURL(NomeOuNumero(Nome));
}

QString THTMLRecurso::URLRecurso(const IdRecurso &Nome, const IdRecurso &Tipo)
{
    return MontaURL(QCoreApplication::applicationFilePath(), Nome, Tipo);
}

QString THTMLRecurso::RecursoDaURL(const QString &Endereco, const QString &Modulo)
{
    if (!Endereco.startsWith(kEsquema))
        return QString();
    // Splitting is exact because every part was escaped, so the example above yields two parts.
    const QStringList partes = Endereco.mid(kEsquema.size()).split(QLatin1Char('/'));
    if (partes.size() < 2 || partes.size() > 3)
        return QString();
    // The module is compared in escaped form, so only an address built for this same module path
    // passes.
    if (partes.first() != EscapaURL(Modulo.isEmpty() ? QCoreApplication::applicationFilePath() : Modulo))
        return QString();
    // A type part, when present, must be "%2323" (number 23 escaped) or "html" in any letter case.
    if (partes.size() == 3 && partes[1] != EscapaURL(NomeOuNumero(quint16(kTipoHtml))) &&
        partes[1].toUpper() != QLatin1String("HTML"))
        return QString();
    // Page names are plain names: an escaped character cannot name one of ours.
    const QString &nome = partes.last();
    if (nome.isEmpty() || EscapaURL(nome) != nome)
        return QString();
    // The name came through escaping unchanged, so upper-casing is the only change: "aviso" gives
    // ":/html/AVISO".
    return QStringLiteral(":/html/") + nome.toUpper();
}
