#include "platform/db/ScriptRunner.h"

#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <QFile>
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

// The statement without comments, blanks folded, upper-cased outside literals is not needed: only the leading
// words are looked at.
QString withoutComments(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        if (s.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? s.size() : end;
            out += QLatin1Char(' ');
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? s.size() : end + 2;
            out += QLatin1Char(' ');
        } else if (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"')) {
            const QChar q = s[i];
            qsizetype j = i + 1;
            while (j < s.size() && !(s[j] == q && (j + 1 >= s.size() || s[j + 1] != q)))
                j += s[j] == q ? 2 : 1;
            out += s.mid(i, j + 1 - i);
            i = j + 1;
        } else {
            out += s[i++];
        }
    }
    return out.simplified();
}

QString quotedAfter(const QString &text, const QString &keyword)
{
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
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = std::min(j + 1, n);
            current += script.mid(i, end - i);
            i = end;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            current += script.mid(i, end - i);
            i = end;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            current += script.mid(i, end - i);
            i = end;
        } else if (script.mid(i, term.size()) == term) {
            i += term.size();
            const QString plain = withoutComments(current);
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = setTerm.match(plain);
            if (m.hasMatch())
                term = m.captured(1);
            else if (!plain.isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
            ++i;
        }
    }
    if (!withoutComments(current).isEmpty())
        statements << current.trimmed();
    return statements;
}

void ScriptRunner::runFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("Não foi possível abrir o script %1: %2").arg(path, file.errorString()));
    run(QString::fromUtf8(file.readAll()));
}

void ScriptRunner::run(const QString &script)
{
    const QStringList statements = split(script);
    bool ownTransaction = false;
    QString current;
    try {
        for (const QString &statement : statements) {
            current = statement;
            if (m_observer)
                m_observer(statement);
            const QString plain = withoutComments(statement).toUpper();
            const QString first = plain.section(QLatin1Char(' '), 0, 0);
            const QString second = plain.section(QLatin1Char(' '), 1, 1);
            ++m_count;
            if (first == QLatin1String("SET")) {
                static const QStringList isqlSettings = {
                    QStringLiteral("NAMES"), QStringLiteral("AUTODDL"),  QStringLiteral("ECHO"),
                    QStringLiteral("LIST"),  QStringLiteral("BAIL"),     QStringLiteral("STATS"),
                    QStringLiteral("PLAN"),  QStringLiteral("WARNINGS"), QStringLiteral("HEADING"),
                    QStringLiteral("COUNT"), QStringLiteral("TIME"),     QStringLiteral("BLOBDISPLAY")};
                if (second == QLatin1String("SQL")) {
                    if (plain != QLatin1String("SET SQL DIALECT 1"))
                        throw rtl::Exception(QStringLiteral("Só o dialeto SQL 1 é aceito."));
                    continue;
                }
                if (isqlSettings.contains(second))
                    continue;
            }
            if ((first == QLatin1String("CREATE") && second == QLatin1String("DATABASE")) ||
                first == QLatin1String("CONNECT")) {
                const QString path =
                    quotedAfter(plain == QString() ? statement : statement, first == QLatin1String("CONNECT")
                                                                                ? QStringLiteral("CONNECT")
                                                                                : QStringLiteral("DATABASE"));
                const QString user = quotedAfter(statement, QStringLiteral("USER"));
                const QString password = quotedAfter(statement, QStringLiteral("PASSWORD"));
                if (first == QLatin1String("CREATE")) {
                    static const QRegularExpression pageSize(QStringLiteral("PAGE_SIZE\\s*=?\\s*(\\d+)"));
                    const auto m = pageSize.match(plain);
                    createDatabase(path, user, password, m.hasMatch() ? m.captured(1).toInt() : 8192);
                }
                if (!m_connection)
                    continue;
                m_connection->close();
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
            if (!m_connection->inTransaction()) {
                m_connection->startTransaction();
                ownTransaction = true;
            }
            m_connection->executeDirect(statement);
        }
        if (ownTransaction)
            m_connection->commit();
    } catch (const std::exception &e) {
        if (ownTransaction && m_connection)
            m_connection->rollback();
        const QString shown = current.left(300);
        throw rtl::Exception::wrap(
            QStringLiteral("Erro no comando %1 do script:\n%2").arg(m_count).arg(shown), e);
    }
}

} // namespace db
