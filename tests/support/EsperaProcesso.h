#pragma once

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
