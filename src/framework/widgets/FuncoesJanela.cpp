/*
 * Places windows on the screen and sizes table columns to their content; AjustaColunasAosTextos
 * calls LarguraParaTextos for each shown column and only ever widens.
 */
#include "framework/widgets/FuncoesJanela.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <algorithm>

void CentralizaForm(QWidget *Form)
{
    QScreen *tela = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the rectangle is empty, so left comes out negative while top is held
    // at 0.
    const QRect desktop = tela ? tela->geometry() : QRect(0, 0, 0, 0);
    const QSize tamanho = Form->frameGeometry().size();
    // Example: a 400-pixel-high frame on a 1080-pixel screen gets (1080-400)/2-90 = 250; a frame
    // taller than 900 pixels would go negative and is held at 0.
    const int top = std::max(0, (desktop.height() - tamanho.height()) / 2 - 90);
    const int left = (desktop.width() - tamanho.width()) / 2;
    // A top-level window is placed on its screen; a child window (MDI) inside its parent.
    if (Form->isWindow())
        Form->move(desktop.x() + left, desktop.y() + top);
    else
        Form->move(left, top);
}

int LarguraParaTextos(QTableView *Grade, int Coluna)
{
    QHeaderView *cabecalho = Grade->horizontalHeader();
    // Every row counts, not only the first thousand (the header's precision is the view's default).
    const int precisao = cabecalho->resizeContentsPrecision();
    // -1 makes the hint measure every row; the old precision is put back at once so other resizes
    // keep their cost.
    cabecalho->setResizeContentsPrecision(-1);
    int largura = static_cast<const QAbstractItemView *>(Grade)->sizeHintForColumn(Coluna); // public there
    cabecalho->setResizeContentsPrecision(precisao);
    if (!cabecalho->isHidden())
        largura = std::max(largura, cabecalho->sectionSizeHint(Coluna));
    return largura;
}

void AjustaColunasAosTextos(QTableView *Grade, const QList<int> &Minimas)
{
    // A grid without a model has no columns to fit.
    if (!Grade->model())
        return;
    for (int i = 0; i < Grade->model()->columnCount(); ++i) {
        if (Grade->isColumnHidden(i))
            continue;
        int largura = LarguraParaTextos(Grade, i);
        if (i < Minimas.size())
            largura = std::max(largura, Minimas.at(i));
        // Only a wider width is applied, so a column the user widened keeps its width.
        if (largura > Grade->columnWidth(i))
            Grade->setColumnWidth(i, largura);
    }
}
