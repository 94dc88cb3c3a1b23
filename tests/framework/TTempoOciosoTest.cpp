/*
 * Tests an idle watcher in a real Qt window holding one line edit. Each test sends key, mouse or
 * wheel events to the edit and reads the watcher's timer to see whether the idle period started
 * over. afterAWhile lets the timer run down by at least 200 ms first, so a restart shows as a
 * clear jump in the time left. The cases cover the default one-second period, the callback and its
 * sender, which events count as activity, keys that another filter eats, the active switch,
 * changing the period, a zero period, and what happens after the watcher is destroyed.
 */
#include "framework/TTempoOcioso.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace
{

// Polls the condition and returns true as soon as it holds. Returns false once more than timeoutMs
// has passed, which is 3 s by default.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // qWait processes events while it waits, so the watcher's timer can fire and its callback
        // can run between two checks.
        QTest::qWait(5);
    }
    return true;
}

// Eats every event it sees, like a window that takes activity for itself.
class Swallower : public QObject
{
public:
    // Returning true stops every event here, so the line edit never receives it.
    bool eventFilter(QObject *, QEvent *) override { return true; }
};

class TTempoOciosoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        // The edit is a child of the window and is deleted with it. Showing the window gives the
        // events a visible target.
        edit = new QLineEdit(&window);
        window.show();
    }

    // Lets the idle period run for a while, then returns the time left. A restart afterwards shows as
    // more than kRestarted ms left (slack for a busy machine).
    static constexpr int kRestarted = 100;
    int afterAWhile()
    {
        const int start = watcher.Timer().remainingTime();
        // Waits until at least 2 * kRestarted = 200 ms have passed. For example, with 300000 ms
        // the wait ends below 299800 ms left, and a restart brings it back near 300000, which is
        // well above before + 100.
        EXPECT_TRUE(waitFor([&] { return watcher.Timer().remainingTime() < start - 2 * kRestarted; }));
        return watcher.Timer().remainingTime();
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    // Members are destroyed in reverse order, so the watcher goes before the window and its edit.
    TTempoOcioso watcher;
};

} // namespace

TEST_F(TTempoOciosoTest, StartsActiveWithOneSecond)
{
    EXPECT_TRUE(watcher.Active());
    EXPECT_EQ(watcher.TempoOcioso(), 1000u);
    EXPECT_TRUE(watcher.Timer().isActive());
    EXPECT_EQ(watcher.Timer().interval(), 1000);
}

// A 10 ms period and two ticks show that the timer keeps running after it fires, not just once.
TEST_F(TTempoOciosoTest, TickCallsOnOciosoWithItselfAndKeepsRunning)
{
    int ticks = 0;
    QObject *sender = nullptr;
    watcher.setOnOcioso([&](QObject *s) {
        ++ticks;
        sender = s;
    });
    watcher.setTempoOcioso(10);
    ASSERT_TRUE(waitFor([&] { return ticks >= 2; }));
    EXPECT_EQ(sender, &watcher);
    EXPECT_TRUE(watcher.Timer().isActive());
}

TEST_F(TTempoOciosoTest, KeyAndMouseActivityRestartsTheIdlePeriod)
{
    const QPointF at(5, 5);
    const QPointF global = edit->mapToGlobal(QPoint(5, 5));
    struct Row {
        const char *name;
        std::function<QEvent *()> make;
        bool restarts;
    } rows[] = {
        {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }, true},
        {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); },
         true},
        {"mouse move",
         [&] {
             return new QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton,
                                    Qt::NoModifier);
         },
         true},
        {"left press",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
         },
         true},
        {"right press",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton,
                                    Qt::NoModifier);
         },
         true},
        {"wheel",
         [&] {
             return new QWheelEvent(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                    Qt::NoScrollPhase, false);
         },
         true},
        {"left release",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
         },
         false},
        {"right release",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                                    Qt::NoModifier);
         },
         false},
        {"middle press",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::MiddleButton, Qt::MiddleButton,
                                    Qt::NoModifier);
         },
         false},
        {"double click",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
         },
         false},
    };
    // A 300000 ms period means the timer cannot fire during the loop. Each row costs about 200 ms
    // of waiting.
    watcher.setTempoOcioso(300000);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int before = afterAWhile();
        // The unique_ptr owns the event. sendEvent delivers it at once, so reading the timer right
        // after it shows the event's effect.
        std::unique_ptr<QEvent> event(row.make());
        QApplication::sendEvent(edit, event.get());
        const int after = watcher.Timer().remainingTime();
        // Key press and release, mouse move, left and right press and the wheel restart the
        // period. Releases, the middle button and double clicks must leave the time left no larger
        // than before.
        if (row.restarts)
            EXPECT_GT(after, before + kRestarted);
        else
            EXPECT_LE(after, before);
        EXPECT_TRUE(watcher.Timer().isActive());
    }
}

TEST_F(TTempoOciosoTest, SeesActivityThatAWidgetTakesForItself)
{
    Swallower swallower;
    // The swallower stops every event at the edit, yet the watcher must still see the key.
    edit->installEventFilter(&swallower);
    watcher.setTempoOcioso(300000);
    const int before = afterAWhile();
    // keyClick sends both a press and a release of X.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_GT(watcher.Timer().remainingTime(), before + kRestarted);
    EXPECT_TRUE(edit->text().isEmpty()); // the widget's own filter did eat the key
}

// While the watcher is inactive, activity must not start the timer. With a 10 ms period, 40 ms
// without a tick shows that nothing fired.
TEST_F(TTempoOciosoTest, InactiveWatcherIgnoresActivity)
{
    int ticks = 0;
    watcher.setOnOcioso([&](QObject *) { ++ticks; });
    watcher.setTempoOcioso(10);
    watcher.setActive(false);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::mouseMove(edit, QPoint(3, 3));
    EXPECT_FALSE(watcher.Timer().isActive());
    QTest::qWait(40);
    EXPECT_EQ(ticks, 0);

    // Switching it back on starts the timer again with the period that was already set.
    watcher.setActive(true);
    EXPECT_TRUE(watcher.Timer().isActive());
    EXPECT_TRUE(waitFor([&] { return ticks > 0; }));
}

TEST_F(TTempoOciosoTest, NewIdleTimeAppliesAtOnceAndTheSameValueChangesNothing)
{
    watcher.setTempoOcioso(300000);
    EXPECT_EQ(watcher.Timer().interval(), 300000);
    EXPECT_GT(watcher.Timer().remainingTime(), 299000);

    // Setting the same value again must not restart the count, so the time left stays at or below
    // before.
    const int before = afterAWhile();
    watcher.setTempoOcioso(300000);
    EXPECT_LE(watcher.Timer().remainingTime(), before);

    // While inactive, a new value changes the interval but leaves the timer stopped and the
    // watcher inactive.
    watcher.setActive(false);
    watcher.setTempoOcioso(300000);
    EXPECT_FALSE(watcher.Timer().isActive());
    watcher.setTempoOcioso(200000);
    EXPECT_FALSE(watcher.Timer().isActive());
    EXPECT_FALSE(watcher.Active());
    EXPECT_EQ(watcher.Timer().interval(), 200000);
}

TEST_F(TTempoOciosoTest, ZeroIdleTimeNeverTicks)
{
    int ticks = 0;
    watcher.setOnOcioso([&](QObject *) { ++ticks; });
    // With 0 the watcher stays active and enabled, but 30 ms after a key press there is still no
    // tick.
    watcher.setTempoOcioso(0);
    EXPECT_TRUE(watcher.Active());
    EXPECT_TRUE(watcher.TimerEnabled());
    QTest::keyClick(edit, Qt::Key_A);
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
    watcher.setTempoOcioso(5); // still enabled: a real interval starts it
    EXPECT_TRUE(waitFor([&] { return ticks > 0; }));
}

TEST(TTempoOciosoLifetime, DestroyedWatcherNoLongerFilters)
{
    QLineEdit edit;
    auto watcher = std::make_unique<TTempoOcioso>();
    // The watcher is destroyed before any event reaches the edit. The key must still reach the
    // edit and type "a".
    watcher.reset();
    QTest::keyClick(&edit, Qt::Key_A); // would crash if the filter were still installed
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}
