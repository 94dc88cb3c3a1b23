/*
 * Tests that load report templates from files and check either what the loader builds or how it
 * refuses. A full label template is read back object by object and band by band; malformed and
 * hostile XML must fail with a TemplateError whose message begins with the file, line and column;
 * page sizes, picture paths and picture dimensions are held to bounds, page sizes both in
 * templates and in saved prepared reports; and the template example in the project's documentation
 * must load and prepare. Each test writes its files into its own QTemporaryDir.
 */
#include "ReportTestSupport.h"

#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace report;
using reporttest::writeFile;

namespace
{

// A 20 x 10 picture; LoadsAGoodFileUnderAnyName checks that size on the loaded picture object.
void writeImage(const QString &path)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
}

// The template fails, when loaded or prepared, with an error naming the file, `line`, a column and
// holding `message`; a long expression is quoted by its start only.
void expectTemplateError(const QString &path, const QByteArray &xml, int line, const char *message)
{
    writeFile(path, xml);
    Report report;
    try {
        // prepare() runs too, since some limits, such as nesting depth and term counts in
        // expressions, may only be hit when the template is prepared; reaching the next line means
        // neither step threw.
        report.loadFromFile(path);
        report.prepare();
        ADD_FAILURE() << "no error for " << xml.left(120).constData();
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.fileName(), path);
        EXPECT_EQ(e.line(), line) << xml.left(120).constData() << " -> " << e.what();
        if (!xml.isEmpty()) {
            EXPECT_GT(e.column(), 0) << e.what();
        }
        // The expected prefix takes its column from the error itself, so the exact column is not
        // pinned, only that the message states it.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Erro no modelo \"%1\", linha %2, coluna %3").arg(path).arg(line).arg(e.column())))
            << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.what();
        // The 400-character cap catches a message that quotes a whole expression: the hostile
        // cases carry expressions tens of thousands of characters long.
        EXPECT_LT(e.message().size(), 400) << e.what();
    }
}

QByteArray withPicture(const QString &file)
{
    // A 50 x 50 mm page whose single picture object refers to `file`, inserted into the attribute
    // as given.
    return QStringLiteral(R"(<report version="1"><page width="50" height="50">
<picture name="Logo" x="0" y="0" w="10" h="10" file="%1"/></page></report>)")
        .arg(file)
        .toUtf8();
}

TEST(Template, LoadsAGoodFileUnderAnyName)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("logo.png"));
    writeFile(dir.filePath("RL_EF0301.fr3"), R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a label -->
<report version="1">
  <page width="170" height="105" orientation="portrait" left="2" top="3" right="4" bottom="5">
    <picture name="Logo" x="1" y="1" w="20" h="10" file="logo.png"/>
    <text name="Nome" x="0" y="12" w="90" h="8" font="MS Gothic" size="11.5" bold="true" align="center"
          valign="bottom" wrap="false" frame="top,bottom" frameWidth="0.4">Nome: [Rotulos."NOMEPRODUTO"]
segunda linha</text>
    <barcode name="CB" x="60" y="80" w="30" h="15" type="ean13" rotation="90" showText="false" size="7">[Rotulos."CODBARRA"]</barcode>
    <line x="0" y="20" w="90" h="0" width="0.5"/>
    <bands top="25">
      <header height="5"><text x="0" y="0" w="30" h="5">Nutriente</text></header>
      <masterdata dataset="Nutrientes" height="4.5"><text x="0" y="0" w="30" h="4.5">[Nutrientes."DESCRICAO"]</text></masterdata>
      <footer height="6"><rect x="0" y="0" w="90" h="6"/></footer>
    </bands>
  </page>
</report>)");

    Report report;
    // The report takes its name from the file's base name without the extension.
    report.loadFromFile(dir.filePath("RL_EF0301.fr3"));
    EXPECT_EQ(report.name(), "RL_EF0301");
    const Page &page = report.page();
    // Written as width 170 and height 105, the portrait orientation turns the page so its shorter
    // side is the width.
    EXPECT_EQ(page.size(), QSizeF(105, 170)); // portrait
    EXPECT_EQ(page.margins(), QMarginsF(2, 3, 4, 5));
    EXPECT_EQ(page.bandsTop(), 25);
    // Only the four objects placed directly on the page (picture, text, barcode, line) count here;
    // the band contents are reached through bands() below.
    ASSERT_EQ(page.objects().size(), 4u);

    const auto &pic = static_cast<const PictureObject &>(*page.objects()[0]);
    EXPECT_EQ(pic.image.size(), QSize(20, 10));
    // The object is named "Nome" and looked up as "nome", so findObject ignores case.
    const auto &text = static_cast<const TextObject &>(*page.findObject("nome"));
    EXPECT_EQ(text.rect, QRectF(0, 12, 90, 8));
    // The line break written in the XML survives and the bracketed expression is stored as
    // written, not evaluated.
    EXPECT_EQ(text.text, "Nome: [Rotulos.\"NOMEPRODUTO\"]\nsegunda linha");
    EXPECT_EQ(text.font.family, "MS Gothic");
    EXPECT_EQ(text.font.size, 11.5);
    EXPECT_TRUE(text.font.bold);
    EXPECT_EQ(text.hAlign, HAlign::Center);
    EXPECT_EQ(text.vAlign, VAlign::Bottom);
    EXPECT_FALSE(text.wordWrap);
    EXPECT_EQ(text.frame, FrameTop | FrameBottom);
    EXPECT_EQ(text.frameWidth, 0.4);
    const auto &cb = static_cast<const BarcodeObject &>(*page.findObject("CB"));
    EXPECT_EQ(cb.type, BarcodeType::Ean13);
    EXPECT_EQ(cb.rotation, 90);
    EXPECT_FALSE(cb.showText);
    // The barcode has no font attribute, so the family falls back to Arial while its size comes
    // from size="7".
    EXPECT_EQ(cb.font.family, "Arial");
    EXPECT_EQ(cb.font.size, 7);
    EXPECT_EQ(cb.data, "[Rotulos.\"CODBARRA\"]");
    const auto &line = static_cast<const LineObject &>(*page.objects()[3]);
    EXPECT_EQ(line.rect, QRectF(0, 20, 90, 0));
    EXPECT_EQ(line.width, 0.5);

    ASSERT_EQ(page.bands().size(), 3u);
    EXPECT_EQ(page.bands()[0]->kind(), BandKind::Header);
    EXPECT_EQ(page.bands()[1]->kind(), BandKind::MasterData);
    EXPECT_EQ(page.bands()[1]->dataSet(), "Nutrientes");
    EXPECT_EQ(page.bands()[1]->height(), 4.5);
    EXPECT_EQ(page.bands()[2]->kind(), BandKind::Footer);
    EXPECT_EQ(page.bands()[2]->objects()[0]->kind, ObjectKind::Rect);
}

// Each case puts one fault at a known line, so the error's line shows whether the loader points at
// the element that holds it.
TEST(Template, MalformedFilesGiveFileLineAndColumn)
{
    struct Case {
        const char *xml;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<text>x</page>\n</report>", 3, ""},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n  <text "
         "colour=\"red\"/>\n</page></report>",
         3, "atributo \"colour\" desconhecido em <text>"},
        {"<report version=\"1\">\n<page width=\"10,5\" height=\"10\"/></report>", 2,
         "\"10,5\" não é um número"},
        {"<report version=\"1\"><page width=\"10\" height=\"10\">\n\n<script/></page></report>", 3,
         "elemento <script> desconhecido"},
        {"<report version=\"2\"><page width=\"10\" height=\"10\"/></report>", 1,
         "versão 2 do formato não suportada"},
        {"<report><page width=\"10\" height=\"10\"/></report>", 1, "falta o atributo \"version\""},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\"><bands>\n<masterdata "
         "height=\"5\"/></bands></page></report>",
         3, "falta o atributo \"dataset\""},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<barcode type=\"qr\" x=\"0\" y=\"0\" "
         "w=\"1\" h=\"1\"/></page></report>",
         3, "tipo de código de barras \"qr\" desconhecido"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\" "
         "rotation=\"45\"/></page></report>",
         3, "rotação 45 não suportada"},
        {"", 1, "Premature end of document"},
    };
    QTemporaryDir dir;
    // All cases share one path, rewritten for each case.
    for (const Case &c : cases)
        expectTemplateError(dir.filePath("RL_EF0302.fr3"), c.xml, c.line, c.message);
}

// Hostile templates (deep nesting, endless chains, numbers beyond every integer, huge or undefined sizes)
// neither crash the program nor reach undefined conversions: each fails, at loading or at prepare(), with
// an error naming the template, the line and the column.
TEST(Template, HostileTemplatesFailNamingTheirPlace)
{
    auto repeat = [](const char *s, int n) { return QByteArray(s).repeated(n); };
    auto objectOf = [](const QByteArray &object) {
        return "<report version=\"1\">\n<page width=\"50\" height=\"50\">\n" + object + "</page></report>";
    };
    auto textObject = [](const QByteArray &expression) {
        return "<report version=\"1\">\n<page width=\"50\" height=\"50\">\n"
               "<text name=\"Memo1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">[" +
               expression + "]</text></page></report>";
    };
    struct Case {
        QByteArray xml;
        int line;
        const char *message;
    };
    // The hostile inputs overshoot each limit by far: 20000 nested levels against 64, 50001 terms
    // against 1000, and 9223372036854775808, one past the largest signed 64-bit integer.
    const Case cases[] = {
        {textObject(repeat("(", 20000) + "1" + repeat(")", 20000)), 3, "mais de 64 níveis"},
        {textObject(repeat("IIF(1, ", 20000) + "1" + repeat(", 2)", 20000)), 3, "mais de 64 níveis"},
        {textObject(repeat("UpperCase(", 20000) + "'a'" + repeat(")", 20000)), 3, "mais de 64 níveis"},
        {textObject(repeat("1+", 50000) + "1"), 3, "mais de 1000 termos"},
        {textObject("9223372036854775808"), 3, "fora do intervalo"},
        {textObject("Copy('abc', 1, 1000000000000000000000.5)"), 3, "fora do intervalo dos inteiros"},
        {textObject("Copy('abc', 1, 99999999999)"), 3, "fora do intervalo dos inteiros"},
        {textObject("Copy('abc', 99999999999, 2)"), 3, "fora do intervalo dos inteiros"},
        {"<report version=\"1e30\"><page width=\"10\" height=\"10\"/></report>", 1, "deve ser inteiro"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\" "
         "rotation=\"1e30\"/></page></report>",
         3, "deve ser inteiro"},
        {"<report version=\"1\">\n<page width=\"3000\" height=\"3000\"/></report>", 2,
         "tamanho de página inválido"},
        {"<report version=\"1\">\n<page width=\"nan\" height=\"10\"/></report>", 2, "não é um número"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"inf\"/></report>", 2, "não é um número"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<line x=\"1e300\" y=\"0\" w=\"1\" "
         "h=\"0\"/></page></report>",
         3, "deve estar entre -1000 e 1000 mm"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\" "
         "size=\"1e30\"/></page></report>",
         3, "tamanho de fonte inválido"},
        // Sizes and pens are never negative (a line runs either way from its first corner).
        {objectOf(R"(<line x="0" y="0" w="10" h="0" width="-0.5"/>)"), 3,
         "o atributo \"width\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<rect x="0" y="0" w="10" h="10" width="-1e-9"/>)"), 3,
         "o atributo \"width\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<text x="0" y="0" w="10" h="10" frame="all" frameWidth="-1"/>)"), 3,
         "o atributo \"frameWidth\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<text x="10" y="0" w="-10" h="10"/>)"), 3,
         "o atributo \"w\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<rect x="0" y="10" w="10" h="-10"/>)"), 3,
         "o atributo \"h\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<barcode x="0" y="0" w="-30" h="10" type="ean13">789</barcode>)"), 3,
         "o atributo \"w\": deve estar entre 0 e 1000 mm"},
        {objectOf(R"(<picture x="0" y="0" w="10" h="-1" file="logo.png"/>)"), 3,
         "o atributo \"h\": deve estar entre 0 e 1000 mm"},
        // The bounds a saved prepared report has too.
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\">" +
             repeat("a", 1000001) + "</text></page></report>",
         3, "texto de mais de 1000000 caracteres"},
        {"<report version=\"1\">\n<page width=\"10\" height=\"10\">\n<bands><masterdata height=\"5\" "
         "dataset=\"D\">\n" +
             repeat("<rect x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>", 10000) +
             "\n<line x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></masterdata></bands></page></report>",
         5, "mais de 10000 objetos na página"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("RL_EF0303.fr3");
    for (const Case &c : cases)
        expectTemplateError(path, c.xml, c.line, c.message);

    // The limits themselves still work.
    writeFile(path,
              textObject(repeat("(", 64) + "'a'" + repeat(")", 64) + "+" + repeat("'b'+", 998) + "'c'"));
    // This text sits exactly at both limits: 64 parentheses around 'a', then 998 'b' and a 'c'
    // make 1000 terms, and it must prepare without error.
    Report report;
    report.loadFromFile(path);
    const auto &prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 1u);
    // std::get throws if the first item is not a PreparedText, which fails the test rather than
    // reading the wrong alternative.
    const auto text = std::get<PreparedText>(prepared.pages[0].items.at(0));
    EXPECT_EQ(text.text, "a" + QString(998, 'b') + "c");
}

// A saved prepared report with an impossible page size is refused when loaded.
TEST(Template, PreparedReportsWithImpossiblePagesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.zvrp");
    // A NaN side, an infinite side, sides beyond 1000 mm and a zero side; one file is rewritten
    // for each.
    for (const QSizeF &size : {QSizeF(qQNaN(), 10), QSizeF(10, qInf()), QSizeF(3000, 3000), QSizeF(0, 10)}) {
        PreparedReport r;
        r.pages.push_back(PreparedPage{size, {}});
        r.save(path);
        EXPECT_THROW(PreparedReport::load(path), ReportError) << size.width() << "x" << size.height();
    }
}

// Page sides from 1 to 1000 mm, in a template and in a saved prepared report: a smaller page draws no pixel.
TEST(Template, PageSizesAreBounded)
{
    // The bounds include both ends: 1 x 1 and 1000 x 1000 pass, while 0.999, 0.5, 0, -5 and 1000.5
    // fail on whichever side holds them.
    const struct {
        QSizeF size;
        bool accepted;
    } cases[] = {
        {{0.001, 0.001}, false}, {{0.999, 50}, false}, {{50, 0.5}, false},   {{0, 10}, false},
        {{-5, 10}, false},       {{1, 1}, true},       {{1000, 1000}, true}, {{1000.5, 10}, false},
    };
    QTemporaryDir dir;
    // Each size is tried twice, as a template's page and as a saved prepared report's page, and
    // must be accepted or refused alike.
    for (const auto &c : cases) {
        const std::string name =
            QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height()).toStdString();
        const QString path = dir.filePath("m.fr3");
        writeFile(path, QStringLiteral(R"(<report version="1"><page width="%1" height="%2"/></report>)")
                            .arg(c.size.width())
                            .arg(c.size.height())
                            .toUtf8());
        Report report;
        try {
            report.loadFromFile(path);
            EXPECT_TRUE(c.accepted) << name;
        } catch (const TemplateError &e) {
            EXPECT_FALSE(c.accepted) << name;
            EXPECT_TRUE(e.message().endsWith("tamanho de página inválido (cada lado de 1 a 1000 mm)."))
                << e.what();
        }

        PreparedReport r;
        r.pages.push_back(PreparedPage{c.size, {}});
        const QString saved = dir.filePath("r.zvrp");
        r.save(saved);
        try {
            PreparedReport::load(saved);
            EXPECT_TRUE(c.accepted) << name;
        } catch (const ReportError &e) {
            EXPECT_FALSE(c.accepted) << name;
            // The saved report's refusal is matched whole and names the saved file, while the
            // template's is matched by its end only.
            EXPECT_EQ(e.message(),
                      QStringLiteral("O relatório \"%1\" tem uma página de tamanho inválido.").arg(saved));
        }
    }
}

TEST(Template, RefusesPicturesOutsideItsFolder)
{
    // A template folder "modelos" inside the temporary root, a picture outside it, one inside it,
    // and a symbolic link inside it that points to the outside picture.
    QTemporaryDir root;
    QDir(root.path()).mkdir("modelos");
    const QString dir = root.filePath("modelos");
    writeImage(root.filePath("fora.png"));
    writeImage(dir + "/dentro.png");
    ASSERT_TRUE(QFile::link(root.filePath("fora.png"), dir + "/atalho.png"));

    // Four ways out of the folder: a parent-relative name, an absolute path, the link, and a path
    // through a subfolder that was never created before it climbs past the folder; the link being
    // refused shows the check follows links instead of comparing the written text.
    const QString outside[] = {"../fora.png", root.filePath("fora.png"), "atalho.png", "sub/../../fora.png"};
    for (const QString &file : outside) {
        writeFile(dir + "/m.fr3", withPicture(file));
        Report report;
        try {
            report.loadFromFile(dir + "/m.fr3");
            ADD_FAILURE() << "accepted " << file.toStdString();
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains("está fora da pasta do modelo")) << e.what();
            // The error names the template file as well.
            EXPECT_TRUE(e.message().contains(dir + "/m.fr3")) << e.what();
        }
    }
    // The same picture inside the folder loads; a template from memory has no folder at all.
    writeFile(dir + "/m.fr3", withPicture("dentro.png"));
    Report report;
    EXPECT_NO_THROW(report.loadFromFile(dir + "/m.fr3"));
    // The same Report object, having just loaded from the folder, still refuses the relative
    // picture in loadFromXml.
    EXPECT_THROW(report.loadFromXml(withPicture("dentro.png")), TemplateError);
}

// A picture beyond the bounds of a prepared report's pictures is refused before it is decoded.
TEST(Template, RefusesHugePictures)
{
    QTemporaryDir dir;
    // Each size breaks one bound: 10001 wide, 10001 tall, or 5001 x 5000 = 25005000 pixels, over
    // the total of 25000000 while both sides stay under 10000.
    for (const QSize &size : {QSize(10001, 1), QSize(1, 10001), QSize(5001, 5000)}) {
        // One bit per pixel and a single fill colour keep these large PNGs small on disk.
        QImage image(size, QImage::Format_Mono);
        image.fill(0);
        ASSERT_TRUE(image.save(dir.filePath("grande.png")));
        writeFile(dir.filePath("m.fr3"), withPicture("grande.png"));
        Report report;
        try {
            report.loadFromFile(dir.filePath("m.fr3"));
            ADD_FAILURE() << "accepted " << size.width() << "x" << size.height();
        } catch (const TemplateError &e) {
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("a imagem \"grande.png\" é grande demais: imagem de %1 x "
                                                    "%2 pixels (até 10000 por lado e 25000000 no total)")
                                         .arg(size.width())
                                         .arg(size.height())))
                << e.what();
        }
    }
    // 10000 x 2500 meets the side bound exactly and holds exactly 25000000 pixels, so both bounds
    // admit their own value.
    QImage image(10000, 2500, QImage::Format_Mono);
    image.fill(0);
    ASSERT_TRUE(image.save(dir.filePath("grande.png")));
    Report report;
    // m.fr3 from the last loop pass still refers to grande.png, now overwritten with the accepted
    // size.
    EXPECT_NO_THROW(report.loadFromFile(dir.filePath("m.fr3")));
}

TEST(Template, TheDocumentedExampleLoadsAndPrepares)
{
    QFile doc(QStringLiteral(ZV_SOURCE_DIR "/docs/report-templates.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The template is the first xml fenced block of the documentation, up to the next fence.
    const qsizetype start = text.indexOf("```xml\n");
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf("```", start + 7);
    QTemporaryDir dir;
    writeImage(dir.filePath("logo.png"));
    // start + 7 skips the seven characters of the opening fence line and its newline, so only the
    // block's body is written.
    writeFile(dir.filePath("RL_EF0301.fr3"), text.mid(start + 7, end - start - 7).toUtf8());

    Report report;
    report.loadFromFile(dir.filePath("RL_EF0301.fr3"));
    // Column names and values feed the documented template; QTDETOTALPORCAO holds the number 20.0,
    // which appears below as "20" in "Porção de 20 g (1 colher)".
    auto rotulos = std::make_shared<MemoryDataSource>(QStringList{"NOMEPRODUTO", "INGREDIENTES",
                                                                  "CONTEMGLUTEN", "QTDETOTALPORCAO", "PORCAO",
                                                                  "SEGUNDAFRASE", "CODBARRA"});
    rotulos->appendRow({QStringLiteral("Doce"), QStringLiteral("Leite"), QStringLiteral("S"), 20.0,
                        QStringLiteral("1 colher"), QString(), QStringLiteral("7891234567895")});
    auto nutrientes = std::make_shared<MemoryDataSource>(QStringList{"DESCRICAO", "QUANTIDADE", "PERCVD"});
    nutrientes->appendRow({QStringLiteral("Sódio"), QStringLiteral("25 mg"), QStringLiteral("1")});
    report.setDataSource("FRDBRotulos", rotulos);
    report.setDataSource("FRDBNutrientes", nutrientes);
    report.setVariable("CNPJ", QStringLiteral("12.345.678/0001-95"));
    report.setVariable("DescFabri", QStringLiteral("Serra D'Água"));
    const PreparedReport &p = report.prepare();
    // The warnings are joined into the failure message so a failing run shows them.
    EXPECT_TRUE(p.warnings.isEmpty()) << p.warnings.join(' ').toStdString();
    ASSERT_EQ(p.pages.size(), 1u);
    const QStringList texts = p.pages[0].texts();
    // These texts come from the documented template's expressions applied to the rows and
    // variables set above.
    EXPECT_TRUE(texts.contains("CONTÉM GLÚTEN"));
    EXPECT_TRUE(texts.contains("Fabricado por: Serra D'Água\nCNPJ: 12.345.678/0001-95"));
    EXPECT_TRUE(texts.contains("Porção de 20 g (1 colher)"));
    EXPECT_TRUE(texts.contains("Sódio"));
}

TEST(Template, MissingFileNamesIt)
{
    Report report;
    try {
        // A path in a folder that does not exist; the error must quote it whole.
        report.loadFromFile("/nonexistent/RL_EF0303.fr3");
        FAIL();
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains("\"/nonexistent/RL_EF0303.fr3\"")) << e.what();
    }
}

} // namespace
