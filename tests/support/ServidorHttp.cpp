/*
 * Serves HTTP on a loopback port, one request per connection. novaConexao wires each accepted
 * socket. leia buffers bytes until headers and any Content-Length body have arrived, records a
 * Pedido in pedidos, and hands it to atende. atende answers 407 while proxy credentials are
 * required and not matched. Otherwise it uses the reply registered for the path, with the query
 * removed, and falls back to 404. A Resposta's mode chooses between a normal reply, silence, an
 * abort, and the endless or trickled bodies of enviaSemFim.
 */
#include "ServidorHttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <zlib.h>

QByteArray ServidorHttp::Pedido::cabecalho(const QByteArray &nome) const
{
    // Names match ignoring case; the first match wins, and a missing header gives an empty array.
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return QByteArray();
}

QString ServidorHttp::Pedido::host() const
{
    // An absolute target carries its own host; otherwise the Host header is used without its port,
    // e.g. "localhost:8080" gives "localhost".
    if (alvo.startsWith("http://") || alvo.startsWith("https://"))
        return QUrl::fromEncoded(alvo).host();
    return QString::fromLatin1(cabecalho("Host")).section(QLatin1Char(':'), 0, 0);
}

ServidorHttp::ServidorHttp() : m_servidor(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port, read back later by porta().
    m_servidor->listen(QHostAddress::LocalHost, 0);
    connect(m_servidor, &QTcpServer::newConnection, this, &ServidorHttp::novaConexao);
}

ServidorHttp::~ServidorHttp() = default;

quint16 ServidorHttp::porta() const
{
    return m_servidor->serverPort();
}

QString ServidorHttp::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(porta());
}

void ServidorHttp::responde(const QByteArray &caminho, const Resposta &resposta)
{
    m_respostas.insert(caminho, resposta);
}

void ServidorHttp::responde(const QByteArray &caminho, int status, const QByteArray &corpo,
                            const QByteArray &tipo)
{
    Resposta r;
    r.status = status;
    r.corpo = corpo;
    r.tipo = tipo;
    responde(caminho, r);
}

void ServidorHttp::exigeCredenciaisProxy(const QByteArray &usuario, const QByteArray &senha)
{
    // The expected header is built once, "Basic " plus the Base64 of "usuario:senha", and compared
    // exactly.
    m_credenciaisProxy = "Basic " + (usuario + ':' + senha).toBase64();
}

QList<ServidorHttp::Pedido> ServidorHttp::pedidosDe(const QByteArray &caminho) const
{
    QList<Pedido> lista;
    for (const Pedido &p : pedidos)
        if (p.caminho == caminho)
            lista << p;
    return lista;
}

void ServidorHttp::novaConexao()
{
    while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { leia(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServidorHttp::leia(QTcpSocket *socket)
{
    // The per-socket buffer keeps partial requests across readyRead calls until disconnect removes
    // it.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    {
        const int fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        Pedido p;
        // Splitting at '\n' and trimming drops the '\r'; "GET /a?b=1 HTTP/1.1" gives method "GET"
        // and target "/a?b=1".
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        p.metodo = inicio.value(0);
        p.alvo = inicio.value(1);
        for (int i = 1; i < linhas.size(); ++i) {
            const int dois = linhas[i].indexOf(':');
            // dois > 0 skips lines without a colon or starting with one.
            if (dois > 0)
                p.cabecalhos.append(
                    qMakePair(linhas[i].left(dois).trimmed(), linhas[i].mid(dois + 1).trimmed()));
        }
        // A missing or unparsable Content-Length gives 0, so a bodiless request is complete at the
        // blank line.
        const int tamanho = p.cabecalho("Content-Length").toInt();
        // E.g. headers ending at fim 100 with Content-Length 20 need 124 bytes buffered.
        if (buffer.size() < fim + 4 + tamanho)
            return;
        p.corpo = buffer.mid(fim + 4, tamanho);
        p.bruto = buffer.left(fim + 4 + tamanho);
        buffer.remove(0, fim + 4 + tamanho);
        QByteArray caminho = p.alvo;
        if (caminho.startsWith("http://") || caminho.startsWith("https://"))
            caminho = QUrl::fromEncoded(caminho).path(QUrl::FullyEncoded).toLatin1();
        // The query is cut, so "/a?b=1" is looked up as "/a"; absolute targets are first reduced
        // to their encoded path.
        p.caminho = caminho.left(caminho.indexOf('?') < 0 ? caminho.size() : caminho.indexOf('?'));
        pedidos << p;
        atende(socket, p); // one request per connection: every answer closes it
    }
}

void ServidorHttp::atende(QTcpSocket *socket, const Pedido &pedido)
{
    Resposta r;
    // While credentials are set, any request without the exact header gets 407, whatever its path.
    if (!m_credenciaisProxy.isEmpty() && pedido.cabecalho("Proxy-Authorization") != m_credenciaisProxy) {
        r.status = 407;
        r.cabecalhos.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"proxy\"")));
    } else if (m_respostas.contains(pedido.caminho)) {
        r = m_respostas.value(pedido.caminho);
    } else {
        r.status = 404;
        r.corpo = "nao encontrado";
    }
    // Silencio sends nothing and leaves the connection open.
    if (r.modo == Resposta::Silencio)
        return;
    if (r.modo == Resposta::Fecha) {
        socket->abort();
        return;
    }
    if (r.modo == Resposta::Infinito || r.modo == Resposta::Gotejando) {
        enviaSemFim(socket, r);
        return;
    }
    // The reason phrase is the same for every status.
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + " Resposta\r\n";
    saida += "Content-Type: " + r.tipo + "\r\n";
    saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    for (const auto &c : r.cabecalhos)
        saida += c.first + ": " + c.second + "\r\n";
    saida += "Connection: close\r\n\r\n" + r.corpo;
    socket->write(saida);
    // Closes once the queued reply has been written.
    socket->disconnectFromHost();
}

namespace
{

// A piece of a deflate stream that unpacks to `tamanho` bytes of `padrao` and leaves no history behind
// (a full flush): the same piece can follow itself any number of times.
QByteArray deflateRepetivel(const QByteArray &padrao, qint64 tamanho)
{
    // The pattern is repeated, then cut to size, e.g. "ab" with tamanho 5 gives "ababa".
    QByteArray entrada;
    while (entrada.size() < tamanho)
        entrada += padrao;
    entrada.truncate(tamanho);
    z_stream z = {};
    // Negative window bits produce raw deflate with no zlib wrapper, so the pieces can follow a
    // separately written gzip header.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("zlib: deflateInit2 failed");
    // The buffer is sized from deflateBound plus slack, so one deflate call consumes all the
    // input.
    QByteArray saida(int(deflateBound(&z, uLong(entrada.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(entrada.data());
    z.avail_in = uInt(entrada.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    if (deflate(&z, Z_FULL_FLUSH) != Z_OK || z.total_out == 0)
        qFatal("zlib: deflate failed");
    saida.truncate(int(z.total_out));
    deflateEnd(&z);
    return saida;
}

} // namespace

void ServidorHttp::enviaSemFim(QTcpSocket *socket, const Resposta &r)
{
    // Chunking and compression apply to Infinito only; Gotejando declares Content-Length equal to
    // limite instead.
    const bool emPartes = r.modo == Resposta::Infinito && r.emPartes;
    const bool compactado = r.modo == Resposta::Infinito && r.compactado;
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + " Resposta\r\n";
    saida += "Content-Type: " + r.tipo + "\r\n";
    if (r.modo == Resposta::Gotejando)
        saida += "Content-Length: " + QByteArray::number(r.limite) + "\r\n";
    if (emPartes)
        saida += "Transfer-Encoding: chunked\r\n";
    if (compactado)
        saida += "Content-Encoding: gzip\r\n";
    for (const auto &c : r.cabecalhos)
        saida += c.first + ": " + c.second + "\r\n";
    saida += "Connection: close\r\n\r\n";
    socket->write(saida);

    QByteArray padrao = r.corpo.isEmpty() ? QByteArray("x") : r.corpo;
    qint64 inicio = 0; // bytes of the body that come before the repeated pattern
    if (compactado) {
        // A gzip header, then deflate pieces of a megabyte of the body each; no end ever comes.
        const QByteArray cabecalho("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        // When compressing, the repeated unit is the deflate piece, so each repetition unpacks to
        // a megabyte of the body.
        padrao = deflateRepetivel(padrao, 1024 * 1024);
        socket->write(emPartes ? QByteArray::number(cabecalho.size(), 16) + "\r\n" + cabecalho + "\r\n"
                               : cabecalho);
        // The header counts as already sent: limite covers it, and the pattern offset starts at
        // zero after it.
        inicio = cabecalho.size();
    }
    constexpr qint64 bloco = 1024 * 1024;
    // The pattern repeated to fill a block from any point of it.
    QByteArray repetido;
    // At least bloco plus one pattern, so a slice from any offset within the pattern yields a full
    // block.
    while (repetido.size() < bloco + padrao.size())
        repetido += padrao;
    auto enviados = std::make_shared<qint64>(inicio);
    const qint64 limite = r.limite;
    // The next `n` bytes of the endless body; the connection closes at the limit.
    auto envia = [socket, repetido, tamanho = padrao.size(), inicio, enviados, limite, emPartes](qint64 n) {
        // Cut at the limit, e.g. limite 10 with 8 sent turns a one-megabyte request into 2 bytes.
        n = qMin(n, limite - *enviados);
        if (n > 0) {
            // The offset keeps the pattern continuous across writes, e.g. pattern "abc" with 4
            // bytes sent resumes at offset 1.
            const QByteArray parte = repetido.mid((*enviados - inicio) % tamanho, n);
            // In chunked mode each write is one chunk with a hex size, e.g. a megabyte gives
            // "100000".
            socket->write(emPartes ? QByteArray::number(n, 16) + "\r\n" + parte + "\r\n" : parte);
            *enviados += n;
        }
        if (*enviados >= limite) {
            if (emPartes)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    };
    if (r.modo == Resposta::Infinito) {
        // As fast as the connection takes it, in large writes.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, envia, enviados, limite] {
            // Refills only while fewer than four blocks are queued, so buffered output stays
            // bounded.
            if (*enviados < limite && socket->bytesToWrite() < 4 * bloco)
                envia(bloco);
        });
        envia(bloco);
        return;
    }
    // Parented to the socket, so the timer goes away with it.
    auto *relogio = new QTimer(socket);
    connect(relogio, &QTimer::timeout, socket, [envia, enviados, limite, relogio] {
        if (*enviados < limite)
            envia(1);
        else
            relogio->stop();
    });
    relogio->start(r.intervalo);
}
