#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Delphi-style formatting and conversions with the Brazilian settings the program was made for:
// decimal comma, "." thousands separator, dates "dd/mm/yyyy", Portuguese month and day names.
namespace rtl
{

// FormatFloat: "0", "0.00", "#,##0.00", "#,##0.###", "0.00E+00", ";"-sections (positive;negative;zero),
// literal text in '...' or "..."; other characters print where they stand ("00000-000"). Rounds half away
// from zero. An empty positive section means FloatToStr.
QString formatFloat(const QString &pattern, double value);

// FormatDateTime: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm a/p ampm, c, ddddd, t, tt,
// "/" and ":" separators, quoted literals. An empty pattern means "c" (date, plus time when there is one).
// An invalid date gives an empty text.
QString formatDateTime(const QString &pattern, const QDateTime &value);
QString formatDateTime(const QString &pattern, const QDate &value);

// FormatMaskText for Delphi edit masks "<mask>;<save literals 0|1>;<blank char>": with 0 the value holds only
// the typed characters and the mask's literals are inserted; with 1 the value already holds them.
QString formatMaskText(const QString &mask, const QString &value);

// The characters of `text` that a mask would store (literals dropped when the mask says 0).
QString maskedValue(const QString &mask, const QString &text);

// StrToFloat: decimal comma, optional sign and exponent, surrounding blanks allowed; a "." makes it invalid.
bool tryStrToFloat(const QString &text, double *value);
double strToFloatDef(const QString &text, double def);
double
strToFloat(const QString &text); // throws rtl::Exception "'x' não é um valor de ponto flutuante válido"

// FloatToStr: up to 15 significant digits, decimal comma, no trailing zeros, exponent form when large/small.
QString floatToStr(double value);

bool tryStrToInt(const QString &text, qint64 *value);
int strToIntDef(const QString &text, int def);
int strToInt(const QString &text); // throws rtl::Exception "'x' não é um valor inteiro válido"

QString dateToStr(const QDate &date);          // "dd/mm/yyyy"
QString dateTimeToStr(const QDateTime &value); // "dd/mm/yyyy", plus " hh:nn:ss" when there is a time part
bool tryStrToDate(const QString &text, QDate *date); // "d/m/yyyy", "d/m/yy" (within 50 years of today), "d/m"
QDate strToDateDef(const QString &text, const QDate &def);

// Round half away from zero to `decimals` places (what FormatFloat and the database's NUMERIC do).
double roundTo(double value, int decimals);

} // namespace rtl
