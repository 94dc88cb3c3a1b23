/*
 * Checks how LocalizaCalculadora picks a calculator program. A setting that is not blank after
 * trimming is returned trimmed, as it stands. Otherwise the program searches PATH. Each
 * parameterized case fills one temporary folder with shell-script stubs, some marked executable,
 * and makes that folder the whole PATH. The expected result is then either that folder's path for
 * the named file or an empty string.
 */
#include "framework/Calculadora.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct CasoCalculadora {
    const char *nome;
    const char *configurada;
    std::vector<std::pair<const char *, bool>> arquivos; // in the PATH folder: name, executable
    const char *encontrada;                              // in the PATH folder; "" none
};

// Lets gtest print a case by its name in test output instead of by its bytes.
void PrintTo(const CasoCalculadora &c, std::ostream *os)
{
    *os << c.nome;
}

// PATH is one temporary folder holding the case's files, for the test's length.
class CalculadoraTest : public ::testing::TestWithParam<CasoCalculadora>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        for (const auto &[nome, executavel] : GetParam().arquivos) {
            QFile arquivo(m_pasta.filePath(QString::fromLatin1(nome)));
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write("#!/bin/sh\n");
            arquivo.close();
            // Only the owner's execute bit is added. A file without it, like gnome-calculator in
            // the xcalc case, must be passed over even though its name matches.
            if (executavel)
                arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_pasta.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_pasta;
    // Read when the fixture is built, before SetUp overwrites PATH, so TearDown can put it back.
    const QByteArray m_path = qgetenv("PATH");
};

TEST_P(CalculadoraTest, TheSettingFirstThenTheDesktopsCalculatorOnThePath)
{
    const CasoCalculadora &c = GetParam();
    // An empty encontrada means no calculator is expected, so the expected value is an empty
    // string rather than a folder path.
    const QString esperada = *c.encontrada ? m_pasta.filePath(QString::fromLatin1(c.encontrada)) : QString();
    const QString configurada = QString::fromLatin1(c.configurada);
    EXPECT_EQ(LocalizaCalculadora(configurada),
              configurada.trimmed().isEmpty() ? esperada : configurada.trimmed());
}

// In emOrdem both xcalc and mate-calc are executable and mate-calc is expected, so mate-calc ranks
// first. A file named calc is never taken. The configurada case expects the trimmed setting even
// though kcalc is on PATH.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalculadoraTest,
    ::testing::Values(CasoCalculadora{"kcalc", "", {{"kcalc", true}}, "kcalc"},
                      CasoCalculadora{"xcalc", " ", {{"gnome-calculator", false}, {"xcalc", true}}, "xcalc"},
                      CasoCalculadora{"emOrdem", "", {{"xcalc", true}, {"mate-calc", true}}, "mate-calc"},
                      CasoCalculadora{"nenhuma", "", {{"calc", true}}, ""},
                      CasoCalculadora{"configurada", " /opt/calc/bin/calc ", {{"kcalc", true}}, ""}),
    [](const ::testing::TestParamInfo<CasoCalculadora> &i) { return std::string(i.param.nome); });

TEST(Calculadora, AnEmptyPathFindsNone)
{
    // EXPECT_EQ does not abort the test, so a failed check still reaches the restore of PATH
    // below.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    EXPECT_EQ(LocalizaCalculadora(QString()), QString());
    qputenv("PATH", path);
}

} // namespace
