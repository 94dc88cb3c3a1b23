/*
 * Translates a Qt key event into the Windows virtual-key code that the windows store and compare.
 * Function keys, digits and letters are mapped by range, the named keys by a switch, and
 * everything else becomes 0.
 */
#include "framework/TeclasWindows.h"

#include <QKeyEvent>

quint16 vk::codigo(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return quint16(F1 + (k - Qt::Key_F1));
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return quint16(k);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return RETURN;
    case Qt::Key_Backspace:
        return BACK;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab and maps to plain TAB, so the Shift state is not part of
    // the code.
    case Qt::Key_Backtab:
        return TAB;
    case Qt::Key_Escape:
        return ESCAPE;
    case Qt::Key_Space:
        return SPACE;
    case Qt::Key_PageUp:
        return PRIOR;
    case Qt::Key_PageDown:
        return NEXT;
    case Qt::Key_End:
        return END;
    case Qt::Key_Home:
        return HOME;
    case Qt::Key_Left:
        return LEFT;
    case Qt::Key_Up:
        return UP;
    case Qt::Key_Right:
        return RIGHT;
    case Qt::Key_Down:
        return DOWN;
    case Qt::Key_Insert:
        return INSERT;
    case Qt::Key_Delete:
        return DELETE_;
    case Qt::Key_Shift:
        return SHIFT;
    case Qt::Key_Control:
        return CONTROL;
    case Qt::Key_Alt:
        return MENU;
    default:
        return 0;
    }
}
