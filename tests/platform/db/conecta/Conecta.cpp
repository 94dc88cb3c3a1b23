// A child of the provider tests: attaches or creates a database through one of the layer's ways, in a
// process of its own (the Firebird client reads its configuration once per process).
//   zv_conecta sql <database> [seconds]   the SQL face ("Database" parameter), with that connect time-out
//   zv_conecta alias <alias file> <alias> the native face, through the alias file
//   zv_conecta cria <database>            creates it
//   zv_conecta script <database>          a script's CONNECT
// Prints "ok" or "erro: <message>" and exits 0 or 1.
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString &modo = args[0];
    const QString &banco = args[1];
    const QString usuario = QStringLiteral("SYSDBA");
    const QString senha = qEnvironmentVariable("FB_PASS", QStringLiteral("segredo"));
    QTextStream out(stdout);
    try {
        if (modo == QLatin1String("sql")) {
            if (args.size() > 2)
                db::setConnectTimeout(args[2].toInt());
            db::Connection c;
            c.setParam(QStringLiteral("Database"), banco);
            c.setParam(QStringLiteral("User_Name"), usuario);
            c.setParam(QStringLiteral("Password"), senha);
            c.open();
        } else if (modo == QLatin1String("alias") && args.size() > 2) {
            db::AliasFile::setPath(banco);
            db::Database d;
            d.setAliasName(args[2]);
            d.params().setValue(QStringLiteral("PASSWORD"), senha);
            d.open();
        } else if (modo == QLatin1String("cria")) {
            db::createDatabase(banco, usuario, senha);
        } else if (modo == QLatin1String("script")) {
            db::Connection c;
            db::ScriptRunner(&c).run(
                QStringLiteral("CONNECT '%1' USER '%2' PASSWORD '%3';").arg(banco, usuario, senha));
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        out << "erro: " << rtl::Exception::messageOf(e) << Qt::endl;
        return 1;
    }
    out << "ok" << Qt::endl;
    return 0;
}
