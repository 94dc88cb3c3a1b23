#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// ZIP archives for tests, written with libarchive; entry names are taken as given (UTF-8 flag set), so
// an archive may hold what a program must refuse ("../x", "/abs", links).
struct EntradaZip {
    EntradaZip(QString n, QByteArray d = {}, bool p = false, QString v = {}, int m = 0644)
        : nome(std::move(n)), dados(std::move(d)), pasta(p), vinculo(std::move(v)), modo(m)
    {
    }
    QString nome;
    QByteArray dados; // a regular file
    bool pasta;       // a folder
    QString vinculo;  // a symbolic link to this target when set
    int modo;         // a regular file's permission bits
};

// Deflated, or stored when `armazenado` (the entries' bytes then stand as they are in the archive).
QByteArray zipEmMemoria(const QList<EntradaZip> &entradas, bool armazenado = false);
// The archive written to a file; false when it could not be written.
bool gravaZip(const QString &caminho, const QList<EntradaZip> &entradas, bool armazenado = false);
