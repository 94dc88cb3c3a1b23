#include "EsperaProcesso.h"
#include "LugarDoPrograma.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The environment of a user whose home, configuration and data folders are in `raiz`, on the offscreen
// platform, with the start-up check on (the program ends at the login window, or at a message before it,
// which the log holds).
QProcessEnvironment ambienteDoUsuario(const QTemporaryDir &raiz)
{
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    ambiente.insert(QStringLiteral("HOME"), raiz.path());
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), raiz.filePath(QStringLiteral("usuario")));
    ambiente.insert(QStringLiteral("XDG_CONFIG_DIRS"), raiz.filePath(QStringLiteral("sistema")));
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), raiz.filePath(QStringLiteral("dados")));
    ambiente.insert(QStringLiteral("XDG_DATA_DIRS"), raiz.filePath(QStringLiteral("dados-sistema")));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("ZIROVUZUR_TESTE_PARTIDA"), QStringLiteral("1"));
    // The log has every message the program shows, also those at information level.
    ambiente.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zv.*.info=true"));
    return ambiente;
}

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

// What the start-up says of the settings and alias files of the user's configuration folder, for an installed
// program (its folder a "bin" with "../share/zirovuzur" beside it: the user's configuration folder is where
// a file found nowhere is expected). Each case has no alias file the program can use, so a message shows
// before the login window.
enum class Estado { Pasta, Fila, Ilegivel };

struct CasoMensagem {
    const char *nome;
    const char *arquivo; // in $XDG_CONFIG_HOME/zirovuzur
    Estado estado;
    // What the start-up's one box says after "Impossível conectar ao banco de dados pelo seguinte motivo:",
    // "%1" standing for the file's path, "%2" for the folders the alias file is looked for in.
    const char *motivo;
    const char *recusa; // the settings file's refusal the box adds, or nullptr
};

void PrintTo(const CasoMensagem &c, std::ostream *os)
{
    *os << c.nome;
}

class MensagensDosArquivosTest : public ::testing::TestWithParam<CasoMensagem>
{
protected:
    static void SetUpTestSuite()
    {
        s_instalacao = new QTemporaryDir;
        ASSERT_TRUE(QDir().mkpath(s_instalacao->filePath(QStringLiteral("bin"))));
        ASSERT_TRUE(QDir().mkpath(s_instalacao->filePath(QStringLiteral("share/zirovuzur"))));
        s_programa = s_instalacao->filePath(QStringLiteral("bin/zirovuzur"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_PROGRAMA), s_programa));
        // Reachable by the user the unreadable cases run as.
        ASSERT_EQ(::chmod(QFile::encodeName(s_instalacao->path()).constData(), 0755), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_instalacao;
        s_instalacao = nullptr;
    }

    static QTemporaryDir *s_instalacao;
    static QString s_programa;
};

QTemporaryDir *MensagensDosArquivosTest::s_instalacao = nullptr;
QString MensagensDosArquivosTest::s_programa;

// A folder at the name is passed over (said once in the log, never refused); a file that cannot be read is
// said with why; a refused settings file is named in the box of the failed start-up that follows.
TEST_P(MensagensDosArquivosTest, TheStartUpsBoxSaysWhatIsWrongWithWhichFile)
{
    const CasoMensagem &c = GetParam();
    QTemporaryDir raiz;
    ASSERT_EQ(::chmod(QFile::encodeName(raiz.path()).constData(), 0755), 0);
    const QString pasta = raiz.filePath(QStringLiteral("usuario/zirovuzur"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    ASSERT_TRUE(QDir().mkpath(raiz.filePath(QStringLiteral("atual"))));
    const QString caminho = QDir(pasta).filePath(QString::fromLatin1(c.arquivo));

    QProcessEnvironment ambiente = ambienteDoUsuario(raiz);
    QString programa = s_programa;
    QStringList argumentos;
    switch (c.estado) {
    case Estado::Pasta:
        ASSERT_TRUE(QDir().mkpath(caminho));
        break;
    case Estado::Fila:
        ASSERT_EQ(mkfifo(QFile::encodeName(caminho).constData(), 0666), 0);
        break;
    case Estado::Ilegivel: {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[QUORIAN]\nSERVER NAME=/nada/banco.fdb\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
        if (::geteuid() == 0) {
            // File modes do not stop root: the program runs as an unprivileged user.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                GTEST_SKIP() << "no setpriv to run the program as another user";
            argumentos = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), programa};
            programa = setpriv;
            const QString travas = raiz.filePath(QStringLiteral("travas"));
            ASSERT_TRUE(QDir().mkpath(travas));
            ASSERT_EQ(::chmod(QFile::encodeName(travas).constData(), 0777), 0);
            ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), travas);
        }
        break;
    }
    }

    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(raiz.filePath(QStringLiteral("atual")));
    processo.start(programa, argumentos);
    ASSERT_TRUE(processo.waitForStarted(10000));
    ASSERT_TRUE(esperaOuMata(processo, 30000)) << "the program waited on " << caminho.toStdString();
    const QString erros = QString::fromUtf8(processo.readAllStandardError());
    EXPECT_EQ(codigoDeSaida(processo), 1) << erros.toStdString();

    // The box, as the log writes it (its line breaks as blanks).
    const QString inicio = QStringLiteral("[Informação] (janela \"Senha Inicial\") ");
    const qsizetype na = erros.indexOf(inicio);
    ASSERT_GE(na, 0) << erros.toStdString();
    const QString caixa = erros.mid(na + inicio.size()).section(QLatin1Char('\n'), 0, 0);
    QStringList procuradas;
    for (const char *onde : {"usuario", "sistema", "dados", "dados-sistema"})
        procuradas << raiz.filePath(QStringLiteral("%1/zirovuzur").arg(QLatin1String(onde)));
    procuradas << s_instalacao->filePath(QStringLiteral("share/zirovuzur"));
    QString esperada = QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo:  ") +
                       QString::fromUtf8(c.motivo)
                           .replace(QStringLiteral("%1"), caminho)
                           .replace(QStringLiteral("%2"), procuradas.join(QLatin1Char(' ')));
    if (c.recusa)
        esperada += QStringLiteral("  ") + QString::fromUtf8(c.recusa).arg(caminho);
    EXPECT_EQ(caixa, esperada);

    const QString pastaIgnorada =
        QStringLiteral("\"%1\" é uma pasta, não um arquivo: ignorada.").arg(caminho);
    EXPECT_EQ(erros.count(pastaIgnorada), c.estado == Estado::Pasta ? 1 : 0) << erros.toStdString();
    if (c.estado == Estado::Pasta) {
        EXPECT_FALSE(erros.contains(QStringLiteral("recusado"))) << erros.toStdString();
    }
}

const char *const kSemAliases = "O arquivo de aliases (Aliases.ini) não foi encontrado. Procurado em: %2";

const CasoMensagem kCasosMensagem[] = {
    {"AliasesPasta", "Aliases.ini", Estado::Pasta, kSemAliases, nullptr},
    {"AliasesIlegivel", "Aliases.ini", Estado::Ilegivel,
     "O arquivo de aliases (%1) não pode ser lido: Não foi possível ler o arquivo \"%1\": sem permissão de "
     "leitura.",
     nullptr},
    {"ConfiguracaoPasta", "Zirovuzur.ini", Estado::Pasta, kSemAliases, nullptr},
    {"ConfiguracaoFila", "Zirovuzur.ini", Estado::Fila, kSemAliases,
     "O arquivo \"%1\" foi recusado: não é um arquivo comum. Lido como vazio."},
    {"ConfiguracaoIlegivel", "Zirovuzur.ini", Estado::Ilegivel, kSemAliases,
     "Não foi possível ler o arquivo \"%1\": sem permissão de leitura. Lido como vazio."},
};

INSTANTIATE_TEST_SUITE_P(Casos, MensagensDosArquivosTest, ::testing::ValuesIn(kCasosMensagem),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
