#pragma once

// The process entry: --help and --version (they end here), the log format, the shared unit's
// initialisation, the system version, the application and its title, the main window, then the message
// loop until the main window closes. Returns the program's status (EncerramentoPorSinal::codigoDeSaida).
int ExecutaPrograma(int &argc, char **argv);

class TMenuPrin;
class TTelaImp;
class TTelaSenha;

// The login window over the main window's connection, menu and buttons.
TTelaSenha *CriaTelaSenha(TMenuPrin &menu);
// Registers the login window with the main window (the first activation shows it) and its post-login work.
void RegistraTelaSenha();
// Every window the main window opens: the login window, the two label windows, the printing
// window's error display and its link from the registration window, and the product and supplier
// searches over the main window's connections. Call it before the main window is shown.
void RegistraJanelas(TMenuPrin &menu);
// The print-choice dialog over the main window's connections and settings queries, hidden; it becomes
// TelaImp. The caller owns it.
TTelaImp *CriaTelaImp(TMenuPrin &menu);
