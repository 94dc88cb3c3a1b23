#include "ReportTestSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace report;

namespace
{

// `count` objects of one kind, each on a square of `side` millimetres (a line: `side` long).
struct Shapes {
    enum Kind { Lines, Rects, Frames, Pictures, Texts, Barcodes } kind;
    int count;
    double side;
    double width = 0.25; // lines, rectangles, frames; barcodes: each bar's, on a pitch of 2 units
    int characters = 0;  // texts (literal "x"s); barcodes: bars
    double points = 10;  // texts
};

struct PageCase {
    const char *name;
    std::vector<Shapes> shapes;
    const char *refusal; // the bound's phrase, or nullptr when the page is accepted
    bool templateToo = true;
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

// A 1000 x 1000 mm page of the shapes, as a prepared page and as a template.
PreparedPage preparedPage(const std::vector<Shapes> &shapes)
{
    PreparedPage page{QSizeF(1000, 1000), {}};
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (const Shapes &s : shapes) {
        const QRectF square(0, 0, s.side, s.side);
        for (int i = 0; i < s.count; ++i) {
            switch (s.kind) {
            case Shapes::Lines:
                page.items.push_back(PreparedLine{QPointF(0, i % 1000), QPointF(s.side, i % 1000), s.width});
                break;
            case Shapes::Rects:
                page.items.push_back(PreparedRect{square, s.width});
                break;
            case Shapes::Frames:
            case Shapes::Texts:
                page.items.push_back(PreparedText{
                    QStringLiteral("T"), square, QString(s.characters, 'x'), QStringLiteral("DejaVu Sans"),
                    s.points, false, HAlign::Left, VAlign::Top, true, 0,
                    s.kind == Shapes::Frames ? int(FrameAll) : int(FrameNone), s.width});
                break;
            case Shapes::Pictures:
                page.items.push_back(PreparedPicture{square, image});
                break;
            case Shapes::Barcodes: {
                PreparedBarcode b;
                b.rect = square;
                b.family = QStringLiteral("DejaVu Sans");
                for (int k = 0; k < s.characters; ++k)
                    b.shape.bars.append(QRectF(2 * k, 0, s.width, 50));
                b.shape.width = 2 * s.characters;
                b.shape.module = s.width;
                page.items.push_back(b);
                break;
            }
            }
        }
    }
    return page;
}

QByteArray templateXml(const std::vector<Shapes> &shapes)
{
    QByteArray xml = R"(<report version="1"><page width="1000" height="1000">)";
    for (const Shapes &s : shapes) {
        const QByteArray side = QByteArray::number(s.side);
        const QByteArray square = R"(x="0" y="0" w=")" + side + R"(" h=")" + side + '"';
        QByteArray object;
        switch (s.kind) {
        case Shapes::Lines:
            object = R"(<line x="0" y="0" w=")" + side + R"(" h="0" width=")" + QByteArray::number(s.width) +
                     R"("/>)";
            break;
        case Shapes::Rects:
            object = "<rect " + square + R"( width=")" + QByteArray::number(s.width) + R"("/>)";
            break;
        case Shapes::Frames:
        case Shapes::Texts:
            object =
                "<text " + square + R"( size=")" + QByteArray::number(s.points) + '"' +
                (s.kind == Shapes::Frames ? R"( frame="all" frameWidth=")" + QByteArray::number(s.width) + '"'
                                          : QByteArray()) +
                '>' + QByteArray(s.characters, 'x') + "</text>";
            break;
        case Shapes::Pictures:
            object = "<picture " + square + R"( file="logo.png"/>)";
            break;
        case Shapes::Barcodes:
            ADD_FAILURE() << "a template's bars come from its data";
            break;
        }
        for (int i = 0; i < s.count; ++i)
            xml += object + '\n';
    }
    return xml + "</page></report>";
}

const PageCase kPages[] = {
    // 10,000 lines of 1000 mm: about 1.5 s to draw at 96 dpi, 25 s when each is 1000 mm wide.
    {"TheLinesOfAMinute",
     {{Shapes::Lines, 10000, 1000}},
     "linhas e molduras de mais de 1000000 mm na página"},
    {"LinesAtTheBound", {{Shapes::Lines, 1000, 1000}}, nullptr},
    {"WideLines",
     {{Shapes::Lines, 10, 1000, 600}},
     "mais de 5000000 mm² de linhas, molduras, imagens e barras"},
    {"ThinLinesAsLong", {{Shapes::Lines, 10, 1000, 0.25}}, nullptr},
    {"LargeRectangles", {{Shapes::Rects, 251, 1000}}, "linhas e molduras de mais de 1000000 mm na página"},
    {"RectanglesAtTheBound", {{Shapes::Rects, 250, 1000}}, nullptr},
    {"LargeFrames", {{Shapes::Frames, 251, 1000}}, "linhas e molduras de mais de 1000000 mm na página"},
    {"ThickFrames", {{Shapes::Frames, 10, 1000, 200}}, "mais de 5000000 mm² de linhas, molduras"},
    // A pen far wider than its rectangle or frame covers a square of its width at each side: 10,000 of them
    // drew in 18 s (rectangles) and 83 s (frames) at 96 dpi when counted as length x width.
    {"ThickPensOnTinyRectangles",
     {{Shapes::Rects, 10000, 0.001, 1000}},
     "mais de 5000000 mm² de linhas, molduras"},
    {"ThickPensOnTinyFrames",
     {{Shapes::Frames, 10000, 0.001, 1000}},
     "mais de 5000000 mm² de linhas, molduras"},
    {"AThickPenAtTheBound", {{Shapes::Rects, 1, 250, 1000}}, nullptr},
    {"ThickPensAtTheBound", {{Shapes::Frames, 10000, 0.001, 11.1}}, nullptr},
    {"LargePictures",
     {{Shapes::Pictures, 6, 1000}},
     "mais de 5000000 mm² de linhas, molduras, imagens e barras"},
    {"PicturesAtTheBound", {{Shapes::Pictures, 5, 1000}}, nullptr},
    {"LargeTexts", {{Shapes::Texts, 2, 1000, 0, 4000, 50}}, "mais de 1000000 mm² de textos na página"},
    {"ALargeText", {{Shapes::Texts, 1, 1000, 0, 4000, 50}}, nullptr},
    {"ShortTextsInLargeBlocks", {{Shapes::Texts, 100, 1000, 0, 20, 10}}, nullptr},
    {"ManyCharacters", {{Shapes::Texts, 2, 100, 0, 600000}}, "mais de 1000000 caracteres de texto na página"},
    {"CharactersAtTheBound", {{Shapes::Texts, 2, 100, 0, 500000}}, nullptr},
    {"ManyBars",
     {{Shapes::Barcodes, 101, 10, 1, 10000}},
     "mais de 1000000 barras de códigos de barras",
     false},
    {"BarsAtTheBound", {{Shapes::Barcodes, 100, 10, 1, 10000}}, nullptr, false},
    // Bars far thinner than a pixel are drawn a pixel wide over the whole barcode: 100 such barcodes drew
    // in 29 s at 96 dpi when counted at their own width.
    {"ThinBarsInLargeBarcodes",
     {{Shapes::Barcodes, 2, 1000, 0.0002, 10000}},
     "mais de 5000000 mm² de linhas, molduras, imagens e barras",
     false},
    {"ThinBarsAtTheBound", {{Shapes::Barcodes, 1, 1000, 0.0002, 10000}}, nullptr, false},
    {"EverythingAtOnce",
     {{Shapes::Lines, 990, 1000},
      {Shapes::Pictures, 4, 1000},
      {Shapes::Texts, 1, 900, 0, 4000, 50},
      {Shapes::Texts, 1, 10, 0, 990000}},
     nullptr},
};

// The cases a template can hold too (a template's bars come from its data).
std::vector<PageCase> templateCases()
{
    std::vector<PageCase> cases;
    for (const PageCase &c : kPages)
        if (c.templateToo)
            cases.push_back(c);
    return cases;
}

class PageWorkBounds : public ::testing::TestWithParam<PageCase>
{
protected:
    QTemporaryDir dir;

    void expectResult(const std::optional<QString> &error, const char *where) const
    {
        const char *refusal = GetParam().refusal;
        if (!refusal) {
            EXPECT_FALSE(error) << where << ": " << error.value_or(QString()).toStdString();
            return;
        }
        ASSERT_TRUE(error) << where << ": accepted";
        EXPECT_TRUE(error->contains(QString::fromUtf8(refusal))) << where << ": " << error->toStdString();
    }
};

class PreparedPageWork : public PageWorkBounds
{
};
class TemplatePageWork : public PageWorkBounds
{
};

// A saved prepared report whose page draws beyond a bound is refused when opened.
TEST_P(PreparedPageWork, IsBounded)
{
    PreparedReport r;
    r.name = QStringLiteral("Pagina");
    r.pages.push_back(preparedPage(GetParam().shapes));
    const QString path = dir.filePath("r.zvrp");
    r.save(path);
    std::optional<QString> error;
    try {
        PreparedReport::load(path);
    } catch (const ReportError &e) {
        error = e.message();
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("O relatório \"%1\" passa dos limites na página 1: ").arg(path)))
            << e.what();
    }
    expectResult(error, "prepared report");
}

// So is a template whose page would, when it is loaded, naming the object that passes the bound.
TEST_P(TemplatePageWork, IsBounded)
{
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    const QString path = dir.filePath("m.fr3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(templateXml(GetParam().shapes));
    file.close();
    std::optional<QString> error;
    try {
        Report report;
        report.loadFromFile(path);
    } catch (const TemplateError &e) {
        error = e.message();
        EXPECT_GT(e.line(), 1) << e.what();
    }
    expectResult(error, "template");
}

INSTANTIATE_TEST_SUITE_P(Pages, PreparedPageWork, ::testing::ValuesIn(kPages),
                         [](const auto &c) { return std::string(c.param.name); });
INSTANTIATE_TEST_SUITE_P(Pages, TemplatePageWork, ::testing::ValuesIn(templateCases()),
                         [](const auto &c) { return std::string(c.param.name); });

// The program's labels lie far within every bound, even with their bands repeated to fill the page.
TEST(PageWork, TheProgramsLabelsLoad)
{
    QStringList files;
    for (const char *folder : {"/resources/templates", "/resources/reports"}) {
        const QDir d(QStringLiteral(ZV_SOURCE_DIR) + QLatin1String(folder));
        for (const QString &f : d.entryList(QDir::Files))
            files << d.filePath(f);
    }
    ASSERT_EQ(files.size(), 11);
    for (const QString &f : files) {
        Report report;
        EXPECT_NO_THROW(report.loadFromFile(f)) << f.toStdString();
    }
}

// A band prints as many times as it fits on the page: a thin band of one long line passes the bound of
// its page when the template is loaded, before any data.
TEST(PageWork, ABandCountsAsOftenAsItFits)
{
    auto xml = [](const char *height) {
        return QByteArray(
                   R"(<report version="1"><page width="1000" height="1000"><bands><masterdata height=")") +
               height +
               R"(" dataset="D"><line x="0" y="0" w="1000" h="0"/></masterdata></bands></page></report>)";
    };
    Report report;
    EXPECT_NO_THROW(report.loadFromXml(xml("1")));
    try {
        report.loadFromXml(xml("0.5"));
        ADD_FAILURE() << "accepted";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains("linhas e molduras de mais de 1000000 mm na página")) << e.what();
    }
}

// With its data a page may draw more than its template let see: prepare() refuses the page that passes a
// bound, naming the template and the page, before anything is drawn.
TEST(PageWork, PrepareRefusesAPageBeyondTheBounds)
{
    Report report;
    report.loadFromXml(R"(<report version="1"><page width="100" height="100"><bands>
<masterdata height="10" dataset="D"><text name="Memo1" x="0" y="0" w="10" h="10">[D."TEXTO"]</text></masterdata>
</bands></page></report>)",
                       QString(), QStringLiteral("m.fr3"));
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"TEXTO"});
    for (int i = 0; i < 2; ++i)
        rows->appendRow({QString(int(kMaxTextLength) / 2, 'x')});
    report.setDataSource("D", rows);
    ASSERT_EQ(report.prepare().pages.size(), 1u); // two rows: at the bound

    rows->appendRow({QStringLiteral("x")});
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Erro no modelo \"m.fr3\": a página 1 passa dos limites: mais de "
                                 "1000000 caracteres de texto na página."));
    }
}

// A saved barcode's bars are drawn inside the barcode's rectangle, wherever its shape puts them: the
// bounds count a bar as at most that rectangle.
TEST(PageWork, BarsStayInsideTheirBarcode)
{
    PreparedBarcode b;
    b.rect = QRectF(40, 40, 20, 20);
    b.showText = false;
    b.shape.bars = {QRectF(-1e6, -1e6, 2e6, 2e6), QRectF(0, 0, 1, 50)};
    b.shape.width = 10;
    b.shape.module = 1;
    const PreparedPage page{QSizeF(100, 100), {b}};
    const double dpi = 96;
    const QImage image = renderPage(page, dpi);
    const QRect ink = reporttest::inkBox(image, image.rect());
    const QRect rect(reporttest::px(40, dpi), reporttest::px(40, dpi), reporttest::px(20, dpi),
                     reporttest::px(20, dpi));
    EXPECT_FALSE(ink.isNull());
    EXPECT_TRUE(rect.adjusted(-1, -1, 1, 1).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
}

struct InkCase {
    const char *name;
    PreparedItem item;
};

void PrintTo(const InkCase &c, std::ostream *os)
{
    *os << c.name;
}

PreparedText framedText(const QRectF &rect, double frameWidth)
{
    return PreparedText{QStringLiteral("T"),
                        rect,
                        QString(),
                        QStringLiteral("DejaVu Sans"),
                        10,
                        false,
                        HAlign::Left,
                        VAlign::Top,
                        true,
                        0,
                        FrameAll,
                        frameWidth};
}

// 960 bars a ten-thousandth of a unit wide, each across a pixel's edge at 96 dpi in a barcode 254 mm
// (960 pixels) wide: each is drawn a pixel wide over the barcode's height.
PreparedBarcode thinBars(int rotation)
{
    PreparedBarcode b;
    b.rect = rotation == 90 ? QRectF(0, 0, 127, 254) : QRectF(0, 0, 254, 127);
    b.rotation = rotation;
    b.showText = false;
    for (int k = 0; k < 960; ++k)
        b.shape.bars.append(QRectF(k + 0.49995, 0, 0.0001, 50));
    b.shape.width = 960;
    b.shape.module = 0.0001;
    return b;
}

const InkCase kInk[] = {
    {"AThickPenOnATinyRectangle", PreparedRect{QRectF(150, 150, 0.001, 0.001), 100}},
    {"AThickFrameOnATinyText", framedText(QRectF(150, 150, 0.001, 0.001), 100)},
    {"AWideLine", PreparedLine{QPointF(25.4, 127), QPointF(228.6, 127), 25.4}},
    {"ThinBars", thinBars(0)},
    {"ThinBarsTurned", thinBars(90)},
};

class InkCount : public ::testing::TestWithParam<InkCase>
{
};

// What an item counts as ink covers at least what it paints, at the resolution the bounds are counted in
// and finer: pens far wider than their shape, bars far thinner than a pixel.
TEST_P(InkCount, CoversWhatIsPainted)
{
    const PreparedPage page{QSizeF(300, 300), {GetParam().item}};
    PageWork work;
    addWork(work, page.items.front());
    for (const double dpi : {96.0, 300.0}) {
        const QImage image = renderPage(page, dpi);
        double covered = 0; // in pixels, a grey one in part
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                covered += (255 - qGray(row[x])) / 255.0;
        }
        const double mm2 = covered * (25.4 / dpi) * (25.4 / dpi);
        if (dpi == 96) {
            EXPECT_GT(mm2, 0);
        }
        EXPECT_LE(mm2, work.inkMm2 * (1 + 1e-9)) << dpi << " dpi"; // a line's count is exact: up to rounding
    }
}

INSTANTIATE_TEST_SUITE_P(Items, InkCount, ::testing::ValuesIn(kInk),
                         [](const auto &c) { return std::string(c.param.name); });

PreparedBarcode barcodeOfWidth(double width)
{
    PreparedBarcode b;
    b.rect = QRectF(0, 0, 100, 50);
    b.showText = false;
    b.shape.bars = {QRectF(0, 0, 1, 50), QRectF(2, 0, 1, 50)};
    b.shape.width = width;
    b.shape.module = 1;
    return b;
}

// Items with numbers no loader lets through (negative widths and boxes).
const InkCase kNegative[] = {
    {"ABarcodeOfANegativeWidth", barcodeOfWidth(-1e-10)},
    {"ALineOfANegativeWidth", PreparedLine{QPointF(0, 0), QPointF(100, 0), -5}},
    {"ARectangleOfANegativePen", PreparedRect{QRectF(0, 0, 10, 10), -5}},
    {"AFrameOfANegativePen", framedText(QRectF(0, 0, 10, 10), -5)},
    {"ARectangleTurnedInsideOut", PreparedRect{QRectF(10, 10, -10, -10), 1}},
    {"APictureTurnedInsideOut", PreparedPicture{QRectF(10, 10, -10, 10), QImage()}},
};

class NegativeNumbers : public ::testing::TestWithParam<InkCase>
{
};

// What an item counts is never negative, whatever its numbers, so that no item can pay for what others draw:
// a barcode of a width of -1e-10 counted -1e16 mm² of ink.
TEST_P(NegativeNumbers, CountNoNegativeWork)
{
    PageWork work;
    addWork(work, GetParam().item);
    for (const double measure : {work.strokeMm, work.inkMm2, work.textMm2, work.characters, work.bars})
        EXPECT_GE(measure, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, NegativeNumbers, ::testing::ValuesIn(kNegative),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
