#include "app/TAplicacao.h"

#include "framework/Mensagens.h"
#include "framework/widgets/MensagensQt.h"
#include "platform/rtl/Exception.h"

TAplicacao::TAplicacao(int &argc, char **argv) : QApplication(argc, argv)
{
    msg::ApresentadorQt::instalaComoPadrao();
}

bool TAplicacao::notify(QObject *receiver, QEvent *event)
{
    return entregaProtegida([&] { return QApplication::notify(receiver, event); });
}

bool TAplicacao::entregaProtegida(const std::function<bool()> &entrega)
{
    try {
        return entrega();
    } catch (const std::exception &e) {
        MostraExcecao(e);
    } catch (...) {
        MostraExcecao(rtl::Exception(QStringLiteral("Erro desconhecido")));
    }
    return false;
}

QString TAplicacao::textoExcecao(const QString &mensagem)
{
    // A message that ends in a character above "." gets a full stop, as the classic error box did.
    if (!mensagem.isEmpty() && mensagem.back() > QLatin1Char('.'))
        return mensagem + QLatin1Char('.');
    return mensagem;
}

void TAplicacao::MostraExcecao(const std::exception &e)
{
    try {
        msg::caixa(textoExcecao(rtl::Exception::messageOf(e)), QGuiApplication::applicationDisplayName(),
                   msg::Icone::Erro, msg::OK);
    } catch (...) {
        // Showing the error failed too; there is nothing left to report it with.
    }
}
