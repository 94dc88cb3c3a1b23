/*
 * Stateless helpers the print dialogs use for window placement, focus and key handling.
 * TeclaDaJanela lets a dialog's event filter recognise keys meant for it, including keys that
 * reach a drop-down list, which lives in its own top-level window. SaidaDoUsuario tells a focus
 * loss caused by the user apart from one caused by a window change or a popup.
 */
#include "framework/print/JanelaImpressao.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScreen>
#include <QWidget>

namespace impressao
{

void CentraNaTela(QWidget *Janela)
{
    // A window not yet on any screen falls back to the primary screen. With no screen at all, the
    // window stays where it is.
    const QScreen *tela = Janela->screen() ? Janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // With an area at x 0, width 1920 and a window width of 400, the window's x is (1920 - 400) /
    // 2 = 760. The same is done vertically.
    Janela->move(area.x() + (area.width() - Janela->width()) / 2,
                 area.y() + (area.height() - Janela->height()) / 2);
}

bool FocaSePuder(QWidget *Controle)
{
    if (!Controle || !Controle->isVisible() || !Controle->isEnabled())
        return false;
    Controle->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget *TeclaDaJanela(const QWidget *Janela, const QObject *Objeto, const QEvent *Evento)
{
    if (Evento->type() != QEvent::KeyPress && Evento->type() != QEvent::KeyRelease)
        return nullptr;
    QWidget *foco = QApplication::focusWidget();
    // Only the widget that actually holds the focus counts, so keys forwarded to its parents are
    // not handled twice.
    if (!foco || foco != Objeto)
        return nullptr;
    if (Janela->isAncestorOf(foco))
        return foco;
    // The list of a drop-down box is a window of its own, made by the box.
    for (const QWidget *w = foco->parentWidget(); w; w = w->parentWidget())
        if (Janela->isAncestorOf(w))
            return foco;
    return nullptr;
}

bool SaidaDoUsuario(const QEvent *Evento)
{
    if (Evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason motivo = static_cast<const QFocusEvent *>(Evento)->reason();
    // Focus lost because another window became active, or because a popup opened, is not treated
    // as the user leaving the control.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

} // namespace impressao
