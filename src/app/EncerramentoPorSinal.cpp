#include "app/EncerramentoPorSinal.h"

#include "app/Log.h"
#include "platform/db/Attachment.h"
#include "platform/rtl/Exception.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

sigset_t conjuntoSinais()
{
    sigset_t conjunto;
    sigemptyset(&conjunto);
    for (const int sinal : EncerramentoPorSinal::Sinais)
        sigaddset(&conjunto, sinal);
    return conjunto;
}

std::atomic<bool> g_ativo{false};

// In the child of a fork made elsewhere than os::startDetached (which unblocks every signal itself): the
// program it becomes starts with the signals unblocked.
void desbloqueiaNoFilho()
{
    const sigset_t conjunto = conjuntoSinais();
    pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
}

// The start-up's thread (tomaSinaisNaPartida), until the first object takes over.
std::mutex g_partidaTrava;
bool g_partidaAtiva = false;
pthread_t g_partida;
std::atomic<bool> g_partidaEntregue{false};

void *tomaNaPartida(void *)
{
    const sigset_t conjunto = conjuntoSinais();
    for (;;) {
        siginfo_t info = {};
        const int sinal = sigwaitinfo(&conjunto, &info);
        if (sinal < 0)
            continue;
        if (!g_partidaEntregue)
            ::_exit(128 + sinal);
        // Handed over: the wake-up sent from this process ends it; a signal from outside taken just before
        // is raised again, for the object's thread.
        if (info.si_pid != ::getpid())
            ::kill(::getpid(), sinal);
        return nullptr;
    }
}

// The object takes over from the start-up's thread, if there is one.
void encerraPartida()
{
    const std::lock_guard<std::mutex> trava(g_partidaTrava);
    if (!g_partidaAtiva)
        return;
    g_partidaEntregue = true;
    pthread_kill(g_partida, SIGHUP);
    pthread_join(g_partida, nullptr);
    g_partidaAtiva = false;
    g_partidaEntregue = false;
}

} // namespace

void EncerramentoPorSinal::tomaSinaisNaPartida()
{
    bloqueiaSinais();
    const std::lock_guard<std::mutex> trava(g_partidaTrava);
    if (!g_partidaAtiva)
        g_partidaAtiva = pthread_create(&g_partida, nullptr, &tomaNaPartida, nullptr) == 0;
}

void EncerramentoPorSinal::bloqueiaSinais()
{
    static const int registrado = pthread_atfork(nullptr, nullptr, &desbloqueiaNoFilho);
    (void)registrado;
    const sigset_t conjunto = conjuntoSinais();
    pthread_sigmask(SIG_BLOCK, &conjunto, nullptr);
}

EncerramentoPorSinal::EncerramentoPorSinal(std::function<void()> encerra, QObject *parent,
                                           std::chrono::milliseconds prazo)
    : QObject(parent), FEncerra(std::move(encerra)), FPrazo(prazo)
{
    if (g_ativo.exchange(true))
        throw rtl::Exception(QStringLiteral("Os sinais de encerramento já estão tratados."));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, FPar) != 0) {
        g_ativo = false;
        throw rtl::Exception(QStringLiteral("Falha ao tratar os sinais de encerramento: ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
    }
    FNotificador = new QSocketNotifier(FPar[0], QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &EncerramentoPorSinal::recebe);
    bloqueiaSinais();
    encerraPartida();
    db::setShutdownOnSignals(false);
    FEspera = std::thread([this] { espera(); });
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    {
        const std::lock_guard<std::mutex> trava(FTrava);
        FFim = true;
    }
    FMudou.notify_all();
    pthread_kill(FEspera.native_handle(), SIGHUP); // one of its signals wakes the waiting thread
    FEspera.join();
    db::setShutdownOnSignals(true);
    delete FNotificador;
    ::close(FPar[0]);
    ::close(FPar[1]);
    g_ativo = false;
}

// On the waiting thread: each signal taken becomes a byte for the event loop; when the loop has not
// begun to end the program within the grace period, the process ends here.
void EncerramentoPorSinal::espera()
{
    const sigset_t conjunto = conjuntoSinais();
    while (!FFim) {
        const int sinal = sigwaitinfo(&conjunto, nullptr);
        if (sinal < 0 || FFim)
            continue;
        const char c = char(sinal);
        [[maybe_unused]] const ssize_t n = ::write(FPar[1], &c, 1);
        std::unique_lock<std::mutex> trava(FTrava);
        if (FMudou.wait_for(trava, FPrazo, [this] { return FIniciado || FFim; }))
            continue;
        qCWarning(lcApp).noquote()
            << QStringLiteral("sinal %1: o programa não começou a encerrar em %2 ms; encerrado já")
                   .arg(sinal)
                   .arg(FPrazo.count());
        ::_exit(128 + sinal);
    }
}

void EncerramentoPorSinal::recebe()
{
    char lidos[16];
    [[maybe_unused]] const ssize_t n = ::read(FPar[0], lidos, sizeof lidos);
    {
        const std::lock_guard<std::mutex> trava(FTrava);
        FIniciado = true;
    }
    FMudou.notify_all();
    if (FEncerra)
        FEncerra();
}
