/*
 * Turns the print-choice dialog's controls into what the report reads afterwards, and copies that
 * result into the shared variables with PublicaResultado. PaginasValidas checks a page list by
 * letting TPrintFast parse it. VerificaArquivo checks a typed file name: it returns a verdict,
 * plus the name to use, which may have a corrected extension. The dialog decides what to do with
 * each verdict.
 */
#include "framework/print/EscolhaImpressao.h"

#include "framework/funcoes.h"
#include "framework/print/TPrintFast.h"
#include "platform/rtl/Trim.h"

#include <QFileInfo>

TResultadoImpressao ResultadoImpressao(const TEscolhasImpressao &Escolhas)
{
    TResultadoImpressao r;
    if (Escolhas.Paginas)
        r.PaginasImpressao = Escolhas.TextoPaginas;
    // When the page box is empty, ImprimeTodasPaginas keeps its default true, whatever "&Todas"
    // says.
    if (!Escolhas.TextoPaginas.isEmpty())
        r.ImprimeTodasPaginas = Escolhas.Todas;
    const QString salvar = rtl::trim(Escolhas.ArquivoSalvar);
    if (Escolhas.Salvar && !salvar.isEmpty())
        r.ArquivoImpressao = salvar;
    const QString imprimir = rtl::trim(Escolhas.ArquivoImprimir);
    // This runs after the save branch, so a filled saved-file-to-print replaces the file to save
    // to.
    if (Escolhas.ImprimirSalvo && !imprimir.isEmpty()) {
        r.ArquivoImpressao = imprimir;
        r.ImprimeArquivoSalvo = true;
    }
    return r;
}

void PublicaResultado(const TResultadoImpressao &Resultado)
{
    PaginasImpressao = Resultado.PaginasImpressao;
    ImprimeTodasPaginas = Resultado.ImprimeTodasPaginas;
    ArquivoImpressao = Resultado.ArquivoImpressao;
    ImprimeArquivoSalvo = Resultado.ImprimeArquivoSalvo;
}

bool PaginasValidas(const QString &Texto)
{
    // The page list is valid exactly when TPrintFast's own parser finds at least one page in it,
    // so both always agree.
    TPrintFast impressao;
    impressao.DefinePaginas(Texto);
    return !impressao.Paginas().isEmpty();
}

TArquivoVerificado VerificaArquivo(const QString &Nome, QChar Tipo)
{
    const QString nome = rtl::trim(Nome);
    if (nome.isEmpty())
        return {TVerificacaoArquivo::Aceito, nome};
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // A dot counts as an extension only after the last '/'. "dir.x/rel" has no extension and
    // becomes "dir.x/rel.txt". "rel.doc" becomes "rel.txt". The case is ignored, so ".TXT" and
    // ".txt" both pass.
    const bool temExtensao = ponto > barra;
    if (!temExtensao || nome.mid(ponto).toUpper() != QLatin1String(".TXT"))
        return {TVerificacaoArquivo::ExtensaoTrocada,
                (temExtensao ? nome.left(ponto) : nome) + QStringLiteral(".txt")};
    // The folder part keeps its trailing slash. A bare "rel.txt" has no '/', so barra is -1 and
    // the check fails.
    if (barra < 0 || !QFileInfo(nome.left(barra + 1)).isDir())
        return {TVerificacaoArquivo::PastaInexistente, nome};
    // Tipo 'S' with an existing file gives JaExiste, so the user can be asked. Tipo 'I' with a
    // missing file gives NaoExiste. Any other combination passes.
    if (QFileInfo(nome).isFile())
        return {Tipo == QLatin1Char('S') ? TVerificacaoArquivo::JaExiste : TVerificacaoArquivo::Aceito, nome};
    return {Tipo == QLatin1Char('I') ? TVerificacaoArquivo::NaoExiste : TVerificacaoArquivo::Aceito, nome};
}
