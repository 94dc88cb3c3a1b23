/*
 * Tests the HSL colour helpers, the image greying functions and the TColorBtn widget. The widget
 * tests share one fixture: a form with a blue Window colour, a plain frame inside it, a line edit
 * and the button, all shown on screen. shot() grabs the button's own pixels, and each test reads a
 * few chosen points to check colour, hover, disabled, picture and mask behaviour. The first three
 * tests need no window; they check numbers only.
 */
#include "search/TColorBtn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

using namespace HSLColor;

namespace
{

// Used only in trace and failure messages; alpha is left out.
QString rgbText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A pixel is grey when its three channels are equal; the disabled-picture and lightness tests rely
// on this.
bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Bounding box of the pixels of one colour.
QRect boxOf(const QImage &image, QRgb color)
{
    // A default QRect is null, and uniting with a null rect gives the other one, so the box starts
    // at the first match. With no match it stays invalid, which the disabled test treats as "no
    // caption drawn". RGB_MASK drops alpha, so grabbed pixels compare by colour alone.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & RGB_MASK) == (color & RGB_MASK))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(HSLColor, ConversionsOfKnownColours)
{
    // Hue, saturation and lightness all run from 0 to 240. Red, green and blue sit at hues 0, 80
    // and 160. Grey 128 gives lightness 120, since 128/255*240 is 120.47, kept as a whole number.
    struct Row {
        QRgb color;
        THSLColor hsl;
    } rows[] = {
        {qRgb(255, 0, 0), {0, 240, 120}},     {qRgb(0, 255, 0), {80, 240, 120}},
        {qRgb(0, 0, 255), {160, 240, 120}},   {qRgb(255, 255, 255), {0, 0, 240}},
        {qRgb(0, 0, 0), {0, 0, 0}},           {qRgb(128, 128, 128), {0, 0, 120}},
        {qRgb(255, 0, 255), {200, 240, 120}}, {qRgb(255, 255, 0), {40, 240, 120}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rgbText(row.color).toStdString());
        EXPECT_EQ(ColorToHSLRange(row.color), row.hsl);
        // The round trip from HSL back to RGB must match exactly, ignoring alpha.
        EXPECT_EQ(HSLRangeToColor(row.hsl) & RGB_MASK, row.color & RGB_MASK);
    }
    // Both expected values fit the weights 0.30, 0.59 and 0.11 with the fraction dropped. Green
    // 255 gives 0.59*255 = 150.45, so 150. (10,20,30) gives 3+11.8+3.3 = 18.1, so 18.
    EXPECT_EQ(ColorToGray(qRgb(0, 255, 0)) & RGB_MASK, qRgb(150, 150, 150) & RGB_MASK); // 150.45
    EXPECT_EQ(ColorToGray(qRgb(10, 20, 30)) & RGB_MASK, qRgb(18, 18, 18) & RGB_MASK);   // 18.1
}

TEST(HSLColor, AdjustLightnessMovesAwayFromTheColoursOwnSide)
{
    // White and black are the two extremes, so the adjustment must move each one inward.
    EXPECT_LT(qGray(TColorBtn::AdjustLightness(Qt::white, 50).rgb()), 255);
    EXPECT_GT(qGray(TColorBtn::AdjustLightness(Qt::black, 50).rgb()), 0);
    // Steps of 15 from 0 to 255 give 18 values per channel, so 5,832 colours for each amount.
    for (int amount : {40, 50, 85}) {
        for (int r = 0; r <= 255; r += 15)
            for (int g = 0; g <= 255; g += 15)
                for (int b = 0; b <= 255; b += 15) {
                    const QColor color(r, g, b);
                    const QColor adjusted = TColorBtn::AdjustLightness(color, amount);
                    const int before = ColorToHSLRange(color.rgb()).Lightness;
                    const int after = ColorToHSLRange(adjusted.rgb()).Lightness;
                    // Light colours lose the amount and the others gain it. The tolerance of 2
                    // covers rounding on the way back through RGB.
                    const int expected = TColorBtn::IsLightColor(color) ? before - amount : before + amount;
                    ASSERT_NEAR(after, expected, 2)
                        << rgbText(color.rgb()).toStdString() << " amount " << amount;
                    // This checks that none of these cases needs clamping; for white, 240-85 =
                    // 155.
                    ASSERT_GE(expected, 0);
                    ASSERT_LE(expected, 240);
                    // A grey input must not come back with a hue.
                    if (r == g && g == b) {
                        ASSERT_TRUE(isGrey(adjusted.rgb())) << rgbText(color.rgb()).toStdString();
                    }
                }
    }
}

TEST(HSLColor, DesaturateAndGrayImages)
{
    QImage rgb(3, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(255, 0, 0));
    rgb.setPixel(1, 0, qRgb(0, 0, 255));
    rgb.setPixel(2, 0, qRgb(10, 200, 30));
    QImage desaturated = rgb;
    // At level 255 red becomes 76 and blue becomes 28. At level 128 each channel blends linearly
    // toward the grey: 255-(255-76)*128/255 ≈ 165 and 76*128/255 ≈ 38.
    DesaturatePNG(desaturated, 255);
    EXPECT_EQ(desaturated.pixel(0, 0) & RGB_MASK, qRgb(76, 76, 76) & RGB_MASK);
    EXPECT_EQ(desaturated.pixel(1, 0) & RGB_MASK, qRgb(28, 28, 28) & RGB_MASK);
    QImage half = rgb;
    DesaturatePNG(half, 128);
    EXPECT_EQ(half.pixel(0, 0) & RGB_MASK, qRgb(165, 38, 38) & RGB_MASK);

    // For an indexed image the colour table is changed and the format stays Indexed8.
    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    palette.setPixel(0, 0, 0);
    palette.setPixel(1, 0, 1);
    DesaturatePNG(palette, 255);
    EXPECT_EQ(palette.format(), QImage::Format_Indexed8);
    EXPECT_EQ(palette.colorTable().at(0) & RGB_MASK, qRgb(76, 76, 76) & RGB_MASK);

    // A grayscale image passes through with its value of 255 unchanged.
    QImage grey(1, 1, QImage::Format_Grayscale8);
    grey.fill(255);
    DesaturatePNG(grey, 255);
    EXPECT_EQ(qGray(grey.pixel(0, 0)), 255);

    QImage gray = rgb;
    GrayBitmap(gray);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(gray.pixel(x, 0) & RGB_MASK, ColorToGray(rgb.pixel(x, 0)) & RGB_MASK);
}

namespace
{

// The panel does not fill its background by default, so a button that takes its parent's colour
// inherits the form's (10,120,200).
class TColorBtnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(300, 120);
        QPalette p = form.palette();
        p.setColor(QPalette::Window, QColor(10, 120, 200));
        form.setPalette(p);
        panel = new QFrame(&form);
        panel->setGeometry(0, 0, 300, 120);
        // The line edit holds focus, so the button is drawn without a focus look.
        other = new QLineEdit(panel); // holds the focus, away from the button
        other->setGeometry(0, 100, 50, 20);
        button = new TColorBtn(QStringLiteral("Visualizar localizações"), panel);
        button->setGeometry(20, 20, 200, 40);
        form.show();
        // The window must be exposed before grab() gives real pixels. A failing ASSERT here ends
        // the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        other->setFocus();
    }

    QImage shot() { return button->grab().toImage(); }

    QWidget form;
    QFrame *panel = nullptr;
    QLineEdit *other = nullptr;
    TColorBtn *button = nullptr;
};

} // namespace

TEST_F(TColorBtnTest, TakesTheColourOfTheFirstAncestorThatPaintsItsBackground)
{
    EXPECT_TRUE(button->ParentColor());
    EXPECT_EQ(button->Color(), QColor(10, 120, 200));

    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(90, 20, 60));
    panel->setPalette(p);
    button->setParentColor(true);
    EXPECT_EQ(button->Color(), QColor(90, 20, 60));

    // Setting a colour explicitly turns parent colouring off.
    button->setColor(QColor(1, 2, 3));
    EXPECT_FALSE(button->ParentColor());
}

TEST_F(TColorBtnTest, PaintsFaceHotShadeAndOutline)
{
    const QColor face(200, 30, 30);
    button->setColor(face);
    QImage image = shot();
    // (1,20) is just inside the left edge and (100,3) is near the top middle. Without hover, both
    // show the face colour.
    EXPECT_EQ(image.pixelColor(1, 20), face);
    EXPECT_EQ(image.pixelColor(100, 3), face);

    // Entering makes the hot colour the face colour: the lightness is shifted by 50. Column 0 then
    // shows the hot ring and column 1 an outline shifted by 40, while the centre keeps the set
    // colour.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->FaceColor(), button->HotColor());
    EXPECT_EQ(button->HotColor(), TColorBtn::AdjustLightness(face, 50));
    image = shot();
    EXPECT_EQ(image.pixelColor(0, 20), button->HotColor());                   // hot ring
    EXPECT_EQ(image.pixelColor(1, 20), TColorBtn::AdjustLightness(face, 40)); // outline
    EXPECT_EQ(image.pixelColor(100, 3), face);                                // face

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->FaceColor(), face);
    EXPECT_EQ(shot().pixelColor(0, 20), face);
}

TEST_F(TColorBtnTest, DisabledLookIsFlatWithTheCaptionInDisableColor)
{
    button->setColor(QColor(200, 30, 30));
    button->setDisableColor(QColor(0, 0, 0));
    button->setEnabled(false);
    QImage image = shot();
    // When disabled, the face is not filled, so the parent's background shows through. A silver
    // outline is drawn, and the caption uses the disable colour, found here as black pixels.
    EXPECT_EQ(image.pixelColor(100, 3), QColor(10, 120, 200)); // the parent's background
    EXPECT_EQ(image.pixelColor(1, 20), QColor(192, 192, 192)); // silver outline
    EXPECT_TRUE(boxOf(image, qRgb(0, 0, 0)).isValid());        // caption

    // A button that cannot take focus loses the disabled outline.
    button->setFocable(false);
    EXPECT_EQ(shot().pixelColor(1, 20), QColor(10, 120, 200));
}

TEST_F(TColorBtnTest, DisabledPictureIsGreyInEveryPixel)
{
    // Width and height differ, so a swap of the two would show up as wrong pixels.
    QImage picture(13, 7, QImage::Format_RGB32); // not square on purpose
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(40 + 15 * x, 200 - 20 * y, 90));
    // The background and the disable colour are both grey. Any non-grey pixel must therefore come
    // from the picture, and the enabled shot proves the picture is drawn in colour.
    QPalette p = form.palette();
    p.setColor(QPalette::Window, QColor(180, 180, 180));
    form.setPalette(p);
    button->setParentColor(true);
    button->setDisableColor(QColor(100, 100, 100));

    for (auto kind : {TColorBtn::pkBitmap, TColorBtn::pkPng}) {
        SCOPED_TRACE(int(kind));
        button->setPicture(picture, kind);
        button->setEnabled(true);
        QImage image = shot();
        bool coloured = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured |= !isGrey(image.pixel(x, y));
        EXPECT_TRUE(coloured);

        button->setEnabled(false);
        image = shot();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_TRUE(isGrey(image.pixel(x, y)))
                    << x << "," << y << " " << rgbText(image.pixel(x, y)).toStdString();
    }
}

TEST_F(TColorBtnTest, PictureSitsOnTheSideItsLayoutNames)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(qRgb(0, 255, 0));
    button->setColor(QColor(255, 255, 255));
    button->setGeometry(20, 10, 240, 90);
    button->setPicture(picture, TColorBtn::pkOther);
    // This is the centre of the 240x90 button set just above.
    const QPoint centre(120, 45);
    struct Row {
        TColorBtn::TButtonLayout layout;
        int dx, dy; // sign of the picture's offset from the centre
    } rows[] = {{TColorBtn::blGlyphLeft, -1, 0},
                {TColorBtn::blGlyphRight, 1, 0},
                {TColorBtn::blGlyphTop, 0, -1},
                {TColorBtn::blGlyphBottom, 0, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.layout));
        button->setLayout(row.layout);
        const QRect box = boxOf(shot(), qRgb(0, 255, 0));
        ASSERT_EQ(box.size(), QSize(10, 10));
        const QPoint offset = box.center() - centre;
        // The thresholds of 20 and 5 allow for the caption's own shift. Only the axis a row names
        // is checked.
        const int sideX = offset.x() > 20 ? 1 : offset.x() < -20 ? -1 : 0;
        const int sideY = offset.y() > 5 ? 1 : offset.y() < -5 ? -1 : 0;
        if (row.dx) {
            EXPECT_EQ(sideX, row.dx);
        } else {
            EXPECT_EQ(sideY, row.dy);
        }
    }
    button->setMargin(4);
    button->setLayout(TColorBtn::blGlyphLeft);
    // With a margin of 4, the picture's left edge lands at 4+3 = 7.
    EXPECT_EQ(boxOf(shot(), qRgb(0, 255, 0)).left(), 7); // margin + 3
}

TEST_F(TColorBtnTest, RoundClipsToRoundedCornersUntilSetAgain)
{
    // The mask is built for the current 200x40 size. The corner (0,0) falls outside the curve,
    // while (10,0) lies on the straight top edge.
    button->setRound(10);
    EXPECT_FALSE(button->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(button->mask().contains(QPoint(100, 20)));
    EXPECT_TRUE(button->mask().contains(QPoint(10, 0)));

    // Resizing does not rebuild the mask, so (250,50), beyond the old box, stays outside until
    // setRound is called again.
    button->resize(300, 60);
    EXPECT_FALSE(button->mask().contains(QPoint(250, 50)));
    button->setRound(10);
    EXPECT_TRUE(button->mask().contains(QPoint(250, 50)));
}
