#include "framework/widgets/FuncoesJanela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void CentralizaForm(QWidget *Form)
{
    QScreen *tela = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = tela ? tela->geometry() : QRect(0, 0, 0, 0);
    const QSize tamanho = Form->frameGeometry().size();
    const int top = std::max(0, (desktop.height() - tamanho.height()) / 2 - 90);
    const int left = (desktop.width() - tamanho.width()) / 2;
    // A top-level window is placed on its screen; a child window (MDI) inside its parent.
    if (Form->isWindow())
        Form->move(desktop.x() + left, desktop.y() + top);
    else
        Form->move(left, top);
}
