#include "platform/report/ReportLimits.h"

#include <algorithm>
#include <cmath>

namespace report
{

bool isValidPageSize(const QSizeF &mm)
{
    auto ok = [](double side) { return side >= kMinPageMm && side <= kMaxPageMm; }; // false for NaN
    return ok(mm.width()) && ok(mm.height());
}

QString checkFontSize(double points)
{
    if (points > 0 && points <= kMaxFontPoints) // false for NaN
        return {};
    return QStringLiteral("tamanho de fonte inválido (de mais de 0 a %1 pontos)").arg(kMaxFontPoints);
}

QString checkLength(double mm)
{
    if (std::fabs(mm) <= kMaxPageMm)
        return {};
    return QStringLiteral("deve estar entre -%1 e %1 mm").arg(kMaxPageMm);
}

QString checkPosition(double mm)
{
    if (std::fabs(mm) <= kMaxPositionMm)
        return {};
    return QStringLiteral("posição fora da página (entre -%1 e %1 mm)").arg(kMaxPositionMm);
}

QString checkTextLength(qsizetype characters)
{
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
    if (count > kMaxPictures)
        return QStringLiteral("mais de %1 imagens").arg(kMaxPictures);
    if (decodedBytes > kMaxPictureBytes)
        return QStringLiteral("mais de %1 MB de imagens decodificadas").arg(kMaxPictureBytes / (1024 * 1024));
    return {};
}

QString checkRotation(int degrees)
{
    if (degrees == 0 || degrees == 90)
        return {};
    return QStringLiteral("rotação %1 não suportada (0 ou 90)").arg(degrees);
}

void PageWork::addStroke(double lengthMm, double widthMm, int sides)
{
    strokeMm += lengthMm;
    const double width = std::max(widthMm, 0.0);
    inkMm2 += (lengthMm + sides * width) * width;
}

void PageWork::addArea(double mm2)
{
    inkMm2 += mm2;
}

void PageWork::addText(double count, double points, double blockMm2)
{
    characters += count;
    const double em = points * 25.4 / 72;
    textMm2 += std::min(blockMm2, count * em * em);
}

void PageWork::addBars(double count, double mm2)
{
    bars += count;
    inkMm2 += mm2;
}

void PageWork::add(const PageWork &other, double copies)
{
    strokeMm += copies * other.strokeMm;
    inkMm2 += copies * other.inkMm2;
    textMm2 += copies * other.textMm2;
    characters += copies * other.characters;
    bars += copies * other.bars;
}

// Each comparison is false for NaN: a measure that is no number is beyond the bound.
QString checkPageWork(const PageWork &work)
{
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
    return QStringLiteral("arquivo de mais de %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace report
