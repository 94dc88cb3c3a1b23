#include "EsperaProcesso.h"
#include "LugarDoPrograma.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// What stands at the name of a file the start-up reads.
enum class Tipo { Fila, Grande, Pasta };

struct CasoArquivo {
    const char *nome;
    // "usuario" ($XDG_CONFIG_HOME/zirovuzur), "sistema" ($XDG_CONFIG_DIRS/zirovuzur), "atual" (the current
    // one)
    const char *pasta;
    const char *arquivo;
    Tipo tipo;
};

void PrintTo(const CasoArquivo &c, std::ostream *os)
{
    *os << c.nome;
}

// The program as a user runs it, with its settings, alias and path files in their folders, on the offscreen
// platform up to its start-up check (it ends at the login window or at a message before it). It runs from a
// place of its own, so that no file beside the built program is found.
class ArquivosDaPartidaTest : public ::testing::TestWithParam<CasoArquivo>
{
};

// A FIFO or a file over the most is refused at once, naming it and why (the settings file is then read as
// empty, the others stop the start-up with a message); a folder is passed over with a warning. The
// program never waits on one.
TEST_P(ArquivosDaPartidaTest, AFileThatIsNotReadNeverHoldsTheStartUp)
{
    const CasoArquivo &c = GetParam();
    const LugarDoPrograma lugar(QStringLiteral(ZV_PROGRAMA));
    ASSERT_TRUE(lugar.valido());
    const QString pastaCaso = QLatin1String(c.pasta) == QLatin1String("atual")
                                  ? lugar.atual()
                                  : lugar.caminho(QStringLiteral("%1/zirovuzur").arg(QLatin1String(c.pasta)));
    ASSERT_TRUE(QDir().mkpath(pastaCaso));
    const QString caminho = QDir(pastaCaso).filePath(QString::fromLatin1(c.arquivo));
    QString motivo;
    switch (c.tipo) {
    case Tipo::Fila:
        ASSERT_EQ(mkfifo(QFile::encodeName(caminho).constData(), 0666), 0);
        motivo = QStringLiteral("O arquivo \"%1\" foi recusado: não é um arquivo comum.").arg(caminho);
        break;
    case Tipo::Grande: {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(rtl::kMaxSettingsFileSize + 1));
        motivo = QStringLiteral("O arquivo \"%1\" foi recusado: tem mais de 1024 KB.").arg(caminho);
        break;
    }
    case Tipo::Pasta:
        ASSERT_TRUE(QDir().mkpath(caminho));
        motivo = QStringLiteral("\"%1\" é uma pasta, não um arquivo: ignorada.").arg(caminho);
        break;
    }

    QProcess programa;
    // The log has every message the program shows, also those at information level.
    lugar.inicia(programa, {},
                 {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("ZIROVUZUR_TESTE_PARTIDA=1"),
                  QStringLiteral("QT_LOGGING_RULES=zv.*.info=true")});
    ASSERT_TRUE(programa.waitForStarted(10000));
    ASSERT_TRUE(esperaOuMata(programa, 30000)) << "the program waited on " << caminho.toStdString();
    const QString erros = QString::fromUtf8(programa.readAllStandardError());
    // No database is named (or none can be read): a message shows before the login window.
    EXPECT_EQ(codigoDeSaida(programa), 1) << erros.toStdString();
    EXPECT_TRUE(erros.contains(motivo)) << erros.toStdString();
}

const CasoArquivo kCasos[] = {
    {"ConfiguracaoDoUsuarioFila", "usuario", "Zirovuzur.ini", Tipo::Fila},
    {"ConfiguracaoDoUsuarioGrande", "usuario", "Zirovuzur.ini", Tipo::Grande},
    {"ConfiguracaoDoUsuarioPasta", "usuario", "Zirovuzur.ini", Tipo::Pasta},
    {"ConfiguracaoDoSistemaFila", "sistema", "Zirovuzur.ini", Tipo::Fila},
    {"ConfiguracaoDoSistemaGrande", "sistema", "Zirovuzur.ini", Tipo::Grande},
    {"ConfiguracaoDoSistemaPasta", "sistema", "Zirovuzur.ini", Tipo::Pasta},
    {"AliasesFila", "usuario", "Aliases.ini", Tipo::Fila},
    {"AliasesGrande", "usuario", "Aliases.ini", Tipo::Grande},
    {"AliasesPasta", "usuario", "Aliases.ini", Tipo::Pasta},
    {"CaminhoDirFila", "atual", "Caminho.Dir", Tipo::Fila},
    {"CaminhoDirGrande", "atual", "Caminho.Dir", Tipo::Grande},
    {"CaminhoDirPasta", "atual", "Caminho.Dir", Tipo::Pasta},
    {"CaminhoIniFila", "atual", "caminho.ini", Tipo::Fila},
    {"CaminhoIniGrande", "atual", "caminho.ini", Tipo::Grande},
    {"CaminhoIniPasta", "atual", "caminho.ini", Tipo::Pasta},
};

INSTANTIATE_TEST_SUITE_P(Casos, ArquivosDaPartidaTest, ::testing::ValuesIn(kCasos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
