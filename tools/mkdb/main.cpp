// zirovuzur-mkdb: creates a Firebird database (dialect 1, WIN1252) and runs SQL scripts on it.
//   zirovuzur-mkdb [--replace] <database path> <script> [<script>...]
// A plain path is made with the embedded engine; "host:path" goes to a server, with the credentials of
// the environment variables ISC_USER / ISC_PASSWORD. A file made here is removed again unless every script
// ran (also after SIGINT or SIGTERM: the client library then shuts the connection down and the running
// statement fails). With --replace over an existing file the new one is made beside it and takes its place
// only at the end, so that a failure leaves the existing one as it was.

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
#include <cstdio>
#include <cstring>

namespace
{

const char kUso[] = "uso: zirovuzur-mkdb [--replace] <banco.fdb> <script.sql> [<script.sql>...]\n";

bool isLocalPath(const QString &database)
{
    return !db::isServerDatabase(database);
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

    QString made;    // the file made in this run, until every script has run
    QString running; // the script being run, named with its error
    try {
        db::createDatabase(target, user, password);
        if (isLocalPath(target))
            made = target;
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
        if (target != database) {
            if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(database).constData()) !=
                0)
                throw rtl::Exception(
                    QStringLiteral("não foi possível substituir %1 por %2: %3")
                        .arg(database, target, QString::fromLocal8Bit(std::strerror(errno))));
            out << "substituído: " << database << Qt::endl;
        }
        made.clear();
    } catch (const std::exception &e) {
        err << "erro" << (running.isEmpty() ? QString() : QStringLiteral(" em ") + running) << ": "
            << db::maskPasswords(rtl::Exception::messageOf(e), {password})
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
        if (!made.isEmpty()) {
            if (QFile::remove(made))
                err << "apagado o banco incompleto: " << made << Qt::endl;
            else
                err << "não foi possível apagar o banco incompleto " << made << Qt::endl;
        }
        return 1;
    }
    return 0;
}
