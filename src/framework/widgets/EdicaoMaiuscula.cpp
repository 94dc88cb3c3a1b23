#include "framework/widgets/EdicaoMaiuscula.h"

#include <QLineEdit>

void EdicaoMaiuscula(QLineEdit *caixa)
{
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int pos = caixa->cursorPosition();
            caixa->setText(maiusculo);
            caixa->setCursorPosition(pos);
        }
    });
}
