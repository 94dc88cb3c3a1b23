/*
 * Picks the calculator program to start. A configured value wins exactly as given, even when it is
 * not on PATH. Otherwise the known desktop calculators are tried in list order, and the first one
 * on PATH is used.
 */
#include "framework/Calculadora.h"

#include "framework/Log.h"

#include <QStandardPaths>

QStringList CalculadorasConhecidas()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("qalculate-qt"),
            QStringLiteral("speedcrunch"),      QStringLiteral("xcalc")};
}

QString LocalizaCalculadora(const QString &configurada)
{
    const QString programa = configurada.trimmed();
    if (!programa.isEmpty())
        return programa;
    // findExecutable gives a full path or empty, and the loop stops at the first hit: with both
    // kcalc and xcalc installed, kcalc is returned because it comes earlier in the list.
    for (const QString &nome : CalculadorasConhecidas()) {
        const QString caminho = QStandardPaths::findExecutable(nome);
        if (!caminho.isEmpty()) {
            qCDebug(lcFramework) << "calculadora:" << caminho;
            return caminho;
        }
    }
    return {};
}
