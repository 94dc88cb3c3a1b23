#include "framework/TTempoOcioso.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <climits>

namespace
{

// The activity that restarts the idle period: every key event, mouse moves, left and right
// button presses and wheel turns. Releases, double clicks and other buttons do not count.
bool isActivity(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent *>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton;
    }
    default:
        return false;
    }
}

} // namespace

TTempoOcioso::TTempoOcioso(QObject *owner) : QObject(owner)
{
    FTimer.setTimerType(Qt::PreciseTimer); // long idle times must not drift by seconds
    connect(&FTimer, &QTimer::timeout, this, &TTempoOcioso::tick);
    setActive(true);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TTempoOcioso::~TTempoOcioso()
{
    FTimer.stop();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void TTempoOcioso::setTimerEnabled(bool enabled)
{
    FTimerEnabled = enabled;
    FTimer.stop();
    if (enabled && FTimer.interval() > 0)
        FTimer.start();
}

void TTempoOcioso::setActive(bool value)
{
    FActive = value;
    FTimer.setInterval(static_cast<int>(qMin<quint32>(FTempoOcioso, INT_MAX)));
    setTimerEnabled(value);
}

void TTempoOcioso::setTempoOcioso(quint32 value)
{
    if (value == FTempoOcioso)
        return;
    FTempoOcioso = value;
    setActive(FTimerEnabled);
}

bool TTempoOcioso::eventFilter(QObject *watched, QEvent *event)
{
    if (isActivity(event))
        setTimerEnabled(FActive);
    return QObject::eventFilter(watched, event);
}

void TTempoOcioso::tick()
{
    if (FOnOcioso)
        FOnOcioso(this);
}
