/*
 * Builds a throwaway database file inside a temporary folder, keeps one open connection to it, and
 * fills it by running each requested script and then any extra SQL through that connection.
 * newConnection holds the single set of attach parameters, used both for the owned connection and
 * for extra attachments to the same file. The destructor releases the connection while the folder
 * member still exists.
 */
#include "FixtureDb.h"

#include "platform/db/ScriptRunner.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFileInfo>

FixtureDb::FixtureDb() : FixtureDb(Options()) {}

FixtureDb::FixtureDb(const Options &options)
{
    if (!m_dir.isValid())
        throw rtl::Exception(QStringLiteral("FixtureDb: no temporary folder: %1").arg(m_dir.errorString()));
    m_path = m_dir.filePath(QStringLiteral("fixture.fdb"));
    db::createDatabase(m_path, user(), password(), 8192, /*forcedWrites*/ false);
    m_connection = newConnection();
    m_connection->setConnectionName(QStringLiteral("FixtureDb"));
    m_connection->open();

    db::ScriptRunner runner(m_connection.get());
    for (const QString &script : options.scripts) {
        // Relative names resolve against the source tree's db folder, e.g. "erp_schema.sql"
        // becomes <source>/db/erp_schema.sql; a missing file stops construction before anything
        // runs.
        const QString file = QFileInfo(script).isAbsolute() ? script : QDir(sourceDbDir()).filePath(script);
        if (!QFileInfo::exists(file))
            throw rtl::Exception(QStringLiteral("FixtureDb: script not found: %1").arg(file));
        runner.runFile(file);
    }
    if (!options.extraSql.isEmpty())
        runner.run(options.extraSql);
}

FixtureDb::~FixtureDb()
{
    m_connection.reset(); // detach before the folder goes
}

std::unique_ptr<db::Connection> FixtureDb::newConnection() const
{
    auto c = std::make_unique<db::Connection>();
    c->setParam(QStringLiteral("Database"), m_path);
    c->setParam(QStringLiteral("User_Name"), user());
    c->setParam(QStringLiteral("Password"), password());
    c->setParam(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
    c->setParam(QStringLiteral("SQLDialect"), QStringLiteral("1"));
    c->setParam(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    return c;
}

QString FixtureDb::sourceDbDir()
{
    return QStringLiteral(ZV_SOURCE_DIR "/db");
}
