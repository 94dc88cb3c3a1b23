#include "Embaralha.h"

#include "framework/Configuracao.h"
#include "framework/TCriptografia.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// Vectors worked out by hand with the key "ABCDEF" (state S, k = (S div 256) mod 19):
//   pair 1 (S = 0, k = 0):       "14" -> (1 + 16*4) xor 0 = 65 'A'; S = 65; key 'B' (66):
//                                S = (66 + 65) * 17 mod 17185 = 2227  (k = 8, S mod 256 = 179)
//   pair 2 "9L" (9, 21):         ((9-8) + 16*(21-8)) mod 256 = 209; 209 xor 179 = 98 'b'
//   pair 2 "00":                 ((0-8) + 16*(0-8)) mod 256 = 120; 120 xor 179 = 203 'Ë' (Windows-1252)
//   pair 2 "14":                 ((1-8) + 16*(4-8)) mod 256 = 185; 185 xor 179 = 10 (line feed)
//   pair 2 "BJ" (11, 19):        ((11-8) + 16*(19-8)) mod 256 = 179; 179 xor 179 = 0: the text ends
TEST(TCriptografia, DescramblesHandWorkedVectors)
{
    const TCriptografia c(QStringLiteral("ABCDEF"));
    struct Case {
        const char *scrambled;
        const char *plain; // UTF-8
    } cases[] = {
        {"", ""},        {"14", "A"},
        {"149L", "Ab"},  {"1400", "AË"},  // 8-bit wrap-around, then a Windows-1252 code
        {"1414", "A\n"},                  // the same pair gives another character in another position
        {"149", "A"},                     // a last single character ends the text
        {"a4", "@"},                      // lower case counts as 0, like "04"
        {"04", "@"},     {"14BJ9L", "A"}, // code 0 cuts the text there
        {"00", ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(c.Descriptografa(QString::fromLatin1(k.scrambled)), QString::fromUtf8(k.plain))
            << k.scrambled;
}

TEST(TCriptografia, RoundTripsEveryByteValueWithBothKeyLengths)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    for (const QString &key : {QStringLiteral("QWERTY"), QStringLiteral("ZYXWVUTSRQPO")}) {
        const QString plain = TCriptografia(key).Descriptografa(embaralha(all, key));
        ASSERT_EQ(plain.size(), 255);
        EXPECT_EQ(plain.at(0), QChar(1));
        EXPECT_EQ(plain.at(127), QChar(0x20AC)); // byte 0x80 is the euro sign
        EXPECT_EQ(plain.at(0xE7 - 1), QChar(0xE7));
        EXPECT_EQ(TCriptografia(key).Descriptografa(embaralha("SYSDBA", key)), "SYSDBA");
    }
}

TEST(TCriptografia, KeysComeFromTheInstallationSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Zirovuzur.ini");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("[Criptografia]\nChaveConfiguracao=QWERTY\nChaveSenhaProxy=ZYXWVUTSRQPO\n");
    }
    Configuracao::defineArquivo(path);
    EXPECT_EQ(TCriptografia().Descriptografa(embaralha("masterkey", "QWERTY")), "masterkey");
    EXPECT_EQ(TCriptografia::DescriptografaSenhaProxy(embaralha("proxy", "ZYXWVUTSRQPO")), "proxy");

    // Without keys there is nothing to descramble with: a clear error that names the setting, never the text.
    Configuracao::defineArquivo(dir.filePath("none.ini"));
    EXPECT_EQ(TCriptografia().Descriptografa(""), "");
    try {
        TCriptografia().Descriptografa("149L");
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains("ChaveConfiguracao"));
        EXPECT_FALSE(e.message().contains("149L"));
    }
    EXPECT_THROW(TCriptografia::DescriptografaSenhaProxy("149L"), rtl::Exception);
    Configuracao::defineArquivo(QString());
}

TEST(TCriptografia, PasswordCodes)
{
    struct Case {
        const char *plain;
        int quantidade;
        const char *codes;
        const char *decoded;
    } cases[] = {
        {"abc", 8, "032032032032032099098097", "abc     "},
        {"ba", 2, "097098", "ba"},
        {"SENHA1234", 8, "051050049065072078069083", "SENHA123"}, // only the first 8 characters
        {"€ç", 2, "231128", "€ç"},                                // Windows-1252 codes, not Unicode ones
        {"", 0, "", ""},
    };
    for (const Case &c : cases) {
        const QString codes = TCriptografia::CodificaCodigos(QString::fromUtf8(c.plain), c.quantidade);
        EXPECT_EQ(codes, QString::fromLatin1(c.codes)) << c.plain;
        EXPECT_EQ(TCriptografia::DecodificaCodigos(codes, c.quantidade), QString::fromUtf8(c.decoded))
            << c.plain;
    }
    // Reading: the last group first; a length that is not a multiple of 3 reads only whole groups of the
    // start.
    EXPECT_EQ(TCriptografia::DecodificaCodigos("097098", 2), "ba");
    EXPECT_EQ(TCriptografia::DecodificaCodigos("0970981", 7 / 3), "ba");
}

TEST(TCriptografia, PasswordCodesRefuseBadInputWithoutShowingIt)
{
    // Not three digits, or a group above 255 (no Windows-1252 character has that code).
    for (const char *bad : {"09a098", "097-98", "097   ", "097256", "999098"}) {
        try {
            TCriptografia::DecodificaCodigos(QString::fromLatin1(bad), 2);
            FAIL() << bad;
        } catch (const rtl::Exception &e) {
            EXPECT_FALSE(e.message().contains(QString::fromLatin1(bad).left(3))) << bad;
        }
    }
    try {
        TCriptografia::CodificaCodigos(QString::fromUtf8("se\u0100ha"), 8); // Ā has no Windows-1252 code
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains("Windows-1252"));
        EXPECT_FALSE(e.message().contains(QString::fromUtf8("\u0100")));
    }
}
