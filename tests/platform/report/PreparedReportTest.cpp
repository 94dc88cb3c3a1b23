/*
 * Checks the limits on a saved prepared report from three sides, with gtest suites driven by
 * tables of named cases. A report is saved and loaded again, and load() must refuse anything past
 * a bound with a short message naming the bound and the page. SavedSize, the byte count that
 * save() and prepare() share, must equal the written file and must bound every picture by at least
 * its PNG. Report::prepare() must refuse a template whose output would pass those bounds before
 * its memory grows. Draft supplies the baseline report that most cases change, and each table's
 * PrintTo and name lambda label its cases by their name field.
 */
#include "platform/report/PreparedReport.h"
#include "platform/report/Barcode.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <functional>
#include <limits>

using namespace report;

namespace
{

// A report of one page with one item of each kind, well inside every bound, made of its parts: a case
// changes them first.
struct Draft {
    // The positional fields sit well inside every bound: a ten-point font and a 40 by 10 rectangle
    // on the 100 by 50 page. The accented text shows whether non-ASCII letters survive a save and
    // load.
    PreparedText text{QStringLiteral("Memo1"),
                      QRectF(5, 5, 40, 10),
                      QStringLiteral("Açúcar"),
                      QStringLiteral("DejaVu Sans"),
                      10,
                      true,
                      HAlign::Center,
                      VAlign::Top,
                      true,
                      0,
                      FrameAll,
                      0.25};
    PreparedLine line{QPointF(0, 20), QPointF(100, 20), 0.5};
    PreparedRect rect{QRectF(1, 1, 98, 48), 0.25};
    PreparedPicture picture{QRectF(60, 5, 20, 10), QImage()};
    PreparedBarcode barcode;
    std::vector<PreparedItem> more; // after them on the first page
    PreparedReport report;          // its name, and the pages after the first

    Draft()
    {
        report.name = QStringLiteral("Etiqueta");
        // A small non-null picture, so the picture checks see real pixels. The picture cases
        // replace it with an image at or past the bound.
        picture.image = QImage(8, 4, QImage::Format_RGB32);
        picture.image.fill(Qt::blue);
        barcode.objectName = QStringLiteral("Barra");
        barcode.rect = QRectF(5, 25, 60, 15);
        barcode.type = BarcodeType::Ean13;
        barcode.data = QStringLiteral("7891234567895");
        barcode.family = QStringLiteral("DejaVu Sans");
        QString refusal;
        // The refusal text is ignored. The cases NegativeBar, NaNBar and FarDigits call first()
        // and last() on this shape, so they rely on an EAN-13 of valid check digit producing at
        // least one bar and one label.
        barcode.shape = encodeBarcode(barcode.type, barcode.data, &refusal);
    }

    // Copies the report, then puts a 100 by 50 page in front of its pages. That page holds the
    // five items in a fixed order, followed by everything in more. Pages already in report
    // therefore become page 2 onward, which is why SecondPage expects "página 2".
    PreparedReport make() const
    {
        PreparedReport r = report;
        PreparedPage first{QSizeF(100, 50), {text, line, rect, picture, barcode}};
        for (const PreparedItem &item : more)
            first.items.push_back(item);
        r.pages.insert(r.pages.begin(), first);
        return r;
    }
};

// One crafted case: a change made to a fresh Draft, and a fragment of the error expected on
// loading the changed report.
struct Crafted {
    const char *name;
    std::function<void(Draft &)> change;
    const char *message; // what the error says, after the file's name
};

// Lets gtest print a case by its name instead of dumping the function object.
void PrintTo(const Crafted &c, std::ostream *os)
{
    *os << c.name;
}

// NaN fails every ordered comparison, so a check written only as "greater than the most" would let
// it through. The NaN cases expect it refused all the same.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Some entries give the whole message with its page prefix and final period, while others give
// only the reason. The test accepts either, because it checks with contains().
const Crafted kCrafted[] = {
    {"HugeFont", [](Draft &d) { d.text.size = 100000; },
     "passa dos limites na página 1: tamanho de fonte inválido (de mais de 0 a 1000 pontos)."},
    {"ZeroFont", [](Draft &d) { d.text.size = 0; }, "tamanho de fonte inválido"},
    {"NaNFont", [](Draft &d) { d.text.size = kNaN; }, "tamanho de fonte inválido"},
    {"HugeBarcodeFont", [](Draft &d) { d.barcode.size = 1e30; }, "tamanho de fonte inválido"},
    {"LongText", [](Draft &d) { d.text.text = QString(kMaxTextLength + 1, 'x'); },
     "passa dos limites na página 1: texto de mais de 1000000 caracteres."},
    {"LongFamily", [](Draft &d) { d.text.family = QString(kMaxTextLength + 1, 'x'); },
     "texto de mais de 1000000 caracteres"},
    {"LongBarcodeData", [](Draft &d) { d.barcode.data = QString(kMaxTextLength + 1, '1'); },
     "texto de mais de 1000000 caracteres"},
    {"LongName", [](Draft &d) { d.report.name = QString(kMaxTextLength + 1, 'x'); },
     "passa dos limites: texto de mais de 1000000 caracteres."},
    {"FarText", [](Draft &d) { d.text.rect.moveLeft(1e9); },
     "posição fora da página (entre -2000 e 2000 mm)"},
    {"NaNPosition", [](Draft &d) { d.text.rect.moveTop(kNaN); }, "posição fora da página"},
    {"WideText", [](Draft &d) { d.text.rect.setWidth(5000); }, "deve estar entre 0 e 1000 mm"},
    {"FarLine", [](Draft &d) { d.line.to = QPointF(1e300, 0); }, "posição fora da página"},
    {"ThickLine", [](Draft &d) { d.line.width = 1e6; }, "deve estar entre 0 e 1000 mm"},
    {"ThickFrame", [](Draft &d) { d.text.frameWidth = 1e6; }, "deve estar entre 0 e 1000 mm"},
    {"TallRect", [](Draft &d) { d.rect.rect.setHeight(3000); }, "deve estar entre 0 e 1000 mm"},
    // No number that cannot be negative is: a barcode of a negative width counted its page's work as about
    // -1e16 mm², which let the rest of the page (here six pictures over the whole page) pass every bound.
    {"NegativeBarcodeWidth",
     [](Draft &d) {
         // A width a hair below zero, so only a check that refuses every negative number catches
         // it. The six 1000 by 1000 pictures would pass the page's bound if that width were
         // counted.
         d.barcode.shape.width = -1e-10;
         for (int i = 0; i < 6; ++i)
             d.more.push_back(PreparedPicture{QRectF(0, 0, 1000, 1000), QImage()});
     },
     "passa dos limites na página 1: medida de código de barras inválida (entre 0 e 1000000)."},
    {"NegativeModule", [](Draft &d) { d.barcode.shape.module = -1; },
     "medida de código de barras inválida (entre 0 e 1000000)"},
    {"NegativeBar", [](Draft &d) { d.barcode.shape.bars.last().setWidth(-5); },
     "medida de código de barras inválida (entre 0 e 1000000)"},
    {"NaNBar", [](Draft &d) { d.barcode.shape.bars.first().moveLeft(kNaN); },
     "medida de código de barras inválida (entre -1000000 e 1000000)"},
    {"FarDigits",
     [](Draft &d) { d.barcode.shape.labels.first().x = std::numeric_limits<double>::infinity(); },
     "medida de código de barras inválida (entre -1000000 e 1000000)"},
    {"DigitsAlignment", [](Draft &d) { d.barcode.shape.labels.first().halign = 3; }, "valor 3 desconhecido"},
    {"NegativeLineWidth", [](Draft &d) { d.line.width = -0.5; }, "deve estar entre 0 e 1000 mm"},
    {"NegativeRectWidth", [](Draft &d) { d.rect.width = -1; }, "deve estar entre 0 e 1000 mm"},
    {"NegativeFrameWidth", [](Draft &d) { d.text.frameWidth = -1e-9; }, "deve estar entre 0 e 1000 mm"},
    {"NegativeTextHeight", [](Draft &d) { d.text.rect.setHeight(-10); }, "deve estar entre 0 e 1000 mm"},
    {"NegativePictureWidth", [](Draft &d) { d.picture.rect.setWidth(-20); }, "deve estar entre 0 e 1000 mm"},
    {"NegativeBarcodeHeight", [](Draft &d) { d.barcode.rect.setHeight(-15); },
     "deve estar entre 0 e 1000 mm"},
    {"Rotation", [](Draft &d) { d.text.rotation = 45; }, "rotação 45 não suportada (0 ou 90)"},
    {"BarcodeRotation", [](Draft &d) { d.barcode.rotation = 180; }, "rotação 180 não suportada"},
    {"Alignment", [](Draft &d) { d.text.hAlign = HAlign(7); }, "valor 7 desconhecido"},
    {"Frame", [](Draft &d) { d.text.frame = 99; }, "valor 99 desconhecido"},
    {"BarcodeType", [](Draft &d) { d.barcode.type = BarcodeType(42); }, "valor 42 desconhecido"},
    {"WidePicture",
     [](Draft &d) {
         // 10001 pixels wide passes the side bound while the total stays tiny. Mono keeps the
         // image small in memory.
         d.picture.image = QImage(kMaxPictureSide + 1, 1, QImage::Format_Mono);
         d.picture.image.fill(0);
     },
     "imagem de 10001 x 1 pixels (até 10000 por lado e 25000000 no total)"},
    {"LargePicture",
     [](Draft &d) {
         // 5001 × 5000 = 25,005,000 pixels passes the 25,000,000 total, while both sides stay
         // under 10000.
         d.picture.image = QImage(5001, 5000, QImage::Format_Mono);
         d.picture.image.fill(0);
     },
     "imagem de 5001 x 5000 pixels"},
    {"ManyBars",
     [](Draft &d) {
         BarcodeShape &shape = d.barcode.shape;
         // The loop runs kMaxObjects + 1 times, on top of the bars the encoder made. The expected
         // message shows that bars count as objects of the page.
         for (qsizetype i = 0; i <= kMaxObjects; ++i)
             shape.bars.append(QRectF(double(i), 0, 1, 10));
     },
     "mais de 10000 objetos na página"},
    {"ManyItems",
     [](Draft &d) {
         // kMaxObjects rectangles plus the five items of the first page make kMaxObjects + 5
         // objects.
         for (qsizetype i = 0; i < kMaxObjects; ++i)
             d.more.push_back(PreparedRect{QRectF(1, 1, 2, 2), 0.1});
     },
     "passa dos limites na página 1: mais de 10000 objetos na página."},
    {"ManyPages",
     [](Draft &d) {
         // kMaxPages pages here plus the first page that make() inserts make kMaxPages + 1.
         d.report.pages.resize(kMaxPages, PreparedPage{QSizeF(10, 10), {}});
     },
     "passa dos limites: mais de 20000 páginas."},
    {"ManyPictures",
     [](Draft &d) {
         // Distinct pictures of a pixel, over pages that each hold as many objects as they may.
         for (qsizetype i = 0; i <= kMaxPictures; ++i) {
             // A new page is started every kMaxObjects pictures, so no page passes the object
             // bound. Only the picture count across the report can refuse it.
             if (i % kMaxObjects == 0)
                 d.report.pages.push_back(PreparedPage{QSizeF(10, 10), {}});
             QImage pixel(1, 1, QImage::Format_Mono);
             pixel.fill(0);
             // The loop makes kMaxPictures + 1 pictures, not counting the draft's own picture on
             // page 1.
             d.report.pages.back().items.push_back(PreparedPicture{QRectF(0, 0, 1, 1), pixel});
         }
     },
     "passa dos limites: mais de 10000 imagens."},
    {"SecondPage",
     [](Draft &d) {
         PreparedText large = d.text;
         // 5000 points is past the 1000-point bound, so only the item on the second page is out of
         // bounds.
         large.size = 5000;
         d.report.pages.push_back(PreparedPage{QSizeF(100, 50), {large}});
     },
     "passa dos limites na página 2: tamanho de fonte inválido"},
};

class PreparedReportBounds : public ::testing::TestWithParam<Crafted>
{
protected:
    // Each case gets a fresh temporary directory, removed with the fixture.
    QTemporaryDir dir;
};

// A saved report beyond the bounds of a template is refused when loaded, saying which bound and where.
TEST_P(PreparedReportBounds, CraftedFileIsRefusedWithItsReason)
{
    Draft draft;
    GetParam().change(draft);
    const PreparedReport r = draft.make();
    const QString path = dir.filePath(QStringLiteral("r.zvrp"));
    // save() has to write the out-of-bounds report as it is, so that load() is the call that
    // refuses it.
    r.save(path);
    try {
        PreparedReport::load(path);
        // Reached only if load() accepted the file.
        ADD_FAILURE() << "loaded";
    } catch (const ReportError &e) {
        // The message must open with the file's path in quotes.
        const QString expected = QStringLiteral("O relatório \"%1\" ").arg(path);
        EXPECT_TRUE(e.message().startsWith(expected)) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
        // The long-text cases hold a million letters, so a message quoting the refused value would
        // be far over 400 characters.
        EXPECT_LT(e.message().size(), 400) << "the error does not quote what it refused";
    }
}

// gtest names each case after Crafted::name, so names must stay unique and be made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Crafted, PreparedReportBounds, ::testing::ValuesIn(kCrafted),
                         [](const auto &c) { return std::string(c.param.name); });

// Reports at the bounds, and an ordinary one, load unchanged.
TEST(PreparedReportBounds, ReportsWithinTheBoundsLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.zvrp"));

    // An ordinary report must come back with the same page and item counts. Its texts() must hold
    // just the one text item's string.
    const PreparedReport good = Draft().make();
    good.save(path);
    PreparedReport loaded = PreparedReport::load(path);
    ASSERT_EQ(loaded.pages.size(), 1u);
    EXPECT_EQ(loaded.pages[0].items.size(), good.pages[0].items.size());
    EXPECT_EQ(loaded.pages[0].texts(), QStringList{QStringLiteral("Açúcar")});

    // Every value is set exactly at its bound, and every bound is inclusive, so this report must
    // load.
    Draft edge;
    edge.text.size = kMaxFontPoints;
    edge.text.text = QString(kMaxTextLength, 'x');
    edge.text.rotation = 90;
    // The left edge is at -kMaxPositionMm and the top at +kMaxPositionMm, both at the position
    // bound. The width and height are kMaxPageMm, at the size bound.
    edge.text.rect = QRectF(-kMaxPositionMm, kMaxPositionMm, kMaxPageMm, kMaxPageMm);
    edge.barcode.showText = false; // its digits would pass the texts' bound with the text above
    edge.picture.image = QImage(kMaxPictureSide, 1, QImage::Format_Mono);
    edge.picture.image.fill(0);
    // kMaxObjects - 5 lines plus the five items that make() puts first give exactly kMaxObjects
    // objects on page 1.
    edge.more.resize(size_t(kMaxObjects) - 5, PreparedLine{QPointF(0, 0), QPointF(1, 1), 0.1});
    // kMaxPages - 1 empty pages of the largest size, plus the first page, give exactly kMaxPages
    // pages.
    edge.report.pages.resize(kMaxPages - 1, PreparedPage{QSizeF(kMaxPageMm, kMaxPageMm), {}});
    edge.make().save(path);
    loaded = PreparedReport::load(path);
    EXPECT_EQ(loaded.pages.size(), size_t(kMaxPages));
    EXPECT_EQ(loaded.pages[0].items.size(), size_t(kMaxObjects));
    // The million-letter text must come back whole, not cut.
    EXPECT_EQ(loaded.pages[0].texts().front().size(), kMaxTextLength);
}

// A named factory of a report whose file size is checked against SavedSize.
struct SavedCase {
    const char *name;
    std::function<PreparedReport()> make;
};

void PrintTo(const SavedCase &c, std::ostream *os)
{
    *os << c.name;
}

// Returns a solid RGB32 image of the given size and colour.
QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const SavedCase kSaved[] = {
    {"Empty", [] { return PreparedReport(); }},
    {"OneItemOfEachKind", [] { return Draft().make(); }},
    {"NullAndEmptyTexts",
     [] {
         Draft d;
         // Null and empty strings are both counted and written here. The warnings mix a null, an
         // empty and an ordinary string, and the null image is kept too.
         d.text.text = QString();
         d.text.family = QStringLiteral("");
         d.barcode.error = QString();
         d.picture.image = QImage();
         d.report.warnings = QStringList{QString(), QStringLiteral(""), QStringLiteral("Aviso")};
         return d.make();
     }},
    {"PicturesSharedAndDistinct",
     [] {
         PreparedReport r;
         const QImage logo = filled(300, 200, Qt::red);
         // The same logo on three pages, plus a blue picture on each page that differs by height
         // (5, 6 and 7 pixels). The count must agree with the file whether a picture repeats or
         // not.
         for (int p = 0; p < 3; ++p) {
             r.pages.push_back(PreparedPage{QSizeF(100, 100), {}});
             r.pages.back().items.push_back(PreparedPicture{QRectF(0, 0, 10, 10), logo});
             r.pages.back().items.push_back(
                 PreparedPicture{QRectF(0, 0, 10, 10), filled(5, 5 + p, Qt::blue)});
         }
         QImage texts = filled(20, 20, Qt::green);
         // Text metadata of 900 characters, which a PNG stores as a chunk of its own.
         texts.setText(QStringLiteral("Description"), QStringLiteral("Logotipo ").repeated(100));
         r.pages.back().items.push_back(PreparedPicture{QRectF(0, 0, 10, 10), texts});
         return r;
     }},
    {"PreparedLabelsWithBarcodeDigits",
     [] {
         Report report;
         report.setName("Etiquetas");
         report.page().setSize(100, 50);
         Band &band = report.page().addBand(BandKind::MasterData, 50, "D");
         band.addText("Nome", {0, 0, 90, 10}, "[D.\"NOME\"]");
         band.addBarcode("CB", {0, 10, 60, 30}, BarcodeType::Ean13, "[D.\"CODIGO\"]");
         auto rows = std::make_shared<MemoryDataSource>(QStringList{"NOME", "CODIGO"});
         rows->appendRow({QStringLiteral("Doce de leite"), QStringLiteral("7891234567895")});
         // The refused row leaves a warning in the prepared report, so the warnings list is
         // counted too.
         rows->appendRow({QStringLiteral("Açúcar"), QStringLiteral("123")}); // refused: a warning
         report.setDataSource("D", rows);
         return report.prepare();
     }},
};

class SavedSizes : public ::testing::TestWithParam<SavedCase>
{
};

// The count that save() and prepare() share is the size of the file save() writes.
TEST_P(SavedSizes, AreTheFilesSize)
{
    const PreparedReport r = GetParam().make();
    QTemporaryDir dir;
    const QString path = dir.filePath("r.zvrp");
    r.save(path);
    // The size is built the way prepare() builds it: the name and the warnings first, then each
    // page in order.
    SavedSize size(r.name, &r.warnings);
    for (const PreparedPage &page : r.pages)
        size.addPage(page);
    // The byte count must equal the file exactly, not merely bound it.
    EXPECT_EQ(size.bytes(), QFileInfo(path).size());
}

INSTANTIATE_TEST_SUITE_P(Reports, SavedSizes, ::testing::ValuesIn(kSaved),
                         [](const auto &c) { return std::string(c.param.name); });

// Until it is encoded, a picture counts at least what its PNG takes in the file, in every format, with
// pixels that do not compress, a colour profile and texts.
TEST(SavedSizes, APictureCountsAtLeastItsPng)
{
    // Covers 1-bit, indexed, grey, 16-bit, packed, 64-bit and floating-point formats, each of
    // which may be converted before encoding.
    const QImage::Format formats[] = {
        QImage::Format_Mono,        QImage::Format_Indexed8,   QImage::Format_Grayscale8,
        QImage::Format_Grayscale16, QImage::Format_Alpha8,     QImage::Format_RGB16,
        QImage::Format_RGB444,      QImage::Format_RGB888,     QImage::Format_RGB32,
        QImage::Format_ARGB32,      QImage::Format_RGBA8888,   QImage::Format_ARGB4444_Premultiplied,
        QImage::Format_RGB30,       QImage::Format_RGBX64,     QImage::Format_RGBA64,
        QImage::Format_RGBA16FPx4,  QImage::Format_RGBA32FPx4,
    };
    QRandomGenerator random(41);
    QTemporaryDir dir;
    // Saves a one-picture report over the same path each time and returns the file's size.
    auto fileSize = [&](const QImage &image) {
        PreparedReport r;
        r.pages.push_back(PreparedPage{QSizeF(10, 10), {PreparedPicture{QRectF(0, 0, 10, 10), image}}});
        r.save(dir.filePath("r.zvrp"));
        return QFileInfo(dir.filePath("r.zvrp")).size();
    };
    // The size of a report with a null picture, taken away below so that only the picture's own
    // bytes remain.
    const qint64 withoutPicture = fileSize(QImage());
    for (const QImage::Format format : formats) {
        QImage image(601, 500, format); // at 64 bits a pixel, more than the bound's room for the chunks
        for (int y = 0; y < image.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), image.bytesPerLine() / 4);
        // Only Mono and Indexed8 have a colour table. Random entries stop the palette from
        // repeating.
        if (image.colorCount() > 0)
            for (int i = 0; i < image.colorCount(); ++i)
                image.setColor(i, random.generate());
        // The colour profile and the long description add chunks beyond the pixel data, and the
        // bound must cover them as well.
        image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        image.setText(QStringLiteral("Description"), QStringLiteral("Logotipo da fábrica ").repeated(50));
        const qint64 inFile = fileSize(image) - withoutPicture;
        // Compared against the picture's share of the file, taken as the difference from the
        // report without a picture.
        EXPECT_GE(SavedSize::pictureBound(image), inFile) << format;
    }
}

// Near the bound, a picture counts as its PNG, not as the most a PNG of its size could take; as many letters
// as fill the rest pass the bound. A report as prepare() makes it counts its warnings at their most.
TEST(SavedSizes, PicturesCountAsTheirPngNearTheBound)
{
    const QString letters(kMaxTextLength, 'a');           // 2 MB in the file, shared in memory
    // A white 3000 by 3000 RGB32 picture takes 3000 × 3000 × 4 = 36,000,000 bytes decoded.
    const QImage picture = filled(3000, 3000, Qt::white); // 36 MB decoded, a few kilobytes as a PNG
    // Before encoding, the bound exceeds even the decoded size. The page below must count the
    // picture as its small PNG instead.
    ASSERT_GT(SavedSize::pictureBound(picture), 36000000);
    PreparedPage page{QSizeF(100, 100), {PreparedPicture{QRectF(0, 0, 10, 10), picture}}};
    // 120 texts of kMaxTextLength letters, about 2 MB each, come to about 240 MB. The test expects
    // that to stay more than 20 MiB under kMaxPreparedBytes.
    for (int i = 0; i < 120; ++i)
        page.items.push_back(PreparedText{QStringLiteral("T"), QRectF(0, 0, 10, 10), letters,
                                          QStringLiteral("DejaVu Sans"), 10, false, HAlign::Left, VAlign::Top,
                                          true, 0, FrameNone, 0.25});
    SavedSize size(QStringLiteral("r"), nullptr);
    size.addPage(page);
    EXPECT_FALSE(size.passesTheBound());
    EXPECT_LT(size.bytes(), kMaxPreparedBytes - 20 * 1024 * 1024);
    // Adds copies of the last text until the count passes the bound, which takes about ten more.
    while (!size.passesTheBound())
        size.addItem(page.items.back());
    EXPECT_GT(size.bytes(), kMaxPreparedBytes);
    // The count may overshoot by at most the one text that crossed the bound, at 2 bytes a letter,
    // plus 1000 bytes for its other fields.
    EXPECT_LT(size.bytes(), kMaxPreparedBytes + 2 * kMaxTextLength + 1000);
}

// What prepare() makes, "Abrir" opens again: a template whose pages would pass the bounds of a saved report
// is refused when prepared, before anything prints.
struct PrepareRun {
    const char *name;
    QByteArray xml; // a template "m.fr3" with a master band over the dataset "D"
    int rows;
    const char *refusal; // what follows "Erro no modelo "m.fr3": "; nullptr: prepared, saved and opened
    int letters = 0;     // of each row's "NOME" ("Produto 1"... when 0)
};

void PrintTo(const PrepareRun &r, std::ostream *os)
{
    *os << r.name;
}

// Builds a template with the given report name and one page of the given attributes. The page
// holds a master band 100 high on dataset D, containing the given objects.
QByteArray labelTemplate(const QByteArray &page, const QByteArray &objects, const QByteArray &name = "m")
{
    return R"(<report version="1" name=")" + name + R"("><page )" + page +
           R"(><bands><masterdata dataset="D" height="100">)" + objects +
           "</masterdata></bands></page></report>";
}

// The band is as tall as the page, so each row of D fills one page; the run tests expect as many
// pages as rows.
const QByteArray kLabelPage = R"(width="100" height="100")";
const QByteArray kLabelText = R"(<text x="0" y="0" w="50" h="10">[D."NOME"]</text>)";
// A text of its own on each label, as long as its row's name.
const QByteArray kLongLabelText = R"(<text x="0" y="0" w="50" h="10">x[D."NOME"]</text>)";

// An entry with a refusal expects prepare() to throw that message. An entry without one must
// prepare, save and load with one page per row.
const PrepareRun kRuns[] = {
    // Margins, the bands' top and an object's place add up to 3000 mm from the page's corner.
    {"BandObjectBeyondThePage",
     labelTemplate(R"(width="1000" height="1000" left="1000" top="1000")",
                   R"(<text x="0" y="1000" w="10" h="10">[D."NOME"]</text>)")
         .replace("<bands>", R"(<bands top="1000">)"),
     1, "a página 1 passa dos limites: posição fora da página (entre -2000 e 2000 mm)."},
    {"FreeLineBeyondThePage",
     labelTemplate(R"(width="100" height="100" left="1000")", kLabelText)
         .replace("<bands>", R"(<line x="1000" y="0" w="1000" h="0"/><bands>)"),
     1, "a página 1 passa dos limites: posição fora da página (entre -2000 e 2000 mm)."},
    {"ObjectsAtTheEdge",
     labelTemplate(R"(width="1000" height="1000" left="1000" top="1000")",
                   R"(<text x="1000" y="0" w="10" h="10">[D."NOME"]</text>)")
         .replace("<bands>", R"(<line x="1000" y="-1000" w="-1000" h="1000"/><bands>)"),
     1, nullptr},
    {"LongName", labelTemplate(kLabelPage, kLabelText, QByteArray(kMaxTextLength + 1, 'n')), 1,
     "o relatório passa dos limites: texto de mais de 1000000 caracteres."},
    {"MorePagesThanTheBound", labelTemplate(kLabelPage, kLabelText), int(kMaxPages) + 1,
     "o relatório passa dos limites: mais de 20000 páginas."},
    {"PagesAtTheBound", labelTemplate(kLabelPage, kLabelText), int(kMaxPages), nullptr},
    // Labels of a million letters: 2 MB each in the file, so that 134 fit in it.
    {"LabelsPastTheFilesBound", labelTemplate(kLabelPage, kLongLabelText), 1000,
     "o relatório passa dos limites: arquivo de mais de 256 MB.", int(kMaxTextLength) - 1},
    {"LabelsNearTheFilesBound", labelTemplate(kLabelPage, kLongLabelText), 134, nullptr,
     int(kMaxTextLength) - 1},
};

// Peak resident memory of the process in megabytes, with ru_maxrss read as kilobytes. The peak
// never falls, so a difference between two calls is only the growth of the peak.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

class PreparedRuns : public ::testing::TestWithParam<PrepareRun>
{
};

TEST_P(PreparedRuns, WhatIsPreparedOpensAgain)
{
    const PrepareRun &run = GetParam();
    QTemporaryDir dir;
    Report report;
    // The file name given here is the one the template errors quote.
    report.loadFromXml(run.xml, QString(), QStringLiteral("m.fr3"));
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"NOME"});
    const QString letters(run.letters, 'a');
    for (int i = 0; i < run.rows; ++i)
        rows->appendRow({run.letters ? letters : QStringLiteral("Produto %1").arg(i)});
    report.setDataSource("D", rows);
    if (run.refusal) {
        // The peak before preparing, so the check below measures only what the refused run added.
        const double before = peakMegabytes();
        try {
            report.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const TemplateError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Erro no modelo \"m.fr3\": ") + QString::fromUtf8(run.refusal));
        }
        // Refused before its memory grows far past the file's bound (the refused run needs 2 GB).
        EXPECT_LT(peakMegabytes() - before, 600);
        return;
    }
    // prepare() returns a reference here, which is saved and then loaded back from the file.
    const PreparedReport &prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), size_t(run.rows));
    const QString path = dir.filePath("r.zvrp");
    prepared.save(path);
    // The loaded report must keep every page, including the run at exactly kMaxPages.
    EXPECT_EQ(PreparedReport::load(path).pages.size(), size_t(run.rows));
}

// Cases are named after PrepareRun::name.
INSTANTIATE_TEST_SUITE_P(Runs, PreparedRuns, ::testing::ValuesIn(kRuns),
                         [](const auto &r) { return std::string(r.param.name); });

} // namespace
