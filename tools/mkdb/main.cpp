// zirovuzur-mkdb: creates a Firebird database (dialect 1, WIN1252) and runs SQL scripts on it.
//   zirovuzur-mkdb [--replace] [--] <database path> <script> [<script>...]
// A plain path is made with the embedded engine; "host:path" goes to a server, with the credentials of
// the environment variables ISC_USER / ISC_PASSWORD. A file made here is removed again unless every script
// ran, also when SIGINT, SIGTERM or SIGHUP ends the run. With --replace over an existing file the new one is
// made beside it and takes its place only at the end, with the old one's permission bits, so that a failure
// leaves the existing one as it was; a database another program has open, or whose use cannot be checked, is
// not replaced. A symbolic link at the path is followed: the database it leads to is replaced, in its own
// folder, and the link stays. Anything else there that is not a regular file is refused before a script runs.

#include "platform/db/Connection.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/ScriptRunner.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

const char kUso[] = "uso: zirovuzur-mkdb [--replace] [--] <banco.fdb> <script.sql> [<script.sql>...]\n";

bool isLocalPath(const QString &database)
{
    return !db::isServerDatabase(database);
}

// The database file made in this run until it has taken its place. Held while the file is created, renamed
// or removed, so that a signal waits for that step.
std::mutex g_madeLock;
QByteArray g_made;
// Every script has run on g_made, which is yet to replace the existing database.
bool g_madeComplete = false;

sigset_t endSignals()
{
    sigset_t endSet;
    sigemptyset(&endSet);
    sigaddset(&endSet, SIGINT);
    sigaddset(&endSet, SIGTERM);
    sigaddset(&endSet, SIGHUP);
    return endSet;
}

// SIGINT, SIGTERM and SIGHUP, blocked in every thread (the client library's included: its own handling would
// shut the engine down under the running statement, or miss a signal that comes before the connection), are
// taken here: the file made goes, and the process ends by the signal as it would have without this.
void waitForSignal()
{
    sigset_t endSet = endSignals();
    int received = 0;
    if (sigwait(&endSet, &received) != 0)
        return;
    const std::lock_guard<std::mutex> lock(g_madeLock);
    if (!g_made.isEmpty() && ::unlink(g_made.constData()) == 0)
        std::fprintf(stderr, "interrompido: apagado o banco %s %s\n",
                     g_madeComplete ? "novo, o existente ficou como estava:" : "incompleto",
                     g_made.constData());
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(received, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &endSet, nullptr);
    std::raise(received);
    std::_Exit(128 + received);
}

// Removes the file made in this run, if any, saying so on `err`.
void removeMade(QTextStream &err)
{
    const std::lock_guard<std::mutex> lock(g_madeLock);
    if (g_made.isEmpty())
        return;
    const QString made = QFile::decodeName(g_made);
    if (QFile::remove(made))
        err << "apagado o banco "
            << (g_madeComplete ? "novo, o existente ficou como estava: " : "incompleto: ") << made
            << Qt::endl;
    else
        err << "não foi possível apagar o banco " << (g_madeComplete ? "novo " : "incompleto ") << made
            << Qt::endl;
    g_made.clear();
    g_madeComplete = false;
}

// A usage error: what was wrong, then the usage.
int usage(const QString &error)
{
    std::fprintf(stderr, "zirovuzur-mkdb: %s\n", error.toLocal8Bit().constData());
    std::fputs(kUso, stderr);
    return 64;
}

int help()
{
    std::fputs(kUso, stdout);
    std::fputs(
        "Cria o banco Firebird (dialeto 1, WIN1252) e executa nele os scripts, na ordem dada.\n"
        "Um caminho de arquivo é criado pelo motor embutido; servidor:caminho, no servidor, com o\n"
        "usuário e a senha de ISC_USER e ISC_PASSWORD. Se um script falha, o arquivo criado é apagado.\n"
        "\n"
        "  --replace      substitui um banco existente que nenhum outro programa tenha aberto:\n"
        "                 o novo toma o lugar dele só quando todos os scripts rodaram; num link\n"
        "                 simbólico, o banco a que ele leva é substituído e o link fica\n"
        "  -h, --help     mostra esta ajuda e termina\n"
        "  -v, --version  mostra a versão e termina\n"
        "  --             termina as opções\n",
        stdout);
    return 0;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The database was refused, before anything was made or at the end (status 73).
class Refused : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// What a file of `mode` is, when it is not a regular file.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("um FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("um dispositivo");
    return QStringLiteral("um arquivo especial");
}

// The existing database at `path`: the path itself, or the file a symbolic link there leads to; empty when
// nothing is there. Throws Refused for anything that is not a regular file.
QString existingDatabase(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return QString();
        throw Refused(QStringLiteral("não foi possível ler %1: %2").arg(path, systemError(errno)));
    }
    QString file = path;
    if (S_ISLNK(st.st_mode)) {
        char *resolved = ::realpath(name.constData(), nullptr);
        if (resolved == nullptr)
            throw Refused(QStringLiteral("o link simbólico %1 não leva a um arquivo: %2")
                              .arg(path, systemError(errno)));
        file = QFile::decodeName(resolved);
        std::free(resolved);
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            throw Refused(QStringLiteral("não foi possível ler %1: %2").arg(file, systemError(errno)));
        if (!S_ISREG(st.st_mode))
            throw Refused(QStringLiteral("o link simbólico %1 leva a %2, que é %3, não um arquivo comum")
                              .arg(path, file, kindOf(st.st_mode)));
    }
    if (!S_ISREG(st.st_mode))
        throw Refused(QStringLiteral("%1 é %2, não um arquivo comum").arg(path, kindOf(st.st_mode)));
    return file;
}

// The lock the Firebird engine takes on a database file it opens (flock: exclusive for the embedded engine
// and a SuperServer, shared for a Classic server), taken exclusively on the existing database `path`: it
// fails while another program has the database open, and held, it keeps them out. The file is not written, as
// an attachment would. Throws Refused when the database is in use, and when it cannot be told (a file that
// cannot be opened gives no lock), or is no longer a regular file.
class FileLock
{
public:
    explicit FileLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
    {
        if (m_fd < 0)
            throw cannotCheck(path, errno);
        if (::fstat(m_fd, &m_status) != 0) {
            const int error = errno;
            ::close(m_fd);
            throw cannotCheck(path, error);
        }
        if (!S_ISREG(m_status.st_mode)) {
            ::close(m_fd);
            throw Refused(
                QStringLiteral("%1 é %2, não um arquivo comum").arg(path, kindOf(m_status.st_mode)));
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(m_fd);
            if (error == EWOULDBLOCK)
                throw Refused(
                    QStringLiteral("o banco %1 está em uso por outro programa; feche-o e tente de novo")
                        .arg(path));
            throw cannotCheck(path, error);
        }
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // The file's status, read through the lock's descriptor.
    const struct stat &status() const { return m_status; }

private:
    static Refused cannotCheck(const QString &path, int error)
    {
        return Refused(
            QStringLiteral("não foi possível verificar se o banco %1 está em uso por outro programa: %2")
                .arg(path, systemError(error)));
    }

    int m_fd;
    struct stat m_status = {};
};

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so that every thread inherits the block.
    const sigset_t endSet = endSignals();
    pthread_sigmask(SIG_BLOCK, &endSet, nullptr);
    std::thread(waitForSignal).detach();

    QCoreApplication app(argc, argv);
    // Each error is said by the tool itself; the data layer's log would say it a second time.
    QLoggingCategory::setFilterRules(QStringLiteral("zv.db.warning=false"));
    using Option = rtl::CommandLineOption;
    const Option options[] = {{"h", Option::Alone},
                              {"help", Option::Alone},
                              {"v", Option::Alone},
                              {"version", Option::Alone},
                              {"replace", Option::Alone}};
    const rtl::CommandLine line = rtl::readCommandLine(app.arguments(), options, {}, true);
    if (!line.error.isEmpty())
        return usage(line.error);
    const bool helpAsked = line.has("h") || line.has("help");
    if (helpAsked || line.has("v") || line.has("version")) {
        if (!line.arguments.isEmpty())
            return usage(QStringLiteral("Argumento inesperado '%1'.").arg(line.arguments.first()));
        if (helpAsked)
            return help();
        std::fputs("zirovuzur-mkdb " ZV_VERSION "\n", stdout);
        return 0;
    }
    const bool replace = line.has("replace");
    const QStringList &args = line.arguments;
    if (args.size() < 2)
        return usage(args.isEmpty() ? QStringLiteral("Faltando o banco e o script.")
                                    : QStringLiteral("Faltando o script."));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QString database =
        isLocalPath(args.first()) ? QFileInfo(args.first()).absoluteFilePath() : args.first();
    const QStringList scripts = args.mid(1);
    // Every script is read before anything is made: only a regular file, never waiting on what stands at its
    // name.
    QStringList texts;
    for (const QString &script : scripts) {
        try {
            texts << db::ScriptRunner::readFile(script);
        } catch (const rtl::Exception &e) {
            err << "script não lido: " << e.message() << Qt::endl;
            return 66;
        }
    }
    const QString user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString password = qEnvironmentVariable("ISC_PASSWORD");

    // Where the database is made: the path itself, or beside the existing file it replaces.
    QString target = database;
    QString existing; // the file replaced: the path itself or the file its symbolic link leads to
    mode_t existingMode = 0;
    if (isLocalPath(database)) {
        try {
            existing = existingDatabase(database);
            if (!existing.isEmpty() && !replace) {
                err << "o banco " << database << " já existe (use --replace para recriá-lo)" << Qt::endl;
                return 73;
            }
            if (!existing.isEmpty()) {
                const FileLock check(existing);
                existingMode = check.status().st_mode;
            }
        } catch (const Refused &e) {
            err << e.message() << Qt::endl;
            return 73;
        }
    }
    if (!existing.isEmpty()) {
        QTemporaryFile name(existing + QStringLiteral(".novo-XXXXXX"));
        if (!name.open()) {
            err << "não foi possível criar um arquivo ao lado de " << existing << ": " << name.errorString()
                << Qt::endl;
            return 73;
        }
        target = name.fileName();
    } // the name is free again: the engine makes the file itself

    QString running; // the script being run, named with its error
    try {
        if (isLocalPath(target)) {
            const std::lock_guard<std::mutex> lock(g_madeLock);
            db::createDatabase(target, user, password);
            g_made = QFile::encodeName(target);
        } else {
            db::createDatabase(target, user, password);
        }
        out << "criado: " << target << Qt::endl;

        db::Connection connection;
        connection.setConnectionName(QStringLiteral("mkdb"));
        connection.setParam(QStringLiteral("Database"), target);
        connection.setParam(QStringLiteral("User_Name"), user);
        connection.setParam(QStringLiteral("Password"), password);
        connection.open();
        db::ScriptRunner runner(&connection);
        for (qsizetype i = 0; i < scripts.size(); ++i) {
            const QString &script = scripts.at(i);
            const int before = runner.statementCount();
            running = script;
            runner.run(texts.at(i));
            out << "executado: " << script << " (" << runner.statementCount() - before << " comandos)"
                << Qt::endl;
        }
        running.clear();
        connection.close();
        {
            const std::lock_guard<std::mutex> lock(g_madeLock);
            if (existing.isEmpty())
                g_made.clear();
            else
                g_madeComplete = true;
        }
        if (!existing.isEmpty()) {
            // Held until the new file has taken its place, so that no program opens the old one meanwhile.
            const FileLock old(existing);
            if (::chmod(QFile::encodeName(target).constData(), existingMode & 07777) != 0)
                throw rtl::Exception(QStringLiteral("não foi possível dar a %1 as permissões de %2: %3")
                                         .arg(target, existing, systemError(errno)));
            const std::lock_guard<std::mutex> lock(g_madeLock);
            if (std::rename(g_made.constData(), QFile::encodeName(existing).constData()) != 0)
                throw rtl::Exception(QStringLiteral("não foi possível substituir %1 por %2: %3")
                                         .arg(existing, target, systemError(errno)));
            g_made.clear();
            g_madeComplete = false;
            out << "substituído: " << existing;
            if (existing != database)
                out << " (pelo link " << database << ")";
            out << Qt::endl;
        }
    } catch (const Refused &e) {
        err << e.message() << Qt::endl;
        removeMade(err);
        return 73;
    } catch (const std::exception &e) {
        err << "erro" << (running.isEmpty() ? QString() : QStringLiteral(" em ") + running) << ": "
            << db::maskPasswords(rtl::Exception::messageOf(e), {password})
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
        removeMade(err);
        return 1;
    }
    return 0;
}
