#pragma once

// For the start-up benchmarks: ends the process at once (no clean-up, nothing flushed but stdout) when the
// first top-level window that inherits `className` has been painted, so that a whole-process time is the
// time from start to that window on the screen.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace bench
{

class FirstWindow : public QObject
{
public:
    explicit FirstWindow(const char *className) : m_className(className) {}

    static void install(const char *className)
    {
        QCoreApplication::instance()->installEventFilter(new FirstWindow(className));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && watched->inherits(m_className)) {
            // Let the window paint, then end.
            static_cast<QWidget *>(watched)->removeEventFilter(this);
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    const char *m_className;
};

} // namespace bench
