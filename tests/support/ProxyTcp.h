#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

// A listener on a free port of 127.0.0.1 that plays a database server for a child program, on a thread of
// its own (the test's thread may wait on the child meanwhile). What it does with each connection it
// accepts is the mode set when the connection came:
//   Encaminha  forwards both ways to 127.0.0.1:`destino` until para(); afterwards forwards nothing and
//              keeps both connections open (a server that stops answering)
//   Recusa     closes it at once (the client's attach fails)
//   Muda       keeps it open and never sends anything
//   Goteja     sends an op_dummy packet (00 00 00 47) one byte every `intervaloMs`, reads nothing
class ProxyTcp
{
public:
    enum class Modo { Encaminha, Recusa, Muda, Goteja };

    explicit ProxyTcp(Modo modo, quint16 destino = 0, int intervaloMs = 3000);
    ~ProxyTcp();
    ProxyTcp(const ProxyTcp &) = delete;
    ProxyTcp &operator=(const ProxyTcp &) = delete;

    bool escutando() const { return m_escuta >= 0; }
    quint16 porta() const { return m_porta; }
    // The mode of the connections that come from now on.
    void defineModo(Modo modo) { m_modo = modo; }
    // Stops forwarding on every connection; they stay open.
    void para() { m_parado = true; }
    // How many connections came.
    int conexoes() const { return m_conexoes; }
    // How many bytes of op_dummy it sent (Goteja).
    int enviados() const { return m_enviados; }

private:
    void executa();

    int m_escuta = -1;
    int m_acorda[2] = {-1, -1}; // a byte ends the thread
    quint16 m_porta = 0;
    quint16 m_destino;
    int m_intervaloMs;
    std::atomic<Modo> m_modo;
    std::atomic<bool> m_parado{false};
    std::atomic<int> m_conexoes{0};
    std::atomic<int> m_enviados{0};
    std::thread m_fio;
};
