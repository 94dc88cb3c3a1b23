// A child of the signal tests: the program's signal object over a plain event loop, with a grace period
// of one second and a bound of five seconds on the ending. argv[1] says what the GUI thread does:
//   lento   the loop is free; the orderly end takes three seconds (past the grace period), then returns 0
//   preso   once ready, the loop is held for two minutes (as by a database call that waits)
//   parado  the loop is free; the orderly end holds for two minutes (as a detach from a server that
//           stopped answering)
// Prints "pronto" once it waits for a signal, "encerrando" when the orderly end begins and "fim <code>"
// after the loop returned, with the status the program would end with.
#include "app/EncerramentoPorSinal.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const bool preso = std::strcmp(argv[1], "preso") == 0;
    const bool parado = std::strcmp(argv[1], "parado") == 0;
    EncerramentoPorSinal::bloqueiaSinais();
    QCoreApplication app(argc, argv);
    const EncerramentoPorSinal sinais(
        [parado] {
            std::puts("encerrando");
            std::fflush(stdout);
            QThread::sleep(parado ? 120 : 3);
            QCoreApplication::exit(0);
        },
        nullptr, std::chrono::seconds(1), std::chrono::seconds(5));
    QTimer::singleShot(0, &app, [preso] {
        std::puts("pronto");
        std::fflush(stdout);
        if (preso)
            QThread::sleep(120);
    });
    const int codigo = EncerramentoPorSinal::codigoDeSaida(QCoreApplication::exec());
    std::printf("fim %d\n", codigo);
    std::fflush(stdout);
    return codigo;
}
