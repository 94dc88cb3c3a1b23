#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <signal.h>
#include <thread>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program the way "Sair" does. The three signals stay blocked in every
// thread (`bloqueiaSinais`, called before the program starts any thread, so that all inherit the block); a
// thread of this object takes them with sigwaitinfo and writes a byte to a socket pair, and `encerra` runs
// in the event loop, like any other command. So no signal interrupts what a thread is doing, and the
// handlers the database client installs at its first attach never run. While it lives the database client
// also keeps its connections on those signals. One at a time.
class EncerramentoPorSinal : public QObject
{
public:
    explicit EncerramentoPorSinal(std::function<void()> encerra, QObject *parent = nullptr);
    ~EncerramentoPorSinal() override;
    EncerramentoPorSinal(const EncerramentoPorSinal &) = delete;
    EncerramentoPorSinal &operator=(const EncerramentoPorSinal &) = delete;

    // Blocks the three signals in the calling thread; threads it starts afterwards inherit the block. The
    // programs the application starts (os::startDetached, os::run) start with every signal unblocked;
    // the child of a fork made elsewhere (by a library) has these three unblocked too.
    static void bloqueiaSinais();

    static constexpr int Sinais[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void espera();
    void recebe();

    std::function<void()> FEncerra;
    QSocketNotifier *FNotificador = nullptr;
    int FPar[2] = {-1, -1}; // [0] read by the event loop, [1] written by the waiting thread
    std::atomic<bool> FFim{false};
    std::thread FEspera;
};
