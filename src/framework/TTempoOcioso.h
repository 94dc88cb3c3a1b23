#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Fires OnOcioso when the user has not touched keyboard or mouse for TempoOcioso milliseconds.
// It watches the whole program through an application-wide event filter: a key press or
// release, a mouse move, a left or right button press or a wheel turn anywhere starts the idle
// period anew. The timer keeps running after a tick; the handler decides whether to switch the
// watcher off.
class TTempoOcioso : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TTempoOcioso(QObject *owner = nullptr);
    ~TTempoOcioso() override;

    bool Active() const { return FActive; }
    void setActive(bool value);

    quint32 TempoOcioso() const { return FTempoOcioso; }
    void setTempoOcioso(quint32 value);

    const TNotifyEvent &OnOcioso() const { return FOnOcioso; }
    void setOnOcioso(TNotifyEvent handler) { FOnOcioso = std::move(handler); }

    // The idle timer, for inspection. It counts only while enabled with a non-zero interval
    // (an interval of 0 never ticks).
    bool TimerEnabled() const { return FTimerEnabled; }
    const QTimer &Timer() const { return FTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void setTimerEnabled(bool enabled);

    QTimer FTimer;
    bool FTimerEnabled = true;
    bool FActive = true;
    quint32 FTempoOcioso = 1000;
    TNotifyEvent FOnOcioso;
};
