// Delphi-style formatting and conversions with Brazilian settings.

#include "platform/rtl/Format.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Win1252.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace
{

struct FloatCase {
    const char *pattern;
    double value;
    const char *expected;
};

TEST(FormatFloat, FollowsDelphiPatterns)
{
    // Each case is pattern, value and expected text; the output always shows a comma as decimal
    // separator and a dot between thousands, e.g. "#,##0.00" with 1234567.891 gives
    // "1.234.567,89".
    const FloatCase cases[] = {
        {"0", 0, "0"},
        {"0", 2.5, "3"}, // half away from zero
        {"0", -2.5, "-3"},
        {"0.00", 1234.5599999999999, "1234,56"},
        {"0.00", 1.005, "1,01"}, // read with 15 digits, as Delphi does
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.001, "0,00"}, // rounds to zero: no sign
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.###", 1234.5, "1.234,5"},
        {"#,##0.###", 1234, "1.234"},
        {"#.##", 0, ""},
        {"#0.0#", 3.14159, "3,14"},
        {"000", 7, "007"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"0.00 'kg'", 1.5, "1,50 kg"},
        {"0.00;(0.00)", -4.2, "(4,20)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;;'zero'", -1, "-1,00"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.0E-0", 0.00012, "1,2E-4"},
        {"", 0.1, "0,1"},
        // Characters other than placeholders print where they stand, also among the digits.
        {"00000-000", 12345678, "12345-678"},
        {"00000-000", 1234, "00001-234"},
        {"0-0", 1234, "123-4"},
        {"#,##0 'un.'", 12345, "12.345 un."},
        {"0.0'x'0", 1.25, "1,2x5"},
        {"0#", 5, "05"},         // a "#" after the first "0" of the integer part shows a digit too
        {"0.0.0", 1.25, "1,25"}, // the first "." is the decimal point; later ones are ignored
        {";(0)", -5, "-5"},      // an empty positive section means FloatToStr
    };
    // The pattern and value are streamed into the failure message so a failing case can be told
    // apart.
    for (const FloatCase &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

TEST(FloatToStr, UsesFifteenDigitsAndDecimalComma)
{
    // Fifteen significant digits: 0.1 + 0.2 shows as "0,3" rather than its longer binary
    // expansion, and 1/3 shows fifteen threes; 123456789012345 stays plain while 1e15 and 0.00001
    // switch to exponent form, though 0.0001 does not.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},
        {1.5, "1,5"},
        {-2, "-2"},
        {0.1 + 0.2, "0,3"},
        {1234.5599999999999, "1234,56"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.00001, "1E-5"},
        {0.0001, "0,0001"},
        {1.0 / 3, "0,333333333333333"},
    };
    for (const auto &[v, expected] : cases)
        EXPECT_EQ(floatToStr(v), QString::fromUtf8(expected)) << v;
}

TEST(StrToFloat, ReadsDecimalCommaAndRejectsGroupSeparator)
{
    // Spaces around the number, a leading comma, a plus sign and an exponent after a comma decimal
    // are all accepted.
    const std::pair<const char *, double> valid[] = {{"1,5", 1.5}, {" -2,25 ", -2.25}, {"10", 10},
                                                     {",5", 0.5},  {"1,5E3", 1500},    {"+3", 3}};
    for (const auto &[text, v] : valid) {
        double x = 0;
        EXPECT_TRUE(tryStrToFloat(QString::fromUtf8(text), &x)) << text;
        EXPECT_DOUBLE_EQ(x, v) << text;
    }
    // A null output pointer is allowed; "1.5" is refused because a dot is not the decimal
    // separator, and "1.234,5" because group separators are refused.
    for (const char *text : {"1.5", "1.234,5", "", "abc", "1,5x", "1E", ","})
        EXPECT_FALSE(tryStrToFloat(QString::fromUtf8(text), nullptr)) << text;
    EXPECT_DOUBLE_EQ(strToFloatDef(QStringLiteral("x"), 7.5), 7.5);
    // strToFloat throws rtl::Exception instead of returning a default, with the input quoted in
    // its Portuguese message.
    try {
        strToFloat(QStringLiteral("1.5"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1.5' não é um valor de ponto flutuante válido"));
    }
}

TEST(StrToInt, FollowsDelphi)
{
    EXPECT_EQ(strToIntDef(QStringLiteral("42"), 0), 42);
    EXPECT_EQ(strToIntDef(QStringLiteral(" -7"), 0), -7);
    // A "$" prefix reads hexadecimal: 1F is 31.
    EXPECT_EQ(strToIntDef(QStringLiteral("$1F"), 0), 31);
    // A leading space is accepted but a trailing one gives the default.
    EXPECT_EQ(strToIntDef(QStringLiteral("7 "), -1), -1);
    EXPECT_EQ(strToIntDef(QStringLiteral("1,0"), -1), -1);
    // A number too large to convert gives the default rather than a wrapped value.
    EXPECT_EQ(strToIntDef(QStringLiteral("99999999999"), -1), -1);
    EXPECT_THROW(strToInt(QStringLiteral("")), Exception);
}

TEST(FormatDateTime, FollowsDelphiSpecifiers)
{
    // A Friday afternoon with 45 milliseconds, so "zzz" must pad to "045" and the names come out
    // as "sex" and "sexta-feira".
    const QDateTime dt(QDate(2025, 3, 7), QTime(14, 5, 9, 45));
    const std::pair<const char *, const char *> cases[] = {
        {"dd/mm/yyyy", "07/03/2025"},
        {"d/m/yy", "7/3/25"},
        {"hh:nn:ss", "14:05:09"},
        {"h:n:s.zzz", "14:5:9.045"},
        {"hh:mm", "14:05"}, // m after h is the minute
        {"ddd, d 'de' mmmm", "sex, 7 de março"},
        {"dddd", "sexta-feira"},
        {"mmm/yyyy", "mar/2025"},
        {"yyyymmdd", "20250307"},
        {"hh:nn am/pm", "02:05 pm"},
        {"h AMPM", "2 PM"},
        {"c", "07/03/2025 14:05:09"},
        {"ddddd", "07/03/2025"},
        {"t", "14:05"},
        {"\"dia\" dd", "dia 07"},
    };
    // am/pm and AMPM switch the hour to twelve-hour form, 14 becoming 02 or 2, and the case of the
    // specifier is kept in its output.
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(pattern), dt), QString::fromUtf8(expected)) << pattern;
    // At midnight "c" shows only the date, with no time part.
    EXPECT_EQ(formatDateTime(QStringLiteral("c"), QDateTime(QDate(2025, 3, 7), QTime(0, 0))),
              QStringLiteral("07/03/2025"));
    // The QDate overload is used here; 8 March 2025 falls on a Saturday.
    EXPECT_EQ(formatDateTime(QStringLiteral("dddd"), QDate(2025, 3, 8)), QStringLiteral("sábado"));
    // No date prints nothing (and reads no month name out of range).
    for (const char *pattern : {"mmmm", "ddd dd/mmm/yyyy", "c"})
        EXPECT_EQ(formatDateTime(QString::fromUtf8(pattern), QDate()), QString()) << pattern;
}

TEST(Dates, ConvertBothWays)
{
    // Dates print as dd/mm/yyyy and date-times add hh:nn:ss.
    EXPECT_EQ(dateToStr(QDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
    EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2024, 2, 29), QTime(8, 0))),
              QStringLiteral("29/02/2024 08:00:00"));
    QDate d;
    EXPECT_TRUE(tryStrToDate(QStringLiteral("29/02/2024"), &d));
    EXPECT_EQ(d, QDate(2024, 2, 29));
    EXPECT_TRUE(tryStrToDate(QStringLiteral("1/2/2023"), &d));
    EXPECT_EQ(d, QDate(2023, 2, 1));
    // A two-digit year 24 is read as 2024, and single-digit day and month are accepted.
    EXPECT_TRUE(tryStrToDate(QStringLiteral("05/06/24"), &d));
    EXPECT_EQ(d, QDate(2024, 6, 5));
    // An impossible day, an ISO-style date, empty text, too many parts and letters are all
    // refused, with a null output pointer.
    for (const char *bad : {"31/02/2024", "2024-01-01", "", "1/1/1/1", "aa/bb/cccc"})
        EXPECT_FALSE(tryStrToDate(QString::fromUtf8(bad), nullptr)) << bad;
}

TEST(FormatMaskText, InsertsLiteralsOrKeepsThem)
{
    // Each mask has three parts split by ";": the mask, a flag and a blank character; with flag 0
    // the value is raw and literals are inserted, with flag 1 the value already holds them, and
    // unfilled places take the blank character, e.g. "12345" in "99.999-999" gives "12.345-___";
    // ">" upper-cases what follows and "\" makes the next character a literal.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"99.999.999/9999-99;0; ", "12345678000190", "12.345.678/0001-90"},
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01"},
        {"99.999-999;0;_", "12345", "12.345-___"},
        {"!99/99/9999;1;_", "07/03/2025", "07/03/2025"},
        {"(99) 9999-9999;0;_", "1133334444", "(11) 3333-4444"},
        {">LL-0000;0;_", "ab1234", "AB-1234"},
        {">cccc-LLLLLL;0;_", "10µgstraße", "10µG-STRAßE"},
        {">ccc;0;_", "ÿšœ", "ŸŠŒ"},
        {"\\C\\E\\P 99999;0; ", "12345", "CEP 12345"},
    };
    for (const auto &[mask, value, expected] : cases)
        EXPECT_EQ(formatMaskText(QString::fromUtf8(mask), QString::fromUtf8(value)),
                  QString::fromUtf8(expected))
            << mask;
    // maskedValue takes a formatted value back to its raw characters, undoing the first case.
    EXPECT_EQ(maskedValue(QStringLiteral("99.999.999/9999-99;0; "), QStringLiteral("12.345.678/0001-90")),
              QStringLiteral("12345678000190"));
}

TEST(Win1252, MapsAllBytesBothWaysAndRefusesOthers)
{
    QByteArray all;
    // All 256 byte values must decode and encode back unchanged, so no byte is dropped or merged.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Win1252::decode(all);
    EXPECT_EQ(Win1252::encode(text), all);
    EXPECT_EQ(Win1252::decode(QByteArray("\x80\x93\x94\x9F\xE7", 5)), QString::fromUtf8("€“”Ÿç"));
    EXPECT_EQ(text[0x8D], QChar(0x008D));
    // bad gets the index of the first character that cannot be encoded: in "ação 😀" the letters
    // and the space take 0 to 4, so the emoji is at 5.
    qsizetype bad = -1;
    EXPECT_FALSE(Win1252::canEncode(QString::fromUtf8("ação 😀"), &bad));
    EXPECT_EQ(bad, 5);
    try {
        // encode throws on such text, and its message names the character and its code point.
        Win1252::encode(QString::fromUtf8("ok ✓"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"✓\" (U+2713)"))) << e.message().toStdString();
    }
}

// One character for one, inside the code page, as Windows upper-cases it.
TEST(Win1252, UpperCaseKeepsTheCodePage)
{
    // Letters whose capital is in the code page are upper-cased one for one; characters whose
    // capital is not there, or that have none, stay as they are.
    const struct {
        const char *from;
        const char *to;
    } cases[] = {
        {"10µg", "10µG"}, {"straße", "STRAßE"}, {"ÿ", "Ÿ"},         {"š", "Š"},         {"œ", "Œ"},
        {"ž", "Ž"},       {"àéîõüç", "ÀÉÎÕÜÇ"}, {"ƒ ª º", "ƒ ª º"}, {"÷ 1/2", "÷ 1/2"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::Win1252::toUpper(QString::fromUtf8(c.from)), QString::fromUtf8(c.to)) << c.from;
}

} // namespace
