#include "EsperaProcesso.h"
#include "LugarDoPrograma.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The built program, run as a user runs it from a terminal: a copy in a place of its own, from an empty
// folder, with only PATH, HOME, the language and the user's folders in its environment (no display) plus
// `extra`.
struct Execucao {
    int codigo = -1;
    QString saida, erros;
};

Execucao executa(const QStringList &argumentos, const QStringList &extra = {},
                 const QString &executavel = QStringLiteral(ZV_PROGRAMA))
{
    Execucao e;
    const LugarDoPrograma lugar(executavel);
    if (!lugar.valido()) {
        ADD_FAILURE() << "no copy of " << executavel.toStdString();
        return e;
    }
    QProcess programa;
    lugar.inicia(programa, argumentos, extra);
    EXPECT_TRUE(programa.waitForStarted(10000));
    if (!esperaOuMata(programa))
        ADD_FAILURE() << "the program did not end";
    e.codigo = codigoDeSaida(programa);
    e.saida = QString::fromUtf8(programa.readAllStandardOutput());
    e.erros = QString::fromUtf8(programa.readAllStandardError());
    return e;
}

struct CasoOpcao {
    const char *opcao;
    const char *texto; // in what it prints
};

void PrintTo(const CasoOpcao &c, std::ostream *os)
{
    *os << c.opcao;
}

class LinhaDeComandoTest : public ::testing::TestWithParam<CasoOpcao>
{
};

TEST_P(LinhaDeComandoTest, PrintsAndEndsWithoutADisplay)
{
    const Execucao e = executa({QString::fromLatin1(GetParam().opcao)});
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.contains(QString::fromUtf8(GetParam().texto))) << e.saida.toStdString();
    EXPECT_FALSE(e.erros.contains(QStringLiteral("display"))) << e.erros.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Opcoes, LinhaDeComandoTest,
                         ::testing::Values(CasoOpcao{"--help", "--version"}, CasoOpcao{"-h", "-v, --version"},
                                           CasoOpcao{"--version", "zirovuzur " ZV_VERSION "\n"},
                                           CasoOpcao{"-v", "zirovuzur " ZV_VERSION "\n"}));

TEST(LinhaDeComando, AnUnknownOptionIsRefusedBeforeAnyWindow)
{
    const Execucao e =
        executa({QStringLiteral("--opcao-inexistente")}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("opcao-inexistente"))) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
}

// A command line of either program, read before anything needs a display.
struct CasoLinha {
    const char *programa;   // "zirovuzur" or "mkdb"
    const char *argumentos; // separated by blanks
    int codigo;
    bool naSaida;       // the text goes to standard output, else to standard error; the other stays empty
    const char *inicio; // how the text begins
};

void PrintTo(const CasoLinha &c, std::ostream *os)
{
    *os << c.programa << " " << c.argumentos;
}

const CasoLinha kCasosLinha[] = {
    {"zirovuzur", "--help", 0, true, "Uso: "},
    {"zirovuzur", "-platform offscreen -style fusion -reverse --version", 0, true,
     "zirovuzur " ZV_VERSION "\n"},
    {"zirovuzur", "-style=fusion -v", 0, true, "zirovuzur " ZV_VERSION "\n"},
    {"zirovuzur", "--bogus", 1, false, "zirovuzur: Opção desconhecida 'bogus'."},
    {"zirovuzur", "-platform offscreen --bogus", 1, false, "zirovuzur: Opção desconhecida 'bogus'."},
    {"zirovuzur", "-vx", 1, false, "zirovuzur: Opção desconhecida 'vx'."},
    {"zirovuzur", "-v x", 1, false, "zirovuzur: Argumento inesperado 'x'."},
    {"zirovuzur", "banco.fdb", 1, false, "zirovuzur: Argumento inesperado 'banco.fdb'."},
    {"zirovuzur", "--help=x", 1, false, "zirovuzur: Valor inesperado após '--help'."},
    {"zirovuzur", "-platform", 1, false, "zirovuzur: Faltando valor após '-platform'."},
    {"zirovuzur", "-platform=offscreen", 1, false, "zirovuzur: Opção desconhecida 'platform=offscreen'."},
    {"mkdb", "--help", 0, true, "uso: zirovuzur-mkdb "},
    {"mkdb", "-h", 0, true, "uso: zirovuzur-mkdb "},
    {"mkdb", "--version", 0, true, "zirovuzur-mkdb " ZV_VERSION "\n"},
    {"mkdb", "-v", 0, true, "zirovuzur-mkdb " ZV_VERSION "\n"},
    {"mkdb", "banco.fdb", 64, false, "zirovuzur-mkdb: Faltando o script.\nuso: zirovuzur-mkdb "},
    {"mkdb", "--replace", 64, false, "zirovuzur-mkdb: Faltando o banco e o script.\n"},
    {"mkdb", "-- -v", 64, false, "zirovuzur-mkdb: Faltando o script.\n"},
    {"mkdb", "-v junk", 64, false, "zirovuzur-mkdb: Argumento inesperado 'junk'.\n"},
    {"mkdb", "--help banco.fdb", 64, false, "zirovuzur-mkdb: Argumento inesperado 'banco.fdb'.\n"},
    {"mkdb", "--bogus banco.fdb a.sql", 64, false, "zirovuzur-mkdb: Opção desconhecida 'bogus'.\n"},
    {"mkdb", "--version=1", 64, false, "zirovuzur-mkdb: Valor inesperado após '--version'.\n"},
};

class LinhaTest : public ::testing::TestWithParam<CasoLinha>
{
};

TEST_P(LinhaTest, EndsWithItsCodeAndItsTextWithoutADisplay)
{
    const CasoLinha &c = GetParam();
    const Execucao e =
        executa(QString::fromUtf8(c.argumentos).split(QLatin1Char(' ')), {},
                QLatin1String(c.programa) == QLatin1String("mkdb") ? QStringLiteral(ZV_MKDB)
                                                                   : QStringLiteral(ZV_PROGRAMA));
    EXPECT_EQ(e.codigo, c.codigo) << e.erros.toStdString();
    const QString &texto = c.naSaida ? e.saida : e.erros;
    const QString &outro = c.naSaida ? e.erros : e.saida;
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
    EXPECT_TRUE(outro.isEmpty()) << outro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, LinhaTest, ::testing::ValuesIn(kCasosLinha));

// The options Qt takes still reach it: the program runs on the platform named on its command line, up to
// the start-up check's message (no database here), with nothing left over.
TEST(LinhaDeComando, QtsOwnOptionsReachTheApplication)
{
    const Execucao e =
        executa({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
                 QStringLiteral("fusion"), QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle"),
                 QStringLiteral("Teste")},
                {QStringLiteral("ZIROVUZUR_TESTE_PARTIDA=1")});
    EXPECT_EQ(e.saida, QStringLiteral("zirovuzur: mensagem antes da janela de login\n"))
        << e.erros.toStdString();
    EXPECT_FALSE(e.erros.contains(QStringLiteral("zirovuzur: "))) << e.erros.toStdString();
}

// An X11 option on another platform is left by the application and refused then.
TEST(LinhaDeComando, AnOptionTheApplicationLeavesIsRefused)
{
    const Execucao e = executa({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                QStringLiteral("-display"), QStringLiteral(":99")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erros.contains(QStringLiteral("\nzirovuzur: Opção desconhecida 'display'.\n")) ||
                e.erros.startsWith(QStringLiteral("zirovuzur: Opção desconhecida 'display'.\n")))
        << e.erros.toStdString();
    EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
}

// Without a display, unless a platform is named, the program says so and ends before the application is
// made; a named platform reaches the application (up to the start-up check's message: no database here).
struct CasoTela {
    const char *nome;
    QStringList argumentos;
    QStringList ambiente;
    bool recusado;
};

void PrintTo(const CasoTela &c, std::ostream *os)
{
    *os << c.nome;
}

class SemTelaTest : public ::testing::TestWithParam<CasoTela>
{
};

TEST_P(SemTelaTest, WithoutADisplayOnlyANamedPlatformRuns)
{
    const CasoTela &c = GetParam();
    const Execucao e =
        executa(c.argumentos, c.ambiente + QStringList{QStringLiteral("ZIROVUZUR_TESTE_PARTIDA=1")});
    if (c.recusado) {
        EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
        EXPECT_TRUE(
            e.erros.startsWith(QStringLiteral("zirovuzur: Nenhuma tela: DISPLAY e WAYLAND_DISPLAY não "
                                              "estão definidas")))
            << e.erros.toStdString();
        EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
    } else {
        EXPECT_EQ(e.saida, QStringLiteral("zirovuzur: mensagem antes da janela de login\n"))
            << e.erros.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SemTelaTest,
    ::testing::Values(
        CasoTela{"NadaIndicado", {}, {}, true},
        CasoTela{"VariaveisVazias",
                 {},
                 {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY="),
                  QStringLiteral("WAYLAND_DISPLAY=")},
                 true},
        CasoTela{"PlataformaVazia", {QStringLiteral("-platform"), QString()}, {}, true},
        CasoTela{"OpcaoPlatform", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, {}, false},
        CasoTela{"VariavelDaPlataforma", {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, false}),
    [](const auto &caso) { return std::string(caso.param.nome); });

// An X display number nobody serves here: no socket of the display, no lock file, no TCP port.
QString telaLivre()
{
    for (int n = 97; n < 200; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
            QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, quint16(6000 + n));
        if (tcp.waitForConnected(1000))
            continue;
        return QStringLiteral(":%1").arg(n);
    }
    return QString();
}

// A platform that does not exist or a display that cannot be reached: the program says what could not be
// opened and ends with 1 (not Qt's abort).
struct CasoTelaInacessivel {
    const char *nome;
    QStringList argumentos;
    QStringList ambiente; // "%1": the free display
    const char *motivo;   // in the message; "%1": the free display
};

void PrintTo(const CasoTelaInacessivel &c, std::ostream *os)
{
    *os << c.nome;
}

class TelaInacessivelTest : public ::testing::TestWithParam<CasoTelaInacessivel>
{
};

TEST_P(TelaInacessivelTest, SaysWhatCouldNotBeOpenedAndEndsWithOne)
{
    const CasoTelaInacessivel &c = GetParam();
    const QString tela = telaLivre();
    ASSERT_FALSE(tela.isEmpty()) << "no free display number";
    QStringList ambiente;
    for (const QString &variavel : c.ambiente)
        ambiente << (variavel.contains(QLatin1String("%1")) ? variavel.arg(tela) : variavel);
    const Execucao e = executa(c.argumentos, ambiente);
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
    const QString linha = QStringLiteral("zirovuzur: A tela não pôde ser aberta: ");
    EXPECT_TRUE(e.erros.startsWith(linha) || e.erros.contains(QLatin1Char('\n') + linha))
        << e.erros.toStdString();
    const QString motivo = QString::fromUtf8(c.motivo);
    EXPECT_TRUE(e.erros.contains(motivo.contains(QLatin1String("%1")) ? motivo.arg(tela) : motivo))
        << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QStringLiteral("Plataformas disponíveis: "))) << e.erros.toStdString();
    EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TelaInacessivelTest,
    ::testing::Values(CasoTelaInacessivel{"TelaSemServidor",
                                          {},
                                          {QStringLiteral("DISPLAY=%1")},
                                          "could not connect to display %1"},
                      CasoTelaInacessivel{"XcbSemServidor",
                                          {QStringLiteral("-platform"), QStringLiteral("xcb")},
                                          {QStringLiteral("DISPLAY=%1")},
                                          "could not connect to display %1"},
                      CasoTelaInacessivel{"XcbSemTela",
                                          {QStringLiteral("-platform"), QStringLiteral("xcb")},
                                          {},
                                          "could not connect to display"},
                      CasoTelaInacessivel{
                          "VariavelInexistente", {}, {QStringLiteral("QT_QPA_PLATFORM=bogus")}, "\"bogus\""},
                      CasoTelaInacessivel{"OpcaoInexistente",
                                          {QStringLiteral("-platform"), QStringLiteral("bogus")},
                                          {QStringLiteral("DISPLAY=%1")},
                                          "\"bogus\""}),
    [](const auto &caso) { return std::string(caso.param.nome); });

// A display that is there still opens, on the default platform and on xcb named: the program gets past the
// making of its application (to its login window, or to its start-up's message where no database is set).
TEST(LinhaDeComando, AnXDisplayThatIsThereOpens)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess xvfb; // it picks a free display and writes its number once it serves it
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1024x768x24")});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    QByteArray numero;
    const QDeadlineTimer limite(30000); // a bound, not a measure of speed
    while (!numero.contains('\n') && !limite.hasExpired() && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(200);
        numero += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(numero.contains('\n')) << xvfb.readAllStandardError().toStdString();
    const QString tela = QStringLiteral("DISPLAY=:") + QString::fromLatin1(numero.trimmed());
    for (const QStringList &argumentos :
         {QStringList(), QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")}}) {
        SCOPED_TRACE(argumentos.join(QLatin1Char(' ')).toStdString());
        const Execucao e = executa(argumentos, {tela, QStringLiteral("ZIROVUZUR_TESTE_PARTIDA=1")});
        EXPECT_TRUE(e.saida == QStringLiteral("zirovuzur: janela de login aberta\n") ||
                    e.saida == QStringLiteral("zirovuzur: mensagem antes da janela de login\n"))
            << e.saida.toStdString() << e.erros.toStdString();
        EXPECT_FALSE(e.erros.contains(QStringLiteral("zirovuzur: "))) << e.erros.toStdString();
    }
    xvfb.terminate();
    if (!xvfb.waitForFinished(10000))
        xvfb.kill();
}

// Qt logs while the application is made (here: no runtime folder); that line has the time and level of
// the program's own lines.
TEST(LinhaDeComando, TheFirstLogLineHasTheTimeAndLevel)
{
    const Execucao e = executa(
        {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("ZIROVUZUR_TESTE_PARTIDA=1")});
    const QString primeira = e.erros.section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(primeira.isEmpty()) << e.saida.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [DIWEF] \S+: )"))
                    .match(primeira)
                    .hasMatch())
        << primeira.toStdString();
}

} // namespace
