/*
 * Checks TNumEdit, a numeric line edit with a comma as the decimal separator. It covers the key
 * filter while typing, sign toggling, parsing and display of text, selection on focus, the range
 * check on leaving and painting without focus. Widget tests use a shown, active window that holds
 * the edit and a plain QLineEdit, so focus can move away and back. NumEdit overrides beep to count
 * refused input instead of sounding it. The value tests use a TNumEdit that is never shown.
 */
#include "framework/widgets/TNumEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// Counts the beeps instead of sounding them.
class NumEdit : public TNumEdit
{
public:
    using TNumEdit::TNumEdit;
    // Reset before each check, because refused keys, out-of-range exits and control keys all add
    // to it.
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

class TNumEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new NumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(240, 80);
        window.show();
        // Key clicks and focus changes only reach the edit once the window is active, so the test
        // stops early if it never gets there.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }

    // Keys as typed: each character one key; '\b' backspace.
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }

    QWidget window;
    NumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

TEST_F(TNumEditTest, KeyFilter)
{
    struct Row {
        const char *name;
        int decimals;
        const char *text; // the text when typing starts (nullptr: as focusing left it)
        int caret;        // caret position; -1 selects the whole text
        const char *keys;
        const char *expected;
        int beeps;
    } rows[] = {
        {"typing a number, third decimal refused", 2, nullptr, -1, "12,345", "12,34", 1},
        {"point types the decimal comma", 2, "12", 2, ".", "12,", 0},
        {"no decimals: comma and point refused", 0, "12", 2, ",.", "12", 2},
        {"letters, blank and plus refused", 2, "12", 2, "a +Z", "12", 4},
        {"minus inside the number negates", 2, "15", 1, "-", "-15", 0},
        {"minus again makes it positive", 2, "-15", 2, "-", "15", 0},
        {"minus on zero does nothing", 2, "0", 1, "-", "0", 0},
        {"minus over the whole text replaces it", 2, "15", -1, "-", "-", 0},
        {"negative with the caret at the start takes only minus", 2, "-15", 0, "1-", "15", 1},
        {"second separator moves the caret behind the first", 2, "12,34", 1, ",9", "12,93", 0},
        {"separator cuts the digits beyond the decimals", 2, "12345", 1, ",", "1,23", 0},
        {"digit inside full decimals takes the last one's place", 2, "12,34", 3, "9", "12,93", 0},
        {"backspace at the end of full decimals", 2, "12,34", 5, "\b", "12,3", 0},
        {"backspace inside full decimals deletes one digit", 2, "12,34", 4, "\b", "12,4", 0},
    };
    // Worked cases: with "12,345", the third decimal is refused and beeps once. "12345" with the
    // caret at 1 plus "," gives "1,23", because digits past the decimals are cut. In "12,34" with
    // the caret at 3, "9" goes in and the last digit drops, giving "12,93". A second "," only
    // moves the caret behind the first one.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        edit->setDecimals(row.decimals);
        // The text is emptied, focus goes out and then back in, so each row starts from the text
        // as focusing in leaves it: reformatted and selected.
        edit->setText(QString());
        edit->setFocus();
        other->setFocus();
        edit->setFocus();
        // Set after the focus change, so this text is not reformatted before typing starts.
        if (row.text)
            edit->setText(QString::fromUtf8(row.text));
        if (row.caret < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(row.caret);
        edit->beeps = 0;
        type(QString::fromUtf8(row.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(row.expected));
        EXPECT_EQ(edit->beeps, row.beeps);
    }
}

TEST_F(TNumEditTest, SignToggleKeepsTheCaretAmongTheDigits)
{
    // With the caret at 2, "-" makes "-1234" and the caret moves to 3, so it stays between the
    // same digits. A second "-" brings it back to 2.
    edit->setText(QStringLiteral("1234"));
    edit->setCursorPosition(2);
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->cursorPosition(), 3);
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(TNumEditTest, NavigationEnterAndClipboardKeysPassThrough)
{
    edit->setText(QStringLiteral("12,50"));
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->beeps, 0);
    // Return passed without a beep, while Ctrl+A is refused.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // any other control key is refused
    EXPECT_EQ(edit->beeps, 1);
}

TEST(TNumEditValue, TextParsingAndDisplay)
{
    struct Row {
        const char *text;
        double value;
        const char *withSeparators;
        const char *without;
    } rows[] = {
        {"1.234,50", 1234.5, "1.234,50", "1234,50"},
        {"-1.234,5", -1234.5, "-1.234,50", "-1234,50"},
        {"1,2,3", 1.23, "1,23", "1,23"},
        {"R$ 7", 7, "7,00", "7,00"},
        {"abc", 0, "0,00", "0,00"},
        {"-0", 0, "0,00", "0,00"},
        {"", 0, "0,00", "0,00"},
        {"1234567,891", 1234567.891, "1.234.567,89", "1234567,89"},
    };
    TNumEdit edit;
    // Characters that are not digits are skipped and only the first comma counts: "R$ 7" reads as
    // 7, and "1,2,3" as 1.23. The value keeps every decimal (1234567.891), while the display
    // rounds to the set decimals and adds thousand points only with setShowSeparator(true).
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        edit.setText(QString::fromUtf8(row.text));
        EXPECT_DOUBLE_EQ(edit.Value(), row.value);
        edit.setShowSeparator(true);
        EXPECT_EQ(edit.DisplayText(), QString::fromUtf8(row.withSeparators));
        edit.setShowSeparator(false);
        EXPECT_EQ(edit.DisplayText(), QString::fromUtf8(row.without));
    }
}

TEST(TNumEditValue, ValueDecimalsAndTheComponentName)
{
    TNumEdit edit;
    // The default is two decimals, so a new edit shows "0,00".
    EXPECT_EQ(edit.text(), QStringLiteral("0,00"));
    edit.setValue(1234.567);
    EXPECT_EQ(edit.text(), QStringLiteral("1234,57"));
    edit.setDecimals(0);
    // 1234.567 rounds to 1235 with no decimals. Going to 3 decimals then shows "1235,000", so the
    // earlier value is not kept once the decimals change.
    EXPECT_EQ(edit.text(), QStringLiteral("1235"));
    edit.setDecimals(3);
    EXPECT_EQ(edit.text(), QStringLiteral("1235,000"));
    edit.setObjectName(QStringLiteral("Decimais1"));
    // A text equal to the object name reads as 0.
    edit.setText(QStringLiteral("Decimais1"));
    EXPECT_EQ(edit.Value(), 0);
}

TEST_F(TNumEditTest, FocusShowsTheBareNumberSelected)
{
    other->setFocus();
    // Without focus, the text keeps its thousand point. Focusing in shows "1234,50", the bare
    // number with two decimals, fully selected.
    edit->setText(QStringLiteral("1.234,5"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());

    // A click that brings the focus selects everything; a click while focused only places the caret.
    other->setFocus();
    // The click lands 5 pixels from the left edge at half the height, inside the edit.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(TNumEditTest, RangeCheckOnLeaving)
{
    struct Row {
        double min, max, value;
        bool inRange;
    } rows[] = {
        {10, 0, 5, false}, {10, 0, 0, false},  {10, 0, 20, false}, {-5, 0, -5, true},   {-5, 0, 0, true},
        {-5, 0, 1, false}, {-5, 0, -6, false}, {0, 0, 1e9, true},  {1, 100, 100, true}, {1, 100, 0.99, false},
    };
    // Both passes use the same rows: first with an out-of-range handler, then with an empty one,
    // which beeps instead.
    for (bool handler : {true, false}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(testing::Message() << row.min << ".." << row.max << " value " << row.value
                                            << (handler ? " with handler" : " without handler"));
            edit->setFocus();
            edit->setMinValue(row.min);
            edit->setMaxValue(row.max);
            edit->setValue(row.value);
            int outOfRange = 0, exits = 0;
            // The handler is given the edit as sender and counts calls, so the test can show it
            // runs exactly once per refused exit.
            edit->setOnOutOfRange(handler ? TNumEdit::TNotifyEvent([&](QObject *s) {
                EXPECT_EQ(s, edit);
                ++outOfRange;
            })
                                          : TNumEdit::TNotifyEvent());
            auto c = QObject::connect(edit, &TNumEdit::exited, [&] { ++exits; });
            edit->beeps = 0;
            QTest::keyClick(edit, Qt::Key_Tab);
            // Disconnected so that the lambda, which holds references to locals, is not called
            // after this row.
            QObject::disconnect(c);

            // The check is skipped only when both limits are 0. Otherwise min 10 with max 0
            // refuses 0, 5 and 20 alike, and -5..0 accepts -5 and 0 but not 1 or -6. A refused
            // exit keeps the focus, selects the text and sends no exited signal.
            EXPECT_EQ(other->hasFocus(), row.inRange);
            EXPECT_EQ(edit->hasFocus(), !row.inRange);
            EXPECT_EQ(exits, row.inRange ? 1 : 0);
            EXPECT_EQ(outOfRange, !row.inRange && handler ? 1 : 0);
            EXPECT_EQ(edit->beeps, !row.inRange && !handler ? 1 : 0);
            if (!row.inRange) {
                EXPECT_EQ(edit->selectedText(), edit->text());
            }
            // The limits go back to 0..0, which turns the check off, so focus can leave freely in
            // later rows and tests.
            edit->setMinValue(0);
            edit->setMaxValue(0);
        }
    }
}

TEST_F(TNumEditTest, PaintsTheNumberOnItsAlignedSideWithoutTheFocus)
{
    edit->setValue(5);
    other->setFocus();
    // The background is sampled near the top middle, and pixels more than 80 gray levels darker
    // count as ink. Each is sorted into the left or right half, with a 3-pixel margin that skips
    // the frame.
    auto inkSides = [&] {
        const QImage image = edit->grab().toImage();
        const QColor background = image.pixelColor(image.width() / 2, 2);
        bool left = false, right = false;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) < qGray(background.rgb()) - 80)
                    (x < image.width() / 2 ? left : right) = true;
        return std::pair{left, right};
    };
    // Without focus, the number is painted on the right by default and moves to the left after
    // setAlignment.
    EXPECT_EQ(inkSides(), std::pair(false, true));
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(inkSides(), std::pair(true, false));
}
