#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (a private port) for the web-service tests: it records every
// request as it came, answers each path with a canned answer (404 for any other path), and can act as
// an HTTP proxy that asks for credentials (407) before it answers. Each answer closes its connection.
class ServidorHttp : public QObject
{
public:
    struct Pedido {
        QByteArray metodo, alvo, caminho; // alvo as sent: "/p?q" or, through a proxy, "http://host/p?q"
        QList<QPair<QByteArray, QByteArray>> cabecalhos;
        QByteArray corpo;
        QByteArray bruto; // the whole request as it came
        // The value of a header (the name not case-sensitive); null when absent.
        QByteArray cabecalho(const QByteArray &nome) const;
        QString host() const; // from the absolute target or the Host header, without the port
    };

    struct Resposta {
        enum Modo { Normal, Silencio, Fecha, Infinito, Gotejando };
        int status = 200;
        QByteArray tipo = "text/plain";
        QByteArray corpo;
        QList<QPair<QByteArray, QByteArray>> cabecalhos;
        // Silencio: never answers; Fecha: closes the connection without answering; Infinito: a body
        // without a length that keeps coming as fast as it is read; Gotejando: a body announced with its
        // length that comes one byte every `intervalo`. Both send `corpo` over and over ("x" when
        // empty) and stop at `limite` bytes, this test server's own safety.
        Modo modo = Normal;
        int intervalo = 200;                      // milliseconds
        qint64 limite = qint64(64) * 1024 * 1024; // bytes
        // Infinito only: the body in chunks (Transfer-Encoding: chunked).
        bool emPartes = false;
        // Infinito only: the body gzip-compressed (Content-Encoding: gzip), a stream that never ends
        // and unpacks to about a thousand times what is sent; `limite` counts the bytes sent.
        bool compactado = false;

        static Resposta com(Modo modo, const QByteArray &corpo, qint64 limite, const QByteArray &tipo)
        {
            Resposta r;
            r.modo = modo;
            r.corpo = corpo;
            r.limite = limite;
            r.tipo = tipo;
            return r;
        }
    };

    ServidorHttp();
    ~ServidorHttp() override;

    quint16 porta() const;
    // "http://127.0.0.1:<port>"
    QString base() const;

    // The answer for a path (without its query).
    void responde(const QByteArray &caminho, const Resposta &resposta);
    void responde(const QByteArray &caminho, int status, const QByteArray &corpo,
                  const QByteArray &tipo = "text/plain");
    // Acts as a proxy that answers 407 to every request without these Basic credentials.
    void exigeCredenciaisProxy(const QByteArray &usuario, const QByteArray &senha);

    QList<Pedido> pedidos;
    // Requests for a path.
    QList<Pedido> pedidosDe(const QByteArray &caminho) const;

private:
    void novaConexao();
    void leia(QTcpSocket *socket);
    void atende(QTcpSocket *socket, const Pedido &pedido);
    void enviaSemFim(QTcpSocket *socket, const Resposta &r);

    QTcpServer *m_servidor;
    QHash<QByteArray, Resposta> m_respostas;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArray m_credenciaisProxy; // "Basic <base64>", empty: no proxy role
};
