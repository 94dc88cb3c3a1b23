#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// Every test program runs with a QApplication on the offscreen platform, so widgets can be
// created without a display (discovery runs the binary outside CTest's environment too). The user's
// and the system's configuration folders are empty ones of the test's own, so no settings file of
// this computer is found.
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir pastas;
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"})
        setenv(var, QFile::encodeName(pastas.filePath(QString::fromLatin1(var))).constData(), 1);
    unsetenv("ZIROVUZUR_DIR");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
