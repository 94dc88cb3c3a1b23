#include "app/LinhaDeComando.h"

#include "app/TAplicacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace
{

const QCommandLineOption kAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Mostra as opções e termina."));
const QCommandLineOption kVersao({QStringLiteral("v"), QStringLiteral("version")},
                                 QStringLiteral("Mostra a versão e termina."));

void configura(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Cadastro e impressão dos rótulos dos produtos alimentícios, sobre o banco de dados "
        "Firebird do ERP.\nAceita também as opções de todo programa Qt (-platform, -style...)."));
    parser.addOption(kAjuda);
    parser.addOption(kVersao);
}

} // namespace

void TrataAjudaEVersao(int &argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    configura(parser);
    // The application's own options are not known yet: an unknown one is looked at later.
    parser.parse(argumentos);
    if (!parser.isSet(kAjuda) && !parser.isSet(kVersao))
        return;

    // A Core application names the program in the usage line and loads Qt's translations; neither needs a
    // display.
    QCoreApplication nucleo(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirovuzur"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZV_VERSION));
    TAplicacao::CarregaTraducoesQt();
    if (parser.isSet(kVersao))
        parser.showVersion();
    parser.showHelp(0);
}

void VerificaLinhaDeComando(const QCoreApplication &aplicacao)
{
    QCommandLineParser parser;
    configura(parser);
    parser.process(aplicacao);
}
