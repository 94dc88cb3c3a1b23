#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Runs the event loop until `pronto` holds, for a minute at most (a watchdog: a hang fails the test instead
// of holding it); whether it held.
inline bool esperaEventos(const std::function<bool()> &pronto)
{
    QElapsedTimer vigia;
    vigia.start();
    while (!pronto() && vigia.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pronto();
}
