#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <unistd.h>

// A regular file this process cannot read: `caminho`, made without read permission, or for root (whom file
// modes do not stop) a write-only file of the kernel's. Empty when there is none.
inline QString arquivoIlegivel(const QString &caminho)
{
    if (::geteuid() != 0) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write("[QUORIAN]\n");
        f.close();
        f.setPermissions(QFileDevice::WriteOwner);
        return caminho;
    }
    const QString doNucleo = QStringLiteral("/proc/sys/vm/compact_memory");
    QFile f(doNucleo);
    return QFileInfo(doNucleo).isFile() && !f.open(QIODevice::ReadOnly) ? doNucleo : QString();
}
