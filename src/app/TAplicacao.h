#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object. An exception that no code catches while an event is delivered is shown
// in a modal error box (caption: the application's title) and the program goes on.
class TAplicacao : public QApplication
{
    Q_OBJECT
public:
    TAplicacao(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs `entrega`; an exception that leaves it is shown by MostraExcecao and gives false.
    static bool entregaProtegida(const std::function<bool()> &entrega);
    // The error box of an uncaught exception: its message, with a full stop added unless it already
    // ends in punctuation or a blank, and the error icon.
    static void MostraExcecao(const std::exception &e);
    static QString textoExcecao(const QString &mensagem);
};
