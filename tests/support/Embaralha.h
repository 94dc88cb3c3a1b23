#pragma once

#include <QByteArray>
#include <QString>

// The maker's scrambling of settings texts, inverted from the program's descrambling, only to make
// test data (the program itself only descrambles).
inline QString embaralha(const QByteArray &plain, const QString &key)
{
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString out;
    quint16 s = 0;
    for (int n = 1; n <= plain.size(); ++n) {
        const quint8 code = quint8(plain.at(n - 1));
        const int k = (s / 256) % 19;
        const int x = code ^ (s % 256);
        out += alphabet.at((x & 15) + k);
        out += alphabet.at((x >> 4) + k);
        s ^= code;
        s = quint16(((key.at(n % key.size()).unicode() + s) * 17) % 17185);
    }
    return out;
}
