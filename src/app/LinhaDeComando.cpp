/*
 * Reads the command line in two passes around the making of the Qt application, and turns Qt's
 * fatal platform message into a short refusal. TrataLinhaDeComando reads argv with the program's
 * own options and Qt's. It refuses an error or a start with no display. For help or version it
 * makes a QCoreApplication only to print Qt's usage or version text and end.
 * VerificaLinhaDeComando reads the arguments again with no Qt option known, so anything the
 * application left is refused. VigiaAberturaDaTela puts naAbertura in place around the
 * application's making; it gathers qt.qpa messages and, on a fatal one, prints them and ends with
 * _exit(1).
 */
#include "app/LinhaDeComando.h"

#include "app/TAplicacao.h"
#include "platform/rtl/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace
{

// kAjuda and kVersao only feed QCommandLineParser's usage text; the reading itself goes by
// kOpcoes.
const QCommandLineOption kAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Mostra as opções e termina."));
const QCommandLineOption kVersao({QStringLiteral("v"), QStringLiteral("version")},
                                 QStringLiteral("Mostra a versão e termina."));

using Opcao = rtl::CommandLineOption;

// The program's own options, none taking a value; the short and long forms are listed apart, so le
// asks for both names.
const Opcao kOpcoes[] = {
    {"h", Opcao::Alone}, {"help", Opcao::Alone}, {"v", Opcao::Alone}, {"version", Opcao::Alone}};

// The options the Qt application takes out of the command line (Qt 6.4: its GUI and widget modules and the
// X11 platform), each in the forms it takes. With another platform the X11 ones stay and are refused once
// the application is made.
const Opcao kOpcoesQt[] = {
    {"platform", Opcao::WithValue},
    {"platformpluginpath", Opcao::WithValue},
    {"platformtheme", Opcao::WithValue},
    {"plugin", Opcao::WithValue},
    {"qwindowgeometry", Opcao::WithValue},
    {"qwindowicon", Opcao::WithValue},
    {"qwindowtitle", Opcao::WithValue},
    {"session", Opcao::WithValue},
    {"style", Opcao::WithEquals},
    {"stylesheet", Opcao::WithEquals},
    {"qmljsdebugger", Opcao::WithEquals},
    {"reverse", Opcao::Alone},
    {"testability", Opcao::Alone},
    {"widgetcount", Opcao::Alone},
    {"qdebug", Opcao::Alone},
    {"qdevel", Opcao::Alone},
    {"display", Opcao::WithValue},
    {"geometry", Opcao::WithValue},
    {"title", Opcao::WithValue},
    {"icon", Opcao::WithValue},
    {"name", Opcao::WithValue},
    {"visual", Opcao::WithValue},
    {"nograb", Opcao::Alone},
    {"dograb", Opcao::Alone},
};

// What one reading found; the callers refuse as soon as erro is not empty, before looking at the
// flags.
struct Leitura {
    QString erro;
    bool ajuda = false;
    bool versao = false;
    bool plataforma = false; // -platform names one
};

// `comOpcoesQt`: Qt's options are still there.
Leitura le(const QStringList &argumentos, bool comOpcoesQt)
{
    // Without Qt's options an empty span is passed, so that reading knows only kOpcoes.
    const rtl::CommandLine linha = rtl::readCommandLine(
        argumentos, kOpcoes, comOpcoesQt ? std::span<const Opcao>(kOpcoesQt) : std::span<const Opcao>());
    Leitura l;
    l.erro = linha.error;
    l.ajuda = linha.has("h") || linha.has("help");
    l.versao = linha.has("v") || linha.has("version");
    // A -platform with an empty value counts the same as no -platform at all.
    l.plataforma = !linha.values.value(QStringLiteral("platform")).isEmpty();
    return l;
}

// Keeps argv[0], as aplicacao.arguments() does, so both readings see lists of the same shape.
QStringList argumentosDe(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

// std::exit runs the static destructors and atexit handlers, unlike the _exit of naAbertura.
[[noreturn]] void recusa(const QString &erro)
{
    std::fprintf(stderr, "zirovuzur: %s\n", erro.toLocal8Bit().constData());
    std::fflush(stderr);
    std::exit(1);
}

// What Qt said about its platform while the application is made (VigiaAberturaDaTela).
std::mutex g_aberturaTrava;
// The handler that was in place before naAbertura; each non-fatal message is passed on to it.
QtMessageHandler g_anterior = nullptr;
// The qt.qpa messages gathered while naAbertura is installed, in arrival order, under
// g_aberturaTrava.
QStringList g_motivos;

// Non-fatal messages go on to the former handler, and those of a qt.qpa category above debug are
// also kept as reasons; a fatal one becomes the refusal.
void naAbertura(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo != QtFatalMsg) {
        if (tipo != QtDebugMsg && contexto.category &&
            QLatin1String(contexto.category).startsWith(QLatin1String("qt.qpa"))) {
            const std::lock_guard<std::mutex> trava(g_aberturaTrava);
            g_motivos << texto.trimmed();
        }
        g_anterior(tipo, contexto, texto);
        return;
    }
    // Qt's own text ends with the platforms there are.
    static const QLatin1String kDisponiveis("Available platform plugins are:");
    QString erro;
    {
        const std::lock_guard<std::mutex> trava(g_aberturaTrava);
        // With reasons gathered, they are joined with "; "; with none, only the first line of Qt's
        // fatal text is used.
        erro = g_motivos.isEmpty() ? texto.section(QLatin1Char('\n'), 0, 0).trimmed()
                                   : g_motivos.join(QStringLiteral("; "));
    }
    // Ends the reason with a period, so "A tela não pôde ser aberta: X." reads as a sentence
    // before the platform list.
    if (!erro.endsWith(QLatin1Char('.')))
        erro += QLatin1Char('.');
    QString mensagem = QStringLiteral("A tela não pôde ser aberta: ") + erro;
    // The platforms are whatever follows kDisponiveis in Qt's text, trimmed; without that phrase
    // nothing is added.
    if (const qsizetype i = texto.indexOf(kDisponiveis); i >= 0)
        mensagem +=
            QStringLiteral(" Plataformas disponíveis: ") + texto.mid(i + kDisponiveis.size()).trimmed();
    std::fprintf(stderr, "zirovuzur: %s\n", mensagem.toLocal8Bit().constData());
    std::fflush(stderr);
    // The application is half made: nothing else may run.
    ::_exit(1);
}

} // namespace

void TrataLinhaDeComando(int &argc, char **argv)
{
    // Qt's options are known here, so -platform and its value count for the display check below.
    const Leitura l = le(argumentosDe(argc, argv), true);
    if (!l.erro.isEmpty())
        recusa(l.erro);
    if (!l.ajuda && !l.versao) {
        // Without a display Qt's default platform would abort the program.
        if (!l.plataforma && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            recusa(QStringLiteral("Nenhuma tela: DISPLAY e WAYLAND_DISPLAY não estão definidas e nenhuma "
                                  "plataforma foi indicada (-platform ou QT_QPA_PLATFORM, por exemplo "
                                  "-platform offscreen)."));
        // The program is to run: the application is made after this returns.
        return;
    }

    // A Core application names the program in the usage line and loads Qt's translations; neither needs a
    // display.
    QCoreApplication nucleo(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirovuzur"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZV_VERSION));
    TAplicacao::CarregaTraducoesQt();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cadastro e impressão dos rótulos dos produtos alimentícios, sobre o banco de dados "
        "Firebird do ERP.\nAceita também as opções de todo programa Qt (-platform, -style...)."));
    parser.addOption(kAjuda);
    parser.addOption(kVersao);
    if (l.versao)
        parser.showVersion();
    // showVersion() ends the process, so this is reached only for help; both end with status 0.
    parser.showHelp(0);
}

void VerificaLinhaDeComando(const QCoreApplication &aplicacao)
{
    // Qt's options are not known in this reading, so one the application did not take is refused
    // like any unknown option.
    const Leitura l = le(aplicacao.arguments(), false);
    if (!l.erro.isEmpty())
        recusa(l.erro);
}

void VigiaAberturaDaTela(bool ativa)
{
    // True saves the handler in place and installs naAbertura; false puts the saved one back.
    if (ativa)
        g_anterior = qInstallMessageHandler(naAbertura);
    else
        qInstallMessageHandler(g_anterior);
}
