#pragma once

#include <QDialog>

// A dialog with fields and the keys they share: Enter moves to the next control (on a button too: Space
// presses it), Up to the previous one. The dialog sees the keys of its controls first (key preview).
class DialogoCampos : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Key preview over every control made so far.
    void previaTeclas();
    // Enter or Up on a control: handled as above, true. Any other key: false.
    bool navega(int tecla);
    // Enter never presses a default button by itself.
    void keyPressEvent(QKeyEvent *event) override;
};
