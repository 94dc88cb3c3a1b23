/*
 * Gives a dialog shared key handling: it filters its child widgets' keys, moves focus with Enter
 * and Up, and keeps Enter from reaching the default button.
 */
#include "login/DialogoCampos.h"

#include <QKeyEvent>

void DialogoCampos::previaTeclas()
{
    // Only widgets that exist at this call are filtered; controls made later need another call.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool DialogoCampos::navega(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}

void DialogoCampos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
