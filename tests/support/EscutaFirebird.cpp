#include "EscutaFirebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace
{

const QString kBiblioteca = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

bool copia(const QString &de, const QString &para, QString &erro)
{
    if (QFile::copy(de, para))
        return true;
    erro = QStringLiteral("não foi possível copiar %1 para %2").arg(de, para);
    return false;
}

} // namespace

EscutaFirebird::EscutaFirebird()
{
    if (!m_raiz.isValid() || !m_servidor.listen(QHostAddress::LocalHost)) {
        m_erro = QStringLiteral("sem pasta temporária ou porta livre");
        return;
    }
    const QDir raiz(m_raiz.path());
    const QDir biblioteca(kBiblioteca);
    // Firebird refuses an intl module outside its root, so that one is a copy; the rest is shared.
    raiz.mkdir(QStringLiteral("intl"));
    if (!copia(biblioteca.filePath(QStringLiteral("intl/libfbintl.so")),
               raiz.filePath(QStringLiteral("intl/libfbintl.so")), m_erro) ||
        !copia(biblioteca.filePath(QStringLiteral("intl/fbintl.conf")),
               raiz.filePath(QStringLiteral("intl/fbintl.conf")), m_erro))
        return;
    for (const char *nome : {"plugins", "firebird.msg", "UDF"})
        QFile::link(biblioteca.filePath(QLatin1String(nome)), raiz.filePath(QLatin1String(nome)));
    // canonicalFilePath resolves a system entry that is itself a link, so the real file's contents
    // are copied.
    for (const char *nome : {"plugins.conf", "databases.conf"})
        if (!copia(QFileInfo(biblioteca.filePath(QLatin1String(nome))).canonicalFilePath(),
                   raiz.filePath(QLatin1String(nome)), m_erro))
            return;
    QFile sistema(biblioteca.filePath(QStringLiteral("firebird.conf")));
    QFile conf(raiz.filePath(QStringLiteral("firebird.conf")));
    if (!sistema.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly)) {
        m_erro = QStringLiteral("firebird.conf: %1 %2").arg(sistema.errorString(), conf.errorString());
        return;
    }
    // The port line is appended after the system text. A listener on 40123 ends the file with
    // "RemoteServicePort = 40123".
    conf.write(sistema.readAll() + "\nRemoteServicePort = " + QByteArray::number(porta()) + '\n');
}

QProcessEnvironment EscutaFirebird::ambiente(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
    return base;
}

int EscutaFirebird::conexoes(int espera)
{
    // Only the first wait uses the caller's espera. Once it is set to 0, later passes take only
    // connections already queued and return as soon as none is left.
    while (m_servidor.waitForNewConnection(espera)) {
        QTcpSocket *socket = m_servidor.nextPendingConnection();
        if (!socket)
            break;
        // At most 200 bytes are kept per connection, each followed by '\n'. A client that sends
        // nothing within 2 s adds only the newline.
        if (socket->waitForReadyRead(2000))
            m_recebido += socket->read(200) + '\n';
        socket->abort();
        delete socket;
        ++m_conexoes;
        espera = 0;
    }
    return m_conexoes;
}
