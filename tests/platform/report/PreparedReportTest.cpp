#include "platform/report/PreparedReport.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <limits>

using namespace report;

namespace
{

// A page with one item of each kind, well inside every bound.
PreparedReport goodReport()
{
    PreparedReport r;
    r.name = QStringLiteral("Etiqueta");
    PreparedPage page{QSizeF(100, 50), {}};
    page.items.push_back(PreparedText{QStringLiteral("Memo1"), QRectF(5, 5, 40, 10), QStringLiteral("Açúcar"),
                                      QStringLiteral("DejaVu Sans"), 10, true, HAlign::Center, VAlign::Top,
                                      true, 0, FrameAll, 0.25});
    page.items.push_back(PreparedLine{QPointF(0, 20), QPointF(100, 20), 0.5});
    page.items.push_back(PreparedRect{QRectF(1, 1, 98, 48), 0.25});
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    page.items.push_back(PreparedPicture{QRectF(60, 5, 20, 10), image});
    PreparedBarcode barcode;
    barcode.objectName = QStringLiteral("Barra");
    barcode.rect = QRectF(5, 25, 60, 15);
    barcode.type = BarcodeType::Ean13;
    barcode.data = QStringLiteral("7891234567895");
    barcode.family = QStringLiteral("DejaVu Sans");
    page.items.push_back(barcode);
    r.pages.push_back(page);
    return r;
}

template <class T> T &item(PreparedReport &r)
{
    for (PreparedItem &i : r.pages.front().items)
        if (auto *t = std::get_if<T>(&i))
            return *t;
    throw std::logic_error("no such item");
}

struct Crafted {
    const char *name;
    std::function<void(PreparedReport &)> change;
    const char *message; // what the error says, after the file's name
};

void PrintTo(const Crafted &c, std::ostream *os)
{
    *os << c.name;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Crafted kCrafted[] = {
    {"HugeFont", [](PreparedReport &r) { item<PreparedText>(r).size = 100000; },
     "passa dos limites na página 1: tamanho de fonte inválido (de mais de 0 a 1000 pontos)."},
    {"ZeroFont", [](PreparedReport &r) { item<PreparedText>(r).size = 0; }, "tamanho de fonte inválido"},
    {"NaNFont", [](PreparedReport &r) { item<PreparedText>(r).size = kNaN; }, "tamanho de fonte inválido"},
    {"HugeBarcodeFont", [](PreparedReport &r) { item<PreparedBarcode>(r).size = 1e30; },
     "tamanho de fonte inválido"},
    {"LongText", [](PreparedReport &r) { item<PreparedText>(r).text = QString(kMaxTextLength + 1, 'x'); },
     "passa dos limites na página 1: texto de mais de 1000000 caracteres."},
    {"LongFamily", [](PreparedReport &r) { item<PreparedText>(r).family = QString(kMaxTextLength + 1, 'x'); },
     "texto de mais de 1000000 caracteres"},
    {"LongBarcodeData",
     [](PreparedReport &r) { item<PreparedBarcode>(r).data = QString(kMaxTextLength + 1, '1'); },
     "texto de mais de 1000000 caracteres"},
    {"LongName", [](PreparedReport &r) { r.name = QString(kMaxTextLength + 1, 'x'); },
     "passa dos limites: texto de mais de 1000000 caracteres."},
    {"FarText", [](PreparedReport &r) { item<PreparedText>(r).rect.moveLeft(1e9); },
     "posição fora da página (entre -2000 e 2000 mm)"},
    {"NaNPosition", [](PreparedReport &r) { item<PreparedText>(r).rect.moveTop(kNaN); },
     "posição fora da página"},
    {"WideText", [](PreparedReport &r) { item<PreparedText>(r).rect.setWidth(5000); },
     "deve estar entre -1000 e 1000 mm"},
    {"FarLine", [](PreparedReport &r) { item<PreparedLine>(r).to = QPointF(1e300, 0); },
     "posição fora da página"},
    {"ThickLine", [](PreparedReport &r) { item<PreparedLine>(r).width = 1e6; },
     "deve estar entre -1000 e 1000 mm"},
    {"ThickFrame", [](PreparedReport &r) { item<PreparedText>(r).frameWidth = 1e6; },
     "deve estar entre -1000 e 1000 mm"},
    {"TallRect", [](PreparedReport &r) { item<PreparedRect>(r).rect.setHeight(-3000); },
     "deve estar entre -1000 e 1000 mm"},
    {"Rotation", [](PreparedReport &r) { item<PreparedText>(r).rotation = 45; },
     "rotação 45 não suportada (0 ou 90)"},
    {"BarcodeRotation", [](PreparedReport &r) { item<PreparedBarcode>(r).rotation = 180; },
     "rotação 180 não suportada"},
    {"Alignment", [](PreparedReport &r) { item<PreparedText>(r).hAlign = HAlign(7); },
     "valor 7 desconhecido"},
    {"Frame", [](PreparedReport &r) { item<PreparedText>(r).frame = 99; }, "valor 99 desconhecido"},
    {"BarcodeType", [](PreparedReport &r) { item<PreparedBarcode>(r).type = BarcodeType(42); },
     "valor 42 desconhecido"},
    {"WidePicture",
     [](PreparedReport &r) {
         item<PreparedPicture>(r).image = QImage(kMaxPictureSide + 1, 1, QImage::Format_Mono);
         item<PreparedPicture>(r).image.fill(0);
     },
     "imagem de 10001 x 1 pixels (até 10000 por lado e 25000000 no total)"},
    {"LargePicture",
     [](PreparedReport &r) {
         item<PreparedPicture>(r).image = QImage(5001, 5000, QImage::Format_Mono);
         item<PreparedPicture>(r).image.fill(0);
     },
     "imagem de 5001 x 5000 pixels"},
    {"ManyBars",
     [](PreparedReport &r) {
         BarcodeShape &shape = item<PreparedBarcode>(r).shape;
         for (qsizetype i = 0; i <= kMaxObjects; ++i)
             shape.bars.append(QRectF(double(i), 0, 1, 10));
     },
     "mais de 10000 objetos na página"},
    {"ManyItems",
     [](PreparedReport &r) {
         for (qsizetype i = 0; i < kMaxObjects; ++i)
             r.pages.front().items.push_back(PreparedRect{QRectF(1, 1, 2, 2), 0.1});
     },
     "passa dos limites na página 1: mais de 10000 objetos na página."},
    {"ManyPages",
     [](PreparedReport &r) {
         r.pages.resize(kMaxPages + 1, PreparedPage{QSizeF(10, 10), {}});
     },
     "passa dos limites: mais de 10000 páginas."},
    {"ManyPictures",
     [](PreparedReport &r) {
         // Distinct pictures of a pixel, over pages that each hold as many objects as they may.
         for (qsizetype i = 0; i <= kMaxPictures; ++i) {
             if (i % kMaxObjects == 0)
                 r.pages.push_back(PreparedPage{QSizeF(10, 10), {}});
             QImage pixel(1, 1, QImage::Format_Mono);
             pixel.fill(0);
             r.pages.back().items.push_back(PreparedPicture{QRectF(0, 0, 1, 1), pixel});
         }
     },
     "passa dos limites: mais de 10000 imagens."},
    {"SecondPage",
     [](PreparedReport &r) {
         r.pages.push_back(r.pages.front());
         std::get<PreparedText>(r.pages.back().items.front()).size = 5000;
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
    PreparedReport r = goodReport();
    GetParam().change(r);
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

    PreparedReport good = goodReport();
    good.save(path);
    PreparedReport loaded = PreparedReport::load(path);
    ASSERT_EQ(loaded.pages.size(), 1u);
    EXPECT_EQ(loaded.pages[0].items.size(), good.pages[0].items.size());
    EXPECT_EQ(loaded.pages[0].texts(), QStringList{QStringLiteral("Açúcar")});

    PreparedReport edge = goodReport();
    PreparedText &t = item<PreparedText>(edge);
    t.size = kMaxFontPoints;
    t.text = QString(kMaxTextLength, 'x');
    t.rotation = 90;
    t.rect = QRectF(-kMaxPositionMm, kMaxPositionMm, kMaxPageMm, -kMaxPageMm);
    item<PreparedPicture>(edge).image = QImage(kMaxPictureSide, 1, QImage::Format_Mono);
    item<PreparedPicture>(edge).image.fill(0);
    while (edge.pages.front().items.size() < size_t(kMaxObjects))
        edge.pages.front().items.push_back(PreparedLine{QPointF(0, 0), QPointF(1, 1), 0.1});
    edge.pages.resize(kMaxPages, PreparedPage{QSizeF(kMaxPageMm, kMaxPageMm), {}});
    edge.save(path);
    loaded = PreparedReport::load(path);
    EXPECT_EQ(loaded.pages.size(), size_t(kMaxPages));
    EXPECT_EQ(loaded.pages[0].items.size(), size_t(kMaxObjects));
    EXPECT_EQ(loaded.pages[0].texts().front().size(), kMaxTextLength);
}

} // namespace
