#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

// The port where the Firebird client goes when it falls back to a server, taken by a listener of the
// test's own: a private Firebird root (FIREBIRD) for a child process, the system's configuration with
// RemoteServicePort set to a free port of 127.0.0.1 on which this object listens. The client reads its
// configuration once per process, so only a child started with ambiente() uses it.
class EscutaFirebird
{
public:
    EscutaFirebird();

    // Empty when the root and the listener are ready, else what failed.
    const QString &erro() const { return m_erro; }
    quint16 porta() const { return m_servidor.serverPort(); }
    // `base` with FIREBIRD naming the private root.
    QProcessEnvironment ambiente(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Takes the connections that came since the last call (closing each at once, so that the client
    // fails instead of waiting for an answer) and returns how many came in all; `espera` ms for the first.
    int conexoes(int espera = 0);
    // The first bytes that each connection sent (what the client offered).
    const QByteArray &recebido() const { return m_recebido; }

private:
    QTemporaryDir m_raiz;
    QTcpServer m_servidor;
    QString m_erro;
    int m_conexoes = 0;
    QByteArray m_recebido;
};
