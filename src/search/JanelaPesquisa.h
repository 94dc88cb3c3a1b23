#pragma once

#include "framework/TeclasWindows.h"

#include <QtGlobal>
#include <exception>
#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// Small pieces shared by the search windows: Windows key codes and focus moves (an error that no
// handler catches goes to ErroNaoTratado).
namespace JanelaPesquisa
{

constexpr quint16 VK_BACK = vk::BACK;
constexpr quint16 VK_TAB = vk::TAB;
constexpr quint16 VK_CLEAR = vk::CLEAR; // what a swallowed Up key becomes
constexpr quint16 VK_RETURN = vk::RETURN;
constexpr quint16 VK_ESCAPE = vk::ESCAPE;
constexpr quint16 VK_LEFT = vk::LEFT;
constexpr quint16 VK_UP = vk::UP;
constexpr quint16 VK_RIGHT = vk::RIGHT;
constexpr quint16 VK_DOWN = vk::DOWN;
constexpr quint16 VK_DELETE = vk::DELETE_;

// The Windows virtual-key code of a key event (0 for keys without one).
inline quint16 CodigoTecla(const QKeyEvent *e)
{
    return vk::codigo(e);
}

// The focused widget when it lies in Janela (Janela itself included), else nullptr.
QWidget *FocoEm(const QWidget *Janela);
// For a window filtering the application's events: the control a key press goes to when that is
// Janela's focused control; nullptr for other events and other objects.
QWidget *AlvoDaTecla(const QWidget *Janela, const QObject *Objeto, const QEvent *Evento);
// The next (or previous) control of Janela's focus chain that can take the focus gets it.
void FocaProximo(QWidget *Janela, bool Adiante);
// Gives the focus when the widget is visible and enabled; false otherwise.
bool FocaSePuder(QWidget *Controle);

} // namespace JanelaPesquisa
