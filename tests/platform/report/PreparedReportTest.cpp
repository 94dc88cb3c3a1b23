#include "platform/report/PreparedReport.h"
#include "platform/report/Barcode.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <limits>

using namespace report;

namespace
{

// A report of one page with one item of each kind, well inside every bound, made of its parts: a case
// changes them first.
struct Draft {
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
        picture.image = QImage(8, 4, QImage::Format_RGB32);
        picture.image.fill(Qt::blue);
        barcode.objectName = QStringLiteral("Barra");
        barcode.rect = QRectF(5, 25, 60, 15);
        barcode.type = BarcodeType::Ean13;
        barcode.data = QStringLiteral("7891234567895");
        barcode.family = QStringLiteral("DejaVu Sans");
        QString refusal;
        barcode.shape = encodeBarcode(barcode.type, barcode.data, &refusal);
    }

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

struct Crafted {
    const char *name;
    std::function<void(Draft &)> change;
    const char *message; // what the error says, after the file's name
};

void PrintTo(const Crafted &c, std::ostream *os)
{
    *os << c.name;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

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
         d.picture.image = QImage(kMaxPictureSide + 1, 1, QImage::Format_Mono);
         d.picture.image.fill(0);
     },
     "imagem de 10001 x 1 pixels (até 10000 por lado e 25000000 no total)"},
    {"LargePicture",
     [](Draft &d) {
         d.picture.image = QImage(5001, 5000, QImage::Format_Mono);
         d.picture.image.fill(0);
     },
     "imagem de 5001 x 5000 pixels"},
    {"ManyBars",
     [](Draft &d) {
         BarcodeShape &shape = d.barcode.shape;
         for (qsizetype i = 0; i <= kMaxObjects; ++i)
             shape.bars.append(QRectF(double(i), 0, 1, 10));
     },
     "mais de 10000 objetos na página"},
    {"ManyItems",
     [](Draft &d) {
         for (qsizetype i = 0; i < kMaxObjects; ++i)
             d.more.push_back(PreparedRect{QRectF(1, 1, 2, 2), 0.1});
     },
     "passa dos limites na página 1: mais de 10000 objetos na página."},
    {"ManyPages",
     [](Draft &d) {
         d.report.pages.resize(kMaxPages, PreparedPage{QSizeF(10, 10), {}});
     },
     "passa dos limites: mais de 20000 páginas."},
    {"ManyPictures",
     [](Draft &d) {
         // Distinct pictures of a pixel, over pages that each hold as many objects as they may.
         for (qsizetype i = 0; i <= kMaxPictures; ++i) {
             if (i % kMaxObjects == 0)
                 d.report.pages.push_back(PreparedPage{QSizeF(10, 10), {}});
             QImage pixel(1, 1, QImage::Format_Mono);
             pixel.fill(0);
             d.report.pages.back().items.push_back(PreparedPicture{QRectF(0, 0, 1, 1), pixel});
         }
     },
     "passa dos limites: mais de 10000 imagens."},
    {"SecondPage",
     [](Draft &d) {
         PreparedText large = d.text;
         large.size = 5000;
         d.report.pages.push_back(PreparedPage{QSizeF(100, 50), {large}});
     },
     "passa dos limites na página 2: tamanho de fonte inválido"},
};

class PreparedReportBounds : public ::testing::TestWithParam<Crafted>
{
protected:
    QTemporaryDir dir;
};

// A saved report beyond the bounds of a template is refused when loaded, saying which bound and where.
TEST_P(PreparedReportBounds, CraftedFileIsRefusedWithItsReason)
{
    Draft draft;
    GetParam().change(draft);
    const PreparedReport r = draft.make();
    const QString path = dir.filePath(QStringLiteral("r.zvrp"));
    r.save(path);
    try {
        PreparedReport::load(path);
        ADD_FAILURE() << "loaded";
    } catch (const ReportError &e) {
        const QString expected = QStringLiteral("O relatório \"%1\" ").arg(path);
        EXPECT_TRUE(e.message().startsWith(expected)) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
        EXPECT_LT(e.message().size(), 400) << "the error does not quote what it refused";
    }
}

INSTANTIATE_TEST_SUITE_P(Crafted, PreparedReportBounds, ::testing::ValuesIn(kCrafted),
                         [](const auto &c) { return std::string(c.param.name); });

// Reports at the bounds, and an ordinary one, load unchanged.
TEST(PreparedReportBounds, ReportsWithinTheBoundsLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.zvrp"));

    const PreparedReport good = Draft().make();
    good.save(path);
    PreparedReport loaded = PreparedReport::load(path);
    ASSERT_EQ(loaded.pages.size(), 1u);
    EXPECT_EQ(loaded.pages[0].items.size(), good.pages[0].items.size());
    EXPECT_EQ(loaded.pages[0].texts(), QStringList{QStringLiteral("Açúcar")});

    Draft edge;
    edge.text.size = kMaxFontPoints;
    edge.text.text = QString(kMaxTextLength, 'x');
    edge.text.rotation = 90;
    edge.text.rect = QRectF(-kMaxPositionMm, kMaxPositionMm, kMaxPageMm, kMaxPageMm);
    edge.barcode.showText = false; // its digits would pass the texts' bound with the text above
    edge.picture.image = QImage(kMaxPictureSide, 1, QImage::Format_Mono);
    edge.picture.image.fill(0);
    edge.more.resize(size_t(kMaxObjects) - 5, PreparedLine{QPointF(0, 0), QPointF(1, 1), 0.1});
    edge.report.pages.resize(kMaxPages - 1, PreparedPage{QSizeF(kMaxPageMm, kMaxPageMm), {}});
    edge.make().save(path);
    loaded = PreparedReport::load(path);
    EXPECT_EQ(loaded.pages.size(), size_t(kMaxPages));
    EXPECT_EQ(loaded.pages[0].items.size(), size_t(kMaxObjects));
    EXPECT_EQ(loaded.pages[0].texts().front().size(), kMaxTextLength);
}

// What prepare() makes, "Abrir" opens again: a template whose pages would pass the bounds of a saved report
// is refused when prepared, before anything prints.
struct PrepareRun {
    const char *name;
    QByteArray xml; // a template "m.fr3" with a master band over the dataset "D"
    int rows;
    const char *refusal; // what follows "Erro no modelo "m.fr3": "; nullptr: prepared, saved and opened
};

void PrintTo(const PrepareRun &r, std::ostream *os)
{
    *os << r.name;
}

QByteArray labelTemplate(const QByteArray &page, const QByteArray &objects, const QByteArray &name = "m")
{
    return R"(<report version="1" name=")" + name + R"("><page )" + page +
           R"(><bands><masterdata dataset="D" height="100">)" + objects +
           "</masterdata></bands></page></report>";
}

const QByteArray kLabelPage = R"(width="100" height="100")";
const QByteArray kLabelText = R"(<text x="0" y="0" w="50" h="10">[D."NOME"]</text>)";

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
};

class PreparedRuns : public ::testing::TestWithParam<PrepareRun>
{
};

TEST_P(PreparedRuns, WhatIsPreparedOpensAgain)
{
    const PrepareRun &run = GetParam();
    QTemporaryDir dir;
    Report report;
    report.loadFromXml(run.xml, QString(), QStringLiteral("m.fr3"));
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"NOME"});
    for (int i = 0; i < run.rows; ++i)
        rows->appendRow({QStringLiteral("Produto %1").arg(i)});
    report.setDataSource("D", rows);
    if (run.refusal) {
        try {
            report.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const TemplateError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Erro no modelo \"m.fr3\": ") + QString::fromUtf8(run.refusal));
        }
        return;
    }
    const PreparedReport &prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), size_t(run.rows));
    const QString path = dir.filePath("r.zvrp");
    prepared.save(path);
    EXPECT_EQ(PreparedReport::load(path).pages.size(), size_t(run.rows));
}

INSTANTIATE_TEST_SUITE_P(Runs, PreparedRuns, ::testing::ValuesIn(kRuns),
                         [](const auto &r) { return std::string(r.param.name); });

} // namespace
