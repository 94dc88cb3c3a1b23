#pragma once

class QWidget;

// The print-choice dialog, made hidden at start once that dialog exists; no command of this program
// shows it. Until then it stays empty.
extern QWidget *TelaImp;

// The process entry: the shared unit's initialisation, the system version, the application and its
// title, the main window, then the message loop until the main window closes.
int ExecutaPrograma(int &argc, char **argv);

class TMenuPrin;
class TTelaSenha;

// The login window over the main window's connection, menu and buttons.
TTelaSenha *CriaTelaSenha(TMenuPrin &menu);
// Registers the login window with the main window (the first activation shows it).
void RegistraTelaSenha();
