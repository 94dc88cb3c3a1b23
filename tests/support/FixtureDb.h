#pragma once

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh embedded database in a temporary folder, built from the SQL scripts in db/ of the source tree.
// Make one per test suite (SetUpTestSuite): creating and filling it takes a fraction of a second.
class FixtureDb
{
public:
    struct Options {
        // Scripts run in order: names under db/ of the source tree, or absolute paths.
        QStringList scripts = {QStringLiteral("erp_schema.sql"), QStringLiteral("labels_schema.sql")};
        QString extraSql; // run after the scripts (SET TERM allowed)

        // A database of this SQL alone (none of the scripts).
        static Options only(const QString &sql)
        {
            Options o;
            o.scripts.clear();
            o.extraSql = sql;
            return o;
        }
    };

    FixtureDb();
    explicit FixtureDb(const Options &options);
    ~FixtureDb();

    QString path() const { return m_path; }
    QString connectionString() const { return m_path; }
    QString user() const { return QStringLiteral("SYSDBA"); }
    QString password() const { return QStringLiteral("masterkey"); } // not checked by the embedded engine

    // An open connection on the database, owned by the fixture.
    db::Connection &connection() { return *m_connection; }
    // Another connection on the same file (e.g. to test locks between attachments); not opened.
    std::unique_ptr<db::Connection> newConnection() const;

    static QString sourceDbDir(); // <source>/db

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
};

// A test suite sharing one fixture database, made before its first test and dropped after its last.
// `Suite::options()` (public) says how to build it; by default from the scripts of db/:
//     class QueryTest : public FixtureDbSuite<QueryTest>
//     {
//     public:
//         static FixtureDb::Options options() { return FixtureDb::Options::only(kSchema); }
//     };
template <class Suite> class FixtureDbSuite : public ::testing::Test
{
public:
    static FixtureDb::Options options() { return FixtureDb::Options(); }

protected:
    static void SetUpTestSuite() { s_db = std::make_unique<FixtureDb>(Suite::options()); }
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    static inline std::unique_ptr<FixtureDb> s_db;
};
