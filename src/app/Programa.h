#pragma once

class QWidget;

// The print-choice dialog, made hidden at start once that dialog exists; no command of this program
// shows it. Until then it stays empty.
extern QWidget *TelaImp;

// The process entry: the shared unit's initialisation, the system version, the application and its
// title, the main window, then the message loop until the main window closes.
int ExecutaPrograma(int &argc, char **argv);
