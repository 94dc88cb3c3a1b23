// Start-up to the login window: the program as it starts (its windows made, the login window shown first, its
// database work after that paint) ending when the login window has been painted. It is built next to the
// program (build/bin), since it reads the program's settings from its own folder; run it where the program
// runs (the demo: scripts/run-demo once, then from build/bin). Its floor is bench_startup_window.
#include "FirstWindow.h"

#include "app/Programa.h"

namespace
{

void endAtTheLogin()
{
    bench::FirstWindow::install("TTelaSenha");
}
Q_COREAPP_STARTUP_FUNCTION(endAtTheLogin)

} // namespace

int main(int argc, char **argv)
{
    return ExecutaPrograma(argc, argv);
}
