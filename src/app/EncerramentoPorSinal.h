#pragma once

#include <QObject>
#include <functional>
#include <iterator>
#include <signal.h>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program the way "Sair" does. The signal handler only writes a
// byte to a socket pair; `encerra` runs in the event loop, like any other command. While it lives it
// holds the three signals (the database engine's own handlers among those it replaces); the handlers
// before it come back when it goes. One at a time.
class EncerramentoPorSinal : public QObject
{
public:
    explicit EncerramentoPorSinal(std::function<void()> encerra, QObject *parent = nullptr);
    ~EncerramentoPorSinal() override;
    EncerramentoPorSinal(const EncerramentoPorSinal &) = delete;
    EncerramentoPorSinal &operator=(const EncerramentoPorSinal &) = delete;

    // Takes the three signals again from handlers installed since (the database engine's); the handlers
    // that come back at the end stay those from before the construction.
    void retoma();

    static constexpr int Sinais[] = {SIGTERM, SIGINT, SIGHUP};

private:
    static void trata(int sinal);
    void recebe();

    std::function<void()> FEncerra;
    QSocketNotifier *FNotificador = nullptr;
    struct sigaction FAnteriores[std::size(Sinais)] = {};
};
