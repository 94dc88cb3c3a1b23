/*
 * Tests the installation settings read through the Configuracao singleton: defaults with no file,
 * an unreadable file, values from a file, bounds that fall back to defaults, and where the
 * settings and alias files are looked up. The fixture points the singleton at a Zirovuzur.ini in a
 * fresh temporary folder. That file does not exist until escreve writes it, and escreve reloads
 * after each write, so a reference taken once sees the new values. TearDown clears the chosen file
 * and reruns CarregaModulosSistema so module flags set by one test do not carry into the next.
 */
#include "ArquivoIlegivel.h"
#include "LogCapturado.h"

#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "platform/db/AliasFile.h"
#include "platform/rtl/FileLookup.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

namespace
{
class ConfiguracaoTest : public ::testing::Test
{
protected:
    void SetUp() override { Configuracao::defineArquivo(dir.filePath("Zirovuzur.ini")); }
    void TearDown() override
    {
        // An empty name sends the lookup back to its default search. Reloading the modules
        // recomputes the UsaModulo flags that ReadsTheSettingsOfTheFile changed.
        Configuracao::defineArquivo(QString());
        CarregaModulosSistema();
    }
    void escreve(const QByteArray &texto)
    {
        QFile f(dir.filePath("Zirovuzur.ini"));
        // WriteOnly truncates, so each call replaces the whole file, and keys absent from texto go
        // back to their defaults.
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        f.close();
        Configuracao::instancia().recarrega();
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(ConfiguracaoTest, WithoutAFileEverySettingHasItsDefault)
{
    const Configuracao &c = Configuracao::instancia();
    EXPECT_EQ(c.senhaAdministrador(), "");
    EXPECT_EQ(c.chaveCriptografia(), "");
    EXPECT_EQ(c.chaveSenhaProxy(), "");
    EXPECT_EQ(c.codigoCliente(), "");
    EXPECT_EQ(c.textoFornecedor(), "");
    EXPECT_EQ(c.programaCalculadora(), ""); // the desktop's calculator
    EXPECT_EQ(c.valor("Outra", "Chave", "padrão"), "padrão");
    EXPECT_EQ(c.valorInteiro("Outra", "Numero", 42), 42);
    EXPECT_EQ(c.enderecoManual(), "");
    // The full-access code has a non-empty built-in default. An empty value in the file overrides
    // it, as ReadsTheSettingsOfTheFile shows.
    EXPECT_EQ(c.codigoAcessoTotal(), "38976");
    EXPECT_EQ(c.fontesRelatorios(), "");
    EXPECT_EQ(c.limitesDescompactacao().maxBytes, os::ExtractLimits().maxBytes);
    EXPECT_EQ(c.limitesDescompactacao().maxEntries, os::ExtractLimits().maxEntries);
    EXPECT_EQ(c.pastaRecursosNFe(), QDir(rtl::programDir()).filePath("nfe"));
    EXPECT_EQ(c.pastaAssinadoresNFe(), QDir::cleanPath(rtl::programDir()));
    // With no [Modulos] section, every listed module counts as active.
    for (const ModuloSistema &m : ModulosSistema())
        EXPECT_TRUE(c.moduloAtivo(m.codigo)) << m.codigo;
}

// Read as no file at all, and said in the log with the file and why.
TEST_F(ConfiguracaoTest, AFileThatCannotBeReadIsLoggedAndGivesTheDefaults)
{
    const QString arquivo = arquivoIlegivel(dir.filePath("Zirovuzur.ini"));
    // arquivoIlegivel gives an empty name when it cannot produce an unreadable file here, and the
    // test is then skipped rather than failed.
    if (arquivo.isEmpty())
        GTEST_SKIP() << "no file this process cannot read";
    Configuracao::defineArquivo(arquivo);
    const LogCapturado log;
    const Configuracao &c = Configuracao::instancia();
    EXPECT_EQ(c.codigoAcessoTotal(), "38976");
    EXPECT_EQ(c.valor("Outra", "Chave", "padrão"), "padrão");
    const QString linhas = LogCapturado::texto();
    // Exactly one log line is expected: the failed read is reported once even though two settings
    // are looked up, and recusa returns the same text.
    EXPECT_EQ(
        linhas.count(QStringLiteral(
                         "Não foi possível ler o arquivo \"%1\": sem permissão de leitura. Lido como vazio.")
                         .arg(arquivo)),
        1)
        << linhas.toStdString();
    EXPECT_EQ(
        c.recusa(),
        QStringLiteral("Não foi possível ler o arquivo \"%1\": sem permissão de leitura. Lido como vazio.")
            .arg(arquivo));
}

TEST_F(ConfiguracaoTest, ReadsTheSettingsOfTheFile)
{
    // The password keeps its comma and backslash as plain characters. EnderecoManual loses its
    // surrounding spaces. In Fontes, only the first '=' separates key from value.
    escreve("[banco]\nsenhaadministrador=s3cr,et\\x\n"
            "[Criptografia]\nChaveConfiguracao=QWERTY\nChaveSenhaProxy=ZYXWVUTSRQPO\n"
            "[Instalacao]\nCodCliente=0042\nTextoFornecedor=Fornecedor Exemplo\nCodigoAcessoTotal=\n"
            "[Programas]\nCalculadora=/usr/bin/galculator\n"
            "[Modulos]\nCOM=N\nITD=0\nFAT=S\nREC=talvez\n"
            "[Fabricante]\nEnderecoManual= https://exemplo.com.br/manual \n"
            "[Relatorios]\nFontes=Arial=DejaVu Sans\n"
            "[Descompactacao]\nTamanhoMaximoMB=3\nMaximoArquivos=0\n"
            "[NFe]\nPastaRecursos=/srv/nfe/\nPastaAssinadores=assinadores\n");
    const Configuracao &c = Configuracao::instancia();
    EXPECT_EQ(c.senhaAdministrador(), "s3cr,et\\x");
    EXPECT_EQ(c.chaveCriptografia(), "QWERTY");
    EXPECT_EQ(c.chaveSenhaProxy(), "ZYXWVUTSRQPO");
    EXPECT_EQ(c.codigoCliente(), "0042");
    EXPECT_EQ(c.textoFornecedor(), "Fornecedor Exemplo");
    EXPECT_EQ(c.programaCalculadora(), "/usr/bin/galculator");
    EXPECT_EQ(c.enderecoManual(), "https://exemplo.com.br/manual");
    EXPECT_EQ(c.codigoAcessoTotal(), ""); // empty: no code gives full rights
    EXPECT_EQ(c.fontesRelatorios(), "Arial=DejaVu Sans");
    // TamanhoMaximoMB=3 becomes 3 * 1024 * 1024 = 3145728 bytes.
    EXPECT_EQ(c.limitesDescompactacao().maxBytes, 3 * 1024 * 1024);
    EXPECT_EQ(c.limitesDescompactacao().maxEntries, os::ExtractLimits().maxEntries); // below 1: the default
    // A trailing slash is dropped from an absolute folder. A relative PastaAssinadores is resolved
    // under the program's folder.
    EXPECT_EQ(c.pastaRecursosNFe(), "/srv/nfe");
    EXPECT_EQ(c.pastaAssinadoresNFe(), QDir(rtl::programDir()).filePath("assinadores"));

    CarregaModulosSistema();
    EXPECT_FALSE(UsaModuloCOM);
    EXPECT_FALSE(UsaModuloITD);
    EXPECT_TRUE(UsaModuloFAT);
    EXPECT_TRUE(UsaModuloREC); // an unknown value keeps the default
    EXPECT_TRUE(UsaModuloCMT);
    // CMT is absent from the file and stays active. Thirty modules are listed in all.
    EXPECT_EQ(ModulosSistema().size(), 30u);
}

// The bounds of the web requests: defaults, values of the file, and values below 1 that keep the default.
TEST_F(ConfiguracaoTest, BoundsOfTheWebRequests)
{
    const Configuracao &c = Configuracao::instancia();
    // The defaults are 120 seconds expressed in milliseconds, then 4 MB, 32 MB and 4 MB in bytes.
    EXPECT_EQ(c.prazoTotalServicos(), 120000);
    EXPECT_EQ(c.tamanhoMaximoListaBoletos(), 4 * 1024 * 1024);
    EXPECT_EQ(c.tamanhoMaximoArquivoBoletos(), 32 * 1024 * 1024);
    EXPECT_EQ(c.tamanhoMaximoRespostaVersoes(), 4 * 1024 * 1024);
    escreve("[ServicosWeb]\nPrazoTotal=7\nTamanhoMaximoListaKB=10\nTamanhoMaximoBoletosKB=2048\n"
            "TamanhoMaximoVersoesKB=1\n");
    // The file gives PrazoTotal in seconds and the sizes in KB: 7 becomes 7000 ms, and 10 KB
    // becomes 10240 bytes.
    EXPECT_EQ(c.prazoTotalServicos(), 7000);
    EXPECT_EQ(c.tamanhoMaximoListaBoletos(), 10 * 1024);
    EXPECT_EQ(c.tamanhoMaximoArquivoBoletos(), 2048 * 1024);
    EXPECT_EQ(c.tamanhoMaximoRespostaVersoes(), 1024);
    // Zero and negative values fall back to the defaults. TamanhoMaximoVersoesKB is left out of
    // this write and is not checked.
    escreve("[ServicosWeb]\nPrazoTotal=0\nTamanhoMaximoListaKB=-1\nTamanhoMaximoBoletosKB=0\n");
    EXPECT_EQ(c.prazoTotalServicos(), 120000);
    EXPECT_EQ(c.tamanhoMaximoListaBoletos(), 4 * 1024 * 1024);
    EXPECT_EQ(c.tamanhoMaximoArquivoBoletos(), 32 * 1024 * 1024);
}

// The database server's connect wait: the default, a value of the file, and values out of bounds.
TEST_F(ConfiguracaoTest, DatabaseConnectTimeout)
{
    const Configuracao &c = Configuracao::instancia();
    EXPECT_EQ(c.tempoLimiteConexaoBanco(), 15);
    // The accepted range is 1 to 3600 seconds inclusive. The values 0, -4, 3601 and a word all
    // give the 15-second default.
    for (const auto &[texto, segundos] :
         {std::pair{"2", 2}, {"3600", 3600}, {"0", 15}, {"-4", 15}, {"3601", 15}, {"muito", 15}}) {
        escreve(QStringLiteral("[Banco]\nTempoLimiteConexao=%1\n").arg(QLatin1String(texto)).toUtf8());
        EXPECT_EQ(c.tempoLimiteConexaoBanco(), segundos) << texto;
    }
}

// Installed (a "bin" folder beside "share/zirovuzur"), nothing points at the program's folder: the
// payload is in the installation's data folder, the signing programs in the user's data folder (a
// relative setting is taken from each), and settings found nowhere are expected in the user's
// configuration folder. A portable program takes all of it from its own folder.
TEST_F(ConfiguracaoTest, FoldersFollowWhereTheProgramRuns)
{
    QTemporaryDir raiz;
    // usr/bin next to usr/share/zirovuzur is the installed layout. portatil has no such sibling.
    const QString bin = raiz.filePath("usr/bin"), dados = raiz.filePath("usr/share/zirovuzur");
    const QString portatil = raiz.filePath("portatil");
    for (const QString &p : {bin, dados, portatil})
        QDir().mkpath(p);
    const Configuracao &c = Configuracao::instancia();
    const QString anterior = rtl::programDir();

    rtl::setProgramDir(bin);
    // With no NFe settings, the payload folder is nfe under the data folder, and the signers
    // folder is the user's data folder itself.
    EXPECT_EQ(c.pastaRecursosNFe(), dados + "/nfe");
    EXPECT_EQ(c.pastaAssinadoresNFe(), rtl::userDataFolder());
    escreve("[NFe]\nPastaRecursos=outra\nPastaAssinadores=assinadores\n");
    EXPECT_EQ(c.pastaRecursosNFe(), dados + "/outra");
    EXPECT_EQ(c.pastaAssinadoresNFe(), rtl::userDataFolder() + "/assinadores");
    // Clearing the chosen file makes the lookup run again. No settings file exists anywhere here,
    // so the user's configuration folder is named, and the alias file follows the same rule.
    Configuracao::defineArquivo(QString());
    EXPECT_EQ(c.arquivo(), rtl::userConfigFolder() + "/Zirovuzur.ini");
    EXPECT_EQ(db::AliasFile::path(), rtl::userConfigFolder() + "/Aliases.ini");

    rtl::setProgramDir(portatil);
    // For a portable program, both files are named in the program's folder even though neither
    // exists there.
    EXPECT_EQ(c.arquivo(), portatil + "/Zirovuzur.ini");
    EXPECT_EQ(db::AliasFile::path(), portatil + "/Aliases.ini");
    EXPECT_EQ(c.pastaRecursosNFe(), portatil + "/nfe");
    EXPECT_EQ(c.pastaAssinadoresNFe(), portatil);
    // Puts back the program folder for later tests. EXPECT failures do not abort, so a failed
    // check still reaches this line.
    rtl::setProgramDir(anterior);
}

// Installed, the settings and the alias file are found in the user's or the system's configuration
// folder: the same lookup finds both, and the program's folder (with neither file) is passed over.
TEST(ArquivosInstalacao, SettingsAndAliasFileComeFromTheConfigurationFolder)
{
    QTemporaryDir config;
    const QByteArray anterior = qgetenv("XDG_CONFIG_HOME");
    // Redirecting XDG_CONFIG_HOME makes this temporary folder, with its zirovuzur subfolder, the
    // user's configuration folder.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QDir().mkpath(config.filePath("zirovuzur"));
    const auto escreve = [&](const char *nome, const QByteArray &texto) {
        QFile f(config.filePath(QStringLiteral("zirovuzur/") + nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        // The QFile closes when the lambda returns, so the text is on disk before the lookups run.
        return f.fileName();
    };
    // The file is written as zirovuzur.INI and is still expected to be found as the settings file,
    // so the lookup ignores case in the name.
    const QString ini = escreve("zirovuzur.INI", "[Instalacao]\nCodCliente=0777\n");
    const QString aliases = escreve("Aliases.ini", "[QUORIAN]\nSERVER NAME=/dados/quorian.fdb\n");
    Configuracao::defineArquivo(QString());

    EXPECT_EQ(Configuracao::instancia().arquivo(), ini);
    EXPECT_EQ(Configuracao::instancia().codigoCliente(), "0777");
    EXPECT_EQ(db::AliasFile::path(), aliases);
    // The alias section is written as QUORIAN and asked for as quorian.
    EXPECT_EQ(db::AliasFile::params("quorian").value("SERVER NAME"), "/dados/quorian.fdb");

    // Restores the environment and sends the settings lookup back to its default search.
    qputenv("XDG_CONFIG_HOME", anterior);
    Configuracao::defineArquivo(QString());
}
