#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// One button of one of a test's dialogs, as a test parameter.
struct BotaoDialogo {
    const char *dialogo;
    const char *botao;
};

inline std::ostream &operator<<(std::ostream &os, const BotaoDialogo &b)
{
    return os << b.dialogo << "." << b.botao;
}

// The keys of a window whose fields move with Enter, on one of its buttons (the window shown and
// active): Enter on the focused button moves the focus where Tab does and does not press it; Space
// presses it once. `aoPressionar` runs after each key, also inside a press (to close a dialog the button
// opens); it must do nothing when there is nothing to close.
inline void enterMoveEspacoPressiona(QWidget *janela, QAbstractButton *b,
                                     const std::function<void()> &aoPressionar = {})
{
    const QPointer<QAbstractButton> botao = b; // a press may close and free the window
    ASSERT_TRUE(botao && botao->isVisible() && botao->isEnabled());

    // Where Tab goes from the button.
    botao->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), botao);
    QTest::keyClick(botao, Qt::Key_Tab);
    QWidget *seguinte = QApplication::focusWidget();
    ASSERT_NE(seguinte, botao);

    QSignalSpy pressionado(botao, &QAbstractButton::clicked);
    botao->setFocus(Qt::OtherFocusReason);
    if (aoPressionar)
        QTimer::singleShot(0, aoPressionar);
    QTest::keyClick(botao, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(botao) << "Enter pressed the button and closed its window";
    EXPECT_EQ(pressionado.count(), 0) << "Enter pressed the button";
    EXPECT_EQ(QApplication::focusWidget(), seguinte) << "Enter did not move to the next control";
    EXPECT_TRUE(janela->isVisible());

    botao->setFocus(Qt::OtherFocusReason);
    if (aoPressionar)
        QTimer::singleShot(0, aoPressionar);
    QTest::keyClick(botao, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(pressionado.count(), 1) << "Space did not press the button";
}
