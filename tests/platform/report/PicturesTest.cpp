#include "ReportTestSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <functional>

using namespace report;
using reporttest::writeFile;

namespace
{

// A logo whose PNG takes some room: a gradient under a grid of lines.
QImage logo(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256));
    QPainter painter(&image);
    for (int i = 0; i < side; i += 10)
        painter.drawLine(0, i, side, side - i);
    return image;
}

// The pictures' images of the pages, in order.
std::vector<QImage> pictures(const PreparedReport &report)
{
    std::vector<QImage> out;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (const auto *p = std::get_if<PreparedPicture>(&item))
                out.push_back(p->image);
    return out;
}

// A saved report (crafted: one made here stores each distinct picture once) of one page showing each
// picture of its table in turn.
void writeReport(const QString &path, const QList<QByteArray> &table)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_6_4);
    s << quint32(0x5A565250) << quint32(2) << QStringLiteral("Imagens") << QStringList()
      << quint32(table.size());
    for (const QByteArray &picture : table)
        s << picture;
    s << quint32(1) << QSizeF(100, 100) << quint32(table.size());
    for (int i = 0; i < table.size(); ++i)
        s << quint8(4) << QRectF(0, 0, 10, 10) << quint32(i);
}

// The bytes of a picture written by Qt in `format`.
QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A PNG chunk: its length, type, data and CRC.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + body + crc;
}

QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

// A PNG of 8-bit RGBA of `width` x `height` whose image data is `rows` (a filter byte and the pixels of each
// row, the passes one after another when interlaced), with `extra` chunks before it.
QByteArray craftedPng(quint32 width, quint32 height, bool interlaced, const QByteArray &rows,
                      const QByteArray &extra = {})
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bits a channel
    header[9] = 6; // RGBA
    header[12] = interlaced;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + extra +
           pngChunk("IDAT", deflated(rows)) + pngChunk("IEND", {});
}

// A progressive JPEG with its last scan given `times` more times (a decoder takes each again, over the whole
// picture).
QByteArray jpegOfManyScans(int times)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QByteArray jpeg = encoded(image, "jpeg", true);
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    return jpeg.left(end) + jpeg.mid(lastScan, end - lastScan).repeated(times) + jpeg.mid(end);
}

// A GIF of one white pixel.
const QByteArray
    kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00!\xF9\x04\x01\x00\x00\x00\x00,"
         "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
         43);

// A label of 100 x 60 mm per row: the logo as a free object, the row's text in a band as tall as the page.
void loadLabel(Report &report, const QString &dir, int rows)
{
    writeFile(dir + "/etiqueta.fr3", R"(<report version="1" name="Etiqueta"><page width="100" height="60">
<picture name="Logo" x="70" y="0" w="30" h="30" file="logo.png"/>
<bands><masterdata height="60" dataset="D"><text x="0" y="40" w="60" h="10">[D."NOME"]</text></masterdata></bands>
</page></report>)");
    report.loadFromFile(dir + "/etiqueta.fr3");
    auto data = std::make_shared<MemoryDataSource>(QStringList{"NOME"});
    for (int i = 0; i < rows; ++i)
        data->appendRow({QStringLiteral("Produto %1").arg(i)});
    report.setDataSource("D", data);
}

// A logo on every label is saved once and, when the report is opened, decoded once for all its pages.
TEST(Pictures, ALogoOnEveryLabelIsSavedOnceAndSharedWhenOpened)
{
    QTemporaryDir dir;
    const QImage image = logo(300);
    ASSERT_TRUE(image.save(dir.filePath("logo.png")));
    const qint64 logoBytes = QFileInfo(dir.filePath("logo.png")).size();

    auto savedSize = [&](int rows, const QString &path) {
        Report report;
        loadLabel(report, dir.path(), rows);
        EXPECT_EQ(report.prepare().pages.size(), size_t(rows));
        report.prepared().save(path);
        return QFileInfo(path).size();
    };
    const qint64 one = savedSize(1, dir.filePath("um.zvrp"));
    const qint64 thousand = savedSize(1000, dir.filePath("mil.zvrp"));
    EXPECT_GT(one, logoBytes / 2);
    EXPECT_LT(thousand, one + 999 * 1024) << "one label: " << one << " bytes";

    const PreparedReport loaded = PreparedReport::load(dir.filePath("mil.zvrp"));
    const std::vector<QImage> shown = pictures(loaded);
    ASSERT_EQ(shown.size(), 1000u);
    EXPECT_EQ(shown.front().convertToFormat(QImage::Format_RGB32), image);
    for (const QImage &i : shown)
        ASSERT_EQ(i.constBits(), shown.front().constBits()) << "decoded apart";

    // Saved again, the shared picture is still written once.
    loaded.save(dir.filePath("de-novo.zvrp"));
    EXPECT_EQ(QFileInfo(dir.filePath("de-novo.zvrp")).size(), thousand);
}

// A template decodes each picture file once, however many pictures name it.
TEST(Pictures, ATemplateDecodesEachFileOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(logo(1000).save(dir.filePath("logo.png")));
    ASSERT_TRUE(logo(10).save(dir.filePath("outra.png")));
    QByteArray xml = R"(<report version="1"><page width="100" height="100">)";
    for (int i = 0; i < 30; ++i)
        xml += R"(<picture x="0" y="0" w="10" h="10" file="logo.png"/>)";
    xml += R"(<picture x="0" y="0" w="10" h="10" file="./outra.png"/></page></report>)";
    writeFile(dir.filePath("m.fr3"), xml);
    Report report;
    report.loadFromFile(dir.filePath("m.fr3"));
    const std::vector<QImage> shown = pictures(report.prepare());
    ASSERT_EQ(shown.size(), 31u);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(shown[i].constBits(), shown[0].constBits()) << "decoded apart: " << i;
    EXPECT_NE(shown[30].constBits(), shown[0].constBits());
    EXPECT_EQ(shown[30].size(), QSize(10, 10));
}

// Distinct pictures of 25 MB decoded each (5000 x 5000 grey, each file with its own bytes after its end):
// ten fit in the decoded pictures' bound, the eleventh is refused before it is decoded (its file stops
// after its header), in a template and in a saved report.
TEST(Pictures, TheDecodedPicturesAreBounded)
{
    constexpr int kFitting = int(kMaxPictureBytes / (5000 * 5000));
    ASSERT_EQ(kFitting, 10);
    QTemporaryDir dir;
    QImage grey(5000, 5000, QImage::Format_Grayscale8);
    grey.fill(200);
    ASSERT_TRUE(grey.save(dir.filePath("p0.png")));
    QFile png(dir.filePath("p0.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    auto picture = [&](int i) { return i < kFitting ? bytes + QByteArray::number(i) : bytes.left(64); };
    QByteArray xml = R"(<report version="1"><page width="100" height="100">)";
    for (int i = 0; i <= kFitting; ++i) {
        writeFile(dir.filePath(QStringLiteral("p%1.png").arg(i)), picture(i));
        xml +=
            QStringLiteral(R"(<picture x="0" y="0" w="10" h="10" file="p%1.png"/>)").arg(i).toUtf8() + '\n';
    }
    writeFile(dir.filePath("m.fr3"), xml + "</page></report>");
    try {
        Report report;
        report.loadFromFile(dir.filePath("m.fr3"));
        ADD_FAILURE() << "loaded";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.line(), kFitting + 1);
        EXPECT_TRUE(
            e.message().endsWith(": a imagem \"p10.png\" passa dos limites do modelo: mais de 256 MB de "
                                 "imagens decodificadas."))
            << e.what();
    }

    // A saved report holding the same pictures.
    const QString path = dir.filePath("r.zvrp");
    QList<QByteArray> table;
    for (int i = 0; i <= kFitting; ++i)
        table << picture(i);
    writeReport(path, table);
    try {
        PreparedReport::load(path);
        ADD_FAILURE() << "loaded";
    } catch (const ReportError &e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("O relatório \"%1\" passa dos limites: mais de 256 MB de imagens decodificadas.")
                .arg(path));
    }
}

struct PictureCase {
    const char *name;
    std::function<QByteArray()> bytes;
    const char *refusal; // what the template's error ends with, the file being "foto"; nullptr: it loads
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

QImage blue(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

// The rows of the interlace passes of a PNG of 3 x 3 RGBA pixels, each with its filter byte: a pixel in the
// first, fourth and sixth pass (twice in the sixth), two in the fifth, three in the seventh.
constexpr int kInterlaced3x3 = 5 + 5 + 9 + 2 * 5 + 13;

const char *const kPastItsHeader =
    "imagem \"foto\" ilegível: os dados da imagem passam do que o seu cabeçalho declara.";

const char *const kNotRead = "imagem \"foto\" ilegível: formato de imagem não suportado (PNG, JPEG ou BMP).";

const PictureCase kPictureFiles[] = {
    {"Png", [] { return encoded(blue(30, 20), "png"); }, nullptr},
    {"InterlacedPng", [] { return craftedPng(3, 3, true, QByteArray(kInterlaced3x3, '\0')); }, nullptr},
    // A header of one pixel over data that inflates to 64 MB: the decoder inflated all of it.
    {"PngPastItsHeader", [] { return craftedPng(1, 1, false, QByteArray(64 * 1024 * 1024, '\0')); },
     kPastItsHeader},
    // The same cut short inside its data (no end chunk, the data chunk's last byte and check missing): what
    // there is still counts.
    {"PngCutShortPastItsHeader",
     [] { return craftedPng(1, 1, false, QByteArray(64 * 1024 * 1024, '\0')).chopped(12 + 4 + 1); },
     kPastItsHeader},
    {"PngARowPastItsHeader", [] { return craftedPng(100, 10, false, QByteArray(11 * 401, '\0')); },
     kPastItsHeader},
    {"InterlacedPngPastItsHeader",
     [] { return craftedPng(3, 3, true, QByteArray(kInterlaced3x3 + 1, '\0')); }, kPastItsHeader},
    {"Jpeg", [] { return encoded(blue(30, 20), "jpeg"); }, nullptr},
    {"ProgressiveJpeg", [] { return encoded(blue(30, 20), "jpeg", true); }, nullptr},
    // Each scan is a pass over the whole picture.
    {"JpegOfManyScans", [] { return jpegOfManyScans(kMaxJpegScans); },
     "a imagem \"foto\" é grande demais: JPEG de mais de 32 varreduras."},
    {"Bmp", [] { return encoded(blue(30, 20), "bmp"); }, nullptr},
    {"Gif", [] { return kGif; }, kNotRead},
    {"Xpm", [] { return encoded(blue(3, 2), "xpm"); }, kNotRead},
};

class PictureFiles : public ::testing::TestWithParam<PictureCase>
{
};

// Pictures are read as PNG, JPEG or BMP only, the formats whose decoding the bounds hold: a PNG whose data
// inflates past its header's rows is refused before it is inflated further, in a template and as a saved
// report's picture.
TEST_P(PictureFiles, AreReadWithinTheirBounds)
{
    const PictureCase &c = GetParam();
    QTemporaryDir dir;
    const QByteArray bytes = c.bytes();
    writeFile(dir.filePath("foto"), bytes);
    writeFile(dir.filePath("m.fr3"), R"(<report version="1"><page width="50" height="50">
<picture x="0" y="0" w="10" h="10" file="foto"/></page></report>)");
    try {
        Report report;
        report.loadFromFile(dir.filePath("m.fr3"));
        EXPECT_FALSE(c.refusal) << "loaded";
    } catch (const TemplateError &e) {
        ASSERT_TRUE(c.refusal) << e.what();
        EXPECT_TRUE(e.message().endsWith(": " + QString::fromUtf8(c.refusal))) << e.what();
    }
    if (!bytes.startsWith("\x89PNG"))
        return;
    writeReport(dir.filePath("r.zvrp"), {bytes});
    try {
        PreparedReport::load(dir.filePath("r.zvrp"));
        EXPECT_FALSE(c.refusal) << "loaded";
    } catch (const ReportError &e) {
        ASSERT_TRUE(c.refusal) << e.what();
        EXPECT_TRUE(e.message().endsWith("está danificado.")) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFiles, ::testing::ValuesIn(kPictureFiles),
                         [](const auto &c) { return std::string(c.param.name); });

// The compressed text and colour profile of a PNG are not handed to the decoder, which would inflate them:
// the engine uses neither.
TEST(Pictures, APngsCompressedTextIsNotInflated)
{
    QByteArray text = "Comment";
    text += '\0';
    text += '\0'; // deflate
    text += deflated(QByteArray(1000000, 'a'));
    QTemporaryDir dir;
    writeFile(dir.filePath("foto.png"),
              craftedPng(2, 2, false, QByteArray(2 * 9, '\0'), pngChunk("zTXt", text)));
    writeFile(dir.filePath("m.fr3"), R"(<report version="1"><page width="50" height="50">
<picture x="0" y="0" w="10" h="10" file="foto.png"/></page></report>)");
    Report report;
    report.loadFromFile(dir.filePath("m.fr3"));
    const QImage shown = pictures(report.prepare()).at(0);
    EXPECT_EQ(shown.size(), QSize(2, 2));
    EXPECT_TRUE(shown.text(QStringLiteral("Comment")).isEmpty());
}

// A picture of the most pixels at 16 bits a channel takes 200 MB decoded, within the decoded pictures' bound:
// it loads in a template and in the report saved from it (Qt's reader stopped at 128 MB).
TEST(Pictures, APictureOf200MegabytesLoads)
{
    QTemporaryDir dir;
    QImage deep(5000, 5000, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30));
    ASSERT_EQ(deep.sizeInBytes(), 200000000);
    ASSERT_TRUE(deep.save(dir.filePath("foto.png")));
    deep = QImage();
    writeFile(dir.filePath("m.fr3"), R"(<report version="1"><page width="50" height="50">
<picture x="0" y="0" w="10" h="10" file="foto.png"/></page></report>)");
    Report report;
    report.loadFromFile(dir.filePath("m.fr3"));
    report.prepare().save(dir.filePath("r.zvrp"));
    report.loadFromXml(
        "<report version=\"1\"><page width=\"10\" height=\"10\"/></report>"); // lets the picture go
    const std::vector<QImage> shown = pictures(PreparedReport::load(dir.filePath("r.zvrp")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size(), QSize(5000, 5000));
    EXPECT_EQ(shown[0].depth(), 64);
}

// Identical pictures of a saved report's table are decoded once and counted once in the decoded pictures'
// bound: 200 copies of a picture of 25 MB decoded.
TEST(Pictures, IdenticalPicturesOfATableAreDecodedOnce)
{
    QImage grey(5000, 5000, QImage::Format_Grayscale8);
    grey.fill(90);
    const QByteArray png = encoded(grey, "png");
    grey = QImage();
    QTemporaryDir dir;
    writeReport(dir.filePath("r.zvrp"), QList<QByteArray>(200, png));
    const std::vector<QImage> shown = pictures(PreparedReport::load(dir.filePath("r.zvrp")));
    ASSERT_EQ(shown.size(), 200u);
    for (const QImage &i : shown)
        ASSERT_EQ(i.constBits(), shown.front().constBits()) << "decoded apart";
}

// A report saved by the first version of the format (a whole PNG wherever a picture is drawn) still opens,
// each distinct picture decoded once.
TEST(Pictures, AReportOfTheFirstFormatOpens)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("antigo.zvrp");
    const QImage image = logo(50), other = logo(20), none;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream s(&file);
        s.setVersion(QDataStream::Qt_6_4);
        s << quint32(0x5A565250) << quint32(1) << QStringLiteral("Antigo") << QStringList() << quint32(3);
        for (const QImage &second : {other, image, none}) {
            s << QSizeF(100, 60) << quint32(3);
            s << quint8(4) << QRectF(70, 0, 30, 30) << image;                    // a picture
            s << quint8(2) << QPointF(0, 35) << QPointF(100, 35) << double(0.3); // a line
            s << quint8(4) << QRectF(0, 0, 20, 20) << second;
        }
    }
    const PreparedReport loaded = PreparedReport::load(path);
    EXPECT_EQ(loaded.name, "Antigo");
    const std::vector<QImage> shown = pictures(loaded);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(shown[1].convertToFormat(QImage::Format_RGB32), other);
    EXPECT_TRUE(shown[5].isNull());
    for (int i : {2, 3, 4})
        EXPECT_EQ(shown[i].constBits(), shown[0].constBits()) << i;
    EXPECT_TRUE(std::holds_alternative<PreparedLine>(loaded.pages[2].items[1]));
}

} // namespace
