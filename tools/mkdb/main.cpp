// zirovuzur-mkdb: creates a Firebird database (dialect 1, WIN1252) and runs SQL scripts on it.
//   zirovuzur-mkdb [--replace] [--] <database path> <script> [<script>...]
// A plain path is made with the embedded engine; "host:path" goes to a server, with the credentials of
// the environment variables ISC_USER / ISC_PASSWORD. A file made here is removed again unless every script
// ran, also when SIGINT, SIGTERM or SIGHUP ends the run. With --replace over an existing file the new one is
// made beside it and takes its place only at the end, with the old one's permission bits, so that a failure
// leaves the existing one as it was; a database another program has open is not replaced.

#include "platform/db/Connection.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/ScriptRunner.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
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

// The database file made in this run until every script has run. Held while the file is created, renamed
// or removed, so that a signal waits for that step.
std::mutex g_madeLock;
QByteArray g_made;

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
        std::fprintf(stderr, "interrompido: apagado o banco incompleto %s\n", g_made.constData());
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
        err << "apagado o banco incompleto: " << made << Qt::endl;
    else
        err << "não foi possível apagar o banco incompleto " << made << Qt::endl;
    g_made.clear();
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
        "                 o novo toma o lugar dele só quando todos os scripts rodaram\n"
        "  -h, --help     mostra esta ajuda e termina\n"
        "  -v, --version  mostra a versão e termina\n"
        "  --             termina as opções\n",
        stdout);
    return 0;
}

// The database `path` was refused: another program has it open.
class InUse : public rtl::Exception
{
public:
    explicit InUse(const QString &path)
        : rtl::Exception(
              QStringLiteral("o banco %1 está em uso por outro programa; feche-o e tente de novo").arg(path))
    {
    }
};

// The lock the Firebird engine takes on a database file it opens (flock: exclusive for the embedded engine
// and a SuperServer, shared for a Classic server), taken exclusively on the existing database `path`: it
// fails while another program has the database open, and held, it keeps them out. The file is not written, as
// an attachment would. Throws InUse; an unreadable file gives no lock and no error.
class FileLock
{
public:
    explicit FileLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(m_fd);
            m_fd = -1;
            if (error == EWOULDBLOCK)
                throw InUse(path);
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd;
};

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so that every thread inherits the block.
    const sigset_t endSet = endSignals();
    pthread_sigmask(SIG_BLOCK, &endSet, nullptr);
    std::thread(waitForSignal).detach();

    QCoreApplication app(argc, argv);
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
    for (const QString &script : scripts) {
        if (!QFileInfo::exists(script)) {
            err << "script não encontrado: " << script << Qt::endl;
            return 66;
        }
    }
    const QString user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString password = qEnvironmentVariable("ISC_PASSWORD");

    // Where the database is made: the path itself, or beside the file it replaces.
    QString target = database;
    struct stat existing = {};
    if (isLocalPath(database) && QFileInfo::exists(database)) {
        if (!replace) {
            err << "o banco " << database << " já existe (use --replace para recriá-lo)" << Qt::endl;
            return 73;
        }
        try {
            const FileLock check(database);
        } catch (const InUse &e) {
            err << e.message() << Qt::endl;
            return 73;
        }
        if (::stat(QFile::encodeName(database).constData(), &existing) != 0) {
            err << "não foi possível ler " << database << ": " << std::strerror(errno) << Qt::endl;
            return 73;
        }
        QTemporaryFile name(database + QStringLiteral(".novo-XXXXXX"));
        if (!name.open()) {
            err << "não foi possível criar um arquivo ao lado de " << database << ": " << name.errorString()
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
        for (const QString &script : scripts) {
            const int before = runner.statementCount();
            running = script;
            runner.runFile(script);
            out << "executado: " << script << " (" << runner.statementCount() - before << " comandos)"
                << Qt::endl;
        }
        running.clear();
        connection.close();
        // Held until the new file has taken its place, so that no program opens the old one meanwhile.
        std::optional<FileLock> old;
        if (target != database) {
            old.emplace(database);
            if (::chmod(QFile::encodeName(target).constData(), existing.st_mode & 07777) != 0)
                throw rtl::Exception(
                    QStringLiteral("não foi possível dar a %1 as permissões de %2: %3")
                        .arg(target, database, QString::fromLocal8Bit(std::strerror(errno))));
        }
        const std::lock_guard<std::mutex> lock(g_madeLock);
        if (target != database) {
            if (std::rename(g_made.constData(), QFile::encodeName(database).constData()) != 0)
                throw rtl::Exception(
                    QStringLiteral("não foi possível substituir %1 por %2: %3")
                        .arg(database, target, QString::fromLocal8Bit(std::strerror(errno))));
            out << "substituído: " << database << Qt::endl;
        }
        g_made.clear();
    } catch (const InUse &e) {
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
