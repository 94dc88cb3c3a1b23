#include "EsperaProcesso.h"
#include "LugarDoPrograma.h"

#include <QProcess>
#include <QRegularExpression>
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
