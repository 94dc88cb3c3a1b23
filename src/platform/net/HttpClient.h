#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace net
{

// An HTTP proxy. Its user and password are given to the proxy only when it asks for them (a 407
// answer), never to the server behind it.
struct Proxy {
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    bool authenticate = false; // answer the proxy's 407 with user and password
};

struct Request {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Parts of the address that are secrets (a token in its path): shown as "***" in the log and in
    // the error text. The query and the user part of the address are never shown.
    QStringList secrets;
};

struct Response {
    int status = 0; // the HTTP status; 0 when no answer came
    QByteArray body;
    QString error; // empty when the server answered with a 2xx status
    bool ok() const { return error.isEmpty(); }
};

// Only http and https addresses with a host are followed.
bool isWebAddress(const QUrl &url);

// One request under way. `finished` comes once, also after a failure, a time-out or `abort`.
class Call : public QObject
{
    Q_OBJECT
public:
    ~Call() override; // a call still under way is aborted, without `finished`
    void abort();
    bool isFinished() const { return m_finished; }
    const Response &response() const { return m_response; }

signals:
    void finished(const net::Response &response);

private:
    friend class Client;
    explicit Call(QObject *parent) : QObject(parent) {}
    void finish(Response response);
    // Takes what arrived; past the cap the call is aborted.
    void receive();
    // Aborts the call with this error.
    void cut(const QString &reason);

    QPointer<QNetworkReply> m_reply;
    Response m_response;
    bool m_finished = false;
    QByteArray m_body; // the body received so far
    qint64 m_maxBodySize = 0;
    QString m_cutReason; // why the call was aborted by its bounds
};

// HTTP over Qt Network, on the thread that made it. Every request is bounded: a time-out (no byte
// moving for that long ends it), a deadline for the whole request and a cap on the answer's body (a
// larger body is aborted while it comes, never kept; Qt reads only a little ahead of it, and the body
// comes as sent, over HTTP/1.1, never unpacked). Redirects are followed only to http and https
// addresses; server requests for credentials (401) are never answered.
class Client : public QObject
{
    Q_OBJECT
public:
    explicit Client(QObject *parent = nullptr);
    ~Client() override;

    void setProxy(const Proxy &proxy);
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    // The whole request, from its start to the last byte of the answer.
    void setDeadline(int milliseconds) { m_deadline = milliseconds > 0 ? milliseconds : kDefaultDeadline; }
    int deadline() const { return m_deadline; }
    // The most bytes an answer's body may have.
    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes > 0 ? bytes : kDefaultMaxBodySize; }
    qint64 maxBodySize() const { return m_maxBodySize; }

    static constexpr int kDefaultDeadline = 120000;
    static constexpr qint64 kDefaultMaxBodySize = qint64(4) * 1024 * 1024;

    // Starts the request; the call belongs to this client. An address that is not http or https
    // finishes the call at once with an error, and nothing is sent.
    Call *start(const Request &request);
    // Sends the request and waits for its answer in a local event loop. On a worker thread an
    // interruption request (QThread::requestInterruption) aborts it.
    Response run(const Request &request);

private:
    QNetworkAccessManager *m_manager;
    Proxy m_proxy;
    bool m_proxyAnswered = false;
    int m_timeout = 30000;
    int m_deadline = kDefaultDeadline;
    qint64 m_maxBodySize = kDefaultMaxBodySize;
};

} // namespace net
