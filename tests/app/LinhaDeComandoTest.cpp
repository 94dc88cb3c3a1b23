#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The built program, run as a user runs it from a terminal: from an empty folder, with only PATH, HOME
// and the language in its environment (no display) plus `extra`.
struct Execucao {
    int codigo = -1;
    QString saida, erros;
};

Execucao executa(const QStringList &argumentos, const QStringList &extra = {})
{
    QTemporaryDir pasta;
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    ambiente.insert(QStringLiteral("HOME"), pasta.path());
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (const QString &variavel : extra)
        ambiente.insert(variavel.section(QLatin1Char('='), 0, 0), variavel.section(QLatin1Char('='), 1));
    QProcess programa;
    programa.setProcessEnvironment(ambiente);
    programa.setWorkingDirectory(pasta.path());
    programa.start(QStringLiteral(ZV_PROGRAMA), argumentos);
    EXPECT_TRUE(programa.waitForStarted(10000));
    // A bound for a program that hangs, not a measure of speed.
    if (!programa.waitForFinished(60000)) {
        programa.kill();
        programa.waitForFinished(5000);
        ADD_FAILURE() << "the program did not end";
    }
    Execucao e;
    e.codigo = programa.exitStatus() == QProcess::NormalExit ? programa.exitCode() : -1;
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
