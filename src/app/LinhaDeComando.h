#pragma once

class QCoreApplication;

// The program's command line: -h/--help and -v/--version, beside the options the Qt application takes
// itself (-platform, -style, -display...). It takes no other argument.

// Reads the whole command line before the application is made, so that nothing here needs a display:
// -h/--help and -v/--version print their text on standard output and end the process with 0; an unknown
// option, an option's missing or unexpected value, or any other argument end it with 1 and the message on
// standard error. So does a start without a display: neither -platform nor QT_QPA_PLATFORM names a
// platform and neither DISPLAY nor WAYLAND_DISPLAY is set. Call it first; it returns when the program is
// to run.
void TrataLinhaDeComando(int &argc, char **argv);

// Once the application has taken its own options: what it left (an option of another platform, such as
// -display without X11) ends the process with 1 and its message on standard error.
void VerificaLinhaDeComando(const QCoreApplication &aplicacao);

// Around the making of the application (true before, false after): a fatal message of Qt meanwhile (a
// platform that does not exist or cannot be opened, such as an X display that cannot be reached) ends the
// process with 1 and, on standard error, what could not be opened, instead of Qt's abort.
void VigiaAberturaDaTela(bool ativa);
