#pragma once

#include <QPlainTextEdit>

// A multi-line text field: Enter breaks the line, Tab leaves the field, and typing stops at maxLength
// characters as the memo is stored (each line followed by CR LF; 0: no limit); a text set by the program
// is shown whole.
class TMemoRotulo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemoRotulo(QWidget *parent = nullptr);

    void setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

    // The lines joined by "\n".
    QString texto() const { return toPlainText(); }
    void setTexto(const QString &texto);
    // The characters the text takes when stored.
    static int tamanhoGravado(const QString &texto);

private:
    void limita();

    int m_maxLength = 0;
    QString m_anterior; // the text before the change being checked
    bool m_definindo = false;
};
