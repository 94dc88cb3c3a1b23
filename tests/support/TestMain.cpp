#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Every test program runs with a QApplication on the offscreen platform, so widgets can be
// created without a display (discovery runs the binary outside CTest's environment too).
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
