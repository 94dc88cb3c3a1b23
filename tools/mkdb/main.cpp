// zirovuzur-mkdb: creates a Firebird database (dialect 1, WIN1252) and runs SQL scripts on it.
//   zirovuzur-mkdb [--replace] <database path> <script> [<script>...]
// A plain path is made with the embedded engine; "host:path" goes to a server, with the credentials of
// the environment variables ISC_USER / ISC_PASSWORD.

#include "platform/db/Connection.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/ScriptRunner.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace
{

bool isLocalPath(const QString &database)
{
    return !db::isServerDatabase(database);
}

int usage()
{
    std::fprintf(stderr, "uso: zirovuzur-mkdb [--replace] <banco.fdb> <script.sql> [<script.sql>...]\n");
    return 64;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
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

    QString running; // the script being run, named with its error
    try {
        if (isLocalPath(database) && QFileInfo::exists(database)) {
            if (!replace) {
                err << "o banco " << database << " já existe (use --replace para recriá-lo)" << Qt::endl;
                return 73;
            }
            if (!QFile::remove(database)) {
                err << "não foi possível apagar " << database << Qt::endl;
                return 73;
            }
            out << "apagado: " << database << Qt::endl;
        }
        db::createDatabase(database, user, password);
        out << "criado: " << database << Qt::endl;

        db::Connection connection;
        connection.setConnectionName(QStringLiteral("mkdb"));
        connection.setParam(QStringLiteral("Database"), database);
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
    } catch (const std::exception &e) {
        err << "erro" << (running.isEmpty() ? QString() : QStringLiteral(" em ") + running) << ": "
            << db::maskPasswords(rtl::Exception::messageOf(e), {password})
                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << Qt::endl;
        return 1;
    }
    return 0;
}
