/*
 * A date edit whose digit mask keeps the slashes and shows places not typed as blanks.
 */
#include "labels/TMaskEditData.h"

TMaskEditData::TMaskEditData(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00/00/0000; "));
}

void TMaskEditData::setTexto(const QString &texto)
{
    if (texto.isEmpty())
        clear();
    else
        setText(texto);
}
