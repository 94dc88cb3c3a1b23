#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

// A desktop opener of the test's own: while the object lives PATH starts with a folder holding an
// "xdg-open" that writes its arguments ("<count>|<first>") to a file beside itself (the file appears
// whole). `semAbridor` leaves only an empty folder on PATH: no opener at all.
class AbridorTeste
{
public:
    AbridorTeste() : m_path(qgetenv("PATH"))
    {
        QDir(m_pasta.path()).mkdir(QStringLiteral("vazia"));
        QFile abridor(m_pasta.filePath(QStringLiteral("xdg-open")));
        abridor.open(QIODevice::WriteOnly);
        abridor.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"${0%/*}/aberto.tmp\"\n"
                      "mv \"${0%/*}/aberto.tmp\" \"${0%/*}/aberto\"\n");
        abridor.close();
        abridor.setPermissions(abridor.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_pasta.path()) + ":/usr/bin:/bin");
    }
    ~AbridorTeste() { qputenv("PATH", m_path); }
    AbridorTeste(const AbridorTeste &) = delete;
    AbridorTeste &operator=(const AbridorTeste &) = delete;

    void semAbridor() { qputenv("PATH", QFile::encodeName(m_pasta.filePath(QStringLiteral("vazia")))); }

    // What the last run wrote, once it is there (then taken away); empty when the opener never ran
    // (the bound is for that case, not a measure of speed).
    QString aberto(int limiteMs = 30000)
    {
        const QString arquivo = m_pasta.filePath(QStringLiteral("aberto"));
        const QDeadlineTimer limite(limiteMs);
        while (!QFile::exists(arquivo) && !limite.hasExpired())
            QThread::msleep(20);
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString texto = QString::fromUtf8(f.readAll());
        f.remove();
        return texto;
    }

private:
    QTemporaryDir m_pasta;
    QByteArray m_path;
};
