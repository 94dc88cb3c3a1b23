#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The session's module switches, one per ERP module code ("FAT", "COM", ...), copied from the
// installation's switches by the login. A code never set reads as off.
class TLinks
{
public:
    bool Ligado(const QString &Modulo) const { return FModulos.value(Modulo, false); }
    void setLigado(const QString &Modulo, bool Valor) { FModulos.insert(Modulo, Valor); }
    QStringList Modulos() const { return FModulos.keys(); }

private:
    QMap<QString, bool> FModulos;
};
