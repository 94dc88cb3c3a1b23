#pragma once

#include <QtGlobal>
#include <exception>
#include <functional>

class QKeyEvent;
class QWidget;

// Small pieces shared by the search windows: Windows key codes, focus moves and the error box of
// an error that no handler catches.
namespace JanelaPesquisa
{

constexpr quint16 VK_BACK = 8;
constexpr quint16 VK_TAB = 9;
constexpr quint16 VK_CLEAR = 12; // what a swallowed Up key becomes
constexpr quint16 VK_RETURN = 13;
constexpr quint16 VK_ESCAPE = 27;
constexpr quint16 VK_LEFT = 37;
constexpr quint16 VK_UP = 38;
constexpr quint16 VK_RIGHT = 39;
constexpr quint16 VK_DOWN = 40;
constexpr quint16 VK_DELETE = 46;

// The Windows virtual-key code of a key event (0 for keys without one).
quint16 CodigoTecla(const QKeyEvent *e);

// The focused widget when it lies in Janela (Janela itself included), else nullptr.
QWidget *FocoEm(const QWidget *Janela);
// The next (or previous) control of Janela's focus chain that can take the focus gets it.
void FocaProximo(QWidget *Janela, bool Adiante);
// Gives the focus when the widget is visible and enabled; false otherwise.
bool FocaSePuder(QWidget *Controle);

// The error box of an error that reached the window's handlers: its message (a full stop added
// when it ends in a character above "."), the error icon, the application's title as caption.
void MostraErro(const std::exception &e);
// Runs the handler; an error that leaves it is shown with MostraErro. False when one did.
bool Protegido(const std::function<void()> &Tratador);

} // namespace JanelaPesquisa
