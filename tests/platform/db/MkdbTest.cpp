// The database tool (zirovuzur-mkdb) as a user runs it: a database it made is removed again when a script
// fails or a signal ends the run, and an existing one is only ever replaced by a finished one.

#include "EsperaProcesso.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace
{

const char kBom[] = "CREATE TABLE NOVA (A INTEGER);\nINSERT INTO NOVA VALUES (7);\n";
const char kRuim[] = "CREATE TABLE NOVA (A INTEGER);\nINSERT INTO NAOEXISTE VALUES (1);\n";

struct Execucao {
    int codigo = -1;
    QString saida;
};

Execucao termina(QProcess &p)
{
    if (!esperaOuMata(p))
        ADD_FAILURE() << "the tool did not end";
    Execucao e;
    e.codigo = codigoDeSaida(p);
    e.saida = QString::fromUtf8(p.readAll());
    return e;
}

class MkdbTest : public ::testing::Test
{
protected:
    QString caminho(const char *nome) const { return pasta.filePath(QLatin1String(nome)); }

    QString script(const char *nome, const char *texto) const
    {
        QFile f(caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return f.fileName();
    }

    void inicia(QProcess &p, const QStringList &argumentos) const
    {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(pasta.path());
        p.start(QStringLiteral(ZV_MKDB), argumentos);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    Execucao executa(const QStringList &argumentos) const
    {
        QProcess p;
        inicia(p, argumentos);
        return termina(p);
    }

    // The files of the folder besides the scripts.
    QStringList arquivos() const
    {
        return QDir(pasta.path()).entryList({QStringLiteral("*.fdb*")}, QDir::Files | QDir::Hidden);
    }

    // The value in NOVA of the database at `banco`; empty when the table is not there.
    static QString valorNova(const QString &banco)
    {
        db::Connection c;
        c.setParam(QStringLiteral("Database"), banco);
        c.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        c.open();
        db::SqlQuery q(&c);
        q.setSql(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'NOVA'"));
        q.open();
        if (q.field(0).asInteger() == 0)
            return QString();
        q.close();
        q.setSql(QStringLiteral("select A from NOVA"));
        q.open();
        return q.field(0).asString();
    }

    QTemporaryDir pasta;
};

struct CasoBanco {
    const char *nome;
    bool existente; // a database (with another table) is at the path already
    bool substitui; // --replace
    bool falha;     // the second script fails
    int codigo;
    const char *resultado; // at the path: "nenhum", "existente" (the same bytes) or "novo"
};

void PrintTo(const CasoBanco &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoBanco kCasosBanco[] = {
    {"ScriptFalha", false, false, true, 1, "nenhum"},
    {"Sucesso", false, false, false, 0, "novo"},
    {"ExistenteSemSubstituir", true, false, false, 73, "existente"},
    {"SubstituiEScriptFalha", true, true, true, 1, "existente"},
    {"Substitui", true, true, false, 0, "novo"},
    {"SubstituiSemExistente", false, true, false, 0, "novo"},
};

class MkdbBancoTest : public MkdbTest, public ::testing::WithParamInterface<CasoBanco>
{
};

TEST_P(MkdbBancoTest, LeavesOnlyAFinishedDatabase)
{
    const CasoBanco &c = GetParam();
    const QString banco = caminho("banco.fdb");
    QByteArray antes;
    if (c.existente) {
        const Execucao e = executa({banco, script("velho.sql", "CREATE TABLE VELHA (A INTEGER);\n")});
        ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        antes = f.readAll();
    }
    QStringList argumentos;
    if (c.substitui)
        argumentos << QStringLiteral("--replace");
    argumentos << banco << script("um.sql", "CREATE TABLE OUTRA (B INTEGER);\n")
               << script("dois.sql", c.falha ? kRuim : kBom);

    const Execucao e = executa(argumentos);
    EXPECT_EQ(e.codigo, c.codigo) << e.saida.toStdString();
    const QLatin1String resultado(c.resultado);
    if (resultado == QLatin1String("nenhum")) {
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(QLatin1Char(' ')).toStdString();
        return;
    }
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("banco.fdb")});
    if (resultado == QLatin1String("existente")) {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == antes) << "the existing database changed";
    } else {
        EXPECT_EQ(valorNova(banco), QStringLiteral("7"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbBancoTest, ::testing::ValuesIn(kCasosBanco),
                         [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoSinal {
    int sinal;
    bool substitui; // --replace over an existing database, which stays as it was
};

void PrintTo(const CasoSinal &c, std::ostream *os)
{
    *os << c.sinal << (c.substitui ? " --replace" : "");
}

class MkdbSinalTest : public MkdbTest, public ::testing::WithParamInterface<CasoSinal>
{
};

// A signal once the file is made, while a script runs (a statement that never ends) or before: the file goes
// and the tool ends by the signal.
TEST_P(MkdbSinalTest, AnInterruptedRunLeavesNoNewFile)
{
    const QString banco = caminho("banco.fdb");
    QByteArray antes;
    if (GetParam().substitui) {
        const Execucao e = executa({banco, script("velho.sql", "CREATE TABLE VELHA (A INTEGER);\n")});
        ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        antes = f.readAll();
    }
    const QString infinito = script("infinito.sql", "CREATE TABLE NOVA (A INTEGER);\n"
                                                    "SET TERM ^ ;\n"
                                                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0;\n"
                                                    "BEGIN WHILE (1 = 1) DO I = I + 1; END^\n"
                                                    "SET TERM ; ^\n");
    QProcess p;
    QStringList argumentos;
    if (GetParam().substitui)
        argumentos << QStringLiteral("--replace");
    inicia(p, argumentos << banco << infinito);
    const QDeadlineTimer limite(60000);
    while (!p.canReadLine() && p.state() == QProcess::Running && !limite.hasExpired())
        p.waitForReadyRead(100);
    const QString primeira = QString::fromUtf8(p.readLine());
    ASSERT_TRUE(primeira.startsWith(QStringLiteral("criado: "))) << primeira.toStdString();
    ASSERT_EQ(::kill(pid_t(p.processId()), GetParam().sinal), 0);

    const Execucao e = termina(p);
    EXPECT_EQ(e.codigo, -1) << "not ended by the signal: " << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("interrompido: apagado o banco incompleto ")))
        << e.saida.toStdString();
    if (GetParam().substitui) {
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("banco.fdb")});
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == antes) << "the existing database changed";
    } else {
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sinais, MkdbSinalTest,
                         ::testing::Values(CasoSinal{SIGINT, false}, CasoSinal{SIGTERM, false},
                                           CasoSinal{SIGTERM, true}, CasoSinal{SIGHUP, false},
                                           CasoSinal{SIGHUP, true}),
                         [](const auto &caso) {
                             const int s = caso.param.sinal;
                             return std::string(s == SIGINT    ? "INT"
                                                : s == SIGTERM ? "TERM"
                                                               : "HUP") +
                                    (caso.param.substitui ? "Substituindo" : "");
                         });

// A database another program has open is not replaced: the tool says so, ends with 73 and leaves the
// folder as it was.
TEST_F(MkdbTest, ReplaceRefusesADatabaseInUse)
{
    const QString banco = caminho("banco.fdb");
    const Execucao velho = executa({banco, script("velho.sql", kBom)});
    ASSERT_EQ(velho.codigo, 0) << velho.saida.toStdString();
    {
        db::Connection emUso;
        emUso.setParam(QStringLiteral("Database"), banco);
        emUso.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        emUso.open();
        const Execucao e =
            executa({QStringLiteral("--replace"), banco,
                     script("novo.sql", "CREATE TABLE NOVA (A INTEGER);\nINSERT INTO NOVA VALUES (8);\n")});
        EXPECT_EQ(e.codigo, 73) << e.saida.toStdString();
        EXPECT_TRUE(e.saida.contains(QStringLiteral("em uso por outro programa"))) << e.saida.toStdString();
        EXPECT_FALSE(e.saida.contains(QStringLiteral("substituído"))) << e.saida.toStdString();
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("banco.fdb")});
    }
    EXPECT_EQ(valorNova(banco), QStringLiteral("7"));
}

// The new database takes the permission bits of the one it replaces.
TEST_F(MkdbTest, ReplaceKeepsThePermissionBits)
{
    const QString banco = caminho("banco.fdb");
    const Execucao velho = executa({banco, script("velho.sql", "CREATE TABLE VELHA (A INTEGER);\n")});
    ASSERT_EQ(velho.codigo, 0) << velho.saida.toStdString();
    for (const mode_t bits : {mode_t(0640), mode_t(0600)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), bits), 0);
        const Execucao e = executa({QStringLiteral("--replace"), banco, script("novo.sql", kBom)});
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(banco).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, bits);
        EXPECT_EQ(valorNova(banco), QStringLiteral("7"));
    }
}

} // namespace
