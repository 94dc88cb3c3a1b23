/*
 * Serves the connection state: current() returns the state installed with setCurrent, or else one
 * static system state that scans interfaces on every call.
 */
#include "platform/os/InternetState.h"

#include <QNetworkInterface>

namespace os
{

namespace
{
// Not owned; it must stay alive while installed.
const InternetState *g_state = nullptr;
}

const InternetState &InternetState::current()
{
    static SystemInternetState system;
    return g_state ? *g_state : system;
}

void InternetState::setCurrent(const InternetState *state)
{
    g_state = state;
}

bool SystemInternetState::isConnected() const
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto f = i.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace os
