// A child of the memory tests: one request through the HTTP client, in a process of its own, so that
// its peak memory is its own. Its main thread is busy for the first second after the request started
// (as a GUI thread is while it paints or waits for the database), while the network thread goes on
// receiving.
//   zv_pedido_http <address> <body cap in bytes> [<method>]
// A method other than GET (the default) sends a small body, as the bills download does.
// Prints "erro: <the call's error>" and "pico: <kB>", how far the peak resident memory rose above what
// the process held when the request started.
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <sys/resource.h>

namespace
{

constexpr rlim_t kMaxEndereco = rlim_t(4) * 1024 * 1024 * 1024;

// A "<name>: <n> kB" line of /proc/self/status, in kB; -1 when absent.
qint64 status(const char *nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chave = QByteArray(nome) + ':';
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
#ifndef __SANITIZE_ADDRESS__
    // A client that runs away fails here, not the machine.
    const rlimit limite{kMaxEndereco, kMaxEndereco};
    setrlimit(RLIMIT_AS, &limite);
#endif
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    net::Client cliente;
    cliente.setMaxBodySize(args[1].toLongLong());
    cliente.setTimeout(30000);
    cliente.setDeadline(60000);
    net::Request pedido;
    pedido.url = QUrl(args[0]);
    if (args.size() > 2 && args[2] != QLatin1String("GET")) {
        pedido.method = args[2].toLatin1();
        pedido.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        pedido.body = R"({"titulos":["1"]})";
    }

    // The peak starts again from what is resident now ("5" resets it); where that is refused, the
    // peak so far counts as the start.
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    const bool zerado = limpa.open(QIODevice::WriteOnly) && limpa.write("5") == 1;
    limpa.close();
    const qint64 antes = zerado ? status("VmRSS") : status("VmHWM");
    // Busy from the first turn of the event loop after the request was started (and after what Qt
    // queued to start it).
    net::Call *chamada = cliente.start(pedido);
    QTimer::singleShot(0, &app, [] { QThread::msleep(1000); });
    QEventLoop espera;
    QObject::connect(chamada, &net::Call::finished, &espera, &QEventLoop::quit);
    if (!chamada->isFinished())
        espera.exec();
    const net::Response r = chamada->response();
    const qint64 pico = status("VmHWM");

    QTextStream out(stdout);
    out << "erro: " << r.error << '\n' << "pico: " << (pico - antes) << '\n';
    return 0;
}
