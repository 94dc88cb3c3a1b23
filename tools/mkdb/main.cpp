// zirovuzur-mkdb: creates a Firebird database (dialect 1, WIN1252) and runs SQL scripts on it.
//   zirovuzur-mkdb [--replace] <database path> <script> [<script>...]
// A plain path is made with the embedded engine; "host:path" goes to a server, with the credentials of
// the environment variables ISC_USER / ISC_PASSWORD. A file made here is removed again unless every script
// ran, also when SIGINT or SIGTERM ends the run. With --replace over an existing file the new one is made
// beside it and takes its place only at the end, so that a failure leaves the existing one as it was.

#include "platform/db/Connection.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/ScriptRunner.h"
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
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{

const char kUso[] = "uso: zirovuzur-mkdb [--replace] <banco.fdb> <script.sql> [<script.sql>...]\n";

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
    return endSet;
}

// SIGINT and SIGTERM, blocked in every thread (the client library's included: its own handling would shut
// the engine down under the running statement, or miss a signal that comes before the connection), are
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

int usage()
{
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
        "  --replace      substitui um banco existente: o novo toma o lugar dele só quando\n"
        "                 todos os scripts rodaram\n"
        "  -h, --help     mostra esta ajuda e termina\n"
        "  -v, --version  mostra a versão e termina\n",
        stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so that every thread inherits the block.
    const sigset_t endSet = endSignals();
    pthread_sigmask(SIG_BLOCK, &endSet, nullptr);
    std::thread(waitForSignal).detach();

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help")))
        return help();
    if (args.contains(QStringLiteral("-v")) || args.contains(QStringLiteral("--version"))) {
        std::fputs("zirovuzur-mkdb " ZV_VERSION "\n", stdout);
        return 0;
    }
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    if (args.size() < 2 || args.first().startsWith(QLatin1Char('-')))
        return usage();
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
    if (isLocalPath(database) && QFileInfo::exists(database)) {
        if (!replace) {
            err << "o banco " << database << " já existe (use --replace para recriá-lo)" << Qt::endl;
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
        const std::lock_guard<std::mutex> lock(g_madeLock);
        if (target != database) {
            if (std::rename(g_made.constData(), QFile::encodeName(database).constData()) != 0)
                throw rtl::Exception(
                    QStringLiteral("não foi possível substituir %1 por %2: %3")
                        .arg(database, target, QString::fromLocal8Bit(std::strerror(errno))));
            out << "substituído: " << database << Qt::endl;
        }
        g_made.clear();
    } catch (const std::exception &e) {
        err << "erro" << (running.isEmpty() ? QString() : QStringLiteral(" em ") + running) << ": "
            << db::maskPasswords(rtl::Exception::messageOf(e), {password})
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
        const std::lock_guard<std::mutex> lock(g_madeLock);
        if (!g_made.isEmpty()) {
            const QString made = QFile::decodeName(g_made);
            if (QFile::remove(made))
                err << "apagado o banco incompleto: " << made << Qt::endl;
            else
                err << "não foi possível apagar o banco incompleto " << made << Qt::endl;
            g_made.clear();
        }
        return 1;
    }
    return 0;
}
