/*
 * Holds the settings of a text-mode print job and turns a typed page list into a list of single
 * pages. DefinePaginas checks the whole text first, then hands each ";"-separated token to
 * ExpandeIntervalo. ExpandeIntervalo appends that token's pages and enforces MaxPaginas across the
 * whole list, using lePagina to read each number. The constructor copies the accent table into the
 * two parallel arrays TabelaWindows and TabelaDos.
 */
#include "framework/print/TPrintFast.h"

#include "platform/rtl/Trim.h"

#include <QDir>
#include <limits>

namespace
{

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A page number: digits only, from 1 to the largest int. Sets `valido` false for digits out of those bounds.
bool lePagina(const QString &texto, qint64 &pagina, bool &valido)
{
    // Empty or non-digit text returns false and leaves valido untouched; only a number outside 1
    // to the int range clears valido. Example: "0" clears it, while "" and "x" do not.
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (!digito(c))
            return false;
    bool ok = false;
    pagina = texto.toLongLong(&ok);
    if (!ok || pagina < 1 || pagina > std::numeric_limits<int>::max()) {
        valido = false;
        return false;
    }
    return true;
}

// The characters in Windows-1252 order, each with its code page 850 code; the first º becomes the
// degree sign.
constexpr struct {
    char16_t windows;
    unsigned char dos;
} Tabela[TPrintFast::TamanhoTabela] = {
    {u'á', 0xA0}, {u'Á', 0xB5}, {u'ã', 0xC6}, {u'Ã', 0xC7}, {u'â', 0x83}, {u'Â', 0xB6}, {u'ä', 0x84},
    {u'Ä', 0x8E}, {u'à', 0x85}, {u'À', 0xB7}, {u'é', 0x82}, {u'É', 0x90}, {u'ê', 0x88}, {u'Ê', 0xD2},
    {u'ë', 0x89}, {u'Ë', 0xD3}, {u'í', 0xA1}, {u'Í', 0xD6}, {u'î', 0x8C}, {u'Î', 0xD7}, {u'ï', 0x8B},
    {u'Ï', 0xD8}, {u'ó', 0xA2}, {u'Ó', 0xE0}, {u'õ', 0xE4}, {u'Õ', 0xE5}, {u'ô', 0x93}, {u'Ô', 0xE2},
    {u'ö', 0x94}, {u'Ö', 0x99}, {u'ú', 0xA3}, {u'Ú', 0xE9}, {u'û', 0x96}, {u'Û', 0xEA}, {u'ü', 0x81},
    {u'Ü', 0x9A}, {u'ç', 0x87}, {u'Ç', 0x80}, {u'º', 0xF8}, {u'ñ', 0xA4}, {u'Ñ', 0xA5}, {u'ª', 0xA6},
    {u'º', 0xA7}};

} // namespace

QString NomeDoModelo(TPrinterName Modelo)
{
    static const char *const Nomes[] = {"pfPadraoIBM",    "pfDeskjet500", "pfDeskjet600",    "pfRima",
                                        "pfEpson9pinos",  "pfEmiliaPS",   "pfEpsonStylusC2", "pfCanonBJC4000",
                                        "pfEpson24pinos", "pfBematech"};
    // Indexes the names by the enum's value, so their order has to follow the enum's.
    return QString::fromLatin1(Nomes[Modelo]);
}

TPrintWin::TPrintWin() : FFont(QStringLiteral("Courier New")) {}

TPrintFast::TPrintFast(QObject *Owner)
    : QObject(Owner), FHeaderData(std::make_unique<THeaderData>()), FWindows(std::make_unique<TPrintWin>()),
      FArquivoTrabalho(QDir::current().filePath(QStringLiteral("filepage1.txt")))
{
    // The same index in both arrays stands for the same character.
    for (int i = 0; i < TamanhoTabela; ++i) {
        FTabelaWindows[i] = QChar(Tabela[i].windows);
        FTabelaDos[i] = char(Tabela[i].dos);
    }
}

TPrintFast::~TPrintFast() = default;

void TPrintFast::setHeaderData(std::unique_ptr<THeaderData> Dados)
{
    // A null pointer keeps the current header; setWindows treats null the same way.
    if (Dados)
        FHeaderData = std::move(Dados);
}

void TPrintFast::setWindows(std::unique_ptr<TPrintWin> Windows)
{
    if (Windows)
        FWindows = std::move(Windows);
}

void TPrintFast::DefinePaginas(const QString &Texto)
{
    // Cleared first, so every early return below leaves the page list empty.
    FPaginas.clear();
    QString texto = rtl::trim(Texto);
    if (texto.isEmpty())
        return;
    for (QChar c : texto)
        if (!digito(c) && c != QLatin1Char('-') && c != QLatin1Char(';'))
            return;
    // Adjacent separators make the whole text invalid: "1;;2", "1--3", "1-;2" and "1;-2" all give
    // an empty list.
    for (const char *par : {";;", "--", "-;", ";-"})
        if (texto.contains(QLatin1String(par)))
            return;
    qsizetype inicio = 0;
    // Leading separators are skipped, so "-5;7" reads as "5;7". Text made only of separators, such
    // as "-", gives an empty list.
    while (inicio < texto.size() && !digito(texto[inicio]))
        ++inicio;
    if (inicio == texto.size())
        return;
    texto = texto.mid(inicio);

    // Single pages stay as typed (leading zeros included); ranges are expanded.
    QString resultado;
    // A trailing ";" leaves an empty last token, which ExpandeIntervalo accepts. Example:
    // "1;3;5-7" gives "1;3;5;6;7;".
    for (const QString &intervalo : texto.split(QLatin1Char(';')))
        if (!ExpandeIntervalo(intervalo, resultado))
            return;
    if (!resultado.isEmpty() && !resultado.endsWith(QLatin1Char(';')))
        resultado += QLatin1Char(';');
    FPaginas = resultado;
}

bool TPrintFast::ExpandeIntervalo(const QString &Intervalo, QString &Resultado)
{
    if (Intervalo.isEmpty())
        return true;
    // Counts the entries already listed by their ";" terminators, so the MaxPaginas limit holds
    // over the whole list, not per token.
    const qsizetype jaListadas = Resultado.count(QLatin1Char(';'));
    const qsizetype traco = Intervalo.indexOf(QLatin1Char('-'));
    if (traco < 0) {
        qint64 pagina = 0;
        bool valido = true;
        if (!lePagina(Intervalo, pagina, valido) || jaListadas + 1 > MaxPaginas)
            return false;
        Resultado += Intervalo + QLatin1Char(';');
        return true;
    }
    qint64 de = 0, ate = 0;
    bool valido = true;
    // An empty or non-digit side makes lePagina return false with valido still true, so "5-" as
    // the last token and "1-2-3" are dropped and the list goes on. A side out of range fails the
    // whole list.
    if (!lePagina(Intervalo.left(traco), de, valido) || !lePagina(Intervalo.mid(traco + 1), ate, valido))
        return valido;
    // Example: with "1;" already listed, "3-5" makes 1 + 3 = 4 pages, within the limit, and
    // appends "3;4;5;".
    if (ate < de || jaListadas + (ate - de + 1) > MaxPaginas)
        return false;
    for (qint64 pagina = de; pagina <= ate; ++pagina)
        Resultado += QString::number(pagina) + QLatin1Char(';');
    return true;
}
