#pragma once

#include <QChar>
#include <QString>

// The choices of the print-choice dialog, as its controls hold them.
struct TEscolhasImpressao {
    bool Todas = true;    // "&Todas"
    bool Paginas = false; // "Pá&ginas:"
    QString TextoPaginas; // the page box as typed
    bool Salvar = false;  // "&Salvar Arquivo p/ imprimir posteriormente"
    QString ArquivoSalvar;
    bool ImprimirSalvo = false; // "Im&primir um Arquivo já salvo"
    QString ArquivoImprimir;
};

// What the report that showed the dialog reads afterwards.
struct TResultadoImpressao {
    QString PaginasImpressao;
    bool ImprimeTodasPaginas = true;
    QString ArquivoImpressao;
    bool ImprimeArquivoSalvo = false;
};

// The outputs of the choices: the page box's text only with "Pá&ginas:" chosen; all pages unless
// the box holds text and "&Todas" is not chosen; the trimmed file to save to, or the saved file to
// print (which wins when both are filled).
TResultadoImpressao ResultadoImpressao(const TEscolhasImpressao &Escolhas);
// Puts the outputs in PaginasImpressao, ImprimeTodasPaginas, ArquivoImpressao, ImprimeArquivoSalvo.
void PublicaResultado(const TResultadoImpressao &Resultado);

// Whether a typed page list names pages (see TPrintFast::DefinePaginas).
bool PaginasValidas(const QString &Texto);

// The check of a file name typed or chosen in the dialog.
enum class TVerificacaoArquivo {
    Aceito,           // passes
    ExtensaoTrocada,  // not a ".txt" name: passes as Nome, the name with ".txt"
    PastaInexistente, // fails: no folder given, or it does not exist
    JaExiste,         // a file to save to exists: passes once the user is asked
    NaoExiste         // the file to print does not exist: fails
};
struct TArquivoVerificado {
    TVerificacaoArquivo Resultado = TVerificacaoArquivo::Aceito;
    QString Nome; // the trimmed name, or the corrected one
};
// Tipo 'S' for a file to save to, 'I' for a saved file to print. An empty name passes.
TArquivoVerificado VerificaArquivo(const QString &Nome, QChar Tipo);
