#include "LogCapturado.h"
#include "ServidorHttp.h"

#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace
{

net::Response envia(net::Client &cliente, const QString &url)
{
    net::Request r;
    r.url = QUrl(url);
    return cliente.run(r);
}

} // namespace

TEST(HttpClient, FollowsOnlyHttpAndHttpsAddresses)
{
    ServidorHttp servidor;
    net::Client cliente;
    for (const char *url : {"file:///etc/passwd", "data:text/plain,oi", "qrc:/recurso", "ftp://127.0.0.1/x",
                            "", "http:///sem-host"}) {
        const net::Response r = envia(cliente, QString::fromLatin1(url));
        EXPECT_FALSE(r.ok()) << url;
        EXPECT_EQ(r.status, 0) << url;
    }
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    EXPECT_TRUE(net::isWebAddress(QUrl("HTTPS://maker.test/x")));
}

TEST(HttpClient, AnswersAndFailuresOfTheServer)
{
    ServidorHttp servidor;
    servidor.responde("/ok", 200, "corpo");
    servidor.responde("/erro", 500, "falhou");
    ServidorHttp::Resposta fecha;
    fecha.modo = ServidorHttp::Resposta::Fecha;
    servidor.responde("/fecha", fecha);
    net::Client cliente;

    net::Response r = envia(cliente, servidor.base() + "/ok");
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "corpo");

    r = envia(cliente, servidor.base() + "/erro");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "falhou"); // a fault's text stays readable

    r = envia(cliente, servidor.base() + "/fecha");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 0);
}

// The address's secrets (a token in its path, its query, its user part) reach neither the log nor the
// error text, which Qt words with the whole address.
TEST(HttpClient, TheAddressesSecretsReachNoLogNorErrorText)
{
    ServidorHttp servidor;
    QUrl url(servidor.base() + QStringLiteral("/titulos/TOKEN123?chave=QUERY456"));
    url.setUserName(QStringLiteral("usuario"));
    url.setPassword(QStringLiteral("SENHA789"));
    net::Request pedido;
    pedido.url = url;
    pedido.secrets << QStringLiteral("TOKEN123");
    net::Client cliente;
    net::Response r;
    QString log;
    {
        const LogCapturado captura;
        r = cliente.run(pedido);
        log = LogCapturado::texto();
    }
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/titulos/***"))) << r.error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("/titulos/***"))) << log.toStdString();
    for (const char *segredo : {"TOKEN123", "QUERY456", "SENHA789"})
        for (const QString &texto : {r.error, log})
            EXPECT_FALSE(texto.contains(QLatin1String(segredo))) << texto.toStdString();
}

TEST(HttpClient, ASilentServerEndsInTheTimeOut)
{
    ServidorHttp servidor;
    ServidorHttp::Resposta silencio;
    silencio.modo = ServidorHttp::Resposta::Silencio;
    servidor.responde("/lento", silencio);
    net::Client cliente;
    cliente.setTimeout(300);
    const net::Response r = envia(cliente, servidor.base() + "/lento");
    EXPECT_EQ(r.error, QStringLiteral("A requisição foi cancelada ou o tempo de espera se esgotou."));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(servidor.pedidos.size(), 1);
}

// A hostile or broken server cannot hold a request nor fill the memory: the body has a cap (checked on
// the announced length and on what comes) and the whole request a deadline, beside the silence time-out.
TEST(HttpClient, TheBodysCapAndTheWholeRequestsDeadline)
{
    const qint64 cap = 64 * 1024;
    const QString grande = QStringLiteral("A resposta passou do tamanho máximo de 65536 bytes.");
    const QString prazo = QStringLiteral("A requisição não terminou no prazo de %1 s.")
                              .arg(QLocale::system().toString(0.5, 'g', 6));
    const auto resposta = [](ServidorHttp::Resposta::Modo modo, const QByteArray &corpo, qint64 limite,
                             int status = 200) {
        ServidorHttp::Resposta r;
        r.status = status;
        r.modo = modo;
        r.corpo = corpo;
        r.limite = limite;
        r.intervalo = 50;
        return r;
    };
    using R = ServidorHttp::Resposta;
    const struct {
        const char *nome;
        R resposta;
        QString erro; // empty: the body comes whole
    } casos[] = {
        {"a body at the cap", resposta(R::Normal, QByteArray(cap, 'a'), 0), {}},
        {"a body one byte over the cap, announced", resposta(R::Normal, QByteArray(cap + 1, 'a'), 0), grande},
        {"a body one byte over the cap, without a length", resposta(R::Infinito, "ab", cap + 1), grande},
        {"an endless body", resposta(R::Infinito, "[", qint64(256) * 1024 * 1024), grande},
        {"an endless error text", resposta(R::Infinito, "erro ", qint64(256) * 1024 * 1024, 500), grande},
        {"a length announced far over the cap", resposta(R::Gotejando, "x", qint64(1) << 40), grande},
        {"one byte at a time: the deadline", resposta(R::Gotejando, "x", 2000), prazo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorHttp servidor;
        servidor.responde("/corpo", c.resposta);
        net::Client cliente;
        cliente.setTimeout(5000);
        cliente.setDeadline(500);
        cliente.setMaxBodySize(cap);
        const net::Response r = envia(cliente, servidor.base() + "/corpo");
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.body.size(), c.resposta.corpo.size());
        } else {
            EXPECT_EQ(r.error, c.erro);
            EXPECT_TRUE(r.body.isEmpty()) << r.body.size();
        }
    }
}

// A fast sender cannot fill the memory, whatever the method, after a redirect and also while the
// client's main thread is busy: Qt reads only a little ahead of what the call took, and the call ends at
// the cap; a compressed body is not unpacked. A POST sends a body, as the bills download does. The
// request runs in a child process whose peak memory is read; the server, here, sends as fast as the
// child's network thread takes it.
TEST(HttpClient, AFastEndlessBodyKeepsTheMemoryNearTheCap)
{
    constexpr qint64 kMB = 1024 * 1024;
    // The server stops at its limit (256 MB sent), so that a client without bounds still ends.
    const qint64 limite = 256 * kMB;
    const struct {
        const char *metodo;
        bool emPartes, compactado;
        qint64 cap, folga; // the peak's growth stays under cap + folga
        bool desvio;       // asked at an address that redirects (307) to the body
    } casos[] = {
        {"GET", false, false, kMB, 64 * kMB, false},       {"GET", true, false, kMB, 64 * kMB, false},
        {"GET", false, true, kMB, 64 * kMB, false},        {"GET", true, true, kMB, 64 * kMB, false},
        {"POST", false, false, kMB, 64 * kMB, false},      {"POST", true, false, kMB, 64 * kMB, false},
        {"POST", false, true, kMB, 64 * kMB, false},       {"POST", true, true, kMB, 64 * kMB, false},
        {"GET", false, false, 32 * kMB, 16 * kMB, false},  {"GET", true, false, 32 * kMB, 16 * kMB, false},
        {"POST", false, false, 32 * kMB, 16 * kMB, false}, {"POST", true, false, 32 * kMB, 16 * kMB, false},
        {"GET", true, false, 32 * kMB, 16 * kMB, true},    {"POST", true, false, 32 * kMB, 16 * kMB, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, %2%3 body, cap %4 MB%5")
                         .arg(QLatin1String(c.metodo), QLatin1String(c.emPartes ? "chunked " : ""),
                              QLatin1String(c.compactado ? "gzip" : "plain"))
                         .arg(c.cap / kMB)
                         .arg(QLatin1String(c.desvio ? ", redirected" : ""))
                         .toStdString());
        ServidorHttp servidor;
        auto r = ServidorHttp::Resposta::com(ServidorHttp::Resposta::Infinito, "0123456789abcdef", limite,
                                             "application/octet-stream");
        r.emPartes = c.emPartes;
        r.compactado = c.compactado;
        servidor.responde("/corpo", r);
        ServidorHttp::Resposta desvio;
        desvio.status = 307;
        desvio.cabecalhos = {{"Location", "/corpo"}};
        servidor.responde("/desvio", desvio);

        QProcess filho;
        QEventLoop espera;
        QObject::connect(&filho, &QProcess::finished, &espera, &QEventLoop::quit);
        QTimer::singleShot(120000, &espera, &QEventLoop::quit);
        filho.start(QStringLiteral(ZV_PEDIDO_HTTP), {servidor.base() + (c.desvio ? "/desvio" : "/corpo"),
                                                     QString::number(c.cap), QLatin1String(c.metodo)});
        ASSERT_TRUE(filho.waitForStarted());
        espera.exec();
        ASSERT_EQ(filho.state(), QProcess::NotRunning) << "the request did not end";
        const QString saida = QString::fromUtf8(filho.readAllStandardOutput());
        EXPECT_TRUE(saida.contains(
            QStringLiteral("erro: A resposta passou do tamanho máximo de %1 bytes.\n").arg(c.cap)))
            << saida.toStdString();
        const QRegularExpressionMatch pico = QRegularExpression(QStringLiteral("pico: (\\d+)")).match(saida);
        ASSERT_TRUE(pico.hasMatch()) << saida.toStdString();
        const qint64 crescimento = pico.captured(1).toLongLong() * 1024;
        EXPECT_LT(crescimento, c.cap + c.folga) << "the peak memory's growth, in bytes";
        // The client asks for the body as it is; what a server compresses anyway is not unpacked.
        const QList<ServidorHttp::Pedido> pedidos = servidor.pedidosDe("/corpo");
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].metodo, QByteArray(c.metodo));
        EXPECT_EQ(pedidos[0].cabecalho("Accept-Encoding"), QByteArray("identity"));
    }
}

// Without settings of its own a client is still bounded.
TEST(HttpClient, EveryClientHasBounds)
{
    net::Client cliente;
    EXPECT_EQ(cliente.maxBodySize(), net::Client::kDefaultMaxBodySize);
    EXPECT_EQ(cliente.deadline(), net::Client::kDefaultDeadline);
    cliente.setMaxBodySize(0);
    cliente.setDeadline(-1);
    EXPECT_EQ(cliente.maxBodySize(), net::Client::kDefaultMaxBodySize);
    EXPECT_EQ(cliente.deadline(), net::Client::kDefaultDeadline);
}

// The proxy's credentials answer the proxy's 407 and nothing else: the server behind it asking with a
// 401 gets none. Loopback addresses never go through a proxy, so the server is named maker.test.
TEST(HttpClient, ProxyCredentialsGoOnlyToTheProxyAfterIts407)
{
    ServidorHttp proxy;
    proxy.exigeCredenciaisProxy("usuario", "s3nha");
    proxy.responde("/servico", 200, "ok");
    ServidorHttp::Resposta pedeSenha;
    pedeSenha.status = 401;
    pedeSenha.cabecalhos = {{"WWW-Authenticate", "Basic realm=\"servidor\""}};
    proxy.responde("/restrito", pedeSenha);

    net::Client cliente;
    net::Proxy p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = proxy.porta();
    p.user = QStringLiteral("usuario");
    p.password = QStringLiteral("s3nha");
    p.authenticate = true;
    cliente.setProxy(p);

    const net::Response r = envia(cliente, "http://maker.test/servico");
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(proxy.pedidos.size(), 2);
    EXPECT_TRUE(proxy.pedidos[0].cabecalho("Proxy-Authorization").isNull());
    EXPECT_EQ(proxy.pedidos[1].cabecalho("Proxy-Authorization"),
              "Basic " + QByteArray("usuario:s3nha").toBase64());
    EXPECT_EQ(proxy.pedidos[1].host(), "maker.test");

    const int antes = int(proxy.pedidos.size());
    const net::Response negado = envia(cliente, "http://maker.test/restrito");
    EXPECT_FALSE(negado.ok());
    EXPECT_EQ(negado.status, 401);
    for (const ServidorHttp::Pedido &pedido : proxy.pedidos)
        EXPECT_TRUE(pedido.cabecalho("Authorization").isNull());
    EXPECT_EQ(proxy.pedidos.size(), antes + 1); // the 401 is not answered with a second request

    // Without authentication switched on, a 407 ends the call and no credentials are sent.
    net::Client semSenha;
    p.authenticate = false;
    semSenha.setProxy(p);
    proxy.pedidos.clear();
    EXPECT_EQ(envia(semSenha, "http://maker.test/servico").status, 407);
    ASSERT_EQ(proxy.pedidos.size(), 1);
    EXPECT_TRUE(proxy.pedidos[0].cabecalho("Proxy-Authorization").isNull());
}

TEST(HttpClient, WrongProxyCredentialsAreTriedOnce)
{
    ServidorHttp proxy;
    proxy.exigeCredenciaisProxy("usuario", "certa");
    proxy.responde("/servico", 200, "ok");
    net::Client cliente;
    cliente.setProxy({QStringLiteral("127.0.0.1"), proxy.porta(), QStringLiteral("usuario"),
                      QStringLiteral("errada"), true});
    EXPECT_EQ(envia(cliente, "http://maker.test/servico").status, 407);
    EXPECT_EQ(proxy.pedidos.size(), 2);
}

// A worker's request ends as soon as its thread is asked to stop.
TEST(HttpClient, AnInterruptedWorkerStopsWaiting)
{
    ServidorHttp servidor;
    ServidorHttp::Resposta silencio;
    silencio.modo = ServidorHttp::Resposta::Silencio;
    servidor.responde("/lento", silencio);
    const QString url = servidor.base() + "/lento";
    net::Response resposta;
    QThread *worker = QThread::create([&] {
        net::Client cliente;
        cliente.setTimeout(60000);
        resposta = envia(cliente, url);
    });
    worker->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.pedidos.size() == 1; }, 10000));
    worker->requestInterruption();
    EXPECT_TRUE(worker->wait(30000)) << "the call of 60 s was not waited for";
    EXPECT_EQ(resposta.error, QStringLiteral("A requisição foi cancelada ou o tempo de espera se esgotou."));
    delete worker;
}
