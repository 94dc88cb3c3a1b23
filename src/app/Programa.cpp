#include "app/Programa.h"

#include "app/TAplicacao.h"
#include "app/TMenuPrin.h"
#include "framework/funcoes.h"

#include <QScreen>
#include <QWidget>
#include <memory>

QWidget *TelaImp = nullptr;

int ExecutaPrograma(int &argc, char **argv)
{
    IniciaFuncoes();
    VersaoSistema = QStringLiteral("v.25.09ri0(RL)");

    TAplicacao aplicacao(argc, argv);
    TAplicacao::setApplicationName(QStringLiteral("Zirovuzur"));

    // The label windows and the login window register their factories with TMenuPrin here.
    const auto menuPrin = std::make_unique<TMenuPrin>();
    // TelaImp: the print-choice dialog is made here, hidden, once it exists.

    // The whole screen also where no window manager maximises the window.
    menuPrin->setGeometry(menuPrin->screen()->availableGeometry());
    menuPrin->showMaximized();

    return aplicacao.exec();
}
