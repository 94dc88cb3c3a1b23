#pragma once

#include <QList>

class QTableView;
class QWidget;

// The window helpers of unit funcoes.

// Centres the window on its screen, 90 pixels above the middle; the top never goes above the screen.
void CentralizaForm(QWidget *Form);

// Column widths fitted to texts, one rule for every grid: the width a column needs for its title (when
// the header shows) and for every row's cell as the grid's delegate draws it, the grid line included.
int LarguraParaTextos(QTableView *Grade, int Coluna);
// Widens each shown column of Grade to LarguraParaTextos and to Minimas[i] (when given); no column gets
// narrower.
void AjustaColunasAosTextos(QTableView *Grade, const QList<int> &Minimas = {});
