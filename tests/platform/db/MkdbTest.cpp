// The database tool (zirovuzur-mkdb) as a user runs it: a database it made is removed again when a script
// fails or a signal ends the run, an existing one is only ever replaced by a finished one, and what is not a
// database file is refused before any script runs.

#include "EsperaProcesso.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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

    // The databases the tool made beside an existing one and left, in `dir` (default: the folder).
    QStringList novosDeixados(const QString &dir = QString()) const
    {
        return QDir(dir.isEmpty() ? pasta.path() : dir)
            .entryList({QStringLiteral("*.novo-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    // Makes the database `banco` with NOVA = 7.
    void fazBanco(const QString &banco) const
    {
        const Execucao e = executa({banco, script("velho.sql", kBom)});
        ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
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

// What can be at the database's path besides a database file.
enum class Coisa { Fifo, Socket, Dispositivo, Pasta, LinkParaFifo, LinkSemDestino };

struct CasoNaoComum {
    const char *nome;
    Coisa coisa;
    const char *mensagem; // part of what the tool says
};

void PrintTo(const CasoNaoComum &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoNaoComum kCasosNaoComum[] = {
    {"Fifo", Coisa::Fifo, "é um FIFO, não um arquivo comum"},
    {"Socket", Coisa::Socket, "é um socket, não um arquivo comum"},
    {"Dispositivo", Coisa::Dispositivo, "é um dispositivo, não um arquivo comum"},
    {"Pasta", Coisa::Pasta, "é uma pasta, não um arquivo comum"},
    {"LinkParaFifo", Coisa::LinkParaFifo, "que é um FIFO, não um arquivo comum"},
    {"LinkSemDestino", Coisa::LinkSemDestino, "não leva a um arquivo"},
};

class MkdbNaoComumTest : public MkdbTest, public ::testing::WithParamInterface<CasoNaoComum>
{
protected:
    // Makes the thing of the case at `banco`; false (errno set) when it cannot be made here.
    bool faz(const QString &banco)
    {
        const QByteArray nome = QFile::encodeName(banco);
        const QByteArray fifo = QFile::encodeName(caminho("fifo"));
        switch (GetParam().coisa) {
        case Coisa::Fifo:
            return ::mkfifo(nome.constData(), 0600) == 0;
        case Coisa::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un endereco = {};
            endereco.sun_family = AF_UNIX;
            if (s < 0 || size_t(nome.size()) >= sizeof endereco.sun_path)
                return false;
            std::memcpy(endereco.sun_path, nome.constData(), size_t(nome.size()));
            const bool feito = ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0;
            ::close(s);
            return feito;
        }
        case Coisa::Dispositivo:
            return ::mknod(nome.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Coisa::Pasta:
            return QDir(pasta.path()).mkdir(QStringLiteral("banco.fdb"));
        case Coisa::LinkParaFifo:
            return ::mkfifo(fifo.constData(), 0600) == 0 && ::symlink("fifo", nome.constData()) == 0;
        case Coisa::LinkSemDestino:
            return ::symlink("nada.fdb", nome.constData()) == 0;
        }
        return false;
    }
};

// A FIFO, socket, device or folder at the database's path, or a symbolic link to one or to nothing, is
// refused at once: status 73, no script run, nothing made, the thing left as it was.
TEST_P(MkdbNaoComumTest, ReplaceRefusesWhatIsNotADatabaseFileBeforeAnyScript)
{
    const QString banco = caminho("banco.fdb");
    if (!faz(banco)) {
        if (GetParam().coisa == Coisa::Dispositivo && errno == EPERM)
            GTEST_SKIP() << "no device node can be made here";
        FAIL() << std::strerror(errno);
    }
    struct stat antes = {};
    ASSERT_EQ(::lstat(QFile::encodeName(banco).constData(), &antes), 0);

    QProcess p;
    inicia(p, {QStringLiteral("--replace"), banco, script("novo.sql", kBom)});
    if (!esperaOuMata(p, 20000))
        ADD_FAILURE() << "the tool did not end";
    const int codigo = codigoDeSaida(p);
    const QString saida = QString::fromUtf8(p.readAll());

    EXPECT_EQ(codigo, 73) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QString::fromUtf8(GetParam().mensagem))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("criado:"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("executado:"))) << saida.toStdString();
    EXPECT_TRUE(novosDeixados().isEmpty()) << novosDeixados().join(QLatin1Char(' ')).toStdString();
    struct stat depois = {};
    ASSERT_EQ(::lstat(QFile::encodeName(banco).constData(), &depois), 0);
    EXPECT_EQ(depois.st_mode & S_IFMT, antes.st_mode & S_IFMT);
    EXPECT_EQ(depois.st_ino, antes.st_ino);
    EXPECT_FALSE(QFileInfo::exists(caminho("nada.fdb")));
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbNaoComumTest, ::testing::ValuesIn(kCasosNaoComum),
                         [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoScript {
    const char *nome;
    const char *mensagem;
};

const CasoScript kCasosScript[] = {
    {"Fifo", "não é um arquivo comum"},
    {"Pasta", "não é um arquivo comum"},
    {"Ausente", "não existe"},
};

class MkdbScriptTest : public MkdbTest, public ::testing::WithParamInterface<CasoScript>
{
};

// A script that is not a regular file (a FIFO, a folder) or is not there is refused before anything is
// made, with status 66, however the database is given; a FIFO never holds the tool.
TEST_P(MkdbScriptTest, AScriptThatIsNotARegularFileIsRefusedBeforeAnything)
{
    const QString ruim = caminho("ruim.sql");
    const std::string nome = GetParam().nome;
    if (nome == "Fifo") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(ruim).constData(), 0600), 0);
    } else if (nome == "Pasta") {
        ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("ruim.sql")));
    }
    for (const bool substitui : {false, true}) {
        SCOPED_TRACE(substitui ? "--replace" : "new database");
        QStringList argumentos = {caminho("banco.fdb"), script("bom.sql", kBom), ruim};
        if (substitui)
            argumentos.prepend(QStringLiteral("--replace"));
        QProcess p;
        inicia(p, argumentos);
        if (!esperaOuMata(p, 20000))
            ADD_FAILURE() << "the tool did not end";
        const int codigo = codigoDeSaida(p);
        const QString saida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(codigo, 66) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QString::fromUtf8(GetParam().mensagem))) << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("criado:"))) << saida.toStdString();
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbScriptTest, ::testing::ValuesIn(kCasosScript),
                         [](const auto &caso) { return std::string(caso.param.nome); });

class MkdbLinkTest : public MkdbTest, public ::testing::WithParamInterface<bool>
{
};

// A symbolic link at the path: the database it leads to, in another folder, is replaced there (when every
// script ran; otherwise it stays as it was), and the link stays as it was.
TEST_P(MkdbLinkTest, ReplaceThroughALinkReplacesTheDatabaseItLeadsTo)
{
    const bool falha = GetParam();
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("dados")));
    const QString dados = caminho("dados");
    const QString destino = dados + QStringLiteral("/banco.fdb");
    fazBanco(destino);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(::chmod(QFile::encodeName(destino).constData(), 0640), 0);
    const QString link = caminho("link.fdb");
    ASSERT_EQ(::symlink("dados/banco.fdb", QFile::encodeName(link).constData()), 0);

    const Execucao e = executa({QStringLiteral("--replace"), link,
                                script("novo.sql", falha ? kRuim
                                                         : "CREATE TABLE NOVA (A INTEGER);\n"
                                                           "INSERT INTO NOVA VALUES (8);\n")});
    EXPECT_EQ(e.codigo, falha ? 1 : 0) << e.saida.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(destino).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(novosDeixados().isEmpty()) << novosDeixados().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(novosDeixados(dados).isEmpty()) << novosDeixados(dados).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(valorNova(destino), QLatin1String(falha ? "7" : "8"));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(destino).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    if (!falha) {
        EXPECT_TRUE(e.saida.contains(QStringLiteral("substituído: ") + QFileInfo(destino).absoluteFilePath()))
            << e.saida.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbLinkTest, ::testing::Values(false, true), [](const auto &caso) {
    return std::string(caso.param ? "ScriptFalha" : "Sucesso");
});

class MkdbSemLeituraTest : public MkdbTest, public ::testing::WithParamInterface<bool>
{
};

// A user who cannot read the database (0600, another owner) in a folder the user may write cannot tell
// whether it is in use (held by its owner, or not): the tool refuses it and leaves it as it was.
TEST_P(MkdbSemLeituraTest, ReplaceRefusesADatabaseWhoseUseCannotBeChecked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start the tool as another user";
    constexpr uid_t kNinguem = 65534;
    const QString banco = caminho("banco.fdb");
    fazBanco(banco);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pasta.path()).constData(), 0777), 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("lock")));
    ASSERT_EQ(::chown(QFile::encodeName(caminho("lock")).constData(), kNinguem, kNinguem), 0);
    struct stat antes = {};
    ASSERT_EQ(::stat(QFile::encodeName(banco).constData(), &antes), 0);
    const QString novo = script("novo.sql", "CREATE TABLE NOVA (A INTEGER);\nINSERT INTO NOVA VALUES (8);\n");

    Execucao e;
    {
        db::Connection dono;
        if (GetParam()) {
            dono.setParam(QStringLiteral("Database"), banco);
            dono.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
            dono.open();
        }
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), caminho("lock"));
        p.setProcessEnvironment(ambiente);
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNinguem) != 0 || ::setuid(kNinguem) != 0)
                ::_exit(125);
        });
        inicia(p, {QStringLiteral("--replace"), banco, novo});
        e = termina(p);
    }

    EXPECT_EQ(e.codigo, 73) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("não foi possível verificar se o banco")))
        << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains(QStringLiteral("criado:"))) << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains(QStringLiteral("substituído"))) << e.saida.toStdString();
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("banco.fdb")});
    struct stat depois = {};
    ASSERT_EQ(::stat(QFile::encodeName(banco).constData(), &depois), 0);
    EXPECT_EQ(depois.st_ino, antes.st_ino);
    EXPECT_EQ(depois.st_uid, antes.st_uid);
    EXPECT_EQ(depois.st_mode, antes.st_mode);
    EXPECT_EQ(valorNova(banco), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbSemLeituraTest, ::testing::Values(true, false),
                         [](const auto &caso) { return std::string(caso.param ? "EmUso" : "Livre"); });

// Sets or clears the immutable attribute of `path` (the existing database can then be read and locked, but
// not replaced); false when this file system or process cannot.
bool imutavel(const QString &path, bool ligado)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool feito = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (feito) {
        flags = ligado ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        feito = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return feito;
}

struct CasoMensagem {
    const char *nome;
    bool existente;  // --replace over an existing database
    bool imutavel;   // which cannot be replaced at the end
    bool falha;      // the script fails
    const char *uma; // said exactly once
    const char *nunca;
};

void PrintTo(const CasoMensagem &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoMensagem kCasosMensagem[] = {
    {"ErroDeSql", false, false, true, "Table unknown", "banco novo"},
    {"ErroDeSqlApagaIncompleto", false, false, true, "apagado o banco incompleto: ", "banco novo"},
    {"ErroDeSqlSubstituindo", true, false, true, "Table unknown", "banco novo"},
    {"RecusadoNoFim", true, true, false, "não foi possível substituir", "incompleto"},
    {"RecusadoNoFimApagaONovo", true, true, false,
     "apagado o banco novo, o existente ficou como estava: ", "incompleto"},
};

class MkdbMensagemTest : public MkdbTest, public ::testing::WithParamInterface<CasoMensagem>
{
};

// Each failure is said once, and the file removed is called what it is: incomplete when a script failed,
// new (the existing one kept) when it was complete but could not take the existing one's place.
TEST_P(MkdbMensagemTest, SaysEachFailureOnceAndTrue)
{
    const CasoMensagem &c = GetParam();
    const QString banco = caminho("banco.fdb");
    if (c.existente) {
        fazBanco(banco);
        if (HasFatalFailure())
            return;
    }
    if (c.imutavel && !imutavel(banco, true))
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    QStringList argumentos;
    if (c.existente)
        argumentos << QStringLiteral("--replace");
    const Execucao e = executa(argumentos << banco << script("novo.sql", c.falha ? kRuim : kBom));
    if (c.imutavel) {
        EXPECT_TRUE(imutavel(banco, false));
    }

    EXPECT_EQ(e.codigo, 1) << e.saida.toStdString();
    EXPECT_EQ(e.saida.count(QString::fromUtf8(c.uma)), 1) << e.saida.toStdString();
    EXPECT_FALSE(e.saida.contains(QString::fromUtf8(c.nunca))) << e.saida.toStdString();
    EXPECT_EQ(arquivos(), c.existente ? QStringList{QStringLiteral("banco.fdb")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Casos, MkdbMensagemTest, ::testing::ValuesIn(kCasosMensagem),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
