#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db
{

class ConnectionBase;

// Creates a dialect-1 database with DEFAULT CHARACTER SET WIN1252. Throws DatabaseError.
// Without forced writes the engine does not wait for the disk on each commit: for test and scratch databases.
void createDatabase(const QString &path, const QString &user, const QString &password, int pageSize = 8192,
                    bool forcedWrites = true);

// Runs SQL scripts on a connection: statements end with the terminator (";" or the one "SET TERM" sets);
// "--" and "/* */" comments and quoted literals are skipped while splitting. DDL is committed at once; other
// statements run in one transaction committed by "COMMIT" and at the end. "CREATE DATABASE" creates the file
// (see createDatabase) and connects to it, "CONNECT" connects; "SET SQL DIALECT 1", "SET NAMES", "SET
// AUTODDL" are accepted and need nothing. A failing statement rolls back the script's open transaction and is
// named in the error.
class ScriptRunner
{
public:
    explicit ScriptRunner(ConnectionBase *connection = nullptr) : m_connection(connection) {}

    void setConnection(ConnectionBase *connection) { m_connection = connection; }
    // Told each statement before it runs (for progress output).
    void setObserver(std::function<void(const QString &statement)> observer)
    {
        m_observer = std::move(observer);
    }

    // The most a script file may hold: a regular file of at most this size is read, never blocking.
    static constexpr qint64 kMaxScriptSize = 64 * 1024 * 1024;
    // The UTF-8 text of a script file; throws rtl::Exception naming the file and why it was not read.
    static QString readFile(const QString &path);
    void runFile(const QString &path) { run(readFile(path)); }
    void run(const QString &script);
    int statementCount() const { return m_count; } // statements run so far

    // The statements of a script, comments kept inside statements, SET TERM lines consumed.
    static QStringList split(const QString &script);

private:
    void runStatement(const QString &statement);
    ConnectionBase *m_connection;
    std::function<void(const QString &)> m_observer;
    int m_count = 0;
};

} // namespace db
