#pragma once

#include <QLineEdit>

// A date field with the mask "dd/mm/yyyy": the slashes stay in the text and positions not typed read
// as blanks, so an untouched field reads "  /  /    ".
class TMaskEditData : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMaskEditData(QWidget *parent = nullptr);

    // The text with its slashes and blanks.
    QString texto() const { return displayText(); }
    // Sets a "dd/mm/yyyy" text (blanks allowed); an empty text clears the field.
    void setTexto(const QString &texto);
};
