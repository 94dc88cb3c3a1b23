#include "app/LinhaDeComando.h"

#include "app/TAplicacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace
{

const QCommandLineOption kAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Mostra as opções e termina."));
const QCommandLineOption kVersao({QStringLiteral("v"), QStringLiteral("version")},
                                 QStringLiteral("Mostra a versão e termina."));

enum class Forma {
    Sozinha,  // -opcao
    ComValor, // -opcao valor
    ComIgual, // -opcao valor or -opcao=valor
};

struct Opcao {
    const char *nome;
    Forma forma;
};

const Opcao kOpcoes[] = {
    {"h", Forma::Sozinha}, {"help", Forma::Sozinha}, {"v", Forma::Sozinha}, {"version", Forma::Sozinha}};

// The options the Qt application takes out of the command line (Qt 6.4: its GUI and widget modules and the
// X11 platform), each in the forms it takes. With another platform the X11 ones stay and are refused once
// the application is made.
const Opcao kOpcoesQt[] = {
    {"platform", Forma::ComValor},
    {"platformpluginpath", Forma::ComValor},
    {"platformtheme", Forma::ComValor},
    {"plugin", Forma::ComValor},
    {"qwindowgeometry", Forma::ComValor},
    {"qwindowicon", Forma::ComValor},
    {"qwindowtitle", Forma::ComValor},
    {"session", Forma::ComValor},
    {"style", Forma::ComIgual},
    {"stylesheet", Forma::ComIgual},
    {"qmljsdebugger", Forma::ComIgual},
    {"reverse", Forma::Sozinha},
    {"testability", Forma::Sozinha},
    {"widgetcount", Forma::Sozinha},
    {"qdebug", Forma::Sozinha},
    {"qdevel", Forma::Sozinha},
    {"display", Forma::ComValor},
    {"geometry", Forma::ComValor},
    {"title", Forma::ComValor},
    {"icon", Forma::ComValor},
    {"name", Forma::ComValor},
    {"visual", Forma::ComValor},
    {"nograb", Forma::Sozinha},
    {"dograb", Forma::Sozinha},
};

const Opcao *procura(const QString &nome, bool comOpcoesQt)
{
    for (const Opcao &o : kOpcoes)
        if (nome == QLatin1String(o.nome))
            return &o;
    if (comOpcoesQt)
        for (const Opcao &o : kOpcoesQt)
            if (nome == QLatin1String(o.nome))
                return &o;
    return nullptr;
}

struct Leitura {
    QString erro;
    bool ajuda = false;
    bool versao = false;
    bool plataforma = false; // -platform names one
};

// An option is "-nome" or "--nome"; "--" ends the options. `comOpcoesQt`: Qt's options are still there.
Leitura le(const QStringList &argumentos, bool comOpcoesQt)
{
    Leitura l;
    bool fimDasOpcoes = false;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (!fimDasOpcoes && a == QLatin1String("--")) {
            fimDasOpcoes = true;
            continue;
        }
        if (fimDasOpcoes || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            l.erro = QStringLiteral("Argumento inesperado '%1'.").arg(a);
            return l;
        }
        const QString nome = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype igual = nome.indexOf(QLatin1Char('='));
        const Opcao *opcao = procura(igual < 0 ? nome : nome.left(igual), comOpcoesQt);
        if (!opcao || (igual >= 0 && opcao->forma == Forma::ComValor)) {
            l.erro = QStringLiteral("Opção desconhecida '%1'.").arg(nome);
            return l;
        }
        if (igual >= 0 && opcao->forma == Forma::Sozinha) {
            l.erro = QStringLiteral("Valor inesperado após '%1'.").arg(a.left(a.indexOf(QLatin1Char('='))));
            return l;
        }
        if (igual < 0 && opcao->forma != Forma::Sozinha) {
            if (++i == argumentos.size()) {
                l.erro = QStringLiteral("Faltando valor após '%1'.").arg(a);
                return l;
            }
            if (nome == QLatin1String("platform"))
                l.plataforma = !argumentos.at(i).isEmpty();
            continue;
        }
        if (kAjuda.names().contains(nome))
            l.ajuda = true;
        else if (kVersao.names().contains(nome))
            l.versao = true;
    }
    return l;
}

QStringList argumentosDe(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

[[noreturn]] void recusa(const QString &erro)
{
    std::fprintf(stderr, "zirovuzur: %s\n", erro.toLocal8Bit().constData());
    std::fflush(stderr);
    std::exit(1);
}

} // namespace

void TrataLinhaDeComando(int &argc, char **argv)
{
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
    parser.showHelp(0);
}

void VerificaLinhaDeComando(const QCoreApplication &aplicacao)
{
    const Leitura l = le(aplicacao.arguments(), false);
    if (!l.erro.isEmpty())
        recusa(l.erro);
}
