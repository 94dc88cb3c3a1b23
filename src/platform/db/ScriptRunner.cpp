/*
 * Splits SQL scripts into statements and runs them one by one on a connection, handling the
 * client-side commands a script may hold. split scans with skipLiteralOrComment, so terminators
 * inside literals and comments are ignored, and it follows SET TERM changes. run looks at each
 * statement's first two words, with comments removed, to decide whether it is a setting to skip, a
 * create or connect, a transaction command, DDL or an ordinary statement. A failure rolls back the
 * transaction the runner opened and rethrows with the statement number and with passwords masked.
 */
#include "platform/db/ScriptRunner.h"

#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/NamedSql.h"
#include "platform/db/PasswordMask.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RegularFile.h"

#include <QRegularExpression>

namespace db
{

void createDatabase(const QString &path, const QString &user, const QString &password, int pageSize,
                    bool forcedWrites)
{
    Attachment::createDatabase(path, user, password, pageSize, forcedWrites);
}

namespace
{

// The statement without its comments, blanks folded (only its leading words are looked at).
QString withoutComments(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        bool comment = false;
        if (const qsizetype end = skipLiteralOrComment(s, i, &comment); end > i) {
            out += comment ? QStringLiteral(" ") : s.mid(i, end - i);
            i = end;
        } else {
            out += s[i++];
        }
    }
    return out.simplified();
}

QString quotedAfter(const QString &text, const QString &keyword)
{
    // Takes the first quoted string after the keyword, with doubled quotes undone: USER 'it''s'
    // gives "it's". The result is empty when the keyword has no quoted value.
    const QRegularExpression re(QStringLiteral("\\b%1\\s+'((?:[^']|'')*)'").arg(keyword),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

} // namespace

QStringList ScriptRunner::split(const QString &script)
{
    QStringList statements;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        // Literals and comments are copied whole, so a terminator inside them never ends a
        // statement.
        if (const qsizetype end = skipLiteralOrComment(script, i); end > i) {
            current += script.mid(i, end - i);
            i = end;
        } else if (QStringView(script).mid(i, term.size()) == term) {
            i += term.size();
            const QString plain = withoutComments(current);
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = setTerm.match(plain);
            // A SET TERM statement only changes the terminator and is not emitted. After "SET TERM
            // ^ ;" the semicolons inside a procedure body stay in the statement, which ends at
            // "^".
            if (m.hasMatch())
                term = m.captured(1);
            else if (!plain.isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += script[i++];
        }
    }
    // Text after the last terminator still counts as a statement.
    if (!withoutComments(current).isEmpty())
        statements << current.trimmed();
    return statements;
}

QString ScriptRunner::readFile(const QString &path)
{
    QByteArray data;
    int error = 0;
    const rtl::FileRead result = rtl::readRegularFile(path, kMaxScriptSize, &data, &error);
    if (result != rtl::FileRead::Ok)
        throw rtl::Exception(rtl::readFailure(path, result, kMaxScriptSize, error));
    // The bytes are decoded as UTF-8; the size and file-kind checks are left to readRegularFile.
    return QString::fromUtf8(data);
}

void ScriptRunner::run(const QString &script)
{
    const QStringList statements = split(script);
    bool ownTransaction = false;
    // current and number exist only for the error message built in the catch below.
    QString current;
    int number = 0; // of the statement in this script
    try {
        for (const QString &statement : statements) {
            current = statement;
            ++number;
            if (m_observer)
                m_observer(statement);
            const QString plain = withoutComments(statement).toUpper();
            const QString first = plain.section(QLatin1Char(' '), 0, 0);
            const QString second = plain.section(QLatin1Char(' '), 1, 1);
            // Counted before the checks, so skipped settings and connect statements count too.
            ++m_count;
            if (first == QLatin1String("SET")) {
                static const QStringList isqlSettings = {
                    QStringLiteral("NAMES"), QStringLiteral("AUTODDL"),  QStringLiteral("ECHO"),
                    QStringLiteral("LIST"),  QStringLiteral("BAIL"),     QStringLiteral("STATS"),
                    QStringLiteral("PLAN"),  QStringLiteral("WARNINGS"), QStringLiteral("HEADING"),
                    QStringLiteral("COUNT"), QStringLiteral("TIME"),     QStringLiteral("BLOBDISPLAY")};
                if (second == QLatin1String("SQL")) {
                    // Only the exact dialect-1 form passes; any other dialect stops the script.
                    if (plain != QLatin1String("SET SQL DIALECT 1"))
                        throw rtl::Exception(QStringLiteral("Só o dialeto SQL 1 é aceito."));
                    continue;
                }
                // Other SET statements fall through and run as ordinary statements.
                if (isqlSettings.contains(second))
                    continue;
            }
            if ((first == QLatin1String("CREATE") && second == QLatin1String("DATABASE")) ||
                first == QLatin1String("CONNECT")) {
                const QString path =
                    quotedAfter(statement, first == QLatin1String("CONNECT") ? QStringLiteral("CONNECT")
                                                                             : QStringLiteral("DATABASE"));
                const QString user = quotedAfter(statement, QStringLiteral("USER"));
                const QString password = quotedAfter(statement, QStringLiteral("PASSWORD"));
                if (first == QLatin1String("CREATE")) {
                    static const QRegularExpression pageSize(QStringLiteral("PAGE_SIZE\\s*=?\\s*(\\d+)"));
                    const auto m = pageSize.match(plain);
                    // The page size comes from PAGE_SIZE in the upper-cased text, or 8192 without
                    // it; forced writes keep their default of on.
                    createDatabase(path, user, password, m.hasMatch() ? m.captured(1).toInt() : 8192);
                }
                // Without a connection, CREATE DATABASE still creates the file and CONNECT does
                // nothing.
                if (!m_connection)
                    continue;
                m_connection->close();
                // Connection and Database keep their parameters under different names. The
                // connection is closed while they change and opened again afterwards.
                if (auto *c = qobject_cast<Connection *>(m_connection)) {
                    c->setParam(QStringLiteral("Database"), path);
                    c->setParam(QStringLiteral("User_Name"), user);
                    c->setParam(QStringLiteral("Password"), password);
                } else if (auto *d = qobject_cast<Database *>(m_connection)) {
                    d->params().setValue(QStringLiteral("SERVER NAME"), path);
                    d->params().setValue(QStringLiteral("USER NAME"), user);
                    d->params().setValue(QStringLiteral("PASSWORD"), password);
                }
                m_connection->open();
                continue;
            }
            if (!m_connection)
                throw rtl::Exception(QStringLiteral("Nenhuma conexão foi definida para o script."));
            if (first == QLatin1String("COMMIT")) {
                m_connection->commit();
                ownTransaction = false;
                continue;
            }
            // ROLLBACK TO a savepoint is not handled here and runs as an ordinary statement.
            if (first == QLatin1String("ROLLBACK") && second != QLatin1String("TO")) {
                m_connection->rollback();
                ownTransaction = false;
                continue;
            }
            static const QStringList ddl = {QStringLiteral("CREATE"),  QStringLiteral("ALTER"),
                                            QStringLiteral("DROP"),    QStringLiteral("RECREATE"),
                                            QStringLiteral("DECLARE"), QStringLiteral("GRANT"),
                                            QStringLiteral("REVOKE"),  QStringLiteral("COMMENT")};
            if (ddl.contains(first)) {
                // Metadata is committed at once, after what came before it (as isql's AUTODDL does).
                if (ownTransaction) {
                    m_connection->commit();
                    ownTransaction = false;
                }
                m_connection->executeDirect(statement);
                continue;
            }
            // A transaction that is already open belongs to the caller. Statements join it, and
            // the runner neither commits nor rolls it back except through the script's own COMMIT
            // or ROLLBACK.
            if (!m_connection->inTransaction()) {
                m_connection->startTransaction();
                ownTransaction = true;
            }
            m_connection->executeDirect(statement);
        }
        // Statements after the last COMMIT are committed at the end, but only when the runner
        // opened their transaction.
        if (ownTransaction)
            m_connection->commit();
    } catch (const std::exception &e) {
        if (ownTransaction && m_connection)
            m_connection->rollback();
        // Passwords written in the failing statement are masked both in its text and in the engine
        // message, which may quote them. The statement is cut to 300 characters after masking.
        const QStringList secrets = passwordsIn(current);
        throw rtl::Exception(QStringLiteral("Erro no comando %1 do script:\n%2\r%3")
                                 .arg(number)
                                 .arg(maskPasswords(current, secrets).left(300),
                                      maskPasswords(rtl::Exception::messageOf(e), secrets)));
    }
}

} // namespace db
