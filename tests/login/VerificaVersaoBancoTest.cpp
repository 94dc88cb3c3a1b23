/*
 * Tests the check that compares the locally installed Firebird server program, the server engine
 * and the database's on-disk structure (ODS). Avalia is driven with hand-written Versoes and
 * refused prefixes. ExtraiVersao is driven with sample program output. VersaoPrograma runs
 * throwaway scripts that answer only to -z. The database cases share one FixtureDb for the suite
 * and run Verifica end to end: each row rewrites the ini named through
 * Configuracao::defineArquivo, and a RecordingPresenter collects the texts shown. The tests that
 * point Configuracao at a file reset it with an empty name at their end.
 */
#include "login/VerificaVersaoBanco.h"

#include "FixtureDb.h"
#include "RecordingPresenter.h"
#include "framework/Configuracao.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <pthread.h>
#include <signal.h>

using namespace VerificaVersaoBanco;

namespace
{

// Expected alert when there is no local server program or its major.minor differs from the server
// engine's. The \r splits the two lines the same way the code under test does.
const QString kLocal = QStringLiteral(
    "O Firebird instalado neste computador, é incompatível com o Firebird instalado no servidor!\r"
    "Solicitamos que entre em contato com o suporte para adequação do sistema.");
// Expected alert when the local version does not suit the database's ODS. With a local 2.1 on ODS
// 11.2 it ends the run; with a local 2.5 on ODS 11.1 it is only a warning.
const QString kLocalBanco =
    QStringLiteral("O Firebird instalado neste computador, é incompatível com a versão do banco de dados!\r"
                   "Solicitamos que entre em contato com o suporte para adequação do sistema.");
// Error shown when the versions start with one of the prefixes listed as refused in the setting.
const QString kRecusada = QStringLiteral(
    "A versão instalada do Firebird é incompatível com o sistema.\rEntre em contato com o Suporte Técnico.");

// An executable that prints `output` like a server program run with -z.
QString fakeProgram(const QTemporaryDir &dir, const QString &name, const QString &output)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The script exits with 3 for any first argument other than -z, so a caller that omits the
    // flag gets no version. The output is placed inside single quotes, so it must hold none
    // itself.
    f.write("#!/bin/sh\n[ \"$1\" = -z ] || exit 3\necho '" + output.toUtf8() + "'\n");
    f.close();
    // Owner execute permission is enough for this process to run the script.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// The program keeps its termination signals blocked in every thread; the server program it asks for its
// version starts without that block (else SIGTERM could not stop it).
TEST(VerificaVersaoBanco, TheServerProgramStartsWithNoSignalBlocked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fbserver"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Python, since the shell clears the blocked signals itself.
    f.write("#!/usr/bin/env python3\n"
            "import re\n"
            "if re.search(r'^SigBlk:\\s*0+$', open('/proc/self/status').read(), re.M):\n"
            "    print('Firebird TCP/IP server version LI-V3.0.11.33637 Firebird 3.0')\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // SIGTERM and SIGINT are blocked only around the call, and the earlier mask is restored right
    // after, so later tests run with the usual mask.
    sigset_t bloqueados, antes;
    sigemptyset(&bloqueados);
    sigaddset(&bloqueados, SIGTERM);
    sigaddset(&bloqueados, SIGINT);
    pthread_sigmask(SIG_BLOCK, &bloqueados, &antes);
    // The script prints a version only when its SigBlk line is all zeros. An inherited block
    // therefore leaves VersaoPrograma with an empty string.
    const QString versao = VersaoPrograma(path);
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    EXPECT_EQ(versao, QStringLiteral("3.0.11.33637"));
}

TEST(VerificaVersaoBanco, ChecksInTheirOrder)
{
    using M = Mensagem;
    const auto alerta = msg::Tipo::Alerta;
    // A row holds Versoes as local program, server engine and ODS, in that order, plus the refused
    // prefixes, the messages expected in order, and whether the run ends. For example, the local
    // 2.5.8.27089 against the server 2.5.9 shares major.minor 2.5, so it passes with no message
    // although the builds differ.
    struct Row {
        const char *name;
        Versoes versoes;
        QStringList recusadas;
        QList<Mensagem> mensagens;
        bool encerra;
    } rows[] = {
        {"same major.minor, other build", {"2.5.8.27089", "2.5.9", "11.2"}, {}, {}, false},
        {"no local server", {"", "2.5.9", "11.2"}, {}, {M{alerta, kLocal}}, true},
        {"local differs from the server", {"2.1.7.18553", "2.5.9", "11.2"}, {}, {M{alerta, kLocal}}, true},
        {"ODS 11.2 with a local 2.1", {"2.1.7.18553", "2.1.5", "11.2"}, {}, {M{alerta, kLocalBanco}}, true},
        {"ODS 11.1 with 2.5 only warns",
         {"2.5.9.27139", "2.5.9", "11.1"},
         {},
         {M{alerta, kLocalBanco}},
         false},
        {"engine 3 passes without refused prefixes", {"3.0.11.33637", "3.0.11", "12.0"}, {}, {}, false},
        {"engine 3 refused by the setting",
         {"3.0.11.33637", "3.0.11", "12.0"},
         {"3."},
         {M{msg::Tipo::Erro, kRecusada}},
         true},
        {"a refused prefix that does not match", {"3.0.11.33637", "3.0.11", "12.0"}, {"2.", "4."}, {}, false},
        {"the warning comes before the refusal",
         {"2.5.9.27139", "2.5.9", "11.1"},
         {"2.5"},
         {M{alerta, kLocalBanco}, M{msg::Tipo::Erro, kRecusada}},
         true},
        {"only the first refusal", {"", "3.0.11", "12.0"}, {"3."}, {M{alerta, kLocal}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Resultado r = Avalia(row.versoes, row.recusadas);
        EXPECT_EQ(r.mensagens, row.mensagens);
        EXPECT_EQ(r.encerra, row.encerra);
    }
}

// ExtraiVersao keeps the dotted number after a token such as LI-V, WI-V or LI-T and drops the text
// around it. Output without such a token, or no output at all, gives an empty string.
TEST(VerificaVersaoBanco, VersionFromTheServerProgramsOutput)
{
    struct Row {
        const char *output;
        const char *version;
    } rows[] = {
        {"Firebird TCP/IP server version LI-V3.0.11.33637 Firebird 3.0", "3.0.11.33637"},
        {"WI-V2.5.8.27089 Firebird 2.5", "2.5.8.27089"},
        {"LI-T4.0.0.1 Firebird 4.0 Beta", "4.0.0.1"},
        {"usage: firebird [-z]", ""},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ExtraiVersao(QString::fromUtf8(row.output)), QString::fromUtf8(row.version)) << row.output;
}

TEST(VerificaVersaoBanco, LocalVersionRunsTheProgramNamedByTheSetting)
{
    QTemporaryDir dir;
    const QString program =
        fakeProgram(dir, QStringLiteral("fbserver"),
                    QStringLiteral("Firebird TCP/IP server version LI-V2.5.9.27139 Firebird 2.5"));
    EXPECT_EQ(VersaoPrograma(program), QStringLiteral("2.5.9.27139"));
    // A missing file, an empty name and a folder each give an empty version, not an error.
    EXPECT_EQ(VersaoPrograma(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(VersaoPrograma(QString()), QString());
    EXPECT_EQ(VersaoPrograma(dir.path()), QString()); // a folder is no program

    // ProgramaServidor in section [Firebird] names the program that FVersaoFirebirdLocal runs.
    QFile ini(dir.filePath(QStringLiteral("Zirovuzur.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Firebird]\nProgramaServidor=" + program.toUtf8() + "\n");
    ini.close();
    Configuracao::defineArquivo(ini.fileName());
    EXPECT_EQ(FVersaoFirebirdLocal(), QStringLiteral("2.5.9.27139"));
    // An ini that does not exist leaves the defaults: /usr/sbin/firebird and no refused versions.
    Configuracao::defineArquivo(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(Configuracao::instancia().programaServidorFirebird(), QStringLiteral("/usr/sbin/firebird"));
    EXPECT_TRUE(Configuracao::instancia().versoesFirebirdRecusadas().isEmpty());
    // An empty name resets Configuracao, so later tests stop reading this temporary ini.
    Configuracao::defineArquivo(QString());

    // The real server program is run only where one is installed. Its version must be four dotted
    // numbers.
    if (QFileInfo(QStringLiteral("/usr/sbin/firebird")).isExecutable()) {
        const QString installed = VersaoPrograma(QStringLiteral("/usr/sbin/firebird"));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(installed).hasMatch())
            << installed.toStdString();
    }
}

// Shares one FixtureDb among the suite's tests; it is created before the first test and deleted
// after the last.
class VerificaVersaoBancoDb : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = new FixtureDb(); }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }
    static FixtureDb *fixture;
};

FixtureDb *VerificaVersaoBancoDb::fixture = nullptr;

TEST_F(VerificaVersaoBancoDb, ReadsEngineVersionAndOdsFromTheDatabase)
{
    // The engine reports three numbers with no build, while a program's output has four.
    const QString engine = VersaoServidor(fixture->connection());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(engine).hasMatch())
        << engine.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))
                    .match(VersaoODS(fixture->connection()))
                    .hasMatch());
    EXPECT_EQ(VersaoODS(fixture->connection()), QStringLiteral("12.0"));
}

TEST_F(VerificaVersaoBancoDb, VerificaShowsTheMessagesAndSaysWhetherToGoOn)
{
    QTemporaryDir dir;
    const QString engine = VersaoServidor(fixture->connection());
    // The first fake program reports the engine's own version plus a build, so its major.minor
    // matches the server. The second reports 1.5, which differs from it.
    const QString program =
        fakeProgram(dir, QStringLiteral("firebird"), QStringLiteral("LI-V") + engine + QStringLiteral(".1"));
    const QString other = fakeProgram(dir, QStringLiteral("old"), QStringLiteral("LI-V1.5.6.5026"));
    // continua is what Verifica returns, true to go on. engine.left(2), such as "3." for 3.0.11,
    // refuses the running engine. A path with no program behaves like a missing local server.
    struct Row {
        QString programa;
        QString recusadas;
        bool continua;
        QStringList textos;
    } rows[] = {
        {program, QString(), true, {}},
        {program, engine.left(2), false, {kRecusada}},
        {other, QString(), false, {kLocal}},
        {dir.filePath(QStringLiteral("none")), QString(), false, {kLocal}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.programa.toStdString() + " / " + row.recusadas.toStdString());
        QFile ini(dir.filePath(QStringLiteral("Zirovuzur.ini")));
        // Truncate rewrites the ini on every row, so a VersoesRecusadas value from an earlier row
        // does not carry over.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Firebird]\nProgramaServidor=" + row.programa.toUtf8() +
                  "\nVersoesRecusadas=" + row.recusadas.toUtf8() + "\n");
        ini.close();
        Configuracao::defineArquivo(ini.fileName());
        // Made inside the loop, so textos holds only the texts of this row.
        RecordingPresenter presenter;
        EXPECT_EQ(Verifica(fixture->connection()), row.continua);
        EXPECT_EQ(presenter.textos(), row.textos);
    }
    Configuracao::defineArquivo(QString());
}
