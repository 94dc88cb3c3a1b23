// Preparing and painting a 100 x 170 mm nutrition label (nine nutrient rows and an EAN-13 barcode)
// to PDF and to a 300 dpi image. Goal: under 20 ms per label prepared, under 50 ms per page painted,
// on one core.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>

using namespace report;

namespace
{

std::shared_ptr<MemoryDataSource> labelRow()
{
    auto ds = std::make_shared<MemoryDataSource>(QStringList{
        "NOMEPRODUTO", "DESCRESUMIDA1", "DESCRESUMIDA2", "INGREDIENTES", "CONTEMGLUTEN", "PESOLIQUI",
        "QTDETOTALPORCAO", "PORCAO", "FABRICACAO", "VALIDADE", "LOTE", "CODBARRA", "SEGUNDAFRASE"});
    ds->appendRow(
        {QStringLiteral("DOCE DE LEITE CREMOSO"), QStringLiteral("Doce de leite pastoso\r\ntradicional"),
         QStringLiteral("Tradicional"),
         QStringLiteral("Leite integral, açúcar, xarope de glicose, amido modificado, bicarbonato de sódio e "
                        "conservador sorbato de potássio. ALÉRGICOS: CONTÉM LEITE E DERIVADOS."),
         QStringLiteral("N"), QStringLiteral("400 g"), 20.0, QStringLiteral("1 colher de sopa"),
         QDateTime(QDate(2025, 9, 1), QTime(0, 0)), QDateTime(QDate(2026, 9, 1), QTime(0, 0)),
         QStringLiteral("L2509A"), QStringLiteral("7891234567895"),
         QStringLiteral("Seus valores diários podem ser maiores ou menores.")});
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

    r.setDataSource("FRDBRotulos", labelRow());
    r.setDataSource("FRDBNutrientes", nutrients());
    r.setVariable("CNPJ", QStringLiteral("12.345.678/0001-95"));
    r.setVariable("DescFabri", QStringLiteral("Laticínios Serra D'Água Ltda."));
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

void BM_ExportPng300dpi(benchmark::State &state)
{
    const PreparedReport prepared = preparedLabel();
    QTemporaryDir dir;
    const QString path = dir.filePath("label.png");
    for (auto _ : state)
        exportPng(prepared, path, 300);
}
BENCHMARK(BM_ExportPng300dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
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
