#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <signal.h>
#include <thread>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program the way "Sair" does. The three signals stay blocked in every
// thread (`bloqueiaSinais`, called before the program starts any thread, so that all inherit the block); a
// thread of this object takes them with sigwaitinfo and writes a byte to a socket pair, and `encerra` runs
// in the event loop, like any other command. So no signal interrupts what a thread is doing, and the
// handlers the database client installs at its first attach never run. While it lives the database client
// also keeps its connections on those signals. One at a time.
//
// When `encerra` has not begun `prazo` after a signal (the event loop is held: the GUI thread waits in a
// database call, such as a connect to a server that never answers), the waiting thread ends the process
// with _exit(128 + signal) (at once on a further signal in that time): nothing else runs then (no handler, no
// destructor, no atexit), so nothing can wait on the held call. That loses nothing the orderly end would
// keep, which rolls back what is open too: a server rolls back the transactions of an attachment whose
// connection closes, and the embedded engine's database stays consistent (Firebird writes its pages in a
// careful order; the next attach takes the transactions of a process that is gone as dead), its locks going
// with the process.
//
// Every ending of the program (a signal, "Sair", the close box, the login window's end) is bounded once it
// began (`iniciaEncerramento`): no connection is opened any more, no message box shown and every question
// answered with what changes nothing (msg::defineEncerramento), a further signal ends the process at once
// with _exit(128 + signal), and a thread of its own ends it with _exit when it is still running `limite`
// after the ending began (after the signal, for a signal's end): with the signal's status, else
// CodigoAoLimite. So a detach that waits for a server that no longer answers holds the end no longer.
//
// The status says how the program ended: 128 + the signal for a signal's end, orderly or cut short
// (`codigoDeSaida`); CodigoAoLimite for another ending cut short at its bound; else what the loop returned.
class EncerramentoPorSinal : public QObject
{
public:
    static constexpr std::chrono::milliseconds PrazoPadrao{5000};
    static constexpr std::chrono::milliseconds LimitePadrao{10000};
    // The status of an ending other than a signal's cut short at its bound (as timeout(1) has).
    static constexpr int CodigoAoLimite = 124;

    explicit EncerramentoPorSinal(std::function<void()> encerra, QObject *parent = nullptr,
                                  std::chrono::milliseconds prazo = PrazoPadrao,
                                  std::chrono::milliseconds limite = LimitePadrao);
    ~EncerramentoPorSinal() override;
    EncerramentoPorSinal(const EncerramentoPorSinal &) = delete;
    EncerramentoPorSinal &operator=(const EncerramentoPorSinal &) = delete;

    // Blocks the three signals in the calling thread; threads it starts afterwards inherit the block. The
    // programs the application starts (os::startDetached, os::run) start with every signal unblocked;
    // the child of a fork made elsewhere (by a library) has these three unblocked too.
    static void bloqueiaSinais();

    // For the start-up, before this object exists: blocks the three signals (as bloqueiaSinais) and starts
    // a thread that takes them, each ending the process at once with _exit(128 + signal) (no window, no
    // connection is there yet). The first EncerramentoPorSinal takes over from it; a signal that comes
    // meanwhile waits for the object's thread. Call it first in the program.
    static void tomaSinaisNaPartida();

    static constexpr int Sinais[] = {SIGTERM, SIGINT, SIGHUP};

    // The program's ending began (see above); once per process. Does nothing while no object lives (the
    // windows' own tests).
    static void iniciaEncerramento();

    // The program's status once its loop returned `codigoDoLaco`: 128 + the signal when a signal began the
    // ending, else `codigoDoLaco`.
    static int codigoDeSaida(int codigoDoLaco);

private:
    void espera();
    void recebe();
    void inicia(int sinal);

    std::function<void()> FEncerra;
    std::chrono::milliseconds FPrazo;
    std::chrono::milliseconds FLimite;
    std::chrono::steady_clock::time_point FHoraSinal; // of the last signal taken (under FTrava)
    QSocketNotifier *FNotificador = nullptr;
    int FPar[2] = {-1, -1}; // [0] read by the event loop, [1] written by the waiting thread
    std::atomic<bool> FFim{false};
    std::mutex FTrava;
    bool FIniciado = false; // `encerra` began (under FTrava)
    std::thread FEspera;
};
