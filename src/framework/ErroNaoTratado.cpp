/*
 * Turns an error that escaped every handler into one log line and one error box, and wraps
 * commands so that such errors stop there.
 */
#include "framework/ErroNaoTratado.h"

#include "framework/Log.h"
#include "framework/Mensagens.h"
#include "platform/rtl/Exception.h"

#include <QGuiApplication>

namespace ErroNaoTratado
{

QString texto(const QString &mensagem)
{
    // Only a last character above '.' gets a full stop: "Falhou" becomes "Falhou.", while text
    // ending in '.', '!' or ')' stays as it is, and "Falhou?" gets one.
    if (!mensagem.isEmpty() && mensagem.back() > QLatin1Char('.'))
        return mensagem + QLatin1Char('.');
    return mensagem;
}

void mostra(const std::exception &e, const QString &contexto)
{
    try {
        const QString mensagem = rtl::Exception::messageOf(e);
        const QString onde = contexto.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(contexto);
        qCCritical(lcFramework).noquote() << QStringLiteral("erro não tratado%1: %2").arg(onde, mensagem);
        msg::caixa(texto(mensagem), QGuiApplication::applicationDisplayName(), msg::Icone::Erro, msg::OK);
    } catch (...) {
        // Showing the error failed too; there is nothing left to report it with.
    }
}

bool protegido(const std::function<void()> &comando)
{
    try {
        comando();
        return true;
    } catch (const std::exception &e) {
        mostra(e);
    } catch (...) {
        // A thrown value that is not a std::exception still gets a box, with a generic text.
        mostra(rtl::Exception(QStringLiteral("Erro desconhecido")));
    }
    return false;
}

} // namespace ErroNaoTratado
