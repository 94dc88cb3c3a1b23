#include "app/EncerramentoPorSinal.h"

#include "platform/rtl/Exception.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_par[2] = {-1, -1}; // [0] read by the event loop, [1] written by the handler

} // namespace

EncerramentoPorSinal::EncerramentoPorSinal(std::function<void()> encerra, QObject *parent)
    : QObject(parent), FEncerra(std::move(encerra))
{
    if (g_par[0] >= 0)
        throw rtl::Exception(QStringLiteral("Os sinais de encerramento já estão tratados."));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        throw rtl::Exception(QStringLiteral("Falha ao tratar os sinais de encerramento: ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
    ::fcntl(g_par[1], F_SETFL, ::fcntl(g_par[1], F_GETFL) | O_NONBLOCK);
    FNotificador = new QSocketNotifier(g_par[0], QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &EncerramentoPorSinal::recebe);

    for (size_t i = 0; i < std::size(Sinais); ++i)
        ::sigaction(Sinais[i], nullptr, &FAnteriores[i]);
    retoma();
}

void EncerramentoPorSinal::retoma()
{
    struct sigaction acao = {};
    acao.sa_handler = &EncerramentoPorSinal::trata;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (const int sinal : Sinais)
        ::sigaction(sinal, &acao, nullptr);
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    for (size_t i = 0; i < std::size(Sinais); ++i)
        ::sigaction(Sinais[i], &FAnteriores[i], nullptr);
    delete FNotificador;
    ::close(g_par[0]);
    ::close(g_par[1]);
    g_par[0] = g_par[1] = -1;
}

// Only what is safe inside a signal handler: one byte to the event loop.
void EncerramentoPorSinal::trata(int sinal)
{
    const int erro = errno;
    const char c = char(sinal);
    [[maybe_unused]] const ssize_t n = ::write(g_par[1], &c, 1);
    errno = erro;
}

void EncerramentoPorSinal::recebe()
{
    char lidos[16];
    [[maybe_unused]] const ssize_t n = ::read(g_par[0], lidos, sizeof lidos);
    if (FEncerra)
        FEncerra();
}
