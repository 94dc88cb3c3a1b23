// The program as a child process of the tests. argv[1]: a folder with the installation settings
// (Zirovuzur.ini) and the alias file (Aliases.ini); it becomes the current folder. With a second
// argument "transacao" the main window's connection holds a written, uncommitted change to EMPRESA; with
// "mensagem" it is ready as soon as a message box shows (one of the main window's start-up).
// Prints "pronto" once the program sits at its login window (or at that message), and "fim <code>" after
// the program returned.
#include "app/Programa.h"
#include "app/TMenuPrin.h"
#include "framework/Configuracao.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace
{

bool g_transacao = false;
bool g_mensagem = false;

void avisa();

// Once the main window is up with its login window over it and the program has sat there for a second
// (its engine threads idle, as when a user walks away), or once a message box shows.
void pronto()
{
    if (g_mensagem) {
        if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QTimer::singleShot(20, QCoreApplication::instance(), pronto);
            return;
        }
        avisa();
    } else if (!MenuPrin || !MenuPrin->isVisible() || !QApplication::activeModalWidget()) {
        QTimer::singleShot(20, QCoreApplication::instance(), pronto);
    } else {
        QTimer::singleShot(1000, QCoreApplication::instance(), avisa);
    }
}

void avisa()
{
    if (g_transacao) {
        db::Connection &cn = MenuPrin->CnQuorian();
        cn.startTransaction();
        cn.executeDirect(QStringLiteral("UPDATE EMPRESA SET EMPRESA = 'ALTERADA NO FILHO'"));
    }
    std::puts("pronto");
    std::fflush(stdout);
}

void avisaPronto()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), pronto, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    g_transacao = argc > 2 && std::strcmp(argv[2], "transacao") == 0;
    g_mensagem = argc > 2 && std::strcmp(argv[2], "mensagem") == 0;
    QDir::setCurrent(pasta);
    db::AliasFile::setPath(QDir(pasta).filePath(QStringLiteral("Aliases.ini")));
    Configuracao::defineArquivo(QDir(pasta).filePath(QStringLiteral("Zirovuzur.ini")));
    qAddPreRoutine(avisaPronto);
    int argcPrograma = 1;
    const int codigo = ExecutaPrograma(argcPrograma, argv);
    std::printf("fim %d\n", codigo);
    std::fflush(stdout);
    return codigo;
}
