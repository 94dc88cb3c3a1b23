/*
 * Reads and writes the product search's state in an INI file whose path is worked out again on
 * every call, so a path given to DefineArquivo applies from the next read or write on. Each
 * criterion is stored as one letter, its position in Letras. The radio groups are stored as 0, 1
 * or 2, and column widths are kept in their own section.
 */
#include "search/EstadoPesqProduto.h"

#include "platform/rtl/FileLookup.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace
{

QString gArquivo; // fixed by a test

const QString Secao = QStringLiteral("FPesqProduto");
const QString SecaoGrade = QStringLiteral("DbGridPesquisaProd");
// The position in the array is the criterion: 0 is stored as N and 7 as D. With no terminator,
// sizeof gives the count of 8 used by both conversions.
const char Letras[] = {'N', 'R', 'F', 'C', 'O', 'E', 'S', 'D'};

int indiceRadio(const rtl::IniFile &ini, const QString &chave)
{
    const QString v = ini.readString(Secao, chave).trimmed();
    // Anything other than exactly 0 or 1 after trimming gives 2, a missing key included; for
    // example " 1 " gives 1 and "3" gives 2.
    return v == QLatin1String("0") ? 0 : v == QLatin1String("1") ? 1 : 2;
}

} // namespace

QString EstadoPesqProduto::Arquivo()
{
    if (!gArquivo.isEmpty())
        return gArquivo;
    const QString nome = QStringLiteral("RareviVU.ini");
    const QString pasta = rtl::programDir();
    // Nothing is written beside an installed program, even when its folder could be (run as root).
    if (!rtl::isInstalled() && QFileInfo(pasta).isWritable()) {
        // The case-insensitive lookup reuses a file already there under other letter case instead
        // of writing a second one.
        const QString existente = rtl::findFileNoCase(pasta, nome);
        return existente.isEmpty() ? QDir(pasta).filePath(nome) : existente;
    }
    const QString config = rtl::userConfigFolder();
    QDir().mkpath(config);
    return QDir(config).filePath(nome);
}

void EstadoPesqProduto::DefineArquivo(const QString &Caminho)
{
    gArquivo = Caminho;
}

QString EstadoPesqProduto::LetraDoCriterio(int Criterio)
{
    return Criterio >= 0 && Criterio < int(sizeof Letras) ? QString(QLatin1Char(Letras[Criterio]))
                                                          : QString();
}

int EstadoPesqProduto::CriterioDaLetra(const QString &Letra)
{
    for (int i = 0; i < int(sizeof Letras); ++i)
        if (Letra == QLatin1Char(Letras[i]))
            return i;
    // An empty or unknown letter falls back to criterion 0, the same as the default N.
    return 0;
}

EstadoPesqProduto EstadoPesqProduto::Le(int Ordens)
{
    const rtl::IniFile ini(Arquivo());
    EstadoPesqProduto e;
    e.criterio = CriterioDaLetra(
        ini.readString(Secao, QStringLiteral("ProcurarProdutoPor"), QStringLiteral("N")).trimmed());
    e.ordem = ini.readInteger(Secao, QStringLiteral("Ordenar"), 0);
    // With Ordens 3, a stored 5 or -1 becomes 0; with Ordens 0, every stored value becomes 0.
    if (e.ordem < 0 || e.ordem >= Ordens)
        e.ordem = 0;
    e.produtosBloqueados = indiceRadio(ini, QStringLiteral("ProdutosBloqueados"));
    e.produtosAtivos = indiceRadio(ini, QStringLiteral("ProdutosAtivos"));
    e.largura = ini.readInteger(Secao, QStringLiteral("Width"), 800);
    e.altura = ini.readInteger(Secao, QStringLiteral("Height"), 476);
    return e;
}

void EstadoPesqProduto::Grava(int CriterioAtual) const
{
    rtl::IniFile ini(Arquivo());
    const QString letra = LetraDoCriterio(CriterioAtual);
    // A criterion outside 0..7 has no letter, so the letter already in the file stays as it was.
    if (!letra.isEmpty())
        ini.writeString(Secao, QStringLiteral("ProcurarProdutoPor"), letra);
    ini.writeInteger(Secao, QStringLiteral("Ordenar"), ordem);
    ini.writeInteger(Secao, QStringLiteral("ProdutosBloqueados"), produtosBloqueados);
    ini.writeInteger(Secao, QStringLiteral("ProdutosAtivos"), produtosAtivos);
    ini.writeInteger(Secao, QStringLiteral("Width"), largura);
    ini.writeInteger(Secao, QStringLiteral("Height"), altura);
}

QList<int> EstadoPesqProduto::LeLarguras(int Colunas)
{
    const rtl::IniFile ini(Arquivo());
    QList<int> larguras;
    // Keys go by position: DbPesqProdCol0, DbPesqProdCol1 and so on; any position with no stored
    // key gets 80.
    for (int i = 0; i < Colunas; ++i)
        larguras << ini.readInteger(SecaoGrade, QStringLiteral("DbPesqProdCol%1").arg(i), 80);
    return larguras;
}

void EstadoPesqProduto::GravaLarguras(const QList<int> &Larguras)
{
    rtl::IniFile ini(Arquivo());
    // Only as many keys as Larguras holds are written; keys for higher positions from a wider grid
    // stay in the file.
    for (int i = 0; i < Larguras.size(); ++i)
        ini.writeInteger(SecaoGrade, QStringLiteral("DbPesqProdCol%1").arg(i), Larguras[i]);
}
