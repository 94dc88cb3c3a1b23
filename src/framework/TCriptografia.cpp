/*
 * Decodes two stored text formats. Descriptografa and DescriptografaSenhaProxy reverse a keyed
 * symbol-pair scheme, using a key from Configuracao or from the constructor. CodificaCodigos and
 * DecodificaCodigos convert text to and from three-digit Windows-1252 codes written in reverse
 * order.
 */
#include "framework/TCriptografia.h"

#include "framework/Configuracao.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Win1252.h"

namespace
{

const QString kAlfabeto = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

int valorSimbolo(QChar c)
{
    const int i = kAlfabeto.indexOf(c); // case-sensitive: lower-case letters count as 0
    return i < 0 ? 0 : i;
}

QString descrambla(const QString &texto, const QString &chave, const QString &nomeChave)
{
    if (texto.isEmpty())
        return QString();
    // An empty key fails only for non-empty text, because empty text has already returned.
    if (chave.isEmpty())
        throw rtl::Exception(
            QStringLiteral("A chave %1 não está configurada (seção [Criptografia] do arquivo "
                           "Zirovuzur.ini).")
                .arg(nomeChave));

    QByteArray codigos;
    quint16 estado = 0;
    const qsizetype tamanho = texto.size();
    // Each output code comes from one pair of symbols; an odd final symbol leaves the code at 0
    // and ends the loop.
    for (qsizetype n = 1; 2 * n - 1 <= tamanho; ++n) {
        quint8 codigo = 0;
        if (2 * n <= tamanho) {
            const int a = valorSimbolo(texto.at(2 * n - 2));
            const int b = valorSimbolo(texto.at(2 * n - 1));
            // The state is a running 16-bit value. Its high byte, mod 19, is subtracted from both
            // symbol values and its low byte is XORed into the result. After each code the state
            // is mixed with that code and with key character n % size.
            const int k = (estado / 256) % 19;
            codigo = quint8(quint8((a - k) + 16 * (b - k)) ^ quint8(estado % 256));
        }
        if (codigo == 0)
            break; // the plain text ends before its first code 0
        codigos.append(char(codigo));
        estado ^= codigo;
        // For n = 1 this is the key's second character (the first for a one-character key); the
        // first character is used only when n is a multiple of the key length.
        const quint32 c = chave.at(n % chave.size()).unicode();
        estado = quint16(((c + estado) * 17) % 17185);
    }
    return rtl::Win1252::decode(codigos);
}

// A group of the password codes as a number: leading blanks and a "+" allowed, then digits.
int codigoDoGrupo(const QString &grupo)
{
    // For example "065" gives 65 and " +7" gives 7; an empty group, a sign with no digits, any
    // other character, or a value over 255 throws.
    qsizetype i = 0;
    while (i < grupo.size() && grupo.at(i) == QLatin1Char(' '))
        ++i;
    if (i < grupo.size() && grupo.at(i) == QLatin1Char('+'))
        ++i;
    if (i == grupo.size())
        throw rtl::Exception(QStringLiteral("A senha gravada não é um código numérico válido."));
    int codigo = 0;
    for (; i < grupo.size(); ++i) {
        const QChar c = grupo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw rtl::Exception(QStringLiteral("A senha gravada não é um código numérico válido."));
        codigo = codigo * 10 + (c.unicode() - '0');
    }
    if (codigo > 255) // not a Windows-1252 code
        throw rtl::Exception(QStringLiteral("A senha gravada não é um código numérico válido."));
    return codigo;
}

} // namespace

// The key is read from Configuracao once, at construction.
TCriptografia::TCriptografia() : m_chave(Configuracao::instancia().chaveCriptografia()) {}

TCriptografia::TCriptografia(const QString &chave) : m_chave(chave) {}

QString TCriptografia::Descriptografa(const QString &texto) const
{
    return descrambla(texto, m_chave, QStringLiteral("ChaveConfiguracao"));
}

QString TCriptografia::DescriptografaSenhaProxy(const QString &texto)
{
    return descrambla(texto, Configuracao::instancia().chaveSenhaProxy(), QStringLiteral("ChaveSenhaProxy"));
}

QString TCriptografia::CodificaCodigos(const QString &texto, int quantidade)
{
    if (quantidade <= 0)
        return QString();
    // Text is padded with spaces or truncated to exactly quantidade characters, then written last
    // character first; for example "AB" with 3 gives bytes 65, 66, 32 and the result "032066065".
    const QString preenchido = texto.leftJustified(quantidade, QLatin1Char(' '), true);
    if (!rtl::Win1252::canEncode(preenchido))
        throw rtl::Exception(QStringLiteral(
            "A senha contém um caractere que não pode ser gravado (fora do padrão Windows-1252)."));
    const QByteArray bytes = rtl::Win1252::encode(preenchido);
    QString resultado;
    resultado.reserve(3 * quantidade);
    for (int pos = quantidade; pos >= 1; --pos)
        resultado += QStringLiteral("%1").arg(int(quint8(bytes.at(pos - 1))), 3, 10, QLatin1Char('0'));
    return resultado;
}

QString TCriptografia::DecodificaCodigos(const QString &texto, int quantidade)
{
    QString resultado;
    for (int i = 0; i < quantidade; ++i) {
        // Group i is read from the end of the text, matching CodificaCodigos' reverse order:
        // "032066065" with 3 reads "065", "066", "032" and returns "AB ", with the padding kept.
        const QString grupo = texto.mid((quantidade - i) * 3 - 3, 3);
        const int codigo = codigoDoGrupo(grupo);
        const char byte = char(codigo);
        resultado += rtl::Win1252::decode(QByteArrayView(&byte, 1));
    }
    return resultado;
}
