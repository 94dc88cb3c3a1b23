/*
 * A QLineEdit for one number in pt_BR format whose text is the value itself. Value parses the text
 * back by keeping ASCII digits and the first decimal comma. setValue and setDecimals rewrite the
 * text through fixedText, which has no group separators. While focused, Qt paints the raw text and
 * keyPressEvent filters every character key. Without the focus, paintEvent draws DisplayText,
 * which can add thousands separators. focusOutEvent checks the value against the range and can
 * take the focus back.
 */
#include "framework/widgets/TNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace
{

const QLocale &ptBR()
{
    // Built once. formatNumber copies it before changing its number options.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString formatNumber(double value, int decimals, bool separators)
{
    QLocale locale = ptBR();
    locale.setNumberOptions(separators ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // Replaces a negative zero by 0.0 before formatting.
    return locale.toString(value == 0 ? 0.0 : value, 'f', decimals);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ASCII control codes of Ctrl+C, Backspace, Ctrl+V and Ctrl+X. keyPressEvent uses them as
// pseudo-characters.
const QChar kCtrlC(3), kBackspace(8), kCtrlV(22), kCtrlX(24);

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(fixedText(0));
}

QString TNumEdit::fixedText(double value) const
{
    return formatNumber(value, FDecimals, false);
}

double TNumEdit::Value() const
{
    const QString t = text();
    // A text equal to a non-empty object name reads as 0.
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    // The leading "0" makes an empty or sign-only text parse as 0, and ",5" as "0.5". Example:
    // "-1.234,56" collects "01234.56". The group dot is dropped, and the leading '-' then gives
    // -1234.56.
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : t) {
        if (isAsciiDigit(c)) {
            digits += c;
        } else if (c == DecimalSeparator() && !hasSeparator) {
            digits += QLatin1Char('.');
            hasSeparator = true;
        }
    }
    // A text ending in the comma leaves a trailing '.', so a 0 is appended before the C-locale
    // parse.
    double value =
        QLocale::c().toDouble(digits.endsWith(QLatin1Char('.')) ? digits + QLatin1Char('0') : digits);
    // Only a leading '-' negates the value. A '-' anywhere else was dropped by the loop.
    if (digits != QLatin1String("0") && t.startsWith(QLatin1Char('-')))
        value = -value;
    // For example, "-0" collects "00", which is negated to -0.0 and returned as 0.0.
    return value == 0 ? 0.0 : value;
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int value)
{
    // Value is read before FDecimals changes, so the same number is rewritten with the new count.
    // For example, 12,34 with 1 decimal becomes "12,3". The count is clamped to 0..255.
    const double current = Value();
    FDecimals = qBound(0, value, 255);
    setText(fixedText(current));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool value)
{
    // Repaints only on a change, since separators appear only in the unfocused painting.
    if (value == FShowSeparator)
        return;
    FShowSeparator = value;
    update();
}

QString TNumEdit::DisplayText() const
{
    return formatNumber(Value(), FDecimals, FShowSeparator);
}

bool TNumEdit::outOfRange() const
{
    // Both bounds at 0 turn the check off. Otherwise, with min 0 and max 100, both 150 and -1 are
    // out of range.
    if (FMinValue == 0 && FMaxValue == 0)
        return false;
    const double v = Value();
    return v > FMaxValue || v < FMinValue;
}

void TNumEdit::beep()
{
    QApplication::beep();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Normalizes the text to the fixed format before Qt's own focus handling, then selects all of
    // it.
    setText(fixedText(Value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    // Remembers that a mouse press brought the focus, so that same press does not lose the
    // selection.
    FSelectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // Qt's press handling moves the caret and drops the selection. Only the first left click after
    // a mouse focus reselects everything; later clicks behave normally.
    if (FSelectOnClick && event->button() == Qt::LeftButton)
        selectAll();
    FSelectOnClick = false;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    FSelectOnClick = false;
    // A context menu or another application taking the focus does not leave the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // Out of range, the handler runs (or a beep sounds), the text is reselected and the focus is
    // taken back. The base handler is skipped and exited() is not emitted.
    if (outOfRange()) {
        if (FOnOutOfRange)
            FOnOutOfRange(this);
        else
            beep();
        selectAll();
        setFocus();
        return;
    }
    update();
    QLineEdit::focusOutEvent(event);
    emit exited();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    // While focused, Qt draws the raw text with its caret and selection.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    // The same text area as the edit's own painting, so the number does not move on focus changes.
    QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    r.adjust(2, 1, -2, -1);
    painter.setClipRect(r);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // Left alignment is used when no horizontal alignment is set.
    painter.drawText(r, int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                     DisplayText());
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // Only character keys go through the filter (navigation, Enter, Esc, Tab, Delete pass on).
    QChar key;
    // Only Ctrl, Alt and Meta count. Shift is ignored, so shifted characters still pass the
    // printable test.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Copy, paste, cut, Backspace and Ctrl+letter become control codes. Ctrl+letter maps to the
    // letter's position, so Ctrl+A becomes 1, which the filter below refuses with a beep. A
    // printable character without modifiers is taken as is, and every other key goes straight to
    // Qt.
    if (event->matches(QKeySequence::Copy))
        key = kCtrlC;
    else if (event->matches(QKeySequence::Paste))
        key = kCtrlV;
    else if (event->matches(QKeySequence::Cut))
        key = kCtrlX;
    else if (event->key() == Qt::Key_Backspace)
        key = kBackspace;
    else if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        key = QChar(event->key() - Qt::Key_A + 1);
    else if (!mods && event->text().size() == 1 && event->text().at(0).isPrint())
        key = event->text().at(0);
    else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A read-only edit passes the key to Qt unfiltered.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const QChar dec = DecimalSeparator();
    // Both '.' and ',' are typed as the decimal comma.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = dec;
    const bool accepted = key == kCtrlC || key == kBackspace || key == kCtrlV || key == kCtrlX ||
                          key == dec || key == QLatin1Char('-') || isAsciiDigit(key);
    if (!accepted) {
        beep();
        return;
    }
    // With a negative value, a key at position 0 would land before the '-'. Only '-' itself is let
    // through there.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != QLatin1Char('-')) {
        beep();
        return;
    }
    // An integer field refuses the comma.
    if (key == dec && FDecimals == 0) {
        beep();
        return;
    }

    const QString t = text();
    const bool allSelected = selectedText().length() == t.length();
    // A '-' with a partial selection, or none, toggles the sign instead of being inserted. With
    // all the text selected, it is typed and replaces the text.
    if (key == QLatin1Char('-') && !allSelected) {
        toggleSign();
        return;
    }
    const int sep = int(t.indexOf(dec));
    if (key == dec && !allSelected) {
        // A second comma only moves the caret past the existing one.
        if (sep >= 0) {
            setCursorPosition(sep + 1);
            return;
        }
        const int caret = cursorPosition();
        // A comma here must leave at most FDecimals digits after it. For example, "12345" with the
        // caret at 2 and 2 decimals is cut to "1234", and the comma then makes "12,34".
        if (t.length() > caret + FDecimals) {
            setText(t.left(caret + FDecimals));
            setCursorPosition(caret);
        }
    } else if (sep >= 0 && cursorPosition() > sep && t.length() - sep - 1 >= FDecimals &&
               !hasSelectedText()) {
        // The decimal part is full: a digit typed inside it takes the last digit's place.
        if (cursorPosition() < t.length()) {
            // For example, with "1,23", the caret at 2 and 2 decimals, typing 5 drops the last
            // digit to "1,2" and then inserts the 5, giving "1,52".
            if (isAsciiDigit(key)) {
                const int caret = cursorPosition();
                setText(t.left(t.length() - 1));
                setCursorPosition(caret);
            }
        } else if (key != kBackspace) {
            // At the end of a full decimal part, only Backspace goes through.
            beep();
            return;
        }
    }
    typeKey(event, key);
}

void TNumEdit::toggleSign()
{
    const double v = Value();
    const int caret = cursorPosition();
    // A zero value has no sign to toggle. The caret shifts by the '-' that was added or removed.
    if (v > 0) {
        setText(QLatin1Char('-') + text());
        setCursorPosition(caret + 1);
    } else if (v < 0) {
        setText(text().mid(1));
        setCursorPosition(qMax(0, caret - 1));
    }
}

// Lets the edit type `key`, which may differ from the event's text ("." typed as ",").
void TNumEdit::typeKey(QKeyEvent *event, QChar key)
{
    // Qt handles the original event when the key is the event's own text or a control code.
    // Otherwise it gets a copy that carries the substituted character.
    if (event->text() == QString(key) || key.unicode() < 32) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The comma replacing a typed '.' is given the Key_Comma code to match its text.
    QKeyEvent typed(event->type(), key == DecimalSeparator() ? Qt::Key_Comma : event->key(),
                    event->modifiers(), QString(key), event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&typed);
}
