#pragma once

class QCoreApplication;

// The program's command line: -h/--help and -v/--version, beside the options the Qt application takes
// itself (-platform, -style, -geometry...).

// -h, --help and -v, --version print their text on standard output and end the process with
// 0, before the application is made, so that they need no display. Call it first; it returns when the
// program is to run.
void TrataAjudaEVersao(int &argc, char **argv);

// Once the application has taken its own options: an unknown option ends the process with 1 and its
// message on standard error.
void VerificaLinhaDeComando(const QCoreApplication &aplicacao);
