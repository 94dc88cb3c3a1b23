#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

// Colour functions between RGB and hue, saturation and lightness (fractions 0..1, or 0..240 in
// THSLColor). Rounding is to the nearest integer, halves to the even neighbour.
namespace HSLColor
{

struct THSLColor {
    int Hue = 0;
    int Saturation = 0;
    int Lightness = 0;
    bool operator==(const THSLColor &) const = default;
};

QRgb ColorToGray(QRgb color); // luminance 0.30 R + 0.59 G + 0.11 B in all three channels
void GrayBitmap(QImage &image);
// Moves every colour (or palette entry) towards its grey by `amount` (0..255); greyscale images stay.
void DesaturatePNG(QImage &image, int amount);
void ColorToHSL(QRgb color, double &hue, double &saturation, double &lightness);
QRgb HSLToRGB(double hue, double saturation, double lightness);
THSLColor ColorToHSLRange(QRgb color);
QRgb HSLRangeToColor(const THSLColor &hsl);

} // namespace HSLColor

// Push button painted in a face colour of its own: optional rounded corners, a picture beside the
// caption, a lighter or darker shade while the mouse is over it, and a flat disabled look with a
// greyed picture.
class TColorBtn : public QPushButton
{
    Q_OBJECT
public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    // How the picture is greyed when the button is disabled.
    enum TPictureKind { pkNone, pkBitmap, pkPng, pkOther };

    explicit TColorBtn(QWidget *parent = nullptr);
    explicit TColorBtn(const QString &caption, QWidget *parent = nullptr);

    QColor Color() const { return FColor; }
    void setColor(const QColor &value);
    QColor DisableColor() const { return FDisableColor; }
    void setDisableColor(const QColor &value);
    bool ParentColor() const { return FParentColor; }
    void setParentColor(bool value);
    bool Focable() const { return FFocable; }
    void setFocable(bool value);
    bool CanChangeMode() const { return FCanChangeMode; }
    void setCanChangeMode(bool value) { FCanChangeMode = value; }
    int Round() const { return FRound; }
    void setRound(int value);

    const QImage &Picture() const { return FPicture; }
    TPictureKind PictureKind() const { return FPictureKind; }
    void setPicture(const QImage &picture, TPictureKind kind);
    // Loads a picture file; PNG and BMP files are greyed in their own way when disabled.
    bool loadPicture(const QString &fileName);

    TButtonLayout Layout() const { return FLayout; }
    void setLayout(TButtonLayout value);
    int Margin() const { return FMargin; }
    void setMargin(int value);
    int Spacing() const { return FSpacing; }
    void setSpacing(int value);

    // The colour the face is painted in now (the hot colour while the mouse is over the button).
    QColor FaceColor() const { return FFaceColor; }
    QColor HotColor() const { return FHotColor; }

    static bool IsLightColor(const QColor &color);
    static QColor AdjustLightness(const QColor &color, int amount);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void init();
    QColor UpdateHotColor();
    void takeParentColor();
    QImage GetDrawPicture(bool disabled) const;
    void DrawCaption(QPainter &painter, const QString &text, const QRect &rect, bool disabled);
    void DrawButton(QPainter &painter, const QRect &rect);

    QColor FColor;
    QColor FFaceColor;
    QColor FHotColor;
    QColor FDisableColor;
    bool FParentColor = true;
    bool FFocable = true;
    bool FCanChangeMode = true;
    int FRound = 0;
    QImage FPicture;
    TPictureKind FPictureKind = pkNone;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
};
