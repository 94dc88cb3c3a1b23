/*
 * Helpers that move and test the keyboard focus in the search windows. FocoEm reports whether the
 * application's focus lies inside a window. AlvoDaTecla uses FocoEm to keep only key presses aimed
 * at that focused control. FocaProximo and FocaSePuder give the focus away, either along the focus
 * chain or directly.
 */
#include "search/JanelaPesquisa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace JanelaPesquisa
{

QWidget *FocoEm(const QWidget *Janela)
{
    QWidget *w = QApplication::focusWidget();
    // The window itself must be tested apart, since isAncestorOf does not count the window as its
    // own ancestor.
    return w && (w == Janela || Janela->isAncestorOf(w)) ? w : nullptr;
}

QWidget *AlvoDaTecla(const QWidget *Janela, const QObject *Objeto, const QEvent *Evento)
{
    if (Evento->type() != QEvent::KeyPress)
        return nullptr;
    QWidget *foco = FocoEm(Janela);
    return foco == Objeto ? foco : nullptr;
}

namespace
{

bool podeTerFoco(const QWidget *Janela, const QWidget *w)
{
    return w && Janela->isAncestorOf(w) && w->isVisibleTo(Janela) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

void FocaProximo(QWidget *Janela, bool Adiante)
{
    QWidget *atual = FocoEm(Janela);
    if (!atual)
        atual = Janela;
    QWidget *w = atual;
    // The step bound ends the walk even if the chain never comes back to the starting widget.
    for (int passos = 0; passos < 1000; ++passos) {
        w = Adiante ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming back to the start means nothing else in the window can take the focus, so the
        // focus stays where it was.
        if (!w || w == atual)
            return;
        if (podeTerFoco(Janela, w)) {
            w->setFocus(Adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool FocaSePuder(QWidget *Controle)
{
    if (!Controle || !Controle->isEnabled() || !Controle->isVisibleTo(Controle->window()))
        return false;
    Controle->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace JanelaPesquisa
