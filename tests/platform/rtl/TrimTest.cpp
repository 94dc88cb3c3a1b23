// Trimming of typed texts: the characters up to the blank, at both ends, and no other.

#include "platform/rtl/Trim.h"

#include <gtest/gtest.h>

namespace
{

// Only characters up to the blank (0x20) are dropped, and only from each end until another
// character appears. In " \t\r\n\x01\x1f DOCE \x1f\x7f" the leading run goes, but \x7f ends the
// text, so the trailing \x1f stays.
TEST(Trim, DropsOnlyTheCharactersUpToTheBlank)
{
    // U+00A0 lies above the blank and is kept, like U+2003, U+3000 and U+0085 below.
    const QString nbsp(QChar(0x00A0));
    const struct {
        QString texto;
        QString aparado;
    } casos[] = {
        {QString(), QString()},
        {QStringLiteral("  "), QString()},
        {QStringLiteral(" \t\r\n\x01\x1f DOCE \x1f\x7f"), QStringLiteral("DOCE \x1f\x7f")},
        {QStringLiteral(" DOCE DE LEITE "), QStringLiteral("DOCE DE LEITE")},
        {nbsp, nbsp},
        {QStringLiteral("DOCE") + nbsp, QStringLiteral("DOCE") + nbsp},
        {QStringLiteral(" ") + nbsp + QStringLiteral("DOCE "), nbsp + QStringLiteral("DOCE")},
        {QString(QChar(0x2003)) + QStringLiteral("X") + QChar(0x3000),
         QString(QChar(0x2003)) + QStringLiteral("X") + QChar(0x3000)},
        {QStringLiteral("\x85X\x85"), QStringLiteral("\x85X\x85")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(rtl::trim(c.texto), c.aparado);
        // isBlank holds exactly when trimming leaves nothing: "  " is blank, a lone U+00A0 is not.
        EXPECT_EQ(rtl::isBlank(c.texto), c.aparado.isEmpty());
    }
}

} // namespace
