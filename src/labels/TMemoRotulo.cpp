/*
 * A memo whose growth is checked against a limit counted in stored characters, each line followed
 * by CR LF. limita runs on every change and compares the text with the one kept in m_anterior.
 * setTexto skips the check but still makes its text the new baseline.
 */
#include "labels/TMemoRotulo.h"

#include "labels/RegistroRotulo.h"

#include <QTextCursor>
#include <utility>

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

int TMemoRotulo::tamanhoGravado(const QString &texto)
{
    return int(RegistroRotulo::memoParaColuna(texto).size());
}

void TMemoRotulo::setTexto(const QString &texto)
{
    m_definindo = true;
    setPlainText(texto);
    m_definindo = false;
    m_anterior = toPlainText();
    moveCursor(QTextCursor::Start);
}

void TMemoRotulo::limita()
{
    QString texto = toPlainText();
    const QString anterior = std::exchange(m_anterior, texto);
    if (m_definindo || m_maxLength <= 0 || texto.size() <= anterior.size())
        return;
    // A text already past the limit, such as one set by the program, may keep its size but not
    // grow.
    const int limite = std::max(m_maxLength, tamanhoGravado(anterior));
    if (tamanhoGravado(texto) <= limite)
        return;
    // Typing or pasting went past the limit: drop the characters just added before the cursor, the last
    // ones first, until the text fits.
    const int cursor = textCursor().position();
    // With limit 5, "abc" stores 5 characters. Typing "d" at the end makes 6, with cursor 4 and
    // inicio 3, so the "d" is dropped.
    const int inicio = cursor - int(texto.size() - anterior.size());
    int fim = cursor;
    while (fim > inicio && tamanhoGravado(texto) > limite)
        texto.remove(--fim, 1);
    // Blocked so that removing the excess does not run limita again.
    QSignalBlocker bloqueio(this);
    QTextCursor corte(document());
    corte.setPosition(fim);
    corte.setPosition(cursor, QTextCursor::KeepAnchor);
    corte.removeSelectedText();
    setTextCursor(corte);
    m_anterior = toPlainText();
}
