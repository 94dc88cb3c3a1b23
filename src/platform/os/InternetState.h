#pragma once

namespace os
{

// Whether the system reports a connection to the internet. The program asks `current()`; tests install
// a state of their own with `setCurrent`.
class InternetState
{
public:
    virtual ~InternetState() = default;
    virtual bool isConnected() const = 0;

    static const InternetState &current();
    // Not owned; nullptr goes back to the system's state.
    static void setCurrent(const InternetState *state);
};

// The system's state: connected when a network interface other than loopback is up, running and has an
// address (a local network counts, as it does for the Windows connected-state query).
class SystemInternetState : public InternetState
{
public:
    bool isConnected() const override;
};

// A fixed state, for tests.
class FixedInternetState : public InternetState
{
public:
    explicit FixedInternetState(bool connected) : m_connected(connected) {}
    bool isConnected() const override { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }

private:
    bool m_connected;
};

} // namespace os
