/*
 * Renders barcodes through the report pipeline and reads them back from pixels. Each symbology is
 * checked with zbar or with the local Code 2 of 5 matrix reader. prepareBarcode builds a one-field
 * data source and an 80 x 40 page holding one barcode, then prepares the report. The tests render
 * the prepared page, or its PDF export, to an image and check three things. The ink must stay
 * inside the block, the human-readable digits must print, and data the symbology refuses must only
 * produce a warning and an empty frame.
 */
#include "ReportTestSupport.h"

#include "platform/report/Renderer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>

using namespace report;
using reporttest::px;

namespace
{

struct Symbol {
    BarcodeType type;
    const char *data;
    const char *zbarType; // nullptr: zbar cannot read it, use our own Code 2 of 5 matrix reader
    const char *decoded;
};

const Symbol kSymbols[] = {
    {BarcodeType::Ean13, "7891234567895", "EAN-13", "7891234567895"},
    {BarcodeType::C25Interleaved, "12345678", "I2/5", "12345678"},
    {BarcodeType::C25Interleaved, "7891234", "I2/5", "07891234"}, // odd length: a leading 0
    {BarcodeType::Code128, "ABC-123 x", "CODE-128", "ABC-123 x"},
    {BarcodeType::C25Matrix, "7891234567895", nullptr, "7891234567895"},
};

// One barcode in a 40 x 25 mm block on an 80 x 40 page, fed from a dataset field.
PreparedReport prepareBarcode(const Symbol &s, int rotation, Report &report)
{
    // A one-row dataset whose CODBARRA column feeds the barcode expression below.
    auto ds = std::make_shared<MemoryDataSource>(QStringList{"CODBARRA"});
    ds->appendRow({QString::fromLatin1(s.data)});
    report.setDataSource("FRDBRotulos", ds);
    report.page().setSize(80, 40);
    BarcodeObject &b =
        report.page().addBarcode("CodBarras", QRectF(10, 5, rotation ? 25 : 40, rotation ? 32 : 25), s.type,
                                 "[FRDBRotulos.\"CODBARRA\"]");
    b.rotation = rotation;
    return report.prepare();
}

QString decode(const Symbol &s, const QImage &image, const QRect &block)
{
    if (s.zbarType) {
        const auto found = reporttest::zbarDecode(image);
        for (const auto &d : found)
            if (d.type == QLatin1String(s.zbarType))
                return d.data;
        // When no symbol of the expected type is found, the result is "(nothing)" or the first
        // symbol's type and data. This way the EXPECT_EQ message shows what zbar actually saw.
        return found.isEmpty() ? QStringLiteral("(nothing)") : found.first().type + ":" + found.first().data;
    }
    // The matrix reader scans one row, a quarter of the way down the block, which stays above the
    // digits.
    return reporttest::decodeMatrix2of5(image, block.top() + block.height() / 4);
}

TEST(Barcode, EachSymbologyDecodesToItsDataInBothRotations)
{
    const double dpi = 300;
    for (const Symbol &s : kSymbols) {
        for (int rotation : {0, 90}) {
            SCOPED_TRACE(std::string(s.data) + " rotation " + std::to_string(rotation));
            Report report;
            const PreparedReport &p = prepareBarcode(s, rotation, report);
            ASSERT_TRUE(p.warnings.isEmpty()) << p.warnings.join("; ").toStdString();
            QImage image = renderPage(p.pages[0], dpi);
            QRect block(px(10, dpi), px(5, dpi), px(rotation ? 25 : 40, dpi), px(rotation ? 32 : 25, dpi));

            // Everything stays inside the block.
            const QRect ink = reporttest::inkBox(image, image.rect());
            // One pixel of slack allows for antialiasing at the block edge. The width check below
            // makes sure the symbol spans more than 80% of the block.
            EXPECT_TRUE(block.adjusted(-1, -1, 1, 1).contains(ink)) << "ink outside the block";
            EXPECT_GT(ink.width(), block.width() * 0.8);

            if (rotation == 90) { // turn it back upright for the matrix reader
                image = image.transformed(QTransform().rotate(90));
                // Rotating the image 90 degrees maps point (x, y) to (H − 1 − y, x). The block's
                // bottom row becomes its left column, and its width and height swap.
                block =
                    QRect(image.width() - block.bottom() - 1, block.left(), block.height(), block.width());
            }
            EXPECT_EQ(decode(s, image, block), QString::fromLatin1(s.decoded));
        }
    }
}

TEST(Barcode, HumanReadableDigitsPrintUnderTheBars)
{
    Report report;
    const PreparedReport &p = prepareBarcode(kSymbols[0], 0, report);
    // Item 0 is the barcode, since this report has nothing else on the page.
    const PreparedBarcode b = std::get<PreparedBarcode>(p.pages[0].items[0]);
    QString digits;
    for (const auto &l : b.shape.labels)
        digits += l.text;
    EXPECT_EQ(digits, "7891234567895");
    EXPECT_EQ(b.family, "Liberation Sans"); // Arial

    // Without text the bars take the whole height: more ink rows than with it.
    const double dpi = 300;
    const QRect block(px(10, dpi), px(5, dpi), px(40, dpi), px(25, dpi));
    const QImage withText = renderPage(p.pages[0], dpi);
    // A copy that differs from the first report only in showText. The two renders can then be
    // compared pixel by pixel.
    PreparedReport copy = p;
    PreparedBarcode withoutText = b;
    withoutText.showText = false;
    copy.pages[0].items.replace(0, withoutText);
    const QImage without = renderPage(copy.pages[0], dpi);
    // A column through a middle bar-free gap of the text row: dark with text, white without.
    const int textRow = block.bottom() - px(1, dpi);
    int darkWith = 0, darkWithout = 0;
    for (int x = block.left(); x <= block.right(); ++x) {
        darkWith += qGray(withText.pixel(x, textRow)) < 128;
        darkWithout += qGray(without.pixel(x, textRow)) < 128;
    }
    EXPECT_GT(darkWithout, darkWith); // bars (solid) replace the sparse digits
    // The symbol must still decode once the bars fill the space the digits used.
    EXPECT_EQ(reporttest::zbarDecode(without).value(0).data, "7891234567895");
}

TEST(Barcode, RefusedDataDrawsAnEmptyFrameAndANoteWithoutStoppingTheReport)
{
    Report report;
    report.page().addText("Depois", QRectF(10, 32, 60, 6), "continua");
    // Letters are refused by Matrix 2 of 5, so preparing the report warns instead of failing.
    const PreparedReport &p = prepareBarcode({BarcodeType::C25Matrix, "12A4", nullptr, ""}, 0, report);
    ASSERT_EQ(p.warnings.size(), 1);
    EXPECT_TRUE(p.warnings[0].contains("Código de barras \"CodBarras\" (página 1)"))
        << p.warnings[0].toStdString();
    EXPECT_TRUE(p.warnings[0].contains("\"12A4\"")) << p.warnings[0].toStdString();
    // Index 1, because the "Depois" text was added before the barcode.
    const PreparedBarcode b = std::get<PreparedBarcode>(p.pages[0].items[1]);
    EXPECT_FALSE(b.error.isEmpty());
    EXPECT_TRUE(b.shape.isEmpty());
    EXPECT_EQ(p.pages[0].texts(), QStringList({"continua"}));

    const double dpi = 200;
    const QImage image = renderPage(p.pages[0], dpi);
    const QRect block(px(10, dpi), px(5, dpi), px(40, dpi), px(25, dpi));
    // Shrinking the block by 4 pixels skips the frame lines, so any ink left means something was
    // drawn inside.
    const QRect inside = reporttest::inkBox(image, block.adjusted(4, 4, -4, -4));
    EXPECT_TRUE(inside.isNull()) << "the frame must be empty";
    const QRect frame = reporttest::inkBox(image, block.adjusted(-2, -2, 2, 2));
    EXPECT_NEAR(frame.width(), block.width(), 3);
    EXPECT_NEAR(frame.height(), block.height(), 3);
}

TEST(Barcode, DecodesFromThePdfExport)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm not installed";
    QTemporaryDir dir;
    Report report;
    exportPdf(prepareBarcode(kSymbols[0], 0, report), dir.filePath("cb.pdf"));
    // -singlefile makes pdftoppm write cb.png from the prefix "cb". The exit code is not checked;
    // the null-image assertion below catches a failed conversion.
    QProcess::execute("pdftoppm",
                      {"-r", "300", "-png", "-singlefile", dir.filePath("cb.pdf"), dir.filePath("cb")});
    const QImage image(dir.filePath("cb.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(reporttest::zbarDecode(image).value(0).data, "7891234567895");
}

} // namespace
