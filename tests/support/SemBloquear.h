#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

// Runs `leitura` on a worker thread and waits for it at most `prazo` (a bound for a read that blocks, not a
// measure of speed). Past it, the FIFO at `fila` is opened for writing until the read returns (which lets a
// reader blocked on it go on), and the answer is false: the read blocked.
template <typename Leitura>
bool semBloquear(Leitura &&leitura, const QString &fila,
                 std::chrono::seconds prazo = std::chrono::seconds(60))
{
    auto feita = std::async(std::launch::async, std::forward<Leitura>(leitura));
    if (feita.wait_for(prazo) == std::future_status::ready) {
        feita.get();
        return true;
    }
    const QByteArray nome = QFile::encodeName(fila);
    while (feita.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
        if (const int fd = ::open(nome.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
    feita.get();
    return false;
}
