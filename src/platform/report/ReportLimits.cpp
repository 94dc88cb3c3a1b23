#include "platform/report/ReportLimits.h"

#include <cmath>

namespace report
{

bool isValidPageSize(const QSizeF &mm)
{
    auto ok = [](double side) { return side > 0 && side <= kMaxPageMm; }; // false for NaN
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

QString checkRotation(int degrees)
{
    if (degrees == 0 || degrees == 90)
        return {};
    return QStringLiteral("rotação %1 não suportada (0 ou 90)").arg(degrees);
}

QString fileTooLarge(qint64 maxBytes)
{
    return QStringLiteral("arquivo de mais de %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace report
