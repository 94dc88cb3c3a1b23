/*
 * Runs ProxyTcp's listener on its own thread. The constructor binds a system-chosen loopback port,
 * opens a wake-up pipe and starts executa. executa loops on poll over the pipe, the listener and
 * the sockets of forwarded connections. Each accepted connection becomes a Conexao carrying the
 * mode current when it arrived. Goteja connections are driven by shortening the poll timeout, not
 * by polling their sockets. The destructor writes one byte to the pipe, joins the thread, then
 * closes the listener and the pipe. The thread closes the connections on its way out.
 */
#include "ProxyTcp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

using Relogio = std::chrono::steady_clock;

int conectaLocal(quint16 porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in destino{};
    destino.sin_family = AF_INET;
    destino.sin_port = htons(porta);
    destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&destino), sizeof destino) == 0)
        return s;
    if (s >= 0)
        ::close(s);
    return -1;
}

// Writes the whole buffer; false when the other side is gone.
bool escreveTudo(int s, const char *dados, ssize_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE here; short writes loop over the
        // remainder.
        const ssize_t escritos = ::send(s, dados, size_t(n), MSG_NOSIGNAL);
        if (escritos <= 0)
            return false;
        dados += escritos;
        n -= escritos;
    }
    return true;
}

struct Conexao {
    int cliente = -1;
    int servidor = -1; // Encaminha only
    ProxyTcp::Modo modo;
    int enviados = 0; // Goteja: bytes of op_dummy sent
    Relogio::time_point proximo;
};

} // namespace

ProxyTcp::ProxyTcp(Modo modo, quint16 destino, int intervaloMs)
    : m_destino(destino), m_intervaloMs(intervaloMs), m_modo(modo)
{
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    // Port 0 lets the system pick a free port; getsockname reads it back into endereco.
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 ||
        ::listen(m_escuta, 16) != 0 ||
        ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0 ||
        ::pipe2(m_acorda, O_CLOEXEC) != 0) {
        // Any failure leaves m_escuta at -1, so escutando() is false and no thread starts.
        if (m_escuta >= 0)
            ::close(m_escuta);
        m_escuta = -1;
        return;
    }
    m_porta = ntohs(endereco.sin_port);
    m_fio = std::thread([this] { executa(); });
}

ProxyTcp::~ProxyTcp()
{
    if (m_fio.joinable()) {
        [[maybe_unused]] const ssize_t n = ::write(m_acorda[1], "x", 1);
        m_fio.join();
    }
    for (const int fd : {m_escuta, m_acorda[0], m_acorda[1]})
        if (fd >= 0)
            ::close(fd);
}

void ProxyTcp::executa()
{
    static const char kOpDummy[4] = {0, 0, 0, 0x47};
    std::vector<Conexao> conexoes;
    auto fecha = [](Conexao &c) {
        for (int *fd : {&c.cliente, &c.servidor})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    };
    for (;;) {
        // Entries 0 and 1 are the pipe and the listener; deQuem[k-2] gives entry k's connection
        // index and direction.
        std::vector<pollfd> fds = {{m_acorda[0], POLLIN, 0}, {m_escuta, POLLIN, 0}};
        std::vector<std::pair<size_t, bool>> deQuem; // per further entry: the connection, from the client
        auto espera = std::chrono::milliseconds(1000);
        const auto agora = Relogio::now();
        for (size_t i = 0; i < conexoes.size(); ++i) {
            Conexao &c = conexoes[i];
            // After para(), these sockets are no longer polled, so data stays unread while both
            // stay open.
            if (c.modo == Modo::Encaminha && !m_parado && c.cliente >= 0) {
                fds.push_back({c.cliente, POLLIN, 0});
                deQuem.emplace_back(i, true);
                fds.push_back({c.servidor, POLLIN, 0});
                deQuem.emplace_back(i, false);
            } else if (c.modo == Modo::Goteja && c.cliente >= 0) {
                if (c.proximo <= agora) {
                    // One byte per tick, cycling with enviados % 4; the fifth byte starts the
                    // packet again.
                    if (!escreveTudo(c.cliente, kOpDummy + c.enviados % 4, 1))
                        fecha(c);
                    ++c.enviados;
                    ++m_enviados;
                    c.proximo = agora + std::chrono::milliseconds(m_intervaloMs);
                }
                // The wait shrinks to the earliest due tick, at most one second, e.g. 250 ms.
                espera = std::min(espera,
                                  std::chrono::duration_cast<std::chrono::milliseconds>(c.proximo - agora));
            }
        }
        // A wait that rounds to 0 ms becomes 1 ms so poll does not spin; a failed poll just
        // recomputes.
        if (::poll(fds.data(), fds.size(), int(std::max<qint64>(1, espera.count()))) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int cliente = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (cliente >= 0) {
                ++m_conexoes;
                Conexao c;
                c.cliente = cliente;
                c.modo = m_modo;
                if (c.modo == Modo::Recusa) {
                    ::close(cliente);
                } else {
                    if (c.modo == Modo::Encaminha && (c.servidor = conectaLocal(m_destino)) < 0)
                        fecha(c);
                    c.proximo = Relogio::now();
                    // Muda connections are stored but never polled or written, staying silent
                    // until the thread ends.
                    conexoes.push_back(c);
                }
            }
        }
        for (size_t k = 2; k < fds.size(); ++k) {
            if (!fds[k].revents)
                continue;
            Conexao &c = conexoes[deQuem[k - 2].first];
            // Both directions can fire in one round; after the first closes the connection, the
            // second is skipped.
            if (c.cliente < 0)
                continue;
            const bool doCliente = deQuem[k - 2].second;
            char dados[65536];
            const ssize_t n = ::recv(fds[k].fd, dados, sizeof dados, 0);
            // Client data goes to the server and back; end of stream, error or failed write closes
            // both.
            if (n <= 0 || !escreveTudo(doCliente ? c.servidor : c.cliente, dados, n))
                fecha(c);
        }
    }
    for (Conexao &c : conexoes)
        fecha(c);
}
