#include "platform/net/HttpClient.h"

#include "platform/net/Log.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace net
{

namespace
{

// The address as it may be shown: without its query and user part, the secrets masked.
QString shownAddress(const Request &request)
{
    QString shown = request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    for (const QString &secret : request.secrets)
        if (!secret.isEmpty())
            shown.replace(secret, QLatin1String("***"));
    return shown;
}

// Qt's error texts name the whole address ("Error transferring <address> - server replied: ...").
QString withoutSecrets(QString text, const Request &request, const QString &shown)
{
    for (const QString &whole :
         {request.url.toString(), request.url.toString(QUrl::FullyEncoded), request.url.toDisplayString()})
        text.replace(whole, shown);
    for (const QString &secret : request.secrets)
        if (!secret.isEmpty())
            text.replace(secret, QLatin1String("***"));
    return text;
}

// What Qt may hold of an answer's body that has not been taken yet.
constexpr qint64 kReadBufferSize = 64 * 1024;

QString tooLarge(qint64 maxBodySize)
{
    return QStringLiteral("A resposta passou do tamanho máximo de %1 bytes.").arg(maxBodySize);
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

Call::~Call()
{
    if (m_reply && !m_finished) {
        QObject::disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void Call::abort()
{
    if (m_reply && !m_finished)
        m_reply->abort();
}

void Call::receive()
{
    if (!m_reply || !m_reply->isOpen() || !m_cutReason.isEmpty())
        return;
    try {
        // Only what fits under the cap is read; the next byte ends the call. It is read straight
        // into the body, with no buffer of its own.
        const qint64 chegou = m_reply->bytesAvailable();
        if (chegou > m_maxBodySize - m_body.size()) {
            cut(tooLarge(m_maxBodySize));
            return;
        }
        const qsizetype antes = m_body.size();
        m_body.resize(antes + qsizetype(chegou));
        const qint64 lidos = m_reply->read(m_body.data() + antes, chegou);
        m_body.resize(antes + qsizetype(qMax<qint64>(lidos, 0)));
    } catch (...) {
        cut(QStringLiteral("Falha ao receber a resposta."));
    }
}

void Call::cut(const QString &reason)
{
    if (m_finished || !m_reply || !m_cutReason.isEmpty())
        return;
    m_cutReason = reason;
    m_body.clear();
    m_body.squeeze();
    qCDebug(lcNet).noquote() << reason;
    m_reply->abort(); // finishes the call
}

void Call::finish(Response response)
{
    if (m_finished)
        return;
    m_finished = true;
    m_response = std::move(response);
    emit finished(m_response);
}

Client::Client(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // The proxy's credentials go to the proxy once, when it answers 407; a second 407 fails the call.
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy &, QAuthenticator *auth) {
                if (!m_proxy.authenticate || m_proxyAnswered)
                    return;
                m_proxyAnswered = true;
                auth->setUser(m_proxy.user);
                auth->setPassword(m_proxy.password);
            });
    // A server's 401 is never answered: the call fails.
}

Client::~Client() = default;

void Client::setProxy(const Proxy &proxy)
{
    m_proxy = proxy;
    m_proxyAnswered = false;
    if (proxy.host.isEmpty())
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
}

Call *Client::start(const Request &request)
{
    auto *call = new Call(this);
    if (!isWebAddress(request.url)) {
        Response r;
        r.error = QStringLiteral("Endereço não permitido: %1")
                      .arg(request.url.scheme().isEmpty() ? QStringLiteral("(vazio)") : request.url.scheme());
        QMetaObject::invokeMethod(
            call, [call, r] { call->finish(r); }, Qt::QueuedConnection);
        return call;
    }
    // The query and the user part may carry a token or a password; the secrets are masked.
    const QString endereco = shownAddress(request);
    qCDebug(lcNet).noquote() << request.method << endereco;
    QNetworkRequest req(request.url);
    req.setTransferTimeout(m_timeout);
    // The body comes as it was sent: Qt unpacks no compressed body (it reads one ahead of the read
    // buffer's bound), so the cap counts what came. HTTP/2 is not used: its flow control lets the
    // server send on whether or not the body is taken.
    req.setRawHeader("Accept-Encoding", "identity");
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &h : request.headers)
        req.setRawHeader(h.first, h.second);
    m_proxyAnswered = false;
    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
                               ? m_manager->get(req)
                               : m_manager->sendCustomRequest(req, request.method, request.body);
    // Qt reads no further ahead than this: the body comes as it is taken, and a fast sender waits.
    // Only a request already handed to Qt's network thread takes the size; one with a body, and each
    // redirected one, is handed over later, from this thread's event queue. So the size is set again
    // from the queue, after that hand-over, or the answer would be read without a bound.
    const auto limitaLeitura = [reply] {
        reply->setReadBufferSize(kReadBufferSize);
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(kReadBufferSize); }, Qt::QueuedConnection);
    };
    limitaLeitura();
    connect(reply, &QNetworkReply::redirected, call, limitaLeitura);
    call->m_reply = reply;
    call->m_maxBodySize = m_maxBodySize;

    auto *prazo = new QTimer(call);
    prazo->setSingleShot(true);
    const int deadline = m_deadline;
    connect(prazo, &QTimer::timeout, call, [call, deadline] {
        call->cut(QStringLiteral("A requisição não terminou no prazo de %1 s.")
                      .arg(QLocale::system().toString(deadline / 1000.0, 'g', 6)));
    });
    prazo->start(deadline);
    // A body announced larger than the cap is refused before it comes.
    connect(reply, &QNetworkReply::metaDataChanged, call, [call, reply] {
        bool ok = false;
        const qint64 tamanho = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && tamanho > call->m_maxBodySize)
            call->cut(tooLarge(call->m_maxBodySize));
    });
    connect(reply, &QNetworkReply::readyRead, call, &Call::receive);
    connect(reply, &QNetworkReply::finished, call, [call, reply, endereco, request] {
        Response r;
        try {
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (call->m_cutReason.isEmpty())
                call->receive();
            if (!call->m_cutReason.isEmpty())
                r.error = call->m_cutReason;
            else if (reply->error() == QNetworkReply::OperationCanceledError)
                r.error = QStringLiteral("A requisição foi cancelada ou o tempo de espera se esgotou.");
            else if (reply->error() != QNetworkReply::NoError)
                r.error = withoutSecrets(reply->errorString(), request, endereco);
            else if (r.status < 200 || r.status > 299)
                r.error = QStringLiteral("Resposta HTTP %1.").arg(r.status);
            if (call->m_cutReason.isEmpty())
                r.body = std::move(call->m_body);
            call->m_body.clear();
            qCDebug(lcNet).noquote() << endereco << r.status << reply->error() << r.error;
        } catch (...) {
            // Nothing may leave an event handler: the call fails.
            call->m_body.clear();
            r.body.clear();
            r.error = QStringLiteral("Falha ao receber a resposta.");
        }
        reply->deleteLater();
        call->finish(r);
    });
    return call;
}

Response Client::run(const Request &request)
{
    Call *call = start(request);
    if (!call->isFinished()) {
        QEventLoop loop;
        connect(call, &Call::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        QThread *thread = QThread::currentThread();
        if (!QCoreApplication::instance() || thread != QCoreApplication::instance()->thread()) {
            connect(&poll, &QTimer::timeout, call, [call, thread] {
                if (thread->isInterruptionRequested())
                    call->abort();
            });
            poll.start(50);
        }
        if (thread->isInterruptionRequested())
            call->abort();
        if (!call->isFinished())
            loop.exec();
    }
    Response r = call->response();
    delete call;
    return r;
}

} // namespace net
