#pragma once

#include <QFlags>
#include <QString>

// Every message box of the program goes through here, to one presenter. The program uses the
// QMessageBox presenter of framework/widgets/MensagensQt.h; tests install one that records the
// messages and answers questions (tests/support/RecordingPresenter.h), so no modal box ever blocks
// a test.
namespace msg
{

// The kinds of the message dialog, with their captions "Alerta", "Erro", "Informação", "Confirmação".
enum class Tipo { Alerta, Erro, Informacao, Confirmacao };

enum class Icone { Nenhum, Alerta, Erro, Informacao, Pergunta };

// Buttons "&Sim", "&Não", "Cancelar", "OK"; also the answer of a box.
enum Botao { Nenhum = 0x0, Sim = 0x1, Nao = 0x2, Cancelar = 0x4, OK = 0x8 };
Q_DECLARE_FLAGS(Botoes, Botao)

struct Mensagem {
    QString titulo;
    QString texto; // as the program wrote it (a lone "\r" is a line break)
    Icone icone = Icone::Nenhum;
    Botoes botoes = OK;
    Botao padrao = OK; // the button Enter presses
    Botao escape = OK; // the answer when the box is closed with Esc or its close button (respostaNeutra)
};

// The answer that changes nothing among `botoes`: "Cancelar", else "Não", else "OK", else "Sim".
Botao respostaNeutra(Botoes botoes);

class Apresentador
{
public:
    virtual ~Apresentador() = default;
    // Shows the message and returns the button chosen.
    virtual Botao apresenta(const Mensagem &mensagem) = 0;
};

// Installs a presenter (not owned); nullptr goes back to the default presenter.
void defineApresentador(Apresentador *apresentador);
// The presenter used while none is installed (not owned): the program sets the QMessageBox
// presenter at start-up. Without one no box is shown and every message gets its default button.
void defineApresentadorPadrao(Apresentador *apresentador);
Apresentador &apresentador();

// The program's ending began: from then on no box is shown (a box would hold the end until someone
// answers it) and every message gets the answer that changes nothing (respostaNeutra), also one whose box
// was up when the ending began. Still logged. False goes back (tests).
void defineEncerramento(bool encerrando);

// Message dialog of a kind, with its caption, icon and the given buttons.
Botao dialogo(const QString &texto, Tipo tipo, Botoes botoes = OK);
// Plain message box: the application's title as caption, no icon, OK.
void mostra(const QString &texto);
// System message box with a caption of its own and an icon.
Botao caixa(const QString &texto, const QString &titulo, Icone icone, Botoes botoes = OK);

// The caption of a dialog kind.
QString tituloDe(Tipo tipo);
// The text as shown: "\r\n" and a lone "\r" become line breaks.
QString textoExibido(const QString &texto);

} // namespace msg

Q_DECLARE_OPERATORS_FOR_FLAGS(msg::Botoes)
