/*
 * A QApplication subclass that sets the organisation data, an icon built from resource files, the
 * default message presenter and Qt's Brazilian Portuguese translations. Every event delivery
 * through notify runs inside entregaProtegida. That turns an escaping exception into
 * ErroNaoTratado's error box, with a context naming the receiver and the event type. An optional
 * event filter ends the process at the first login box or message box.
 */
#include "app/TAplicacao.h"

#include "app/Log.h"
#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/widgets/MensagensQt.h"
#include "login/TTelaSenha.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace
{

// Start-up check of an installation (ZIROVUZUR_TESTE_PARTIDA set): the program ends as soon as the
// login window shows its boxes, its start-up work done (exit code 0), or a message box shows before
// (exit code 1; the message is in the log). It ends at once, without closing anything: nothing has been
// written yet.
class TestePartida : public QObject
{
public:
    using QObject::QObject;

protected:
    // Sees every event of every object in the application. Only Show events are checked, and
    // returning false lets each event reach its target unchanged.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show) {
            auto *caixa = qobject_cast<QWidget *>(objeto);
            auto *tela = caixa ? qobject_cast<TTelaSenha *>(caixa->window()) : nullptr;
            // A shown widget counts only when it is the Usuario box of a top-level TTelaSenha. Any
            // other widget falls through to the message-box check.
            if (tela && caixa == tela->Usuario())
                encerra(0, "janela de login aberta");
            else if (qobject_cast<QMessageBox *>(objeto))
                encerra(1, "mensagem antes da janela de login");
        }
        return false;
    }

private:
    static void encerra(int codigo, const char *motivo)
    {
        std::fprintf(stdout, "zirovuzur: %s\n", motivo);
        std::fflush(stdout);
        std::fflush(stderr);
        // _Exit skips destructors and atexit handlers, so both streams are flushed by hand just
        // before it.
        std::_Exit(codigo);
    }
};

QIcon iconePrograma()
{
    // Every file in the ":/icones" resource folder is added to one icon; an empty folder gives a
    // null icon.
    QIcon icone;
    const QDir pasta(QStringLiteral(":/icones"));
    for (const QString &arquivo : pasta.entryList(QDir::Files))
        icone.addFile(pasta.filePath(arquivo));
    return icone;
}

} // namespace

void TAplicacao::InstalaFormatoLog()
{
    // QT_MESSAGE_PATTERN overrides it.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} "
                                      "%{if-debug}D%{endif}%{if-info}I%{endif}%{if-warning}W%{endif}"
                                      "%{if-critical}E%{endif}%{if-fatal}F%{endif} %{category}: %{message}"));
}

TAplicacao::TAplicacao(int &argc, char **argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Quorian"));
    setOrganizationDomain(QStringLiteral("quorian.com.br"));
    setApplicationVersion(QStringLiteral(ZV_VERSION));
    setDesktopFileName(QStringLiteral("br.com.quorian.zirovuzur"));
    setWindowIcon(iconePrograma());
    msg::ApresentadorQt::instalaComoPadrao();
    CarregaTraducoesQt();
    if (qEnvironmentVariableIsSet("ZIROVUZUR_TESTE_PARTIDA"))
        installEventFilter(new TestePartida(this));
    qCInfo(lcApp) << "iniciado" << ZV_VERSION;
}

QTranslator *TAplicacao::CarregaTraducoesQt()
{
    // Parented to the application, so it lives as long as the application does. When loading or
    // installing fails, it is deleted here and nullptr is returned.
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traducao))
        return traducao;
    delete traducao;
    return nullptr;
}

bool TAplicacao::notify(QObject *receiver, QEvent *event)
{
    // The event's own result passes through. An exception thrown during delivery makes notify
    // return false after the error box.
    return entregaProtegida([&] { return QApplication::notify(receiver, event); }, receiver, event);
}

namespace
{

// "QPushButton "BtOk", evento MouseButtonRelease"
QString contextoDe(const QObject *receptor, const QEvent *evento)
{
    QStringList partes;
    // Either part is left out when its pointer is null; with both null, the context is an empty
    // string.
    if (receptor)
        partes << QStringLiteral("%1 \"%2\"")
                      .arg(QString::fromLatin1(receptor->metaObject()->className()), receptor->objectName());
    if (evento)
        partes << QStringLiteral("evento %1")
                      .arg(QString::fromLatin1(
                          QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type())));
    return partes.join(QStringLiteral(", "));
}

} // namespace

bool TAplicacao::entregaProtegida(const std::function<bool()> &entrega, const QObject *receptor,
                                  const QEvent *evento)
{
    try {
        return entrega();
    } catch (const std::exception &e) {
        MostraExcecao(e, contextoDe(receptor, evento));
    } catch (...) {
        // A thrown value that is not a std::exception is still shown, as an rtl::Exception with a
        // fixed text.
        MostraExcecao(rtl::Exception(QStringLiteral("Erro desconhecido")), contextoDe(receptor, evento));
    }
    return false;
}

QString TAplicacao::textoExcecao(const QString &mensagem)
{
    return ErroNaoTratado::texto(mensagem);
}

void TAplicacao::MostraExcecao(const std::exception &e, const QString &contexto)
{
    ErroNaoTratado::mostra(e, contexto);
}
