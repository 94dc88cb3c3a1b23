// No error text carries a password: failing scripts, failing connections, the alias file, the database tool.

#include "platform/db/PasswordMask.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace db;

namespace
{

// The cases cover a quoted value with a doubled quote inside it, masked as one value; a
// double-quoted value; an unquoted "Password =" value that runs up to the ";" and keeps the rest
// of the line; the keyword inside a longer name (ISC_PASSWORD); the word "password" with no value
// after it, left alone; and known secrets, masked where they stand as a whole word.
TEST(PasswordMask, MasksValuesAfterThePasswordKeywordAndKnownSecrets)
{
    struct Case {
        const char *text;
        QStringList secrets;
        const char *masked;
    };
    const Case cases[] = {
        {"CONNECT 'x.fdb' USER 'SYSDBA' PASSWORD 'se''gredo';",
         {},
         "CONNECT 'x.fdb' USER 'SYSDBA' PASSWORD '****';"},
        {"create user BOB password \"segredo\" grant admin role",
         {},
         "create user BOB password \"****\" grant admin role"},
        {"Database=/x.fdb\nPassword = abc def;User_Name=SYSDBA",
         {},
         "Database=/x.fdb\nPassword = ****;User_Name=SYSDBA"},
        {"ISC_PASSWORD=abc", {}, "ISC_PASSWORD=****"},
        {"Your user name and password are not defined.", {}, "Your user name and password are not defined."},
        {"I/O error for file \"segredo-1\"", {"segredo-1"}, "I/O error for file \"****\""},
        {"Token unknown - line 1, column 26\nsegredo",
         {"segredo"},
         "Token unknown - line 1, column 26\n****"},
        {"database 'a' not found", {"a"}, "database '****' not found"}, // whole words only
    };
    // The case's text is streamed into a failure so the failing case is named.
    for (const Case &c : cases)
        EXPECT_EQ(maskPasswords(QString::fromUtf8(c.text), c.secrets), QString::fromUtf8(c.masked)) << c.text;
    // The doubled quote comes back as one quote, "a'b". The lists are compared in order, so the
    // expected order is the one passwordsIn gives, which is not the order of the text.
    EXPECT_EQ(passwordsIn("CONNECT 'x' PASSWORD 'a''b'; create user X password bare; Password=c d"),
              (QStringList{"a'b", "c d", "bare"}));
    // An unquoted value with a hyphen yields both the whole token and the part before the hyphen.
    EXPECT_EQ(passwordsIn("create user X password bare-word"), (QStringList{"bare-word", "bare"}));
}

// A failing CONNECT, CREATE DATABASE or other statement: neither the runner's error nor the database
// tool's output shows the password.
TEST(PasswordMask, FailingScriptsNeverShowThePassword)
{
    // Nothing is created in the temporary folder, so each CONNECT names a file that is not there,
    // the CREATE DATABASE names a folder ("sem-pasta") that is not there, and every script fails.
    QTemporaryDir dir;
    struct Case {
        const char *statement;
        const char *secret;
    };
    // The unquoted case checks only "segredo", the part before the hyphen, so no piece of the
    // value may show either.
    const Case cases[] = {
        {"CONNECT '%1/nao-existe.fdb' USER 'SYSDBA' PASSWORD 'segredo-conecta';", "segredo-conecta"},
        {"CONNECT '%1/nao-existe.fdb' USER 'SYSDBA' PASSWORD \"segredo-aspas\";", "segredo-aspas"},
        {"CREATE DATABASE '%1/sem-pasta/x.fdb' USER 'SYSDBA' PASSWORD 'segredo-cria';", "segredo-cria"},
        {"CREATE USER BOB PASSWORD segredo-sem-aspas;", "segredo"},
    };
    for (const Case &c : cases) {
        const QString script = QString::fromUtf8(c.statement).replace(QStringLiteral("%1"), dir.path());
        Connection conn;
        ScriptRunner runner(&conn);
        // The run must throw; ADD_FAILURE records the miss without leaving, so the database tool
        // is still checked for this case.
        try {
            runner.run(script);
            ADD_FAILURE() << "no error for " << c.statement;
        } catch (const rtl::Exception &e) {
            EXPECT_FALSE(e.message().contains(QLatin1String(c.secret))) << e.what();
            // The masked message still begins by naming the failing statement.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no comando 1 do script:"))) << e.what();
        }

        const QString file = dir.filePath(QStringLiteral("script.sql"));
        QFile f(file);
        // Truncate, so a shorter script does not keep the tail of the previous case's script.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script.toUtf8());
        f.close();
        QProcess mkdb;
        // Merged channels, so the tool's error output is checked along with its standard output.
        mkdb.setProcessChannelMode(QProcess::MergedChannels);
        mkdb.start(QStringLiteral(ZV_MKDB),
                   {QStringLiteral("--replace"), dir.filePath(QStringLiteral("ferramenta.fdb")), file});
        // A tool that has not finished after 30 seconds ends the test instead of hanging it.
        ASSERT_TRUE(mkdb.waitForFinished(30000));
        const QString output = QString::fromUtf8(mkdb.readAll());
        EXPECT_NE(mkdb.exitCode(), 0) << output.toStdString();
        // A nonzero exit and the "erro em" report show the tool reached the failure, so the
        // missing secret below does not come from empty output.
        EXPECT_TRUE(output.contains(QStringLiteral("erro em"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String(c.secret))) << output.toStdString();
    }
}

TEST(PasswordMask, AConnectErrorNeverShowsThePasswordEvenWhereThePathShould)
{
    Connection bad;
    // The path and the password are the same text, so an error that names the database path would
    // show the password; nothing with "segredo" may appear.
    bad.setParam(QStringLiteral("Database"), QStringLiteral("segredo-no-caminho"));
    bad.setParam(QStringLiteral("Password"), QStringLiteral("segredo-no-caminho"));
    try {
        bad.open();
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << e.what();
    }
}

// The alias's first parameter line is its "SERVER NAME", never a password written above it.
TEST(PasswordMask, TheAliasFileListsTheServerNameFirst)
{
    struct Case {
        const char *file;
        QStringList lines;
    };
    // In order: SERVER NAME moves above a PASSWORD written first; a section without SERVER NAME
    // still starts with an empty "SERVER NAME="; a repeated USER NAME keeps its first value; a
    // section ended at once by the next header has no lines, the SERVER NAME below it belonging to
    // [OUTRO]. "[quorian]" is found as "Quorian", so section names match without regard to case.
    const Case cases[] = {
        {"[QUORIAN]\nPASSWORD=segredo\nSERVER NAME=/dados/q.fdb\nUSER NAME=SYSDBA\n",
         {"SERVER NAME=/dados/q.fdb", "PASSWORD=segredo", "USER NAME=SYSDBA"}},
        {"[quorian]\nPassword=segredo\nUSER NAME=SYSDBA\n",
         {"SERVER NAME=", "Password=segredo", "USER NAME=SYSDBA"}},
        {"[QUORIAN]\nSERVER NAME=/dados/q.fdb\nUSER NAME=SYSDBA\nUSER NAME=OUTRO\n",
         {"SERVER NAME=/dados/q.fdb", "USER NAME=SYSDBA"}},
        {"[QUORIAN]\n[OUTRO]\nSERVER NAME=/x.fdb\n", {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Aliases.ini"));
    // All cases write the same file at this path, so params must reflect the file as rewritten for
    // each.
    AliasFile::setPath(path);
    for (const Case &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        EXPECT_EQ(AliasFile::params(QStringLiteral("Quorian")).lines(), c.lines) << c.file;
    }
    // An empty path resets AliasFile, so later tests do not read this folder's file, which goes
    // with the folder.
    AliasFile::setPath(QString());
}

} // namespace
