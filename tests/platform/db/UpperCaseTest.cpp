// The upper-casing of text for the database, letter by letter over Windows-1252, beside the engine's own
// UPPER in a WIN1252 database.

#include "FixtureDb.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Win1252.h"

#include <gtest/gtest.h>

#include <QMap>

namespace
{

class UpperCaseTest : public FixtureDbSuite<UpperCaseTest>
{
public:
    static FixtureDb::Options options()
    {
        return FixtureDb::Options::only(QStringLiteral("CREATE TABLE LETRA (C VARCHAR(1));"));
    }
};

// Every letter of the code page upper-cases to one character of the code page, as the engine's UPPER
// gives it, except where the engine follows Unicode out of the code page: its upper case of "ƒ" is U+0191,
// which WIN1252 cannot hold, so the statement fails. The program keeps "ƒ", as Windows does.
TEST_F(UpperCaseTest, EveryLetterOfTheCodePageAsWindowsAndAsTheEngine)
{
    const QMap<QChar, QString> engineDiffers = {{QChar(0x0192), QStringLiteral("erro")}};

    QString letters;
    const QString all = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        return rtl::Win1252::decode(bytes);
    }();
    for (const QChar ch : all)
        if (ch.isLetter())
            letters += ch;
    ASSERT_EQ(letters.size(), 126);

    db::SqlQuery q(&conn());
    q.setSql(QStringLiteral("select upper(C) from LETRA"));
    for (const QChar ch : letters) {
        const QString upper = rtl::Win1252::toUpper(QString(ch));
        ASSERT_EQ(upper.size(), 1);
        EXPECT_TRUE(rtl::Win1252::canEncode(upper)) << qPrintable(QString(ch));

        conn().execute(QStringLiteral("delete from LETRA"));
        conn().execute(QStringLiteral("insert into LETRA (C) values (:C)"),
                       {{QStringLiteral("C"), QString(ch)}});
        q.close();
        QString engine;
        try {
            q.open();
            engine = q.field(0).asString();
        } catch (const db::DatabaseError &) {
            engine = QStringLiteral("erro");
        }
        EXPECT_EQ(engine, engineDiffers.value(ch, upper))
            << qPrintable(QStringLiteral("%1 (U+%2): program %3, engine %4")
                              .arg(ch)
                              .arg(ch.unicode(), 4, 16, QLatin1Char('0'))
                              .arg(upper, engine));
    }
}

} // namespace
