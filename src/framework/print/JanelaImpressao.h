#pragma once

class QEvent;
class QObject;
class QWidget;

// Small window helpers of the print dialogs.
namespace impressao
{

// Centres the window on its screen.
void CentraNaTela(QWidget *Janela);
// Gives the focus when the control is visible and enabled; false otherwise.
bool FocaSePuder(QWidget *Controle);
// The key press or release that Objeto (the focused control of Janela, or an open list of one of its
// drop-down boxes) receives, for the window to see first; nullptr for any other event.
QWidget *TeclaDaJanela(const QWidget *Janela, const QObject *Objeto, const QEvent *Evento);
// A focus loss that the user caused (not a message box or another window taking the activation).
bool SaidaDoUsuario(const QEvent *Evento);

} // namespace impressao
