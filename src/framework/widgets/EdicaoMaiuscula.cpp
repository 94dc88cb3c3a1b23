/*
 * Keeps a line edit in upper case by rewriting each user edit with Win1252's upper-casing.
 */
#include "framework/widgets/EdicaoMaiuscula.h"

#include "platform/rtl/Win1252.h"

#include <QLineEdit>

void EdicaoMaiuscula(QLineEdit *caixa)
{
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString &texto) {
        const QString maiusculo = rtl::Win1252::toUpper(texto);
        if (maiusculo != texto) {
            // setText moves the cursor to the end and emits no textEdited, so the cursor is put
            // back and the handler cannot loop.
            const int pos = caixa->cursorPosition();
            caixa->setText(maiusculo);
            caixa->setCursorPosition(pos);
        }
    });
}
