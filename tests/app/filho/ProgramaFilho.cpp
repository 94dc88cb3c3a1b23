// The program as a child process of the tests. argv[1]: a folder with the installation settings
// (Zirovuzur.ini) and the alias file (Aliases.ini); it becomes the current folder and the program's folder.
// With a second argument "transacao" the main window's connection holds a written, uncommitted change to
// EMPRESA; with "mensagem" it is ready as soon as a message box shows (one of the main window's start-up);
// with "meumenu" it logs in as OPERADOR at branch 01, opens "Opção de Menu" and ticks "Arquivo->Imprimir
// Etiqueta" without saving, and is ready then; with "meumenu-pergunta" it then leaves that window with
// "&Sair" and is ready once "Deseja salvar as alterações?" is up. Prints "pronto" once the program sits at
// its login window (or at that message), and "fim <code>" after the program returned. A line on its standard
// input acts on the window in front: "sair" presses its "&Sair" button, "fecha" closes it as its close box
// does (through the window system).
#include "app/Programa.h"
#include "app/TMenuPrin.h"
#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "login/TfrmConfiguraMeuMenu.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/rtl/IniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace
{

bool g_transacao = false;
bool g_mensagem = false;
bool g_meuMenu = false;
bool g_meuMenuPergunta = false;

void avisa();
void loga();

// Runs `passo` once `pronto` holds, looking every 20 ms.
void quando(const std::function<bool()> &pronto, const std::function<void()> &passo)
{
    if (pronto()) {
        passo();
        return;
    }
    QTimer::singleShot(20, QCoreApplication::instance(), [pronto, passo] { quando(pronto, passo); });
}

// "Opção de Menu" with a tick not saved (and, for "meumenu-pergunta", its question up).
void marcaOpcao()
{
    quando([] { return qobject_cast<TfrmConfiguraMeuMenu *>(QApplication::activeModalWidget()) != nullptr; },
           [] {
               auto *d = qobject_cast<TfrmConfiguraMeuMenu *>(QApplication::activeModalWidget());
               const QList<QListWidgetItem *> linha =
                   d->OpcaoMenu()->findItems(QStringLiteral("Arquivo->Imprimir Etiqueta"), Qt::MatchExactly);
               if (linha.size() != 1) {
                   std::puts("sem a opção");
                   std::fflush(stdout);
                   return;
               }
               linha[0]->setCheckState(Qt::Checked);
               if (!g_meuMenuPergunta) {
                   avisa();
                   return;
               }
               d->btSair()->click();
               quando(
                   [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; },
                   avisa);
           });
}

// The login as OPERADOR, then "M&eu Menu" -> "Configuração".
void loga()
{
    auto *tela = qobject_cast<TTelaSenha *>(QApplication::activeModalWidget());
    tela->Usuario()->setText(QStringLiteral("OPERADOR"));
    tela->Senha()->setText(QStringLiteral("1234"));
    tela->CodEmpresa()->setText(QStringLiteral("01"));
    tela->BtOkClick();
    quando([] { return !UsuarioLogado.isEmpty() && (!TelaSenha || !TelaSenha->isVisible()); },
           [] {
               // Modal: from the event loop.
               QTimer::singleShot(0, QCoreApplication::instance(), [] {
                   MenuPrin->MainMenu1()->actions().value(0)->menu()->actions().value(0)->trigger();
               });
               marcaOpcao();
           });
}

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
        QTimer::singleShot(1000, QCoreApplication::instance(), g_meuMenu ? loga : avisa);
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

void comando(const QByteArray &linha)
{
    QWidget *janela = QApplication::activeModalWidget();
    if (!janela)
        return;
    if (linha == "sair") {
        for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("&Sair") && b->isVisible())
                b->click();
    } else if (linha == "fecha" && janela->windowHandle()) {
        // What the window system's close request does: the event to the native window, which hands it to
        // the widget as a spontaneous one.
        QCloseEvent fechar;
        QCoreApplication::sendEvent(janela->windowHandle(), &fechar);
    }
}

void avisaPronto()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), pronto, Qt::QueuedConnection);
    auto *entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(entrada, &QSocketNotifier::activated, entrada, [entrada] {
        char dados[64];
        const ssize_t n = ::read(STDIN_FILENO, dados, sizeof dados);
        if (n <= 0) {
            entrada->setEnabled(false);
            return;
        }
        for (const QByteArray &linha : QByteArray(dados, n).split('\n'))
            if (!linha.trimmed().isEmpty())
                comando(linha.trimmed());
    });
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    g_transacao = argc > 2 && std::strcmp(argv[2], "transacao") == 0;
    g_mensagem = argc > 2 && std::strcmp(argv[2], "mensagem") == 0;
    g_meuMenuPergunta = argc > 2 && std::strcmp(argv[2], "meumenu-pergunta") == 0;
    g_meuMenu = g_meuMenuPergunta || (argc > 2 && std::strcmp(argv[2], "meumenu") == 0);
    QDir::setCurrent(pasta);
    rtl::setProgramDir(pasta);
    db::AliasFile::setPath(QDir(pasta).filePath(QStringLiteral("Aliases.ini")));
    Configuracao::defineArquivo(QDir(pasta).filePath(QStringLiteral("Zirovuzur.ini")));
    qAddPreRoutine(avisaPronto);
    int argcPrograma = 1;
    const int codigo = ExecutaPrograma(argcPrograma, argv);
    std::printf("fim %d\n", codigo);
    std::fflush(stdout);
    return codigo;
}
