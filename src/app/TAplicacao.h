#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class QTranslator;

// The application object. An exception that no code catches while an event is delivered is logged and
// shown in a modal error box (caption: the application's title) and the program goes on. It sets the
// organisation, the desktop entry's name, the window icon and Qt's Portuguese translations,
// and with ZIROVUZUR_TESTE_PARTIDA set it ends as soon as the login window shows its boxes (the package's
// start-up test).
class TAplicacao : public QApplication
{
    Q_OBJECT
public:
    TAplicacao(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Log lines with time, level and category. Call it before the application is made: Qt may log while
    // it makes it (e.g. the runtime folder of QStandardPaths).
    static void InstalaFormatoLog();

    // Runs `entrega`; an exception that leaves it is shown by MostraExcecao and gives false. The
    // receiver and the event, when given, name where it happened in the log.
    static bool entregaProtegida(const std::function<bool()> &entrega, const QObject *receptor = nullptr,
                                 const QEvent *evento = nullptr);
    // The error box of an uncaught exception (ErroNaoTratado::mostra, logged first with `contexto`
    // when given) and its text (ErroNaoTratado::texto).
    static void MostraExcecao(const std::exception &e, const QString &contexto = QString());
    static QString textoExcecao(const QString &mensagem);
    // Qt's own dialogs and buttons in Portuguese (Brazil), from the translations of the Qt
    // installation (Debian: qt6-translations-l10n). The translator installed on the application, or
    // nullptr when they are missing (Qt then speaks English).
    static QTranslator *CarregaTraducoesQt();
};
