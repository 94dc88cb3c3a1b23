#pragma once

#include <QString>
#include <exception>
#include <functional>

// The one display of an error that no handler caught, for the application's event loop and for the
// windows' commands alike.
namespace ErroNaoTratado
{

// The box's text: the message, a full stop added when it ends in a character above ".".
QString texto(const QString &mensagem);
// Logs the error (with where it came from, when `contexto` says) and shows its box through the message
// service: error icon, the application's title as caption, OK. Never throws.
void mostra(const std::exception &e, const QString &contexto = QString());
// Runs `comando`; an error that leaves it is shown with mostra. False when one did.
bool protegido(const std::function<void()> &comando);

} // namespace ErroNaoTratado
