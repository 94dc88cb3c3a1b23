/*
 * Turns numbers and dates into text and back in the Brazilian style, with a comma for decimals, a
 * dot for thousands and day/month/year dates, and lays values into edit masks. Numbers go through
 * Decimal, which holds a double as 15 significant decimal digits and rounds half away from zero on
 * those digits rather than on the binary value. formatFloat splits its pattern into sections,
 * chooses one by sign and zero, and lays the digits out with applyFixed or applyScientific. Dates
 * are written by walking the pattern in runs of one letter. The parsers return false or a default,
 * and the strTo* forms raise Exception.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Win1252.h"

#include <QList>
#include <cmath>
#include <cstdio>

namespace rtl
{

namespace
{

const QChar kDecimal = QLatin1Char(',');
const QChar kThousands = QLatin1Char('.');

// A finite double as decimal digits: value = 0.<digits> * 10^exponent, 15 significant digits (as Delphi reads
// a double before formatting it), so 1.005 is "1005" and rounds up.
struct Decimal {
    QByteArray digits; // no leading zeros; empty for zero
    int exponent = 0;
    bool negative = false;

    // "%.14e" gives one digit before the point and 14 after, so 15 significant digits. For 1.005
    // the text is "1.00500000000000e+00": the digits "100500000000000" trim to "1005", and the
    // exponent is 0+1, meaning 0.1005×10^1.
    static Decimal of(double value)
    {
        Decimal d;
        // signbit keeps -0.0 negative, but its digits stay empty, so callers test isZero rather
        // than the sign.
        d.negative = std::signbit(value);
        value = std::fabs(value);
        if (value == 0)
            return d;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.14e", value); // d.dddddddddddddde+XX
        const char *e = std::strchr(buf, 'e');
        // buf[1] is the decimal point, which is skipped.
        d.digits = QByteArray(buf, 1) + QByteArray(buf + 2, int(e - buf - 2));
        d.exponent = std::atoi(e + 1) + 1;
        d.trim();
        return d;
    }

    void trim()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        if (digits.isEmpty())
            exponent = 0;
    }

    // Keeps `decimals` digits after the point, rounding half away from zero.
    void round(int decimals)
    {
        // keep counts the digits left of the rounding point. For 0.1005×10^1 rounded to 2
        // decimals, keep is 3, digits[3] is '5', so "100" becomes "101", which is 1.01.
        const int keep = exponent + decimals;
        if (keep >= digits.size())
            return;
        // A value whose first digit lies beyond the next place after the kept ones rounds to zero.
        // For example, 0.004 to 0 decimals has keep -2. With keep 0, as for 0.5 to 0 decimals, the
        // code below carries into a new leading "1".
        if (keep < 0) {
            digits.clear();
            exponent = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            // The carry turns trailing 9s into 0s. If the carry runs off the front, a "1" is
            // prepended and the exponent grows. For example, 9.99 to 1 decimal becomes "100" with
            // exponent 2, which trims to 10.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0)
                digits[i] = char(digits[i] + 1);
            else {
                digits.prepend('1');
                ++exponent;
            }
        }
        trim();
    }

    bool isZero() const { return digits.isEmpty(); }

    // Zeros fill the places past the stored digits: "12" with exponent 4 gives "1200".
    QString integerPart() const
    {
        if (exponent <= 0)
            return QString();
        QString s = QString::fromLatin1(digits.left(exponent));
        return s + QString(exponent - s.size(), QLatin1Char('0'));
    }

    QString fractionPart() const // without trailing zeros
    {
        if (exponent >= digits.size())
            return QString();
        if (exponent >= 0)
            return QString::fromLatin1(digits.mid(exponent));
        // A negative exponent adds leading zeros: "5" with exponent -2 gives "005", meaning 0.005.
        return QString(-exponent, QLatin1Char('0')) + QString::fromLatin1(digits);
    }

    double toDouble() const
    {
        if (digits.isEmpty())
            return 0.0;
        // Rebuilt from decimal text, so the result is the double nearest the rounded decimal
        // value.
        const QByteArray text = "0." + digits + "e" + QByteArray::number(exponent);
        const double v = std::strtod(text.constData(), nullptr);
        return negative ? -v : v;
    }
};

// Splits on `sep` outside '...' and "..." literals.
QStringList splitSections(const QString &pattern, QChar sep)
{
    // There is always at least one part. Quote characters stay in the parts, because the section
    // parsers read them again.
    QStringList parts{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == sep) {
            parts.append(QString());
            continue;
        }
        parts.last().append(c);
    }
    return parts;
}

// What one FormatFloat section asks for. Digit placeholders ("0" always shows a digit, "#" only a
// significant one) before the first "." are the integer places, those after it the decimals; a ","
// anywhere asks for thousands separators; "E+" / "E-" makes the scientific form. Other characters and
// quoted text print as they are.
struct NumberPattern {
    int intPlaces = 0; // placeholders before the decimal point
    int minInt = 0;    // integer digits always shown: from the first "0" to the decimal point
    int minDec = 0, maxDec = 0;
    bool grouping = false;
    bool scientific = false;
    bool expPlus = false; // "E+": sign always
    int expDigits = 0;
    QChar expChar = QLatin1Char('E');
    QString prefix, suffix; // the scientific form: text before and after the number
};

NumberPattern parseNumberPattern(const QString &section)
{
    NumberPattern p;
    int firstZero = -1;
    bool seenPoint = false;
    QChar quote;
    // Text before any placeholder or point goes to the prefix and the rest to the suffix; only the
    // scientific form uses them, since applyFixed walks the section itself.
    auto text = [&]() -> QString & { return p.intPlaces + p.maxDec > 0 || seenPoint ? p.suffix : p.prefix; };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                text().append(c);
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (seenPoint) {
                p.maxDec++;
                if (c == QLatin1Char('0'))
                    p.minDec = p.maxDec;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = p.intPlaces;
                p.intPlaces++;
            }
        } else if (c == QLatin1Char('.')) {
            seenPoint = true; // the first one is the decimal point; later ones are ignored
        } else if (c == QLatin1Char(',')) {
            p.grouping = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            p.scientific = true;
            p.expChar = c;
            p.expPlus = section[i + 1] == QLatin1Char('+');
            // The zeros after "E+" or "E-" set the minimum exponent width. The --i undoes the
            // loop's ++i. For "0.00E+00" this gives maxDec 2, minDec 2 and expDigits 2.
            for (i += 2; i < section.size() && section[i] == QLatin1Char('0'); ++i)
                p.expDigits++;
            --i;
        } else {
            text().append(c);
        }
    }
    // For "#,##0.00", intPlaces is 4 and the first zero is at 3, so minInt is 1; "000" gives 3 and
    // "###" gives 0.
    p.minInt = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    return p;
}

QString applyScientific(const NumberPattern &p, Decimal d)
{
    int exp = 0;
    const int intDigits = std::max(1, p.minInt);
    if (!d.isZero()) {
        // The point is moved to leave intDigits digits before it. For 1234.5 with "0.00E+00", d is
        // "12345" with exponent 4, exp becomes 3, and rounding to 2 decimals gives 1,23, printed
        // "1,23E+03".
        exp = d.exponent - intDigits;
        d.exponent = intDigits;
        d.round(p.maxDec);
        if (d.exponent > intDigits) { // 9.99 -> 10.0
            d.exponent--;
            exp++;
        }
    }
    QString ip = d.integerPart();
    if (ip.size() < intDigits)
        ip = QString(intDigits - ip.size(), QLatin1Char('0')) + ip;
    const QString fp = d.fractionPart().leftJustified(p.minDec, QLatin1Char('0'));
    // A minus sign is shown for a negative exponent; a plus sign only when the pattern has "E+".
    const QString sign = exp < 0 ? QStringLiteral("-") : p.expPlus ? QStringLiteral("+") : QString();
    return p.prefix + ip + (fp.isEmpty() ? QString() : kDecimal + fp) + p.expChar + sign +
           QString::number(std::abs(exp)).rightJustified(p.expDigits, QLatin1Char('0')) + p.suffix;
}

// The fixed-point form, walking the section: each placeholder prints its digit and every other character
// stays where it stands, so "00000-000" puts the dash among the digits. Integer digits beyond the
// placeholders go with the first one; the decimal separator comes before the first decimal digit shown.
QString applyFixed(const QString &section, const NumberPattern &p, Decimal d)
{
    d.round(p.maxDec);
    QString digits = d.integerPart();
    if (digits.size() < p.minInt)
        digits.prepend(QString(p.minInt - digits.size(), QLatin1Char('0')));
    const QString fraction = d.fractionPart().leftJustified(p.minDec, QLatin1Char('0'));
    // For 12345 and "#,##0", lead is 1. The first placeholder prints "12." and each later one
    // prints one digit, giving "12.345". When lead is negative, leading "#" places print nothing,
    // because putDigits starts at 0.
    const qsizetype lead = digits.size() - p.intPlaces; // digits with no placeholder of their own
    QString out;
    auto putDigits = [&](qsizetype from, qsizetype to) {
        for (qsizetype j = std::max<qsizetype>(from, 0); j < to; ++j) {
            out += digits[j];
            const qsizetype left = digits.size() - 1 - j;
            if (p.grouping && left > 0 && left % 3 == 0)
                out += kThousands;
        }
    };
    int intSeen = 0, decSeen = 0;
    bool seenPoint = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !seenPoint) {
            const qsizetype at = lead + intSeen++;
            putDigits(intSeen == 1 ? 0 : at, at + 1);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // With no integer placeholders, as in ".00", the integer digits come just before the
            // first decimal, so 12.5 gives "12,50".
            if (decSeen == 0 && p.intPlaces == 0)
                putDigits(0, digits.size());
            // "#" decimals past the digits shown print nothing, and the comma comes only with the
            // first decimal digit, so 3 with "0.##" gives "3".
            if (decSeen < fraction.size())
                out += (decSeen == 0 ? QString(kDecimal) : QString()) + fraction[decSeen];
            ++decSeen;
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
    }
    return out;
}

} // namespace

double roundTo(double value, int decimals)
{
    // NaN and infinities are returned as they are. Negative decimals round to tens and above:
    // roundTo(1234, -1) keeps "123" with exponent 4, which is 1230.
    if (!std::isfinite(value))
        return value;
    Decimal d = Decimal::of(value);
    d.round(decimals);
    return d.toDouble();
}

QString formatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
               : value > 0       ? QStringLiteral("INF")
                                 : QStringLiteral("-INF");
    const QStringList sections = splitSections(pattern, QLatin1Char(';'));
    const NumberPattern first = parseNumberPattern(sections[0]);

    Decimal d = Decimal::of(value);
    // An empty positive section, or more than 18 integer digits in the fixed form: general format.
    if (sections[0].isEmpty() || (!first.scientific && d.exponent > 18))
        return floatToStr(value);
    Decimal rounded = d;
    // This rounding only chooses the section. Scientific patterns keep all 15 digits, so only a
    // true zero counts as zero there. A fixed pattern treats a value that rounds to zero as zero:
    // -0.001 with "0.00;(0.00);zero" prints "zero".
    rounded.round(first.scientific ? 15 : first.maxDec);

    int index = 0;
    if (rounded.isZero())
        index = sections.size() >= 3 && !sections[2].isEmpty() ? 2 : 0;
    else if (d.negative)
        index = sections.size() >= 2 && !sections[1].isEmpty() ? 1 : 0;

    const NumberPattern p = index == 0 ? first : parseNumberPattern(sections[index]);
    // The minus sign is added only when the first section is used. A negative section prints its
    // own marks around the positive value. A value that rounds to zero gets no minus, so -0.001
    // with "0.00" gives "0,00".
    const bool sign = d.negative && index == 0 && !rounded.isZero();
    d.negative = false;
    return (sign ? QStringLiteral("-") : QString()) +
           (p.scientific ? applyScientific(p, d) : applyFixed(sections[index], p, d));
}

QString floatToStr(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
               : value > 0       ? QStringLiteral("INF")
                                 : QStringLiteral("-INF");
    Decimal d = Decimal::of(value);
    if (d.isZero())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // Scientific form for values of 1E15 and above or below 0,0001: 1E15 has exponent 16, while
    // 0,0001 has exponent -3 and stays fixed. 1.5e20 prints "1,5E20".
    if (d.exponent > 15 || d.exponent < -3) {
        const int exp = d.exponent - 1;
        QString mant = QString::fromLatin1(d.digits.left(1));
        if (d.digits.size() > 1)
            mant += kDecimal + QString::fromLatin1(d.digits.mid(1));
        return sign + mant + QLatin1Char('E') + QString::number(exp);
    }
    QString ip = d.integerPart();
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    const QString fp = d.fractionPart();
    return sign + ip + (fp.isEmpty() ? QString() : kDecimal + fp);
}

// Accepts an optional sign, ASCII digits with a comma before the decimals, and an optional
// exponent, and rewrites them for strtod. Digits may stand on either side of the comma alone, as
// in ",5". A dot or a thousands separator leaves characters unread, so "1.5" fails. A result that
// overflows to infinity also fails.
bool tryStrToFloat(const QString &text, double *value)
{
    const QString s = text.trimmed();
    QByteArray ascii;
    int i = 0;
    const int n = int(s.size());
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ascii.append(char(s[i++].unicode()));
    int digits = 0;
    // The ASCII test matters because isDigit accepts digits from other scripts, which strtod
    // cannot read.
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        ascii.append(char(s[i++].unicode()));
        ++digits;
    }
    if (i < n && s[i] == kDecimal) {
        ascii.append('.');
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            ascii.append(char(s[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ascii.append(char(s[i++].unicode()));
        int expDigits = 0;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            ascii.append(char(s[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    const double v = std::strtod(ascii.constData(), nullptr);
    if (!std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

double strToFloatDef(const QString &text, double def)
{
    double v;
    return tryStrToFloat(text, &v) ? v : def;
}

double strToFloat(const QString &text)
{
    double v;
    if (!tryStrToFloat(text, &v))
        throw Exception(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text));
    return v;
}

bool tryStrToInt(const QString &text, qint64 *value)
{
    // Leading blanks are allowed, trailing ones are not (Delphi's Val); "$" or "0x" reads hexadecimal.
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    QString s = text.mid(i);
    bool negative = false;
    // The sign comes before the hex marker, so "-$FF" reads -255. Only ASCII digits of the chosen
    // base pass the loop below, and toLongLong rejects values beyond qint64.
    if (!s.isEmpty() && (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+'))) {
        negative = s[0] == QLatin1Char('-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() > 127 || !(base == 16 ? std::isxdigit(c.unicode()) : std::isdigit(c.unicode())))
            return false;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, base);
    if (!ok)
        return false;
    if (value)
        *value = negative ? -v : v;
    return true;
}

int strToIntDef(const QString &text, int def)
{
    qint64 v;
    // Values outside the int range give the default rather than wrapping.
    if (!tryStrToInt(text, &v) || v < INT_MIN || v > INT_MAX)
        return def;
    return int(v);
}

int strToInt(const QString &text)
{
    qint64 v;
    if (!tryStrToInt(text, &v) || v < INT_MIN || v > INT_MAX)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return int(v);
}

// --- dates ---

namespace
{

const char *const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char *const kLongMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char *const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char *const kLongDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Midnight counts as no time, so "c" shows a date alone for a value with no time of day.
bool hasTime(const QTime &t)
{
    return t.isValid() && t != QTime(0, 0);
}

// Counts how many times the (case-insensitive) character at `i` repeats.
int run(const QString &p, int i)
{
    int n = 1;
    while (i + n < p.size() && p[i + n].toLower() == p[i].toLower())
        ++n;
    return n;
}

// Walks the pattern one run of a repeated letter at a time, ignoring case. Quoted text is copied
// without its quotes, and an unclosed quote runs to the end of the pattern.
QString format(const QString &p, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // With am/pm anywhere the hours are on a 12-hour clock.
    const QString lower = p.toLower();
    // The whole pattern is checked first, because the am/pm marker usually comes after the hours
    // it affects.
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                        lower.contains(QLatin1String("ampm"));
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(p.indexOf(c, i + 1));
            out += p.mid(i + 1, (end < 0 ? p.size() : end) - i - 1);
            i = end < 0 ? int(p.size()) : end + 1;
            continue;
        }
        if (lc == QLatin1Char('a')) {
            if (lower.mid(i, 5) == QLatin1String("am/pm")) {
                // The marker keeps the pattern's case: "AM/PM" gives "AM" or "PM", and "am/pm"
                // gives "am" or "pm".
                out += time.hour() < 12 ? p.mid(i, 2) : p.mid(i + 3, 2);
                i += 5;
                continue;
            }
            if (lower.mid(i, 3) == QLatin1String("a/p")) {
                out += time.hour() < 12 ? p.mid(i, 1) : p.mid(i + 2, 1);
                i += 3;
                continue;
            }
            if (lower.mid(i, 4) == QLatin1String("ampm")) {
                out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
                continue;
            }
        }
        const int n = run(p, i);
        bool hour = false;
        // Qt numbers weekdays 1 (Monday) to 7 (Sunday), so % 7 puts Sunday at index 0. Five
        // letters give the short date and six or more the long one.
        if (lc == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += twoDigits(date.day());
            else if (n == 3)
                out += QString::fromUtf8(kShortDays[date.dayOfWeek() % 7]);
            else if (n == 4)
                out += QString::fromUtf8(kLongDays[date.dayOfWeek() % 7]);
            else if (n == 5)
                out += format(QStringLiteral("dd/mm/yyyy"), value);
            else
                out += format(QStringLiteral("dddd, d' de 'mmmm' de 'yyyy"), value);
        } else if (lc == QLatin1Char('m')) {
            // "hh:mm" gives minutes because ":" does not reset lastWasHour. Only one or two
            // letters are taken as minutes, so "mmm" after an hour is still a month name.
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += twoDigits(date.month());
            else if (n == 3)
                out += QString::fromUtf8(kShortMonths[date.month() - 1]);
            else
                out += QString::fromUtf8(kLongMonths[date.month() - 1]);
        } else if (lc == QLatin1Char('y')) {
            // One or two letters give two digits; three or more give the full year padded to four.
            out += n <= 2 ? twoDigits(date.year() % 100)
                          : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        } else if (lc == QLatin1Char('h')) {
            int h = time.hour();
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : twoDigits(h);
            hour = true;
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lc == QLatin1Char('z')) {
            // One or two letters print the milliseconds unpadded.
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                          : QString::number(time.msec());
        } else if (lc == QLatin1Char('t')) {
            out += format(n == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), value);
        } else if (lc == QLatin1Char('c')) {
            out += format(QStringLiteral("dd/mm/yyyy"), value);
            if (hasTime(time))
                out += QLatin1Char(' ') + format(QStringLiteral("hh:nn:ss"), value);
        } else {
            // Any other character is repeated as many times as it ran.
            out += QString(n, c); // "/" and ":" are the Brazilian separators themselves
        }
        // "m" right after an hour specifier is the minute; separators and literals in between do not count.
        if (QStringLiteral("dmyhnsztc").contains(lc))
            lastWasHour = hour;
        i += n;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString &pattern, const QDateTime &value)
{
    if (!value.isValid()) // no date (month names would be read out of range)
        return QString();
    // An empty pattern means "c": the date, plus the time when it is not midnight.
    return format(pattern.isEmpty() ? QStringLiteral("c") : pattern, value);
}

QString formatDateTime(const QString &pattern, const QDate &value)
{
    // The date is set at midnight, so "c" prints it without a time.
    return formatDateTime(pattern, QDateTime(value, QTime(0, 0)));
}

QString dateToStr(const QDate &date)
{
    return date.isValid() ? formatDateTime(QStringLiteral("dd/mm/yyyy"), date) : QString();
}

QString dateTimeToStr(const QDateTime &value)
{
    return value.isValid() ? formatDateTime(QStringLiteral("c"), value) : QString();
}

// Reads day/month with an optional year, each part at most four ASCII digits. A missing year is
// the current one.
bool tryStrToDate(const QString &text, QDate *date)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = {0, 0, QDate::currentDate().year()};
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed();
        if (p.isEmpty() || p.size() > 4)
            return false;
        for (QChar c : p)
            if (c.unicode() < '0' || c.unicode() > '9')
                return false;
        values[i] = p.toInt();
        if (i == 2 && p.size() <= 2) {
            // Two-digit years fall within fifty years of the current one (Delphi's century window).
            const int current = QDate::currentDate().year();
            const int threshold = current - 50;
            // The two-digit year is first put in the threshold's century and moved up one century
            // if it falls below the threshold. The result therefore lies from 50 years before the
            // current year to 49 after. A three- or four-digit year is taken as is.
            int y = values[2] + threshold / 100 * 100;
            if (y < threshold)
                y += 100;
            values[2] = y;
        }
    }
    // Impossible days, such as 31 in a 30-day month, make the date invalid and the read fail.
    const QDate d(values[2], values[1], values[0]);
    if (!d.isValid())
        return false;
    if (date)
        *date = d;
    return true;
}

QDate strToDateDef(const QString &text, const QDate &def)
{
    QDate d;
    return tryStrToDate(text, &d) ? d : def;
}

// --- edit masks ---

namespace
{

struct Mask {
    QString body;
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

Mask parseMask(const QString &mask)
{
    // Without options, literals are saved and blanks show as "_".
    Mask m;
    // The last two ";" fields are the options; an escaped "\;" belongs to the body.
    QStringList parts;
    QString cur;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == QLatin1Char('\\') && i + 1 < mask.size()) {
            cur += mask[i];
            cur += mask[++i];
        } else if (mask[i] == QLatin1Char(';')) {
            parts << cur;
            cur.clear();
        } else {
            cur += mask[i];
        }
    }
    parts << cur;
    m.body = parts.value(0);
    if (parts.size() >= 2)
        m.saveLiterals = parts[1].trimmed() != QLatin1String("0");
    if (parts.size() >= 3 && !parts[2].isEmpty())
        m.blank = parts[2][0];
    return m;
}

bool isPlaceholder(QChar c)
{
    switch (c.unicode()) {
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
    case '0':
    case '9':
    case '#':
        return true;
    default:
        return false;
    }
}

// Mask positions: a placeholder or a literal character; case changes apply to the placeholders after them.
struct Slot {
    QChar ch;
    bool literal;
    int caseMode; // 0 none, 1 upper, -1 lower
};

// "!" is dropped. "<>" ends case changes, ">" makes later placeholders upper case and "<" lower
// case. A backslash makes the next character a literal.
QList<Slot> maskSlots(const QString &body)
{
    QList<Slot> out;
    int caseMode = 0;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
            caseMode = 0;
            ++i;
        } else if (c == QLatin1Char('>')) {
            caseMode = 1;
        } else if (c == QLatin1Char('<')) {
            caseMode = -1;
        } else if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            out.append({body[++i], true, 0});
        } else if (isPlaceholder(c)) {
            out.append({c, false, caseMode});
        } else {
            out.append({c, true, 0}); // "/" and ":" are the Brazilian separators themselves
        }
    }
    return out;
}

QChar cased(QChar c, int mode)
{
    // Upper case goes through Win1252::toUpper; lower case uses QChar's own.
    return mode > 0 ? Win1252::toUpper(c) : mode < 0 ? c.toLower() : c;
}

} // namespace

// Value characters fill the placeholders in order; no check is made that they fit the placeholder
// kind. A literal in the value is skipped only when literals are saved and it matches at that
// spot. "00000-000;0;_" with "12345" gives "12345-___", and with literals saved "12345-678" keeps
// its dash once.
QString formatMaskText(const QString &mask, const QString &value)
{
    const Mask m = parseMask(mask);
    const QList<Slot> list = maskSlots(m.body);
    QString out;
    int v = 0;
    for (const Slot &s : list) {
        if (s.literal) {
            out += s.ch;
            if (m.saveLiterals && v < value.size() && value[v] == s.ch)
                ++v;
        } else if (v < value.size()) {
            out += cased(value[v++], s.caseMode);
        } else {
            out += m.blank;
        }
    }
    return out;
}

// With literals saved, the text is the value. Otherwise the characters at literal positions and
// every blank are dropped, matching text laid out as formatMaskText does: "12345-6__" gives
// "123456".
QString maskedValue(const QString &mask, const QString &text)
{
    const Mask m = parseMask(mask);
    if (m.saveLiterals)
        return text;
    const QList<Slot> list = maskSlots(m.body);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (i < list.size() && list[i].literal)
            continue;
        if (text[i] != m.blank)
            out += text[i];
    }
    return out;
}

} // namespace rtl
