#pragma once

#include <QString>
#include <QStringList>

// The calculator program that the main window's "Calculadora" button starts: `configurada` (the setting
// [Programas] Calculadora) when it is set, else the first of the desktops' calculators
// (CalculadorasConhecidas) found as an executable on PATH; empty when there is none.
QString LocalizaCalculadora(const QString &configurada);

// The calculators of the Linux desktops, by program name, in the order they are looked for.
QStringList CalculadorasConhecidas();
