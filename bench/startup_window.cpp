// The floor of the start-up benchmark: a Qt Widgets program that shows one window (a main window with a
// label) and ends when it has been painted. Compare it with bench_startup_login as whole processes, with the
// same platform (QT_QPA_PLATFORM, DISPLAY) and folder.
#include "FirstWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::FirstWindow::install("QMainWindow");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zirovuzur"));
    window.setCentralWidget(new QLabel(QStringLiteral("Uma janela")));
    window.show();
    return app.exec();
}
