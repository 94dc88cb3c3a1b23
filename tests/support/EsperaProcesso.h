#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

// Waits at most `prazoMs` for a program a test started (a bound for one that hangs, not a measure of
// speed); past it the program is killed. True when it ended by itself.
inline bool esperaOuMata(QProcess &p, int prazoMs = 60000)
{
    if (p.waitForFinished(prazoMs))
        return true;
    p.kill();
    p.waitForFinished(5000);
    return false;
}

// Its exit code, or -1 when it did not end normally (by a signal, killed).
inline int codigoDeSaida(const QProcess &p)
{
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Reads what `p` prints until it has printed `linha` (a whole line), it ends, or `prazoMs` passes (a bound,
// not a measure of speed); `saida` gets what was read. True when the line came.
inline bool esperaLinha(QProcess &p, const QByteArray &linha, QByteArray &saida, int prazoMs = 60000)
{
    const QByteArray procurada = linha + '\n';
    const QDeadlineTimer limite(prazoMs);
    while (!saida.contains(procurada) && !limite.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        saida += p.readAllStandardOutput();
    }
    return saida.contains(procurada);
}
