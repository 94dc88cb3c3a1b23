// Preparing and painting a 100 x 170 mm nutrition label (nine nutrient rows and an EAN-13 barcode)
// to PDF and to a 300 dpi image (with the PNG export's grey copy), and 1,000 such labels (a row each) into
// one PDF. Goal: under 20 ms per label prepared, under 50 ms per page painted, on one core.
// The worst page the page bounds of ReportLimits.h accept, drawn at 96 dpi: goal under 2 s. Pages of thick
// pens and thin bars at the largest size the bounds accept, and of texts each in a family of its own that is
// not installed: at most twice the worst page. A page of a million bars into a PDF: at most twice the worst
// page's PDF.
// A logo on every label saved and opened again; a label run as long as the page bound admits.
// Files made to hurt, each opened once (its time and the process's peak memory; run one at a time for the
// peak): reports of about 240 MB of empty warnings, of 6.2 million lines and of bytes 0xFF, PNGs whose data
// inflates far past their header, a picture of 200 MB decoded, and a page with a barcode of a negative width
// beside 100 full-page pictures.
// The first print of a session, as the user waits for it: a fresh process (its windows shown, so the
// application font is loaded) reads the label template "RL_EF0301.fr3", prepares it and renders its first
// page for the preview at 100 %; the figures are the median of fresh processes.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

using namespace report;

namespace
{

// The label rows: `count` products that differ in name and batch, with every field the templates read.
std::shared_ptr<MemoryDataSource> labelRows(int count = 1)
{
    auto ds = std::make_shared<MemoryDataSource>(
        QStringList{"NOMEPRODUTO",     "DESCRESUMIDA1",     "DESCRESUMIDA2",
                    "DESCRESUMIDA3",   "DESCRESUMIDA4",     "INGREDIENTES",
                    "CONTEM",          "CONTEMGLUTEN",      "PESOLIQUI",
                    "PESOVOLUMEVALOR", "PESOVOLUMESIMBOLO", "QTDETOTALPORCAO",
                    "PORCAO",          "VALORESDIARIO",     "SEGUNDAFRASE",
                    "MODOPREPARO",     "DETALHESPRODUTO",   "OBS",
                    "FABRICACAO",      "VALIDADE",          "LOTE",
                    "CODBARRA"});
    for (int i = 0; i < count; ++i)
        ds->appendRow(
            {QStringLiteral("DOCE DE LEITE CREMOSO%1").arg(i ? QStringLiteral(" %1").arg(i) : QString()),
             QStringLiteral("Doce de leite pastoso\r\ntradicional"),
             QStringLiteral("Tradicional"),
             QStringLiteral("Pote"),
             QString(),
             QStringLiteral(
                 "Leite integral, açúcar, xarope de glicose, amido modificado, bicarbonato de sódio e "
                 "conservador sorbato de potássio. ALÉRGICOS: CONTÉM LEITE E DERIVADOS."),
             QStringLiteral("ALÉRGICOS: CONTÉM LEITE E DERIVADOS."),
             QStringLiteral("N"),
             QStringLiteral("400 g"),
             0.4,
             QStringLiteral("kg"),
             20.0,
             QStringLiteral("1 colher de sopa"),
             QString(),
             QStringLiteral("Seus valores diários podem ser maiores ou menores."),
             QStringLiteral("Pronto para consumo."),
             QStringLiteral("Após aberto, manter refrigerado."),
             QString(),
             QDateTime(QDate(2025, 9, 1), QTime(0, 0)),
             QDateTime(QDate(2026, 9, 1), QTime(0, 0)),
             QStringLiteral("L%1").arg(2509000 + i),
             QStringLiteral("7891234567895")});
    ds->moveTo(0);
    return ds;
}

std::shared_ptr<MemoryDataSource> manufacturer()
{
    auto ds = std::make_shared<MemoryDataSource>(
        QStringList{"NOME", "CGCCPF", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "ESTADO"});
    ds->appendRow({QStringLiteral("Laticínios Serra D'Água Ltda."), QStringLiteral("12.345.678/0001-95"),
                   QStringLiteral("Rodovia MG-050, km 12"), QStringLiteral("1200"),
                   QStringLiteral("Distrito Industrial"), QStringLiteral("35500-000"), QStringLiteral("MG")});
    return ds;
}

std::shared_ptr<MemoryDataSource> nutrients()
{
    const char *rows[9][3] = {
        {"Valor energético", "64 kcal = 269 kJ", "3"},
        {"Carboidratos", "11 g", "4"},
        {"Proteínas", "1,4 g", "2"},
        {"Gorduras totais", "1,6 g", "3"},
        {"Gorduras saturadas", "1,0 g", "5"},
        {"Gorduras trans", "0 g", "**"},
        {"Fibra alimentar", "0 g", "0"},
        {"Sódio", "25 mg", "1"},
        {"Cálcio", "50 mg", "5"},
    };
    auto ds = std::make_shared<MemoryDataSource>(
        QStringList{"DESCRICAO", "QUANTIDADE", "PERCVD", "ID_PRODNUTRIENTES"});
    for (int i = 0; i < 9; ++i)
        ds->appendRow({QString::fromUtf8(rows[i][0]), QString::fromUtf8(rows[i][1]),
                       QString::fromUtf8(rows[i][2]), i + 1});
    ds->moveTo(0);
    return ds;
}

void setLabelData(Report &r, std::shared_ptr<MemoryDataSource> rows)
{
    r.setDataSource("FRDBRotulos", std::move(rows));
    r.setDataSource("FRDBNutrientes", nutrients());
    r.setDataSource("FRDBCadFabr", manufacturer());
    r.setVariable("CNPJ", QStringLiteral("12.345.678/0001-95"));
    r.setVariable("DescFabri", QStringLiteral("Laticínios Serra D'Água Ltda."));
}

void buildLabel(Report &r)
{
    r.setName("RotuloNutricional");
    Page &p = r.page();
    p.setSize(100, 170);
    p.setMargins(4);
    const Font bold11{"Arial", 11, true};
    TextObject &name =
        p.addText("Nome", {0, 0, 92, 8}, "[FRDBRotulos.\"NOMEPRODUTO\"]", Font{"Arial", 14, true});
    name.hAlign = HAlign::Center;
    p.addText("Denominacao", {0, 8, 92, 10}, "[FRDBRotulos.\"DESCRESUMIDA1\"]", Font{"MS Gothic", 9, false})
        .hAlign = HAlign::Center;
    p.addLine("L1", {0, 19}, {92, 19}, 0.3);
    p.addText("Ingredientes", {0, 20, 92, 17}, "INGREDIENTES: [FRDBRotulos.\"INGREDIENTES\"]",
              Font{"MS Gothic", 7, false});
    p.addText("Gluten", {0, 37, 92, 5},
              "[IIF(FRDBRotulos.\"CONTEMGLUTEN\" = 'S', 'CONTÉM GLÚTEN', 'NÃO CONTÉM GLÚTEN')]", bold11);
    p.addText("Peso", {0, 43, 45, 6}, "PESO LÍQUIDO: [FRDBRotulos.\"PESOLIQUI\"]", Font{"Arial", 10, true});
    p.addText("Lote", {46, 43, 46, 6}, "LOTE: [FRDBRotulos.\"LOTE\"]", Font{"Arial", 10, true}).hAlign =
        HAlign::Right;
    p.addText(
        "Datas", {0, 49, 92, 5},
        "FAB.: [FRDBRotulos.\"FABRICACAO\"]   VAL.: [FormatDateTime('dd/mm/yyyy', FRDBRotulos.\"VALIDADE\")]",
        Font{"Arial", 9, false});
    p.addText("Fabricante", {0, 55, 70, 9}, "Fabricado por: [DescFabri]\nCNPJ: [CNPJ]",
              Font{"MS Gothic", 7, false});
    p.addText("Lateral", {86, 120, 6, 38}, "Indústria Brasileira", Font{"Arial", 7, false}).rotation = 90;
    BarcodeObject &cb =
        p.addBarcode("CodBarras", {20, 140, 50, 22}, BarcodeType::Ean13, "[FRDBRotulos.\"CODBARRA\"]");
    cb.font = Font{"Arial", 9, false};

    p.setBandsTop(66);
    Band &header = p.addBand(BandKind::Header, 16);
    TextObject &title = header.addText("Titulo", {0, 0, 84, 6}, "INFORMAÇÃO NUTRICIONAL", bold11);
    title.hAlign = HAlign::Center;
    title.frame = FrameAll;
    TextObject &portion = header.addText(
        "Porcao", {0, 6, 84, 5}, "Porção de [FRDBRotulos.\"QTDETOTALPORCAO\"] g ([FRDBRotulos.\"PORCAO\"])",
        Font{"Arial", 8, false});
    portion.frame = FrameLeft | FrameRight | FrameBottom;
    header.addText("ColQtd", {44, 11, 26, 5}, "Qtde. por porção", Font{"Arial", 7, true}).frame = FrameAll;
    header.addText("ColVD", {70, 11, 14, 5}, "% VD(*)", Font{"Arial", 7, true}).frame = FrameAll;
    header.addText("ColNome", {0, 11, 44, 5}, "", Font{"Arial", 7, true}).frame = FrameAll;

    Band &row = p.addBand(BandKind::MasterData, 5, "FRDBNutrientes");
    auto cell = [&](const char *n, QRectF rect, const char *field, HAlign align) {
        TextObject &t = row.addText(n, rect, QStringLiteral("[FRDBNutrientes.\"%1\"]").arg(field),
                                    Font{"Arial", 8, false});
        t.frame = FrameLeft | FrameRight | FrameBottom;
        t.hAlign = align;
        t.vAlign = VAlign::Center;
        t.wordWrap = false;
    };
    cell("Desc", {0, 0, 44, 5}, "DESCRICAO", HAlign::Left);
    cell("Qtd", {44, 0, 26, 5}, "QUANTIDADE", HAlign::Right);
    cell("VD", {70, 0, 14, 5}, "PERCVD", HAlign::Right);

    Band &footer = p.addBand(BandKind::Footer, 9);
    footer
        .addText("Rodape", {0, 0, 84, 9},
                 "* % Valores Diários com base em uma dieta de 2.000 kcal ou 8.400 kJ. "
                 "[FRDBRotulos.\"SEGUNDAFRASE\"]",
                 Font{"Arial", 6, false})
        .frame = FrameLeft | FrameRight | FrameBottom;

    setLabelData(r, labelRows());
}

PreparedReport preparedLabel()
{
    Report r;
    buildLabel(r);
    return r.prepare();
}

void BM_Prepare(benchmark::State &state)
{
    Report r;
    buildLabel(r);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.prepare().pages.size());
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

void BM_PaintPdf(benchmark::State &state)
{
    const PreparedReport prepared = preparedLabel();
    QTemporaryDir dir;
    const QString path = dir.filePath("label.pdf");
    for (auto _ : state)
        exportPdf(prepared, path);
}
BENCHMARK(BM_PaintPdf)->Unit(benchmark::kMillisecond);

void BM_PaintImage300dpi(benchmark::State &state)
{
    const PreparedReport prepared = preparedLabel();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPage(prepared.pages[0], 300).width());
}
BENCHMARK(BM_PaintImage300dpi)->Unit(benchmark::kMillisecond);

// The grey copy of the 300 dpi page that the PNG export makes, and Qt's grey conversion of the same page
// (what the export does for a page with colour).
void BM_GreyLevels300dpi(benchmark::State &state)
{
    const QImage page = renderPage(preparedLabel().pages[0], 300);
    for (auto _ : state)
        benchmark::DoNotOptimize(greyLevels(page).width());
}
BENCHMARK(BM_GreyLevels300dpi)->Unit(benchmark::kMillisecond);

void BM_QtGreyConversion300dpi(benchmark::State &state)
{
    const QImage page = renderPage(preparedLabel().pages[0], 300);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.convertToFormat(QImage::Format_Grayscale8).width());
}
BENCHMARK(BM_QtGreyConversion300dpi)->Unit(benchmark::kMillisecond);

void BM_ExportPng300dpi(benchmark::State &state)
{
    const PreparedReport prepared = preparedLabel();
    QTemporaryDir dir;
    const QString path = dir.filePath("label.png");
    for (auto _ : state)
        exportPng(prepared, path, 300);
}
BENCHMARK(BM_ExportPng300dpi)->Unit(benchmark::kMillisecond);

// Each bound nearly reached at once, in the costliest form measured: text at 50 pt (drawn as outlines at
// 96 dpi), Arabic letters (shaped), pictures stretched over the page, lines at every angle; 10,000 items.
PreparedPage worstAcceptedPage()
{
    PreparedPage page{QSizeF(1000, 1000), {}};
    auto text = [](const QRectF &rect, const QString &content, double size) {
        return PreparedText{QStringLiteral("T"),
                            rect,
                            content,
                            QStringLiteral("DejaVu Sans"),
                            size,
                            false,
                            HAlign::Left,
                            VAlign::Top,
                            true,
                            0,
                            FrameNone,
                            0.25};
    };
    page.items.push_back(text(QRectF(0, 0, 989, 989), QStringLiteral("WM ").repeated(2000), 50));
    page.items.push_back(text(QRectF(0, 0, 10, 10), QString(994000, QChar(0x0628)), 10));
    for (int i = 0; i < 5; ++i) { // with the bars' ink below, at the bound
        QImage picture(10000, 2500, QImage::Format_Mono);
        picture.fill(i % 2);
        page.items.push_back(PreparedPicture{QRectF(0, 0, 970, 970), picture});
    }
    for (int i = 0; i < 100; ++i) {
        PreparedBarcode b;
        const int row = i / 10;
        b.rect = QRectF(i % 10, row, 1, 1);
        b.showText = false;
        for (int k = 0; k < 10000; ++k)
            b.shape.bars.append(QRectF(2 * k, 0, 1, 100));
        b.shape.width = 20000;
        b.shape.module = 1;
        page.items.push_back(b);
    }
    const int lines = kMaxObjects - int(page.items.size());
    const double length = (kMaxPageStrokeMm - 1) / double(lines);
    for (int i = 0; i < lines; ++i) {
        const double angle = i * 0.61803 * 2 * M_PI;
        const QPointF from((i * 37) % 1000, (i * 91) % 1000);
        page.items.push_back(
            PreparedLine{from, from + QPointF(length * std::cos(angle), length * std::sin(angle)), 0});
    }
    return page;
}

bool accepted(const PreparedPage &page)
{
    PageWork work;
    for (const PreparedItem &item : page.items)
        addWork(work, item);
    return checkPageWork(work).isEmpty();
}

// The page drawn at 96 dpi, when the page bounds accept it.
void renderAccepted(benchmark::State &state, const PreparedPage &page)
{
    if (!accepted(page)) {
        state.SkipWithError("the page bounds refuse the page");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPage(page, 96).width());
}

void BM_WorstAcceptedPage96dpi(benchmark::State &state)
{
    renderAccepted(state, worstAcceptedPage());
}
BENCHMARK(BM_WorstAcceptedPage96dpi)->Unit(benchmark::kMillisecond);

// `make(size)` for the largest size up to `upTo` that the page bounds accept.
template <class Make> PreparedPage largestAccepted(Make make, double upTo)
{
    double lo = 0, hi = upTo;
    if (accepted(make(upTo)))
        lo = upTo;
    for (int i = 0; i < 30 && lo < upTo; ++i) {
        const double mid = (lo + hi) / 2;
        (accepted(make(mid)) ? lo : hi) = mid;
    }
    return make(lo);
}

QPointF spread(int i)
{
    return QPointF((i * 37) % 1000, (i * 91) % 1000);
}

// Pens far wider than what they draw: `count` rectangles (mitre joins) or framed texts (square caps) of
// 0.001 mm, with the widest pen the bounds accept.
PreparedPage thickPens(int count, bool frames, double width)
{
    PreparedPage page{QSizeF(1000, 1000), {}};
    for (int i = 0; i < count; ++i) {
        const QRectF tiny(spread(i), QSizeF(0.001, 0.001));
        if (frames)
            page.items.push_back(PreparedText{QStringLiteral("T"), tiny, QString(),
                                              QStringLiteral("DejaVu Sans"), 10, false, HAlign::Left,
                                              VAlign::Top, true, 0, FrameAll, width});
        else
            page.items.push_back(PreparedRect{tiny, width});
    }
    return page;
}

void BM_ThickPenRectanglesPage96dpi(benchmark::State &state)
{
    const int count = int(state.range(0));
    renderAccepted(state, largestAccepted([&](double w) { return thickPens(count, false, w); }, kMaxPageMm));
}
BENCHMARK(BM_ThickPenRectanglesPage96dpi)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ThickTextFramesPage96dpi(benchmark::State &state)
{
    const int count = int(state.range(0));
    renderAccepted(state, largestAccepted([&](double w) { return thickPens(count, true, w); }, kMaxPageMm));
}
BENCHMARK(BM_ThickTextFramesPage96dpi)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Bars far thinner than a pixel, each across a pixel's centre at 96 dpi, so that each is drawn a pixel wide:
// `count` barcodes 1000 mm wide of 10,000 bars each (100: the bars' bound), as tall as the bounds accept.
PreparedPage thinBars(int count, double height)
{
    PreparedPage page{QSizeF(1000, 1000), {}};
    BarcodeShape shape;
    const int pixels = int(std::lround(1000 * 96 / 25.4)); // one unit a pixel
    for (int k = 0; k < 10000; ++k)
        shape.bars.append(QRectF(k % pixels + 0.4999, 0, 0.0002, 100));
    shape.width = pixels;
    shape.module = 0.0002;
    for (int i = 0; i < count; ++i) {
        PreparedBarcode b;
        b.rect = QRectF(0, count > 1 ? i * (1000 - height) / (count - 1) : 0, 1000, height);
        b.showText = false;
        b.shape = shape;
        page.items.push_back(b);
    }
    return page;
}

void BM_ThinBarsPage96dpi(benchmark::State &state)
{
    const int count = int(state.range(0));
    renderAccepted(state, largestAccepted([&](double h) { return thinBars(count, h); }, kMaxPageMm));
}
BENCHMARK(BM_ThinBarsPage96dpi)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Texts that each name a family of their own that is not installed, with letters of ten scripts (`scripts`
// 1: Latin only), and the same texts in one installed family: goal at most twice the worst page.
PreparedPage unknownFamilies(bool ownFamilies, int scripts)
{
    const QString letters[] = {
        QStringLiteral("Aa"),   QStringLiteral("Ωω"), QStringLiteral("Жж"), QStringLiteral("بت"),
        QStringLiteral("אב"),   QStringLiteral("कख"), QStringLiteral("กข"), QStringLiteral("中文"),
        QStringLiteral("한글"), QStringLiteral("აბ"),
    };
    QString text;
    for (int i = 0; i < 10; ++i)
        text += letters[i % scripts];
    PreparedPage page{QSizeF(1000, 1000), {}};
    for (int i = 0; i < int(kMaxObjects); ++i) {
        const QString family =
            ownFamilies ? QStringLiteral("Familia Inexistente %1").arg(i) : QStringLiteral("DejaVu Sans");
        page.items.push_back(
            PreparedText{QStringLiteral("T"), QRectF((i % 100) * 10, std::floor(i / 100.0) * 10, 9, 9), text,
                         family, 8, false, HAlign::Left, VAlign::Top, true, 0, FrameNone, 0.25});
    }
    return page;
}

void BM_UnknownFamiliesPage96dpi(benchmark::State &state)
{
    renderAccepted(state, unknownFamilies(state.range(0) != 0, int(state.range(1))));
}
BENCHMARK(BM_UnknownFamiliesPage96dpi)
    ->ArgNames({"own_families", "scripts"})
    ->Args({1, 10})
    ->Args({1, 1})
    ->Args({0, 10})
    ->Unit(benchmark::kMillisecond);

// A page of labels with a million bars in all: 10,000 Code 128 barcodes of 100 bars, a module a pixel or
// more at the PDF's resolution. Goal: its PDF at most twice the worst page's.
PreparedPage manyBars(int rotation = 0, bool showText = false)
{
    PreparedPage page{QSizeF(1000, 1000), {}};
    QString error;
    const BarcodeShape shape =
        encodeBarcode(BarcodeType::Code128, QStringLiteral("ABCDEFGHIJ").repeated(3), &error);
    for (int i = 0; i < int(kMaxObjects); ++i) {
        PreparedBarcode b;
        b.rect = QRectF((i % 100) * 10, std::floor(i / 100.0) * 10, 10, 9);
        b.type = BarcodeType::Code128;
        b.rotation = rotation;
        b.showText = showText;
        b.family = QStringLiteral("DejaVu Sans");
        b.size = 4;
        b.shape = shape;
        page.items.push_back(b);
    }
    return page;
}

// The page into a PDF (at the PDF's 1200 dpi), when the page bounds accept it.
void pdfAccepted(benchmark::State &state, const PreparedPage &page)
{
    if (!accepted(page)) {
        state.SkipWithError("the page bounds refuse the page");
        return;
    }
    PreparedReport report;
    report.pages.push_back(page);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    for (auto _ : state)
        exportPdf(report, path);
    state.counters["bars"] = [&] {
        double bars = 0;
        for (const PreparedItem &item : page.items)
            if (const auto *b = std::get_if<PreparedBarcode>(&item))
                bars += double(b->shape.bars.size());
        return bars;
    }();
    state.counters["file_KB"] = QFileInfo(path).size() / 1024.0;
}

void BM_WorstAcceptedPagePdf(benchmark::State &state)
{
    pdfAccepted(state, worstAcceptedPage());
}
BENCHMARK(BM_WorstAcceptedPagePdf)->Unit(benchmark::kMillisecond);

void BM_ManyBarsPagePdf(benchmark::State &state)
{
    pdfAccepted(state, manyBars(int(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_ManyBarsPagePdf)
    ->ArgNames({"rotation", "text"})
    ->Args({0, 0})
    ->Args({90, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ManyBarsPage96dpi(benchmark::State &state)
{
    renderAccepted(state, manyBars());
}
BENCHMARK(BM_ManyBarsPage96dpi)->Unit(benchmark::kMillisecond);

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The label over `labels` rows, prepared a label a row into one report.
struct LabelRun {
    Report report;
    std::shared_ptr<MemoryDataSource> rows;
    int labels;

    explicit LabelRun(int count) : rows(labelRows(count)), labels(count)
    {
        buildLabel(report);
        setLabelData(report, rows);
    }
    PreparedReport prepare()
    {
        PreparedReport all;
        for (int i = 0; i < labels; ++i) {
            rows->moveTo(i);
            PreparedReport one = report.prepare();
            std::move(one.pages.begin(), one.pages.end(), std::back_inserter(all.pages));
        }
        return all;
    }
};

void BM_Pdf1000Labels(benchmark::State &state)
{
    constexpr int kLabels = 1000;
    LabelRun run(kLabels);
    QTemporaryDir dir;
    const QString path = dir.filePath("labels.pdf");
    for (auto _ : state)
        exportPdf(run.prepare(), path);
    state.counters["pages"] = kLabels;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_Pdf1000Labels)->Unit(benchmark::kMillisecond);

// The label with a 1000 x 1000 px logo as a free object, `labels` of them (a page each) saved as a prepared
// report and opened again: the file's size and the process's peak memory against those of one label.
void BM_LogoOnEveryLabelSavedAndOpened(benchmark::State &state)
{
    const int labels = int(state.range(0));
    QImage logo(1000, 1000, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 30, 40));
        painter.drawEllipse(QRectF(50, 50, 900, 900));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 120, QFont::Bold));
        painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Serra"));
    }
    LabelRun run(labels);
    run.report.page().addPicture("Logo", {70, 55, 22, 22}, logo);
    const PreparedReport all = run.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath("labels.zvrp");
    for (auto _ : state) {
        all.save(path);
        benchmark::DoNotOptimize(PreparedReport::load(path).pages.size());
    }
    state.counters["file_KB"] = QFileInfo(path).size() / 1024.0;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_LogoOnEveryLabelSavedAndOpened)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// A run as long as the page bound admits, a label a page, prepared, saved and opened again: the process's
// peak memory after each step and the size of the saved file.
void BM_LabelRunAtThePageBound(benchmark::State &state)
{
    const int labels = int(kMaxPages);
    LabelRun run(labels);
    QTemporaryDir dir;
    const QString path = dir.filePath("labels.zvrp");
    for (auto _ : state) {
        {
            const PreparedReport all = run.prepare();
            state.counters["prepared_peak_MB"] = peakMegabytes();
            all.save(path);
            state.counters["saved_peak_MB"] = peakMegabytes();
        }
        benchmark::DoNotOptimize(PreparedReport::load(path).pages.size());
        state.counters["opened_peak_MB"] = peakMegabytes();
    }
    state.counters["pages"] = labels;
    state.counters["file_MB"] = QFileInfo(path).size() / (1024.0 * 1024);
}
BENCHMARK(BM_LabelRunAtThePageBound)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- files made to hurt, each opened once: the time it takes and the process's peak memory ---

// Times `open` once; a refusal is timed too, and its message's end is the benchmark's label.
void openOnce(benchmark::State &state, const std::function<void()> &open)
{
    for (auto _ : state) {
        try {
            open();
        } catch (const ReportError &e) {
            state.SetLabel(("refused: ..." + e.message().right(70)).toStdString());
        }
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// A saved report (the second version) written by `body` after its header, in a file of its own.
struct CraftedReport {
    QTemporaryDir dir;
    QString path = dir.filePath("r.zvrp");

    explicit CraftedReport(const std::function<void(QDataStream &)> &body)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QDataStream s(&file);
        s.setVersion(QDataStream::Qt_6_4);
        s << quint32(0x5A565250) << quint32(2);
        body(s);
    }
    double megabytes() const { return QFileInfo(path).size() / (1024.0 * 1024); }
};

// Reports of 240 to 254 MB: empty warnings only (100 kept), 6.2 million lines on pages of 10,000, and 200 MB
// of bytes 0xFF after the header.
void BM_OpenLargeReport(benchmark::State &state)
{
    const CraftedReport report([&](QDataStream &s) {
        switch (state.range(0)) {
        case 0:
            s << QString() << quint32(60000000);
            for (int i = 0; i < 60000000; ++i)
                s << QString(QLatin1String(""));
            s << quint32(0) << quint32(0);
            break;
        case 1:
            s << QString() << QStringList() << quint32(0) << quint32(620);
            for (int p = 0; p < 620; ++p) {
                s << QSizeF(100, 100) << quint32(10000);
                for (int i = 0; i < 10000; ++i)
                    s << quint8(2) << QPointF(i % 100, 1) << QPointF(i % 100, 2) << double(0.1);
            }
            break;
        default: {
            const QByteArray block(1024 * 1024, '\xFF');
            for (int i = 0; i < 200; ++i)
                s.writeRawData(block.constData(), int(block.size()));
        }
        }
    });
    openOnce(state, [&] { benchmark::DoNotOptimize(PreparedReport::load(report.path).pages.size()); });
    state.counters["file_MB"] = report.megabytes();
}
BENCHMARK(BM_OpenLargeReport)
    ->ArgName("warnings0_items1_FF2")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A PNG of one pixel whose data inflates to `megabytes` MB (of zeros, deflated 1000 to 1).
QByteArray pictureInflatingTo(int megabytes)
{
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
            crc.data());
        return out + body + crc;
    };
    QByteArray header(13, '\0');
    header[3] = 1; // 1 x 1
    header[7] = 1;
    header[8] = 8;
    header[9] = 6; // RGBA
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray data, out(1024 * 1024, '\0');
    for (int i = 0; i < megabytes; ++i) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(zeros.size());
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", {});
}

// Loads, once, a template of `dir` whose one picture is the file "foto.png" there.
void loadPictureTemplateOnce(benchmark::State &state, const QTemporaryDir &dir)
{
    QFile m(dir.filePath("m.fr3"));
    if (!m.open(QIODevice::WriteOnly) || m.write(R"(<report version="1"><page width="50" height="50">
<picture x="0" y="0" w="10" h="10" file="foto.png"/></page></report>)") < 0)
        std::abort();
    m.close();
    openOnce(state, [&] {
        try {
            Report r;
            r.loadFromFile(dir.filePath("m.fr3"));
        } catch (const TemplateError &e) {
            throw ReportError(e.message());
        }
    });
}

// A PNG of one pixel over 1 MB of data that inflates to 1 GB: in a template (0), and as 1 or 5 entries of a
// saved report's pictures.
void BM_PictureInflatingPastItsHeader(benchmark::State &state)
{
    const QByteArray png = pictureInflatingTo(1024);
    const int entries = int(state.range(0));
    if (entries == 0) {
        QTemporaryDir dir;
        QFile file(dir.filePath("foto.png"));
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            std::abort();
        file.close();
        loadPictureTemplateOnce(state, dir);
        return;
    }
    const CraftedReport report([&](QDataStream &s) {
        s << QString() << QStringList() << quint32(entries);
        for (int i = 0; i < entries; ++i)
            s << png + QByteArray::number(i); // distinct entries
        s << quint32(1) << QSizeF(100, 100) << quint32(entries);
        for (int i = 0; i < entries; ++i)
            s << quint8(4) << QRectF(0, 0, 10, 10) << quint32(i);
    });
    openOnce(state, [&] { benchmark::DoNotOptimize(PreparedReport::load(report.path).pages.size()); });
    state.counters["file_MB"] = report.megabytes();
}
BENCHMARK(BM_PictureInflatingPastItsHeader)
    ->ArgName("entries")
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A template of one picture of 5000 x 5000 pixels at 16 bits a channel: 200 MB decoded.
void BM_PictureOf200MB(benchmark::State &state)
{
    QTemporaryDir dir;
    {
        QImage deep(5000, 5000, QImage::Format_RGBA64);
        deep.fill(QColor(10, 200, 30));
        if (!deep.save(dir.filePath("foto.png")))
            std::abort();
    }
    loadPictureTemplateOnce(state, dir);
}
BENCHMARK(BM_PictureOf200MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// A page of 100 full-page pictures of a pixel and one barcode whose width is -1e-10, saved, opened again and
// drawn at 96 dpi when opened.
void BM_NegativeBarcodeWidthPage96dpi(benchmark::State &state)
{
    PreparedReport report;
    report.pages.push_back(PreparedPage{QSizeF(1000, 1000), {}});
    PreparedBarcode b;
    b.rect = QRectF(0, 0, 10, 10);
    b.showText = false;
    b.shape.bars = {QRectF(0, 0, 1, 50)};
    b.shape.width = -1e-10;
    b.shape.module = 1;
    report.pages[0].items.push_back(b);
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::darkGreen);
    for (int i = 0; i < 100; ++i)
        report.pages[0].items.push_back(PreparedPicture{QRectF(0, 0, 1000, 1000), pixel});
    QTemporaryDir dir;
    report.save(dir.filePath("r.zvrp"));
    PreparedReport opened;
    try {
        opened = PreparedReport::load(dir.filePath("r.zvrp"));
    } catch (const ReportError &e) {
        state.SkipWithError(("refused: " + e.message().right(90)).toStdString().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPage(opened.pages[0], 96).width());
}
BENCHMARK(BM_NegativeBarcodeWidthPage96dpi)->Unit(benchmark::kMillisecond);

// --- the first print of a fresh process ---

QString g_self;
const QString kTemplate = QStringLiteral(ZV_SOURCE_DIR "/resources/templates/RL_EF0301.fr3");

// In the child: the milliseconds of reading and preparing the template, then of rendering its first page.
int firstPrint(const QString &templatePath)
{
    QFontMetrics(QApplication::font()).height(); // what the program's windows did already
    QElapsedTimer clock;
    clock.start();
    Report r;
    r.loadFromFile(templatePath);
    setLabelData(r, labelRows());
    const PreparedReport prepared = r.prepare();
    const double prepare = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QImage page = renderPage(prepared.pages.at(0), 96);
    const double render = clock.nsecsElapsed() / 1e6;
    std::printf("%.3f %.3f %d\n", prepare, render, page.width());
    return 0;
}

// Each iteration starts a fresh process; `step` 0 is its first prepare, 1 its first render.
void firstPrintStep(benchmark::State &state, int step)
{
    for (auto _ : state) {
        QProcess child;
        child.start(g_self, {QStringLiteral("--first-print"), kTemplate});
        const QList<QByteArray> figures = child.waitForFinished(60000)
                                              ? child.readAllStandardOutput().trimmed().split(' ')
                                              : QList<QByteArray>();
        if (child.exitCode() != 0 || figures.size() != 3) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(figures[step].toDouble() / 1000);
    }
}
double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}
double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}
// Fresh processes, one iteration each: the median, min and max of the steps' times.
void firstPrintRuns(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(11)
        ->ComputeStatistics("min", minimum)
        ->ComputeStatistics("max", maximum)
        ->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(firstPrintStep, FirstPrepareFromTemplate, 0)->Apply(firstPrintRuns);
BENCHMARK_CAPTURE(firstPrintStep, FirstRender, 1)->Apply(firstPrintRuns);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--first-print")
        return firstPrint(QString::fromLocal8Bit(argv[2]));
    g_self = QCoreApplication::applicationFilePath();
    // ZV_BENCH_OUT=<folder>: also write the label as PDF and PNG there, to look at.
    if (const char *out = getenv("ZV_BENCH_OUT")) {
        const PreparedReport p = preparedLabel();
        exportPdf(p, QDir(QString::fromLocal8Bit(out)).filePath("label.pdf"));
        exportPng(p, QDir(QString::fromLocal8Bit(out)).filePath("label.png"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
