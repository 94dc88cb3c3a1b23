#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName("Zirovuzur");
    QMainWindow w;
    w.setWindowTitle("Zirovuzur Corvelin 25.09ri0(RL)");
    w.setCentralWidget(new QMdiArea(&w));
    w.showMaximized();
    return app.exec();
}
