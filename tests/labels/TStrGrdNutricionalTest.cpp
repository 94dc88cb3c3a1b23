/*
 * Tests TStrGrdNutricional, the three-column nutrition grid, inside a window that holds the grid
 * above a button. SetUp activates that window, gives the grid focus and hands it a callback that
 * reads the fixture's editavel flag, so a test switches editing off just by clearing the flag.
 * Typing goes to whichever widget has focus, as a user's would, which after the first key may be
 * the cell editor. celulas() flattens nutrientes() into "description|quantity|%VD" rows joined by
 * ';', so one comparison covers the whole grid.
 */
#include "labels/TStrGrdNutricional.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

class TStrGrdNutricionalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&janela);
        grade = new TStrGrdNutricional(&janela);
        depois = new QPushButton(QStringLiteral("depois"), &janela);
        layout->addWidget(grade);
        layout->addWidget(depois);
        // The lambda reads editavel each time it is called, so a later change of the flag takes
        // effect without registering a new callback.
        grade->setPodeEditar([this] { return editavel; });
        janela.show();
        QApplication::setActiveWindow(&janela);
        // Typed keys reach the focus widget only in an active window, and the ASSERT stops the
        // test here if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        grade->setFocus();
    }

    static QWidget *foco() { return QApplication::focusWidget(); }
    // Each character is sent as text with Key_unknown, so the grid sees typed characters rather
    // than key codes. Each one goes to the current focus, so the cell editor receives the
    // characters after the first.
    static void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, foco(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QString celulas()
    {
        QStringList l;
        for (const Nutriente &n : grade->nutrientes())
            l << (n.descricao + QLatin1Char('|') + n.quantidade + QLatin1Char('|') + n.percVD);
        return l.join(QLatin1Char(';'));
    }

    QWidget janela;
    TStrGrdNutricional *grade = nullptr;
    QPushButton *depois = nullptr;
    bool editavel = true;
};

} // namespace

TEST_F(TStrGrdNutricionalTest, LooksLikeTheNutritionTable)
{
    EXPECT_EQ(grade->columnCount(), 3);
    EXPECT_EQ(grade->rowCount(), 1);
    // The column widths (138, 62 and 60) and the row height (20) are exact.
    EXPECT_EQ(grade->columnWidth(0), 138);
    EXPECT_EQ(grade->columnWidth(1), 62);
    EXPECT_EQ(grade->columnWidth(2), 60);
    EXPECT_EQ(grade->rowHeight(0), 20);
}

TEST_F(TStrGrdNutricionalTest, TypingStopsAtTheCellSize)
{
    // Typing 31 characters into the description leaves 30 in the editor. Enter moves on to the
    // quantity, where 16 digits leave 15, and then to the %VD cell, where 7 digits leave 6.
    digita(QString(31, QLatin1Char('a')));
    ASSERT_NE(grade->editor(), nullptr);
    EXPECT_EQ(grade->editor()->text().size(), 30);
    grade->teclaEnter();
    digita(QStringLiteral("1234567890123456"));
    grade->teclaEnter();
    digita(QStringLiteral("1234567"));
    // The %VD cell is not left with Enter, yet its 6 digits are expected in nutrientes().
    EXPECT_EQ(celulas(), QString(30, QLatin1Char('a')) + QStringLiteral("|123456789012345|123456"));
}

TEST_F(TStrGrdNutricionalTest, InsertAndDeleteKeysAndTheRowLimit)
{
    // The spy counts emissions of limiteLinhas.
    QSignalSpy limite(grade, &TStrGrdNutricional::limiteLinhas);
    QList<Nutriente> nove;
    for (int i = 1; i <= 9; ++i)
        nove.append({QStringLiteral("N%1").arg(i), QStringLiteral("%1 g").arg(i), QString()});
    // Only the first eight of the nine nutrients are loaded, so one more row stays within the
    // limit.
    grade->PCarregaGradeNutrientes(nove.mid(0, 8));
    grade->setFocus();
    // Insert on the full eighth row adds a ninth row, moves to it and does not signal the limit.
    QTest::keyClick(grade, Qt::Key_Insert);
    EXPECT_EQ(grade->rowCount(), 9);
    EXPECT_EQ(grade->currentRow(), 8);
    EXPECT_EQ(limite.count(), 0);

    // With the ninth row filled, Insert adds no row and emits limiteLinhas once, so nine rows is
    // the most the grid takes.
    grade->item(8, 0)->setText(QStringLiteral("N9"));
    QTest::keyClick(grade, Qt::Key_Insert);
    EXPECT_EQ(grade->rowCount(), 9);
    EXPECT_EQ(limite.count(), 1);

    // Deleting row 1 (N2) moves N3 up into its place.
    grade->setCurrentCell(1, 0);
    QTest::keyClick(grade, Qt::Key_Delete);
    EXPECT_EQ(grade->rowCount(), 8);
    EXPECT_EQ(grade->item(1, 0)->text(), QStringLiteral("N3"));
}

TEST_F(TStrGrdNutricionalTest, NothingChangesWhileEditingIsOff)
{
    grade->PCarregaGradeNutrientes({{QStringLiteral("A"), QStringLiteral("1"), QString()}});
    // The flag is cleared after loading. From then on, typing opens no editor, Insert, Delete and
    // Enter change nothing, and Enter does not move to the next column.
    editavel = false;
    grade->setFocus();
    digita(QStringLiteral("x"));
    EXPECT_EQ(grade->editor(), nullptr);
    QTest::keyClick(grade, Qt::Key_Insert);
    QTest::keyClick(grade, Qt::Key_Delete);
    grade->teclaEnter();
    EXPECT_EQ(celulas(), QStringLiteral("A|1|"));
    EXPECT_EQ(grade->currentColumn(), 0);
}

TEST_F(TStrGrdNutricionalTest, TabLeavesTheGridFromItsLastCell)
{
    // From the last column of the only row, Tab leaves the grid for the next widget in the focus
    // chain, the button below it.
    grade->setCurrentCell(0, 2);
    QTest::keyClick(grade, Qt::Key_Tab);
    EXPECT_EQ(foco(), depois);
}
