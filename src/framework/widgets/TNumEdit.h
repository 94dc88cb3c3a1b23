#pragma once

#include <QLineEdit>
#include <functional>

// Single-line edit for a number with a fixed number of decimals (pt_BR: decimal comma, "." groups).
// While focused it shows the bare number and filters the keys; without the focus it paints the
// number itself, with thousands separators when ShowSeparator is set. The value lives in the text.
// Leaving with a value outside [MinValue, MaxValue] (unless both are 0) calls OnOutOfRange (or
// beeps) and keeps the focus; a leave with a value in range emits exited().
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TNumEdit(QWidget *parent = nullptr);

    int Decimals() const { return FDecimals; }
    void setDecimals(int value);

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool value);

    double Value() const;
    void setValue(double value);

    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }

    const TNotifyEvent &OnOutOfRange() const { return FOnOutOfRange; }
    void setOnOutOfRange(TNotifyEvent handler) { FOnOutOfRange = std::move(handler); }

    // The text painted while the control does not have the focus.
    QString DisplayText() const;

    static QChar DecimalSeparator() { return QLatin1Char(','); }

signals:
    // The focus left the control with its value in range (the original's OnExit).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The default beep of a refused key or an out-of-range value.
    virtual void beep();

private:
    QString fixedText(double value) const;
    bool outOfRange() const;
    void toggleSign();
    void typeKey(QKeyEvent *event, QChar key);

    int FDecimals = 2;
    bool FShowSeparator = true;
    double FMinValue = 0;
    double FMaxValue = 0;
    TNotifyEvent FOnOutOfRange;
    bool FSelectOnClick = false; // the focus came with a mouse press: select all after it
};
