#include "LugarDoPrograma.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// Every test program runs with a QApplication on the offscreen platform, so widgets can be
// created without a display (discovery runs the binary outside CTest's environment too). The home, the
// user's and the system's configuration and data folders, the program's folder and the current folder are
// empty ones of the test's own, and the user's variables that name settings or the database are dropped:
// no settings file of this computer, beside the test program or where it was started from is found (the
// programs the tests start inherit this environment).
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir pastas;
    const QProcessEnvironment doTeste = pastasDoTeste(pastas.path());
    for (const QString &variavel : doTeste.keys())
        setenv(variavel.toLatin1().constData(), QFile::encodeName(doTeste.value(variavel)).constData(), 1);
    for (const char *variavel : kVariaveisDoUsuario)
        unsetenv(variavel);
    for (const char *pasta : {"programa", "atual"})
        QDir().mkpath(pastas.filePath(QLatin1String(pasta)));
    rtl::setProgramDir(pastas.filePath(QStringLiteral("programa")));
    QDir::setCurrent(pastas.filePath(QStringLiteral("atual")));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
