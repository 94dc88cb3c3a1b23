/*
 * Gives a child program an isolated place inside one temporary folder. pastasDoTeste creates and
 * names the home, configuration and data folders; the constructor puts the program under
 * "programa" and creates "atual"; inicia starts it from "atual" with that environment. Any setup
 * failure leaves the program path empty, which valido reports as false.
 */
#include "LugarDoPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

QProcessEnvironment pastasDoTeste(const QString &raiz)
{
    const QDir r(raiz);
    QProcessEnvironment e;
    e.insert(QStringLiteral("HOME"), r.filePath(QStringLiteral("casa")));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), r.filePath(QStringLiteral("usuario")));
    e.insert(QStringLiteral("XDG_CONFIG_DIRS"), r.filePath(QStringLiteral("sistema")));
    e.insert(QStringLiteral("XDG_DATA_HOME"), r.filePath(QStringLiteral("dados")));
    e.insert(QStringLiteral("XDG_DATA_DIRS"), r.filePath(QStringLiteral("dados-sistema")));
    // Each folder named by a variable is created, so the program finds it present though empty.
    for (const QString &pasta : e.keys())
        r.mkpath(e.value(pasta));
    return e;
}

LugarDoPrograma::LugarDoPrograma(const QString &original)
{
    const QString pasta = caminho(QStringLiteral("programa"));
    if (!m_raiz.isValid() || !QDir().mkpath(pasta) || !QDir().mkpath(atual()))
        return;
    const QString copia = QDir(pasta).filePath(QFileInfo(original).fileName());
    // A hard link is tried first and a plain copy only when linking fails, e.g. across file
    // systems; m_programa is set only on success.
    if (::link(QFile::encodeName(original).constData(), QFile::encodeName(copia).constData()) == 0 ||
        QFile::copy(original, copia))
        m_programa = copia;
}

QProcessEnvironment LugarDoPrograma::ambiente() const
{
    QProcessEnvironment e = pastasDoTeste(m_raiz.path());
    e.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    e.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return e;
}

void LugarDoPrograma::inicia(QProcess &processo, const QStringList &argumentos,
                             const QStringList &extra) const
{
    QProcessEnvironment e = ambiente();
    for (const QString &variavel : extra)
        e.insert(variavel.section(QLatin1Char('='), 0, 0), variavel.section(QLatin1Char('='), 1));
    processo.setProcessEnvironment(e);
    processo.setWorkingDirectory(atual());
    processo.start(m_programa, argumentos);
}
