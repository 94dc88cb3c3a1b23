#include "app/EncerramentoPorSinal.h"

#include "app/Log.h"
#include "framework/Mensagens.h"
#include "platform/db/Attachment.h"
#include "platform/db/ConnectionBase.h"
#include "platform/rtl/Exception.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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
// The ending began: from then on every signal ends the process at once.
std::atomic<bool> g_encerrando{false};
// 128 + the signal that began the ending; 0: none did.
std::atomic<int> g_codigoSinal{0};
// The live object (used on the GUI thread only).
EncerramentoPorSinal *g_instancia = nullptr;

// In the child of a fork made elsewhere than os::startDetached (which unblocks every signal itself): the
// program it becomes starts with the signals unblocked.
void desbloqueiaNoFilho()
{
    const sigset_t conjunto = conjuntoSinais();
    pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
}

// Takes one of the signals of `conjunto` until `fim`: the signal, or 0 once the time is up.
int esperaSinal(const sigset_t &conjunto, std::chrono::steady_clock::time_point fim)
{
    using namespace std::chrono;
    for (;;) {
        const auto resta = fim - steady_clock::now();
        if (resta <= nanoseconds::zero())
            return 0;
        const auto inteiros = duration_cast<seconds>(resta);
        const timespec espera{time_t(inteiros.count()),
                              long(duration_cast<nanoseconds>(resta - inteiros).count())};
        const int sinal = sigtimedwait(&conjunto, nullptr, &espera);
        if (sinal > 0)
            return sinal;
    }
}

// Ends the process now with `codigo`, saying why on standard error (written directly: this may run while
// the process's static objects, the log's among them, are being destroyed).
[[noreturn]] void encerraJa(int codigo, const char *texto, int tamanho)
{
    if (tamanho > 0) {
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, texto, size_t(tamanho));
    }
    ::_exit(codigo);
}

// A signal taken during the ending ends the process at once, with its status.
[[noreturn]] void encerraPorSinal(int sinal)
{
    char texto[100];
    const int n = std::snprintf(texto, sizeof texto,
                                "zirovuzur: sinal %d durante o encerramento: encerrado já\n", sinal);
    encerraJa(128 + sinal, texto, std::min(n, int(sizeof texto) - 1));
}

// The thread that bounds an ending: a signal ends the process at once, and so does the end of the time.
void vigiaEncerramento(std::chrono::steady_clock::time_point fim, int codigo, long long limiteMs)
{
    if (const int sinal = esperaSinal(conjuntoSinais(), fim); sinal > 0)
        encerraPorSinal(sinal);
    char texto[100];
    const int n = std::snprintf(
        texto, sizeof texto, "zirovuzur: o encerramento não terminou em %lld ms: encerrado já\n", limiteMs);
    encerraJa(codigo, texto, std::min(n, int(sizeof texto) - 1));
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
                                           std::chrono::milliseconds prazo, std::chrono::milliseconds limite)
    : QObject(parent), FEncerra(std::move(encerra)), FPrazo(prazo), FLimite(limite)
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
    g_instancia = this;
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    g_instancia = nullptr;
    FFim = true;
    pthread_kill(FEspera.native_handle(), SIGHUP); // one of its signals wakes the waiting thread
    FEspera.join();
    db::setShutdownOnSignals(true);
    delete FNotificador;
    ::close(FPar[0]);
    ::close(FPar[1]);
    g_ativo = false;
}

// On the waiting thread: each signal taken becomes a byte for the event loop. Within the grace period that
// follows, a further signal ends the process at once; when the loop has not begun to end the program by
// then, the process ends here. Once the ending began, every signal ends the process at once.
void EncerramentoPorSinal::espera()
{
    const sigset_t conjunto = conjuntoSinais();
    while (!FFim) {
        const int sinal = sigwaitinfo(&conjunto, nullptr);
        if (sinal < 0 || FFim)
            continue;
        if (g_encerrando)
            encerraPorSinal(sinal);
        const auto agora = std::chrono::steady_clock::now();
        {
            const std::lock_guard<std::mutex> trava(FTrava);
            FHoraSinal = agora;
        }
        const char c = char(sinal);
        [[maybe_unused]] const ssize_t n = ::write(FPar[1], &c, 1);
        const int outro = esperaSinal(conjunto, agora + FPrazo);
        if (FFim)
            continue;
        if (outro > 0)
            encerraPorSinal(outro);
        const std::lock_guard<std::mutex> trava(FTrava);
        if (FIniciado)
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
    const ssize_t n = ::read(FPar[0], lidos, sizeof lidos);
    {
        const std::lock_guard<std::mutex> trava(FTrava);
        FIniciado = true;
    }
    inicia(n > 0 ? int(lidos[0]) : 0);
    if (FEncerra)
        FEncerra();
}

void EncerramentoPorSinal::iniciaEncerramento()
{
    if (g_instancia)
        g_instancia->inicia(0);
}

int EncerramentoPorSinal::codigoDeSaida(int codigoDoLaco)
{
    const int codigo = g_codigoSinal;
    return codigo > 0 ? codigo : codigoDoLaco;
}

void EncerramentoPorSinal::inicia(int sinal)
{
    if (g_encerrando.exchange(true))
        return;
    db::setAttachmentsRefused(true);
    // No box any more; every question is answered with what changes nothing.
    msg::defineEncerramento(true);
    auto inicio = std::chrono::steady_clock::now();
    if (sinal > 0) {
        const std::lock_guard<std::mutex> trava(FTrava);
        inicio = FHoraSinal;
    }
    qCInfo(lcApp).noquote() << (sinal > 0 ? QStringLiteral("encerrando (sinal %1)").arg(sinal)
                                          : QStringLiteral("encerrando"));
    if (sinal > 0)
        g_codigoSinal = 128 + sinal;
    std::thread(vigiaEncerramento, inicio + FLimite, sinal > 0 ? 128 + sinal : CodigoAoLimite,
                qint64(FLimite.count()))
        .detach();
}
