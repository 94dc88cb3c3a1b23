/*
 * Converts colours between RGB and hue, saturation and lightness, greys and desaturates images,
 * and paints a push button in a face colour of its own. The button keeps FColor as its base
 * colour, FFaceColor as the colour painted now and FHotColor as FColor shifted 50 lightness steps;
 * entering or a left press switches the face to the hot colour, and leaving restores the base.
 * paintEvent hands everything to DrawButton, which fills the frame rings and face, then calls
 * DrawCaption to place the picture by the layout and draw the text, with GetDrawPicture greying or
 * keying the picture first. While ParentColor is set, the base colour is taken from the nearest
 * ancestor that paints its own background, on Polish or when the flag is set.
 */
#include "search/TColorBtn.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace HSLColor
{

namespace
{

// Example: 126.5 gives 126 and 127.5 gives 128.
int roundEven(double value)
{
    return int(std::nearbyint(value)); // default rounding mode: halves to even
}

// One RGB channel of an HSL colour, from its shifted hue and the channel bounds m1 (low) and m2
// (high). Example: hue 0, m1 0, m2 1 for the red channel gets h = 1/3, which falls in the flat
// part, so the channel is 255.
int HueToColorValue(double h, double m1, double m2)
{
    // Callers pass a hue in 0..1 moved by at most a third, so one wrap brings it back into 0..1.
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    double value;
    // The channel rises from m1 to m2 over the first sixth, stays at m2 up to one half, falls back
    // to m1 by two thirds and stays there.
    if (6 * h < 1)
        value = m1 + (m2 - m1) * h * 6;
    else if (2 * h < 1)
        value = m2;
    else if (3 * h < 2)
        value = m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    else
        value = m1;
    return roundEven(255 * value);
}

} // namespace

QRgb ColorToGray(QRgb color)
{
    // The weights sum to 1, so white stays 255. Pure red gives 0.30 * 255 = 76.5, which rounds to
    // 76.
    const int g = roundEven(0.30 * qRed(color) + 0.59 * qGreen(color) + 0.11 * qBlue(color));
    return qRgba(g, g, g, qAlpha(color));
}

void GrayBitmap(QImage &image)
{
    // setPixel on these formats takes a palette index, not a colour, so they are widened to 32-bit
    // colour first.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ColorToGray(image.pixel(x, y)));
}

void DesaturatePNG(QImage &image, int amount)
{
    if (image.isNull() || image.format() == QImage::Format_Grayscale8 ||
        image.format() == QImage::Format_Grayscale16)
        return;
    // Qt loads a grey PNG with alpha as 32-bit colour: an all-grey picture with alpha counts as one.
    if (image.depth() == 32 && image.hasAlphaChannel() && image.allGray())
        return;
    // The clamped amount is the weight, out of 256, of the grey in each channel.
    amount = qBound(0, amount, 255);
    auto desaturate = [amount](QRgb c) {
        // Integer luminance whose weights sum to 256, so the shift divides by 256: white gives
        // 255.
        const int grey = (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8;
        // Blends each channel towards the grey, rounding by adding 128 before the shift. Example:
        // pure red at amount 255 has grey 76, and each channel becomes (255 * 76 + 128) >> 8 = 76.
        auto channel = [&](int v) { return ((255 - amount) * v + amount * grey + 128) >> 8; };
        return qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)), qAlpha(c));
    };
    // A palette image changes only its colour table; its pixels keep their indices.
    if (image.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = image.colorTable();
        for (QRgb &entry : table)
            entry = desaturate(entry);
        image.setColorTable(table);
        return;
    }
    // Any other depth is widened so the loop below reads and writes plain 32-bit colours.
    if (image.depth() != 32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, desaturate(image.pixel(x, y)));
}

void ColorToHSL(QRgb color, double &hue, double &saturation, double &lightness)
{
    const double r = qRed(color) / 255.0, g = qGreen(color) / 255.0, b = qBlue(color) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Lightness is the middle of the largest and smallest channels; equal channels are a grey with
    // hue and saturation 0.
    lightness = (mx + mn) / 2;
    if (mx == mn) {
        hue = saturation = 0;
        return;
    }
    const double d = mx - mn;
    // Example: pure red has max 1 and min 0, lightness 0.5, so the second formula gives saturation
    // 1 / (2 - 1) = 1.
    saturation = lightness < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The hue's sector follows the largest channel, checked red first, so yellow (1, 1, 0) takes
    // the red branch: (1 - 0) / 1 = 1, then 1/6 after the division.
    if (r == mx)
        hue = (g - b) / d;
    else if (g == mx)
        hue = 2 + (b - r) / d;
    else
        hue = 4 + (r - g) / d;
    hue /= 6;
    // Magenta (1, 0, 1) gives (0 - 1) / 1 = -1, then -1/6, wrapped to 5/6.
    if (hue < 0)
        hue += 1;
}

QRgb HSLToRGB(double hue, double saturation, double lightness)
{
    // Without saturation the hue plays no part: every channel is the lightness scaled to 255.
    if (saturation == 0) {
        const int g = roundEven(255 * lightness);
        return qRgb(g, g, g);
    }
    // m2 and m1 are the highest and lowest channel values. Example: lightness 0.5 and saturation 1
    // give m2 = 1 and m1 = 0, so hue 0 comes back as pure red.
    const double m2 =
        lightness > 0.5 ? lightness + saturation - lightness * saturation : lightness * (1 + saturation);
    const double m1 = 2 * lightness - m2;
    return qRgb(HueToColorValue(hue + 1.0 / 3.0, m1, m2), HueToColorValue(hue, m1, m2),
                HueToColorValue(hue - 1.0 / 3.0, m1, m2));
}

THSLColor ColorToHSLRange(QRgb color)
{
    double h, s, l;
    ColorToHSL(color, h, s, l);
    // Example: pure red gives {0, 240, 120}.
    THSLColor result{roundEven(h * 240), roundEven(s * 240), roundEven(l * 240)};
    // Hue is circular, and a hue just under 1 rounds to 240, which is the same colour as 0.
    if (result.Hue == 240)
        result.Hue = 0;
    return result;
}

QRgb HSLRangeToColor(const THSLColor &hsl)
{
    return HSLToRGB(hsl.Hue / 240.0, hsl.Saturation / 240.0, hsl.Lightness / 240.0);
}

} // namespace HSLColor

using namespace HSLColor;

TColorBtn::TColorBtn(QWidget *parent) : QPushButton(parent)
{
    init();
}

TColorBtn::TColorBtn(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    init();
}

void TColorBtn::init()
{
    // FColor has to be set before UpdateHotColor, which derives the hot colour from it.
    FColor = palette().color(QPalette::Button);
    FFaceColor = FColor;
    UpdateHotColor();
    FDisableColor = palette().color(QPalette::Dark);
}

bool TColorBtn::IsLightColor(const QColor &color)
{
    // The channel sum is above half of 765, so (200, 200, 0) at 400 counts as light and (100, 100,
    // 100) at 300 as dark.
    return color.red() + color.green() + color.blue() > 383;
}

// Moves the lightness on the 0..240 scale away from the colour's own side: light colours get
// darker and dark ones lighter. Example: white has lightness 240 and becomes 190 with amount 50.
QColor TColorBtn::AdjustLightness(const QColor &color, int amount)
{
    THSLColor hsl = ColorToHSLRange(color.rgb());
    hsl.Lightness += IsLightColor(color) ? -amount : amount;
    return QColor::fromRgb(HSLRangeToColor(hsl));
}

QColor TColorBtn::UpdateHotColor()
{
    // Recomputed from FColor on each call, so a colour set by setColor gets its hot shade at the
    // next enter or press.
    FHotColor = AdjustLightness(FColor, 50);
    return FHotColor;
}

void TColorBtn::setColor(const QColor &value)
{
    // A new colour also turns ParentColor off, so a later Polish does not replace it with the
    // ancestor's colour.
    if (value == FColor)
        return;
    FColor = value;
    FFaceColor = value;
    FParentColor = false;
    update();
}

void TColorBtn::setDisableColor(const QColor &value)
{
    if (value == FDisableColor)
        return;
    FDisableColor = value;
    update();
}

void TColorBtn::setParentColor(bool value)
{
    FParentColor = value;
    // Turning the flag off keeps whatever colour was last taken.
    if (value)
        takeParentColor();
}

void TColorBtn::setFocable(bool value)
{
    FFocable = value;
    // Besides the focus policy, the flag decides whether a disabled button still draws its grey
    // outline.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TColorBtn::setRound(int value)
{
    FRound = value;
    // The region follows the size of the moment; a later resize keeps it.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), value / 2.0, value / 2.0);
    // A round value of 0 masks to the whole rectangle, which undoes an earlier rounded mask.
    setMask(value > 0 ? QRegion(path.toFillPolygon().toPolygon()) : QRegion(rect()));
    update();
}

void TColorBtn::setPicture(const QImage &picture, TPictureKind kind)
{
    FPicture = picture;
    // A null picture is stored as pkNone whatever kind was passed.
    FPictureKind = picture.isNull() ? pkNone : kind;
    // sizeHint grows with the picture, so the layout is told to ask again.
    updateGeometry();
    update();
}

bool TColorBtn::loadPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    // The format name is read before the image, from the file's contents or suffix, and decides
    // how the picture is greyed.
    const QByteArray format = reader.format().toLower();
    const QImage image = reader.read();
    // A file that cannot be read leaves the current picture as it was.
    if (image.isNull())
        return false;
    setPicture(image, format == "png" ? pkPng : format == "bmp" ? pkBitmap : pkOther);
    return true;
}

void TColorBtn::setLayout(TButtonLayout value)
{
    FLayout = value;
    update();
}

void TColorBtn::setMargin(int value)
{
    FMargin = value;
    update();
}

void TColorBtn::setSpacing(int value)
{
    FSpacing = value;
    update();
}

// The colour of the first ancestor that paints its own background.
void TColorBtn::takeParentColor()
{
    QWidget *w = parentWidget();
    if (!w)
        return;
    // Climbs until it reaches a window, a widget that fills its own background, or the top of the
    // chain.
    while (!w->isWindow() && !w->autoFillBackground() && w->parentWidget())
        w = w->parentWidget();
    FColor = w->palette().color(w->backgroundRole());
    FFaceColor = FColor;
    update();
}

bool TColorBtn::event(QEvent *event)
{
    // Polish comes before the first show, after the button has been placed in its parent.
    if (event->type() == QEvent::Polish && FParentColor)
        takeParentColor();
    return QPushButton::event(event);
}

void TColorBtn::enterEvent(QEnterEvent *event)
{
    // The face takes the hot colour on entering and on a left press, and keeps it until leaveEvent
    // puts FColor back.
    FFaceColor = UpdateHotColor();
    update();
    QPushButton::enterEvent(event);
}

void TColorBtn::leaveEvent(QEvent *event)
{
    FFaceColor = FColor;
    update();
    QPushButton::leaveEvent(event);
}

void TColorBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FFaceColor = UpdateHotColor();
        update();
    }
    QPushButton::mousePressEvent(event);
}

QImage TColorBtn::GetDrawPicture(bool disabled) const
{
    if (FPicture.isNull())
        return {};
    // A copy is changed so that FPicture stays as loaded for the enabled look.
    QImage picture = FPicture;
    switch (FPictureKind) {
    case pkPng:
        // A disabled PNG is made fully grey; pkOther and pkNone pictures are drawn unchanged even
        // when disabled.
        if (disabled)
            DesaturatePNG(picture, 255);
        break;
    case pkBitmap: {
        if (disabled)
            GrayBitmap(picture);
        // A bitmap is drawn transparent: its bottom-left pixel's colour is the see-through one.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // Alpha is masked off, so every pixel whose RGB equals the bottom-left one becomes fully
        // transparent.
        const QRgb key = picture.pixel(0, picture.height() - 1) & RGB_MASK;
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & RGB_MASK) == key)
                    line[x] = 0;
        }
        break;
    }
    default:
        break;
    }
    return picture;
}

QSize TColorBtn::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    if (!FPicture.isNull()) {
        // The picture adds its size and the spacing along the axis where it sits beside the
        // caption, and the hint is at least the picture plus 8 pixels each way.
        if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
            hint.rwidth() += FPicture.width() + FSpacing;
        else
            hint.rheight() += FPicture.height() + FSpacing;
        hint = hint.expandedTo(FPicture.size() + QSize(8, 8));
    }
    return hint;
}

void TColorBtn::DrawCaption(QPainter &painter, const QString &text, const QRect &rect, bool disabled)
{
    const QFontMetrics fm(font());
    QString shown = text;
    // The width is measured on the caption as shown: a double ampersand is kept as one through a
    // placeholder, single ones are dropped. Example: "&Save && Exit" is measured as "Save & Exit";
    // the original text still goes to drawText for the mnemonic.
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const int tw = fm.horizontalAdvance(shown), th = fm.height();
    const QImage picture = GetDrawPicture(disabled);
    const int W = rect.width(), H = rect.height();
    const int pw = picture.width(), ph = picture.height();
    const int M = FMargin, S = FSpacing;
    int px = 0, py = 0, tx, ty;
    if (picture.isNull()) {
        tx = (W - tw) / 2;
        ty = (H - th) / 2;
    } else {
        switch (FLayout) {
        case blGlyphLeft:
            // A margin of -1 centres the picture and caption together with a 3-pixel allowance;
            // otherwise the picture sits at margin + 3. Example: width 100, picture 16, text 40
            // and spacing 4 give px 20 and tx 40.
            px = M == -1 ? (W - (pw + tw + 3)) / 2 : M + 3;
            py = (H - ph) / 2;
            tx = px + S + pw;
            ty = (H - th) / 2;
            break;
        case blGlyphRight:
            // Mirrors the left layout, measuring from the right edge.
            px = M == -1 ? rect.x() + W - ((W - (pw + tw + 3)) / 2 + pw) : rect.x() + W - (pw + M);
            py = (H - ph) / 2;
            tx = px - S - tw;
            ty = (H - th) / 2;
            break;
        case blGlyphTop:
            px = (W - pw) / 2;
            py = M == -1 ? (H - (ph + th + 3)) / 2 : M + 3;
            tx = (W - tw) / 2;
            ty = py + S + ph;
            break;
        case blGlyphBottom:
        default:
            px = (W - pw) / 2;
            // Mirrors the top layout, measuring from the bottom edge; the caption goes above the
            // picture.
            py = M == -1 ? rect.y() + H - ((H - (ph + th + 3)) / 2 + ph) : rect.y() + H - (ph + M);
            tx = (W - tw) / 2;
            ty = py - S - th;
            break;
        }
        painter.drawImage(px, py, picture);
    }
    const QRect textRect(tx + 1, ty, tw, th);
    painter.setPen(disabled ? FDisableColor : palette().color(QPalette::ButtonText));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip, text);
}

void TColorBtn::DrawButton(QPainter &painter, const QRect &rect)
{
    QRect r1 = rect;
    const QRect r2 = rect;
    // The button counts as hot while the face colour equals the hot colour, that is after entering
    // or a left press until the mouse leaves.
    const bool hot = FFaceColor == FHotColor;
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    const bool focused = hasFocus();

    // Each call fills the whole current rectangle and shrinks it by a pixel, so hot and pressed
    // each leave a one-pixel ring around the face.
    auto frame = [&](const QColor &color) {
        painter.fillRect(r1, color);
        r1.adjust(1, 1, -1, -1);
    };
    if (hot)
        frame(FFaceColor);
    if (pressed)
        frame(FColor);
    if (disabled) {
        const QWidget *p = parentWidget();
        // A disabled face takes the parent's background, or the window colour without a parent,
        // for a flat look.
        painter.fillRect(r1, p ? p->palette().color(p->backgroundRole()) : palette().color(QPalette::Window));
    } else {
        painter.fillRect(r1, FColor);
    }

    painter.setFont(font());
    DrawCaption(painter, text(), r2, disabled);

    const qreal radius = FRound / 2.0;
    const QRect outline = r2.adjusted(1, 1, -2, -2);
    painter.setBrush(Qt::NoBrush);
    if (disabled) {
        if (FFocable) {
            painter.setPen(QPen(QColor(192, 192, 192), 1));
            painter.drawRoundedRect(outline, radius, radius);
        }
    } else if (hot || focused) {
        // A hot button not pressed is outlined in a shade of its own colour; a focused or pressed
        // one in a shade of the button text colour.
        const QColor color = hot && !pressed ? AdjustLightness(FColor, 40)
                                             : AdjustLightness(palette().color(QPalette::ButtonText), 85);
        painter.setPen(QPen(color, 1));
        painter.drawRoundedRect(outline, radius, radius);
    }
}

void TColorBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawButton(painter, rect());
}
