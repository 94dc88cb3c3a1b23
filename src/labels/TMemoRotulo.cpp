#include "labels/TMemoRotulo.h"

#include <QTextCursor>

TMemoRotulo::TMemoRotulo(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &TMemoRotulo::limita);
}

void TMemoRotulo::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
}

void TMemoRotulo::setTexto(const QString &texto)
{
    m_definindo = true;
    setPlainText(texto);
    m_definindo = false;
    m_tamanho = int(toPlainText().size());
    moveCursor(QTextCursor::Start);
}

void TMemoRotulo::limita()
{
    const int tamanho = int(toPlainText().size());
    const int anterior = m_tamanho;
    m_tamanho = tamanho;
    if (m_definindo || m_maxLength <= 0 || tamanho <= m_maxLength || tamanho <= anterior)
        return;
    // Typing or pasting went past the limit: drop the characters just added before the cursor.
    const int excesso = tamanho - std::max(anterior, m_maxLength);
    const int cursor = textCursor().position();
    QSignalBlocker bloqueio(this);
    QTextCursor corte(document());
    corte.setPosition(std::max(0, cursor - excesso));
    corte.setPosition(cursor, QTextCursor::KeepAnchor);
    corte.removeSelectedText();
    m_tamanho = int(toPlainText().size());
}
