#include "ReportTestSupport.h"

#include "platform/report/FontTable.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"
#include "platform/report/widgets/PreviewDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace report;
using reporttest::px;

namespace
{

// A two-page report: a title and a barcode on every page, ten rows of 20 mm on a 100 x 150 mm page.
void buildReport(Report &report, const QString &barcodeData = QStringLiteral("7891234567895"))
{
    report.setName("Etiqueta");
    report.page().setSize(100, 150);
    report.page().setMargins(5);
    report.page().addText("Titulo", {0, 0, 90, 8}, "Tabela nutricional", Font{"Arial", 12, true});
    report.page().addBarcode("CB", {50, 10, 40, 20}, BarcodeType::Ean13, barcodeData);
    report.page().setBandsTop(35);
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"DESCRICAO"});
    for (int i = 1; i <= 10; ++i)
        rows->appendRow({QStringLiteral("Nutriente %1").arg(i)});
    report.setDataSource("FRDBNutrientes", rows);
    report.page()
        .addBand(BandKind::MasterData, 20, "FRDBNutrientes")
        .addText("Desc", {0, 0, 90, 20}, "[FRDBNutrientes.\"DESCRICAO\"]");
    report.prepare();
}

// Page boxes of a PDF written by Qt, in millimetres.
QList<QSizeF> pdfPageSizes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString pdf = QString::fromLatin1(f.readAll());
    QList<QSizeF> out;
    QRegularExpression re(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
    for (auto it = re.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        out.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72));
    }
    return out;
}

TEST(Output, PdfPagesHaveTheReportsSize)
{
    for (const QSizeF size : {QSizeF(100, 150), QSizeF(105, 170), QSizeF(200, 102), QSizeF(96, 96)}) {
        Report report;
        buildReport(report);
        report.page().setSize(size.width(), size.height());
        report.prepare();
        QTemporaryDir dir;
        exportPdf(report.prepared(), dir.filePath("r.pdf"));
        const QList<QSizeF> sizes = pdfPageSizes(dir.filePath("r.pdf"));
        ASSERT_EQ(sizes.size(), qsizetype(report.prepared().pages.size())) << size.width();
        for (const QSizeF &s : sizes) {
            EXPECT_NEAR(s.width(), size.width(), 0.36) << size.width() << "x" << size.height();
            EXPECT_NEAR(s.height(), size.height(), 0.36) << size.width() << "x" << size.height();
        }
    }
}

TEST(Output, PngPerPageAtTheAskedResolution)
{
    Report report;
    buildReport(report);
    ASSERT_EQ(report.prepared().pages.size(), 2u);
    QTemporaryDir dir;
    const QStringList files = exportPng(report.prepared(), dir.filePath("etiqueta.png"), 300);
    EXPECT_EQ(files, QStringList({dir.filePath("etiqueta_1.png"), dir.filePath("etiqueta_2.png")}));
    const QImage first(files[0]);
    EXPECT_EQ(first.size(), QSize(px(100, 300), px(150, 300)));
    EXPECT_EQ(reporttest::zbarDecode(first).value(0).data, "7891234567895");
    EXPECT_THROW(exportPng(report.prepared(), "/nonexistent/dir/x.png"), ReportError);
}

// A page whose image would pass the bound of a page's image at the asked resolution is written at the
// highest resolution within it, whole, and the export says so; the other pages keep the asked resolution.
TEST(Output, PngOfAPageTooLargeForItsImageIsWrittenWithinTheBound)
{
    PreparedReport report;
    report.pages.push_back(PreparedPage{QSizeF(100, 150), {}});
    for (int i = 0; i < 2; ++i)
        report.pages.push_back(PreparedPage{QSizeF(1000, 1000), {PreparedRect{QRectF(990, 990, 10, 10), 1}}});
    QTemporaryDir dir;
    QString note;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const QStringList files = exportPng(report, dir.filePath("p.png"), 300, &note);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QImage(files[0]).size(), QSize(px(100, 300), px(150, 300)));
    for (int i = 1; i < 3; ++i) {
        QImageReader reader(files[i]);
        reader.setAllocationLimit(1024); // Qt's reader takes at most 128 MB by default
        const QImage large = reader.read();
        const double dpi = large.dotsPerMeterX() * 0.0254;
        EXPECT_LE(qint64(large.width()) * large.height(), kMaxPageImagePixels) << i;
        EXPECT_GT(qint64(large.width()) * large.height(), kMaxPageImagePixels * 0.99) << i;
        EXPECT_EQ(large.width(), px(1000, dpi)) << i;
        EXPECT_EQ(qGray(large.pixel(px(995, dpi), px(995, dpi))), 255)
            << i; // inside the square at the corner
        EXPECT_LT(qGray(large.pixel(px(990, dpi), px(995, dpi))), 128) << i; // its side
    }
    EXPECT_TRUE(note.startsWith("Resolução limitada a até 203 dpi em 2 páginas")) << note.toStdString();
    // The 300 dpi image alone took 558 MB.
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, 450);

    report.pages.resize(1);
    exportPng(report, dir.filePath("p.png"), 300, &note);
    EXPECT_TRUE(note.isEmpty()) << note.toStdString();
}

TEST(Output, PngOfAPageWithoutPicturesHoldsItsRenderingInGreyLevels)
{
    Report report;
    buildReport(report);
    QTemporaryDir dir;
    const QStringList files = exportPng(report.prepared(), dir.filePath("etiqueta.png"), 300);
    ASSERT_EQ(files.size(), 2);
    for (int i = 0; i < files.size(); ++i) {
        const QImage png(files[i]);
        const QImage rendered = renderPage(report.prepared().pages[size_t(i)], 300);
        EXPECT_EQ(png.format(), QImage::Format_Grayscale8) << i;
        EXPECT_TRUE(png == rendered.convertToFormat(QImage::Format_Grayscale8)) << i;
        EXPECT_EQ(png.dotsPerMeterX(), rendered.dotsPerMeterX()) << i;
    }
}

TEST(Output, PreparedReportSavesAndLoadsUnchanged)
{
    Report report;
    buildReport(report, "12A"); // a refused barcode: its note travels with the file
    report.page().addPicture("Logo", {0, 10, 20, 10}, [] {
        QImage i(8, 4, QImage::Format_RGB32);
        i.fill(Qt::blue);
        return i;
    }());
    const PreparedReport &original = report.prepare();
    QTemporaryDir dir;
    original.save(dir.filePath("r.zvrp"));
    const PreparedReport loaded = PreparedReport::load(dir.filePath("r.zvrp"));
    EXPECT_EQ(loaded.name, "Etiqueta");
    EXPECT_EQ(loaded.warnings, original.warnings);
    ASSERT_EQ(loaded.pages.size(), original.pages.size());
    for (size_t i = 0; i < loaded.pages.size(); ++i) {
        EXPECT_EQ(loaded.pages[i].texts(), original.pages[i].texts());
        EXPECT_EQ(renderPage(loaded.pages[i], 100), renderPage(original.pages[i], 100)) << "page " << i;
    }

    {
        QFile f(dir.filePath("bad.zvrp"));
        f.open(QIODevice::WriteOnly);
        f.write("not a report");
    }
    EXPECT_THROW(PreparedReport::load(dir.filePath("bad.zvrp")), ReportError);
}

TEST(Output, PreviewShowsNavigatesFindsAndPrintsWithoutBlocking)
{
    Report report;
    buildReport(report, "12A");
    bool ran = false;
    PreviewDialog::setRunHook([&](PreviewDialog &d) {
        ran = true;
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.pageCount(), 2);
        EXPECT_EQ(d.currentPage(), 0);
        EXPECT_FALSE(d.action("actionPrior")->isEnabled());
        d.action("actionNext")->trigger();
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_FALSE(d.action("actionLast")->isEnabled());
        d.firstPage();
        d.lastPage();
        EXPECT_EQ(d.currentPage(), 1);
        d.priorPage();
        EXPECT_EQ(d.currentPage(), 0);

        // The refused barcode's note is on the status line.
        EXPECT_TRUE(d.statusText().contains("Código de barras \"CB\"")) << d.statusText().toStdString();

        // Find goes on from the last match, wrapping around after the last page.
        EXPECT_TRUE(d.find("nutriente 8"));
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_TRUE(d.find("TABELA")); // page 2's title comes before its eighth row
        EXPECT_EQ(d.currentPage(), 0);
        EXPECT_TRUE(d.find("TABELA"));
        EXPECT_EQ(d.currentPage(), 1);
        EXPECT_FALSE(d.find("inexistente"));

        // Zoom: factors and the fitting modes; the shown image follows.
        d.setZoom(1.0);
        const QSize actual = d.pageImage().size();
        d.zoomIn();
        EXPECT_DOUBLE_EQ(d.zoom(), 1.25);
        EXPECT_GT(d.pageImage().width(), actual.width());
        d.zoomOut();
        d.zoomOut();
        EXPECT_LT(d.pageImage().width(), actual.width());
        d.resize(1000, 800);
        d.setZoomMode(PreviewDialog::ZoomMode::WholePage);
        const double whole = d.zoom();
        d.action("actionPageWidth")->trigger();
        EXPECT_EQ(d.zoomMode(), PreviewDialog::ZoomMode::PageWidth);
        EXPECT_GT(d.zoom(), whole); // a tall page: its width fits with a larger zoom than the whole page

        d.setOutlineVisible(true);
        EXPECT_TRUE(d.isOutlineVisible());
        EXPECT_TRUE(d.action("actionOutline")->isChecked());

        // The printer gets the report's page size; printing to a PDF file writes both pages.
        const QSizeF paper = d.printer().pageLayout().fullRect(QPageLayout::Millimeter).size();
        EXPECT_NEAR(paper.width(), 100, 0.4);
        EXPECT_NEAR(paper.height(), 150, 0.4);
        QTemporaryDir dir;
        d.printer().setOutputFormat(QPrinter::PdfFormat);
        d.printer().setOutputFileName(dir.filePath("impresso.pdf"));
        d.print(d.printer());
        EXPECT_EQ(pdfPageSizes(dir.filePath("impresso.pdf")).size(), 2);

        // Save and load in the preview itself.
        d.savePrepared(dir.filePath("r.zvrp"));
        d.loadPrepared(dir.filePath("r.zvrp"));
        EXPECT_EQ(d.pageCount(), 2);
        EXPECT_EQ(d.exportPng(dir.filePath("p.png")).size(), 2);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(report::showPreview(report), int(QDialog::Accepted));
    PreviewDialog::setRunHook({});
    EXPECT_TRUE(ran);
}

// Shown, the preview opens with the whole page fitting its window (the page's width for a page wider than
// tall), never at its smallest zoom.
TEST(Output, PreviewOpensWithThePageFittingTheWindow)
{
    for (const QSizeF size : {QSizeF(100, 150), QSizeF(96, 96), QSizeF(200, 102)}) {
        Report report;
        buildReport(report);
        report.page().setSize(size.width(), size.height());
        PreviewDialog d(report.prepare());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QCoreApplication::processEvents();
        const QSize room = d.findChild<QScrollArea *>()->maximumViewportSize();
        const QSize shown = d.pageImage().size();
        const bool wide = size.width() > size.height();
        EXPECT_EQ(d.zoomMode(),
                  wide ? PreviewDialog::ZoomMode::PageWidth : PreviewDialog::ZoomMode::WholePage);
        EXPECT_LE(shown.width(), room.width()) << size.width() << "x" << size.height();
        EXPECT_GT(shown.width(), room.width() * (wide ? 0.85 : 0.4)) << size.width() << "x" << size.height();
        if (!wide) {
            EXPECT_LE(shown.height(), room.height()) << size.width() << "x" << size.height();
            EXPECT_TRUE(shown.width() > room.width() * 0.85 || shown.height() > room.height() * 0.85)
                << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
        }
        // Resizing the window fits the page again.
        d.resize(d.width() / 2, d.height() / 2);
        QCoreApplication::processEvents();
        EXPECT_LT(d.pageImage().width(), shown.width()) << size.width() << "x" << size.height();
    }
}

// A label per product with an EAN-13 fed the product's name: every row's barcode is refused.
PreparedReport refusedBarcodes(int rows)
{
    Report report;
    report.setName("Etiquetas");
    report.page().setSize(100, 150);
    report.page()
        .addBand(BandKind::MasterData, 10, "P")
        .addBarcode("CB", {0, 0, 40, 10}, BarcodeType::Ean13, "[P.\"NOME\"]");
    auto products = std::make_shared<MemoryDataSource>(QStringList{"NOME"});
    products->appendRow({QStringLiteral("DOCE DE LEITE ").repeated(200)});
    for (int i = 1; i < rows; ++i)
        products->appendRow({QStringLiteral("DOCE DE LEITE %1").arg(i)});
    report.setDataSource("P", products);
    return report.prepare();
}

// A report keeps its first warnings, each cut to a bounded length, and how many more there were; a saved
// report keeps them as they are, and one with more is bounded when opened.
TEST(Output, WarningsKeepTheFirstOnesAndHowManyMore)
{
    const PreparedReport prepared = refusedBarcodes(250);
    ASSERT_EQ(prepared.warnings.size(), kMaxWarnings + 1);
    EXPECT_TRUE(prepared.warnings.front().startsWith("Código de barras \"CB\" (página 1) não impresso"))
        << prepared.warnings.front().toStdString();
    EXPECT_EQ(prepared.warnings.front().size(), kMaxWarningLength + 1);
    EXPECT_TRUE(prepared.warnings[1].contains("\"DOCE DE LEITE 1\"")) << prepared.warnings[1].toStdString();
    EXPECT_EQ(prepared.warnings.back(), "Mais 150 avisos.");

    QTemporaryDir dir;
    prepared.save(dir.filePath("r.zvrp"));
    EXPECT_EQ(PreparedReport::load(dir.filePath("r.zvrp")).warnings, prepared.warnings);

    PreparedReport many;
    many.pages.push_back(PreparedPage{QSizeF(100, 100), {}});
    for (int i = 0; i < 3000; ++i)
        many.warnings << QString(i < 10 ? 1000000 : 10, QChar('a' + i % 26));
    many.save(dir.filePath("muitos.zvrp"));
    const QStringList loaded = PreparedReport::load(dir.filePath("muitos.zvrp")).warnings;
    ASSERT_EQ(loaded.size(), kMaxWarnings + 1);
    EXPECT_EQ(loaded.front(), QString(kMaxWarningLength, 'a') + QChar(0x2026));
    EXPECT_EQ(loaded[kMaxWarnings - 1], many.warnings[kMaxWarnings - 1]);
    EXPECT_EQ(loaded.back(), "Mais 2900 avisos.");
}

// Many warnings on the status line do not widen the shown window, on any page.
TEST(Output, PreviewWarningsKeepTheWindowsSize)
{
    PreviewDialog d(refusedBarcodes(250));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::processEvents();
    EXPECT_EQ(d.width(), 900);
    d.lastPage();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.width(), 900);
    EXPECT_TRUE(d.statusText().endsWith("Mais 150 avisos.")) << d.statusText().right(100).toStdString();
}

// The largest zoom of the largest page: the page's image stays within its bound, the page shows whole and
// the status line says the zoom was held. A small page takes the largest zoom.
TEST(Output, PreviewZoomKeepsThePagesImageBounded)
{
    PreparedReport large;
    for (int i = 0; i < 2; ++i)
        large.pages.push_back(PreparedPage{QSizeF(1000, 1000), {PreparedRect{QRectF(990, 990, 10, 10), 1}}});
    large.pages.push_back(PreparedPage{QSizeF(100, 100), {}});
    PreviewDialog d(std::move(large));
    for (int i = 0; i < 18; ++i)
        d.action("actionZoomIn")->trigger();
    const double held = d.zoom();
    // On each large page, also after a page turn: the image held, the page whole, the note shown.
    for (int page : {0, 1, 0}) {
        d.setCurrentPage(page);
        const QImage shown = d.pageImage();
        const double dpi = d.logicalDpiX() * d.zoom();
        EXPECT_EQ(d.zoom(), held) << page;
        EXPECT_LE(qint64(shown.width()) * shown.height(), kMaxPageImagePixels) << page;
        EXPECT_EQ(shown.width(), px(1000, dpi)) << page;
        EXPECT_EQ(qGray(shown.pixel(px(995, dpi), px(995, dpi))), 255) << page; // inside the corner's square
        EXPECT_LT(qGray(shown.pixel(px(990, dpi), px(995, dpi))), 128) << page; // its side
        const QString note = QStringLiteral("Zoom limitado a %1% nesta página.").arg(int(d.zoom() * 100));
        EXPECT_TRUE(d.statusText().contains(note)) << page << ": " << d.statusText().toStdString();
    }
    // A small page shows the zoom asked for, without the note.
    d.lastPage();
    EXPECT_GT(d.zoom(), held);
    EXPECT_FALSE(d.statusText().contains("Zoom limitado")) << d.statusText().toStdString();

    Report report;
    buildReport(report);
    d.setReport(report.prepared());
    d.setZoom(8);
    EXPECT_EQ(d.zoom(), 8);
    EXPECT_FALSE(d.statusText().contains("Zoom limitado")) << d.statusText().toStdString();
}

// Texts that each name a family of their own that is not installed, in letters of ten scripts, are drawn in
// an installed family: a family the font system does not know would send it looking for a fallback for
// every new name and script.
TEST(Output, TextsInFamiliesNotInstalledAreDrawnInAnInstalledOne)
{
    const QString text = QStringLiteral("Aa Ωω Жж بت אב कख กข 中文 한글 აბ");
    PreparedPage page{QSizeF(200, 200), {}};
    for (int i = 0; i < 400; ++i)
        page.items.push_back(PreparedText{QStringLiteral("T"),
                                          QRectF((i % 20) * 10, std::floor(i / 20.0) * 10, 9, 9), text,
                                          QStringLiteral("Familia Inexistente %1").arg(i), 8, false,
                                          HAlign::Left, VAlign::Top, true, 0, FrameNone, 0.25});
    PreparedBarcode barcode;
    barcode.rect = QRectF(0, 0, 50, 20);
    barcode.family = QStringLiteral("Outra Familia Inexistente");
    QString error;
    barcode.shape = encodeBarcode(BarcodeType::Ean13, QStringLiteral("7891234567895"), &error);
    page.items.push_back(barcode);
    reporttest::RecordingDevice device(QSize(px(200, 96), px(200, 96)), 96);
    QPainter painter(&device);
    paintPage(painter, page, 96);
    painter.end();
    const QStringList installed = QFontDatabase::families();
    QStringList notInstalled;
    for (const QString &family : std::as_const(device.textFamilies))
        if (!installed.contains(family))
            notInstalled << family;
    EXPECT_FALSE(device.textFamilies.isEmpty());
    EXPECT_TRUE(notInstalled.isEmpty())
        << notInstalled.size() << " families not installed, such as " << notInstalled.value(0).toStdString();
}

// The bars of a barcode are filled in one call whatever their number: a PDF costs per call, so a page of
// a million bars took ten times the worst page's PDF.
TEST(Output, TheBarsOfABarcodeAreFilledInOneCall)
{
    QString error;
    const BarcodeShape shape =
        encodeBarcode(BarcodeType::Code128, QStringLiteral("ABCDEFGHIJ").repeated(3), &error);
    ASSERT_GE(shape.bars.size(), 100);
    PreparedPage page{QSizeF(100, 100), {}};
    for (int i = 0; i < 100; ++i) {
        PreparedBarcode b;
        b.rect = QRectF((i % 10) * 10, std::floor(i / 10.0) * 10, 10, 9);
        b.rotation = i % 2 ? 90 : 0;
        b.showText = false;
        b.shape = shape;
        page.items.push_back(b);
    }
    const int dpi = 1200; // the PDF's: every bar at least a pixel wide
    reporttest::RecordingDevice device(QSize(px(100, dpi), px(100, dpi)), dpi);
    QPainter painter(&device);
    paintPage(painter, page, dpi);
    painter.end();
    EXPECT_EQ(device.rectCalls, 100);
    EXPECT_EQ(device.rects, 100 * shape.bars.size()); // none merged: a module is wider than a pixel
}

TEST(FontTable, MapsLayoutFamiliesToInstalledScalableOnes)
{
    FontTable table;
    struct Case {
        const char *family;
        const char *resolved;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Gothic", "DejaVu Sans"},
        {"DejaVu Serif", "DejaVu Serif"},
        {"Fonte Inexistente", "DejaVu Sans"},
    };
    for (const Case &c : cases) {
        bool ok = false;
        EXPECT_EQ(table.resolve(c.family, &ok), c.resolved) << c.family;
        EXPECT_TRUE(ok);
    }
    // The setting overrides and extends the table; an uninstalled target falls back, never silently
    // to a bitmap font.
    table.applySetting("MS Gothic=Liberation Mono; Tahoma = DejaVu Sans ;Verdana=Inexistente;lixo");
    EXPECT_EQ(table.resolve("MS Gothic"), "Liberation Mono");
    EXPECT_EQ(table.resolve("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(table.resolve("Verdana"), "DejaVu Sans");
    table.reset();
    EXPECT_EQ(table.resolve("MS Gothic"), "DejaVu Sans");
}

} // namespace
