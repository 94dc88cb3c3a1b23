/*
 * Implements the bound checks declared in ReportLimits.h and the PageWork tally. Each check
 * returns an empty QString when its value is within bounds, or else a Portuguese phrase naming the
 * bound. PageWork sums a page's drawing cost: every add* call passes its inputs through counted(),
 * so a negative item adds nothing, while NaN carries through to the totals. A caller sums the
 * items it draws, multiplies a repeated band's work in with add(), and hands the total to
 * checkPageWork, which refuses NaN as well as any total over its bound.
 */
#include "platform/report/ReportLimits.h"

#include <algorithm>
#include <cmath>

namespace report
{

bool isValidPageSize(const QSizeF &mm)
{
    // Infinity is also refused, since it is above kMaxPageMm.
    auto ok = [](double side) { return side >= kMinPageMm && side <= kMaxPageMm; }; // false for NaN
    return ok(mm.width()) && ok(mm.height());
}

QString checkNumber(Measure measure, double value)
{
    // Each comparison is false for NaN.
    auto within = [&](double least, double most) { return value >= least && value <= most; };
    // Bounds are inclusive. An Offset of exactly -1000 mm passes, while -1000.5 does not. A
    // FontSize uses a strict lower test, so 0 is refused, whereas Size and PenWidth accept 0.
    switch (measure) {
    case Measure::Offset:
        if (within(-kMaxPageMm, kMaxPageMm))
            return {};
        return QStringLiteral("deve estar entre -%1 e %1 mm").arg(kMaxPageMm);
    case Measure::Position:
        if (within(-kMaxPositionMm, kMaxPositionMm))
            return {};
        return QStringLiteral("posição fora da página (entre -%1 e %1 mm)").arg(kMaxPositionMm);
    case Measure::Size:
    case Measure::PenWidth:
        if (within(0, kMaxPageMm))
            return {};
        return QStringLiteral("deve estar entre 0 e %1 mm").arg(kMaxPageMm);
    case Measure::FontSize:
        if (value > 0 && value <= kMaxFontPoints)
            return {};
        return QStringLiteral("tamanho de fonte inválido (de mais de 0 a %1 pontos)").arg(kMaxFontPoints);
    case Measure::BarcodePlace:
        if (within(-double(kMaxBarcodeUnits), double(kMaxBarcodeUnits)))
            return {};
        return QStringLiteral("medida de código de barras inválida (entre -%1 e %1)").arg(kMaxBarcodeUnits);
    case Measure::BarcodeSize:
        if (within(0, double(kMaxBarcodeUnits)))
            return {};
        return QStringLiteral("medida de código de barras inválida (entre 0 e %1)").arg(kMaxBarcodeUnits);
    }
    // Every case returns, so this is reached only for a value that is not one of the enumerators.
    return QStringLiteral("medida desconhecida");
}

QString checkTextLength(qsizetype characters)
{
    // An exact limit passes. kMaxTextLength characters are accepted, and one more is refused; the
    // count checks below behave the same way.
    if (characters <= kMaxTextLength)
        return {};
    return QStringLiteral("texto de mais de %1 caracteres").arg(kMaxTextLength);
}

QString checkObjectCount(qsizetype objects)
{
    if (objects <= kMaxObjects)
        return {};
    return QStringLiteral("mais de %1 objetos na página").arg(kMaxObjects);
}

QString checkPageCount(qsizetype pages)
{
    if (pages <= kMaxPages)
        return {};
    return QStringLiteral("mais de %1 páginas").arg(kMaxPages);
}

QString checkPictureSize(const QSize &pixels)
{
    // The product is taken only after both sides pass the side test, and it is taken in qint64. A
    // 10000 x 2500 picture (25,000,000 pixels) passes, while 10000 x 2501 fails on the total.
    if (pixels.width() <= kMaxPictureSide && pixels.height() <= kMaxPictureSide &&
        qint64(pixels.width()) * pixels.height() <= kMaxPicturePixels)
        return {};
    return QStringLiteral("imagem de %1 x %2 pixels (até %3 por lado e %4 no total)")
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(kMaxPictureSide)
        .arg(kMaxPicturePixels);
}

QString checkPictures(qsizetype count, qint64 decodedBytes)
{
    // The count is tested first, so when both are over, the message names the count. The MB figure
    // is kMaxPictureBytes / 1 MiB, which is 256.
    if (count > kMaxPictures)
        return QStringLiteral("mais de %1 imagens").arg(kMaxPictures);
    if (decodedBytes > kMaxPictureBytes)
        return QStringLiteral("mais de %1 MB de imagens decodificadas").arg(kMaxPictureBytes / (1024 * 1024));
    return {};
}

QString checkRotation(int degrees)
{
    // Only these two exact values pass; -90, 180 and 270 are refused.
    if (degrees == 0 || degrees == 90)
        return {};
    return QStringLiteral("rotação %1 não suportada (0 ou 90)").arg(degrees);
}

namespace
{

// What a measure adds: nothing for a negative one (NaN stays NaN).
double counted(double value)
{
    return value < 0 ? 0 : value;
}

} // namespace

void PageWork::addStroke(double lengthMm, double widthMm, int sides)
{
    const double length = counted(lengthMm), width = counted(widthMm);
    strokeMm += length;
    // Each counted side adds one width of length, half beyond each end. For a 10 x 20 mm frame on
    // all four sides, 0.5 mm wide: length is 60 and ink is (60 + 4 * 0.5) * 0.5 = 31 mm².
    inkMm2 += (length + counted(sides) * width) * width;
}

void PageWork::addArea(double mm2)
{
    inkMm2 += counted(mm2);
}

void PageWork::addText(double count, double points, double blockMm2)
{
    characters += counted(count);
    // Turns points into millimetres at 72 points and 25.4 mm per inch: 10 pt gives about 3.53 mm.
    const double em = points * 25.4 / 72;
    // For 100 characters at 10 pt (about 1245 mm²) in a 50 x 10 mm block, 500 mm² counts. With an
    // infinite block, the characters' area counts.
    textMm2 += counted(std::min(blockMm2, count * em * em));
}

void PageWork::addBars(double count, double mm2)
{
    bars += counted(count);
    inkMm2 += counted(mm2);
}

void PageWork::add(const PageWork &other, double copies)
{
    // For example, a band of 2 mm² ink printed 5 times adds 10 mm².
    const double times = counted(copies);
    strokeMm += times * counted(other.strokeMm);
    inkMm2 += times * counted(other.inkMm2);
    textMm2 += times * counted(other.textMm2);
    characters += times * counted(other.characters);
    bars += times * counted(other.bars);
}

// Each comparison is false for NaN: a measure that is no number is beyond the bound.
QString checkPageWork(const PageWork &work)
{
    // The tests run in a fixed order (stroke, ink, text area, characters, bars), and only the
    // first bound passed is reported.
    if (!(work.strokeMm <= double(kMaxPageStrokeMm)))
        return QStringLiteral("linhas e molduras de mais de %1 mm na página").arg(kMaxPageStrokeMm);
    if (!(work.inkMm2 <= double(kMaxPageInkMm2)))
        return QStringLiteral("mais de %1 mm² de linhas, molduras, imagens e barras na página")
            .arg(kMaxPageInkMm2);
    if (!(work.textMm2 <= double(kMaxPageTextMm2)))
        return QStringLiteral("mais de %1 mm² de textos na página").arg(kMaxPageTextMm2);
    if (!(work.characters <= double(kMaxPageCharacters)))
        return QStringLiteral("mais de %1 caracteres de texto na página").arg(kMaxPageCharacters);
    if (!(work.bars <= double(kMaxPageBars)))
        return QStringLiteral("mais de %1 barras de códigos de barras na página").arg(kMaxPageBars);
    return {};
}

QString fileTooLarge(qint64 maxBytes)
{
    // The division is whole, so 8 MiB gives "8 MB" and a size that is not a whole number of MiB
    // rounds down.
    return QStringLiteral("arquivo de mais de %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace report
