/*
 * Tests how a report lays out pages. Static objects repeat on every page. A header, master-data
 * and footer band stack overflows onto new pages. Object attributes carry into prepared items,
 * pages render to images, and bad band sequences raise errors. The fixture loads one XML template,
 * a one-row title source and a five-row item source whose cursor sits on row 2, so tests can check
 * that preparation restores it. Some tests build their reports in code instead.
 */
#include "ReportTestSupport.h"

#include "platform/report/Renderer.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

using namespace report;
using reporttest::px;

namespace
{

// Page 100 x 60 mm, margins 5: the printable area is 5..95 x 5..55. Bands start 10 mm below its top
// (y = 15), so 40 mm hold a 6 mm header and four 8 mm rows; the fifth row goes to page 2.
const char *const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Lista">
  <page width="100" height="60" left="5" top="5" right="5" bottom="5">
    <text name="Titulo" x="0" y="0" w="80" h="8" font="Arial" size="12" bold="true">[Rel."TITULO"]</text>
    <text name="Lateral" x="84" y="10" w="6" h="40" rotation="90" font="MS Gothic" size="10">VERTICAL TEXT</text>
    <rect name="Borda" x="0" y="0" w="90" h="50" width="0.3"/>
    <bands top="10">
      <header height="6">
        <text name="Cab" x="0" y="0" w="60" h="6" frame="all">Item</text>
      </header>
      <masterdata dataset="Itens" height="8">
        <text name="Nome" x="0" y="0" w="60" h="8" frame="left,right,bottom" align="right">[Itens."NOME"]</text>
        <line name="Sep" x="62" y="4" w="10" h="0"/>
      </masterdata>
      <footer height="6">
        <text name="Fim" x="0" y="0" w="60" h="6">Fim da lista</text>
      </footer>
    </bands>
  </page>
</report>)";

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report.loadFromXml(kTemplate);
        auto rel = std::make_shared<MemoryDataSource>(QStringList{"TITULO"});
        rel->appendRow({QStringLiteral("Relação de itens")});
        report.setDataSource("Rel", rel);
        itens = std::make_shared<MemoryDataSource>(QStringList{"NOME"});
        for (int i = 1; i <= 5; ++i)
            itens->appendRow({QStringLiteral("Item %1").arg(i)});
        // Starting away from row 0 lets the later currentRow checks tell a restored cursor from
        // one reset to the first row.
        itens->moveTo(2);
        report.setDataSource("Itens", itens);
    }

    // Keeps only the text items of a page, in item order, dropping lines, rectangles and other
    // kinds.
    static std::vector<PreparedText> texts(const PreparedPage &page)
    {
        std::vector<PreparedText> out;
        for (const PreparedItem &item : page.items)
            if (const auto *t = std::get_if<PreparedText>(&item))
                out.push_back(*t);
        return out;
    }

    Report report;
    std::shared_ptr<MemoryDataSource> itens;
};

TEST_F(LayoutTest, MasterBandOverflowsOntoASecondPageRepeatingItsHeader)
{
    const PreparedReport &prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 2u);
    // Static texts come first on each page. The header repeats on page 2, and the footer prints
    // only after the last row.
    EXPECT_EQ(prepared.pages[0].texts(), QStringList({"Relação de itens", "VERTICAL TEXT", "Item", "Item 1",
                                                      "Item 2", "Item 3", "Item 4"}));
    EXPECT_EQ(prepared.pages[1].texts(),
              QStringList({"Relação de itens", "VERTICAL TEXT", "Item", "Item 5", "Fim da lista"}));

    // Positions in page millimetres: x from the left margin, bands stacked from y = 15.
    struct Expect {
        int page;
        const char *text;
        QRectF rect;
    };
    // Margins offset every object by 5 mm, so Titulo lands at 5,5 and Lateral at 84 + 5 = 89, 10 +
    // 5 = 15. Rows start below the 6 mm header at 21. Row 4 is at 21 + 3 × 8 = 45 and ends at 53,
    // inside the 55 mm limit. On page 2, Item 5 is at 21 and the footer at 29.
    const Expect expected[] = {
        {0, "Relação de itens", {5, 5, 80, 8}},
        {0, "Item", {5, 15, 60, 6}},
        {0, "Item 1", {5, 21, 60, 8}},
        {0, "Item 4", {5, 45, 60, 8}},
        {1, "Item", {5, 15, 60, 6}},
        {1, "Item 5", {5, 21, 60, 8}},
        {1, "Fim da lista", {5, 29, 60, 6}},
        {1, "VERTICAL TEXT", {89, 15, 6, 40}},
    };
    for (const Expect &e : expected) {
        bool found = false;
        for (const PreparedText &t : texts(prepared.pages[size_t(e.page)]))
            if (t.text == QString::fromUtf8(e.text)) {
                found = true;
                EXPECT_EQ(t.rect, e.rect) << e.text;
            }
        EXPECT_TRUE(found) << e.text;
    }
    // The separator line of row 2 and the page frame.
    const auto &items = prepared.pages[0].items;
    // Page 1's four lines are the row separators, in row order. The second belongs to row 2: its
    // top is 29 and y = 29 + 4 = 33, and x runs from 62 + 5 = 67 to 77.
    int lines = 0;
    for (const PreparedItem &item : items)
        if (const auto *l = std::get_if<PreparedLine>(&item)) {
            if (lines == 1) {
                EXPECT_EQ(l->from, QPointF(67, 33));
                EXPECT_EQ(l->to, QPointF(77, 33));
            }
            ++lines;
        }
    EXPECT_EQ(lines, 4);
    // Index 2 follows the two static texts: the Borda rectangle, offset by the margins.
    EXPECT_EQ(std::get<PreparedRect>(items[2]).rect, QRectF(5, 5, 90, 50));

    // Attributes carried through, fonts mapped to installed families.
    const auto all = texts(prepared.pages[0]);
    EXPECT_EQ(all[0].family, "Liberation Sans");
    EXPECT_TRUE(all[0].bold);
    EXPECT_EQ(all[0].size, 12);
    EXPECT_EQ(all[1].family, "DejaVu Sans");
    EXPECT_EQ(all[1].rotation, 90);
    EXPECT_EQ(all[2].frame, FrameAll);
    EXPECT_EQ(all[3].frame, FrameLeft | FrameRight | FrameBottom);
    EXPECT_EQ(all[3].hAlign, HAlign::Right);

    // The master dataset is back on its row; a second run replaces the pages.
    EXPECT_EQ(itens->currentRow(), 2);
    itens->clearRows();
    itens->appendRow({QStringLiteral("Único")});
    ASSERT_EQ(report.prepare().pages.size(), 1u);
    EXPECT_EQ(report.prepared().pages[0].texts().mid(2), QStringList({"Item", "Único", "Fim da lista"}));
}

TEST_F(LayoutTest, AFailingExpressionLeavesTheCursorWhereItWas)
{
    // Band 1 is the master band; this text fails on row 1, and the cursor must still return to row
    // 2.
    report.page().bands()[1]->addText("Numero", {0, 0, 10, 8}, "[FormatFloat('0', Itens.\"NOME\")]");
    EXPECT_THROW(report.prepare(), ReportError);
    EXPECT_EQ(itens->currentRow(), 2);
}

TEST_F(LayoutTest, EmptyDatasetPrintsNoGroup)
{
    // With no rows, the header and footer are dropped along with the rows, leaving only the static
    // texts.
    itens->clearRows();
    EXPECT_EQ(report.prepare().pages.size(), 1u);
    EXPECT_EQ(report.prepared().pages[0].texts(), QStringList({"Relação de itens", "VERTICAL TEXT"}));
}

TEST(Layout, HeaderStaysWithTheFirstRowOfItsBand)
{
    // Built in code: six 8 mm rows fill 48 of 60 mm; the second group's header (6) and first row (8)
    // do not fit in the 12 mm left, so both start page 2.
    Report report;
    report.page().setSize(100, 60);
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"N"});
    for (int i = 1; i <= 6; ++i)
        rows->appendRow({i});
    auto other = std::make_shared<MemoryDataSource>(QStringList{"N"});
    other->appendRow({QStringLiteral("B1")});
    report.setDataSource("A", rows);
    report.setDataSource("B", other);
    report.page().addBand(BandKind::MasterData, 8, "A").addText("a", {0, 0, 50, 8}, "[A.\"N\"]");
    report.page().addBand(BandKind::Header, 6).addText("h", {0, 0, 50, 6}, "Cabeçalho B");
    report.page().addBand(BandKind::MasterData, 8, "B").addText("b", {0, 0, 50, 8}, "[B.N]");

    const PreparedReport &p = report.prepare();
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].texts(), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(p.pages[1].texts(), QStringList({"Cabeçalho B", "B1"}));
    // B1 sits right under the header at y 6, so a report built in code has no margin or band
    // offset here.
    EXPECT_EQ(std::get<PreparedText>(p.pages[1].items[1]).rect, QRectF(0, 6, 50, 8));
}

TEST_F(LayoutTest, RotatedTextAndFramesPaintWhereTheyAre)
{
    const double dpi = 300;
    const QImage image = renderPage(report.prepare().pages[0], dpi);
    ASSERT_EQ(image.size(), QSize(px(100, dpi), px(60, dpi)));

    // The vertical text's ink is tall and narrow, inside its block (89..95 x 15..55 mm).
    const QRect block(px(89, dpi), px(15, dpi), px(6, dpi), px(40, dpi));
    // Shrinking the block by 2 pixels per side keeps neighbouring frame lines out of the measured
    // ink; text turned 90 degrees gives tall, narrow ink.
    const QRect ink = reporttest::inkBox(image, block.adjusted(2, 2, -2, -2));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 4 * ink.width());
    EXPECT_LT(ink.width(), px(5, dpi));

    // Looks at a 5 × 5 pixel square around the point and counts grey below 128 as dark, so a line
    // a pixel or two off still counts.
    auto darkNear = [&](double xMm, double yMm) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (qGray(image.pixel(px(xMm, dpi) + dx, px(yMm, dpi) + dy)) < 128)
                    return true;
        return false;
    };
    struct Probe {
        double x, y;
        bool dark;
        const char *what;
    };
    // Header frame all: top at 15, sides at 5 and 65. Row 1's frame has no top: its bottom is at
    // 21 + 8 = 29. Its separator runs at 25 from 67 to 77, leaving a gap at 66.5.
    const Probe probes[] = {
        {30, 15, true, "header top"},   {5, 18, true, "header left"},    {65, 18, true, "header right"},
        {30, 29, true, "row 1 bottom"}, {65, 25, true, "row 1 right"},   {72, 25, true, "row 1 separator"},
        {66.5, 25, false, "row 1 gap"}, {30, 22, false, "row 1 no top"}, {5, 52, true, "page frame"},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(darkNear(p.x, p.y), p.dark) << p.what;
}

TEST_F(LayoutTest, BandErrorsNameTheBand)
{
    struct Case {
        const char *bands;
        const char *message;
    };
    // Band numbers in messages count from 1, and each case replaces the whole template with one
    // band list.
    const Case cases[] = {
        {R"(<masterdata dataset="Nada" height="5"/>)", "usa o conjunto de dados desconhecido \"Nada\""},
        {R"(<header height="5"/>)", "O último cabeçalho não tem banda de dados"},
        {R"(<footer height="5"/>)", "A banda 1 (rodapé) não segue uma banda de dados"},
        {R"(<header height="5"/><header height="5"/><masterdata dataset="Itens" height="5"/>)",
         "A banda 2 (cabeçalho) segue outro cabeçalho"},
    };
    for (const Case &c : cases) {
        report.loadFromXml(
            QStringLiteral(
                R"(<report version="1"><page width="50" height="50"><bands>%1</bands></page></report>)")
                .arg(QLatin1String(c.bands))
                .toUtf8());
        try {
            report.prepare();
            ADD_FAILURE() << "no error for " << c.bands;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

} // namespace
