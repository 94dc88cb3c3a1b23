// fuzz_corpus <folder> <template>...: writes the seed corpus of fuzz_prepared_report into <folder>: each
// template prepared with the label data and saved, a report with pictures, and damaged reports of the kinds
// the report tests make (bounds passed, picture tables broken, files cut short, of another version or no
// report at all).
#include "FuzzSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <limits>

using namespace report;

namespace
{

// Holds the output folder. main sets it before the first write, and write joins each seed's name
// onto it.
QString gOut;

void write(const QString &name, const QByteArray &bytes)
{
    // A failed write stops the whole run through qFatal instead of quietly leaving that seed out.
    if (!fuzz::writeFile(QDir(gOut).filePath(name), bytes))
        qFatal("fuzz_corpus: cannot write %s", qPrintable(name));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fuzz_corpus: cannot read %s", qPrintable(path));
    return file.readAll();
}

// Saving only writes to a path, so the report goes to saved.zvrp in the scratch folder and is read
// straight back. Each call overwrites the same file.
QByteArray saved(const PreparedReport &report)
{
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("saved.zvrp"));
    report.save(path);
    return readAll(path);
}

QByteArray png(const QImage &image)
{
    // Encodes the image as PNG into memory through a QBuffer, with no file involved.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A page with one item of each kind, well inside every bound.
PreparedReport smallReport()
{
    PreparedReport r;
    r.name = QStringLiteral("Etiqueta");
    // The warning names the barcode "Barra", which is the object name of the barcode built below.
    r.warnings << QStringLiteral("Código de barras \"Barra\" recusado.");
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
    // Gives the barcode's shape directly, as three bars, one label, a width of 10 and a module of
    // 1, instead of computing it from the data.
    barcode.shape.bars = {QRectF(0, 0, 1, 50), QRectF(2, 0, 2, 50), QRectF(6, 0, 1, 50)};
    barcode.shape.labels = {{QStringLiteral("789"), 3, 0}};
    barcode.shape.width = 10;
    barcode.shape.module = 1;
    page.items.push_back(barcode);
    r.pages.push_back(page);
    return r;
}

// Changes the first item of kind T of the first page (the pages keep their items packed).
template <class T> void edit(PreparedReport &r, const std::function<void(T &)> &change)
{
    // Each item is copied out, changed on the copy and written back with replace. Without the
    // replace, the change would not reach the report.
    PreparedItems &items = r.pages.front().items;
    for (size_t i = 0; i < items.size(); ++i) {
        PreparedItem item = items[i];
        if (auto *t = std::get_if<T>(&item)) {
            change(*t);
            items.replace(i, item);
            return;
        }
    }
    // A change aimed at a kind the page does not hold stops the run here.
    qFatal("fuzz_corpus: no such item");
}

// The small report with one thing beyond the bounds a template has.
void writeBeyondTheBounds()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry names its output file. For example, "font-nan" is written as
    // bounds-font-nan.zvrp.
    const std::pair<const char *, std::function<void(PreparedReport &)>> changes[] = {
        {"font-huge",
         [](PreparedReport &r) { edit<PreparedText>(r, [](PreparedText &i) { i.size = 100000; }); }},
        {"font-nan",
         [nan](PreparedReport &r) { edit<PreparedText>(r, [nan](PreparedText &i) { i.size = nan; }); }},
        {"position-nan",
         [nan](PreparedReport &r) {
             edit<PreparedText>(r, [nan](PreparedText &i) { i.rect.moveTop(nan); });
         }},
        {"position-far",
         [](PreparedReport &r) { edit<PreparedLine>(r, [](PreparedLine &i) { i.to = QPointF(1e300, 0); }); }},
        {"line-thick",
         [](PreparedReport &r) { edit<PreparedLine>(r, [](PreparedLine &i) { i.width = 1e6; }); }},
        {"rect-tall",
         [](PreparedReport &r) { edit<PreparedRect>(r, [](PreparedRect &i) { i.rect.setHeight(-3000); }); }},
        {"rotation",
         [](PreparedReport &r) { edit<PreparedText>(r, [](PreparedText &i) { i.rotation = 45; }); }},
        {"alignment",
         [](PreparedReport &r) { edit<PreparedText>(r, [](PreparedText &i) { i.hAlign = HAlign(7); }); }},
        {"frame", [](PreparedReport &r) { edit<PreparedText>(r, [](PreparedText &i) { i.frame = 99; }); }},
        {"barcode-type",
         [](PreparedReport &r) {
             edit<PreparedBarcode>(r, [](PreparedBarcode &i) { i.type = BarcodeType(42); });
         }},
        {"barcode-rotation",
         [](PreparedReport &r) { edit<PreparedBarcode>(r, [](PreparedBarcode &i) { i.rotation = 180; }); }},
        {"picture-wide",
         [](PreparedReport &r) {
             edit<PreparedPicture>(r, [](PreparedPicture &i) {
                 i.image = QImage(10001, 1, QImage::Format_Mono);
                 i.image.fill(0);
             });
         }},
        {"page-size-nan", [nan](PreparedReport &r) { r.pages.front().size = QSizeF(nan, 10); }},
        {"page-size-zero", [](PreparedReport &r) { r.pages.front().size = QSizeF(0, 10); }},
        {"second-page",
         [](PreparedReport &r) {
             // Copies the whole first page and sets its first item, the Memo1 text, to size 5000.
             // Page one stays within bounds and only page two carries the fault.
             PreparedPage second = r.pages.front();
             // std::get relies on the text being the page's first item, which smallReport
             // guarantees by pushing it first.
             PreparedText text = std::get<PreparedText>(second.items.front());
             text.size = 5000;
             second.items.replace(0, text);
             r.pages.push_back(second);
         }},
    };
    // Every change is applied to a fresh smallReport, so each seed differs from small.zvrp in
    // exactly one way.
    for (const auto &[name, change] : changes) {
        PreparedReport r = smallReport();
        change(r);
        write(QStringLiteral("bounds-%1.zvrp").arg(QLatin1String(name)), saved(r));
    }
}

// A report of the current format written item by item: the header, the picture table as given, then one page
// with a picture naming `index` and a line.
QByteArray pictureTable(const QList<QByteArray> &pictures, quint32 index, quint32 declared)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Fixing the stream version keeps the encoding of QString, QSizeF and QRectF the same whatever
    // Qt builds the corpus.
    s.setVersion(QDataStream::Qt_6_4);
    // The declared picture count is written separately from the pictures that follow, so the table
    // can claim more entries than it holds.
    s << quint32(0x5A565250) << quint32(2) << QStringLiteral("Imagens") << QStringList() << declared;
    for (const QByteArray &p : pictures)
        s << p;
    // Writes one page of 100 x 60 with two items: a tag-4 picture holding a rectangle and the
    // index, and a tag-2 line holding two points and a width.
    s << quint32(1) << QSizeF(100, 60) << quint32(2);
    s << quint8(4) << QRectF(70, 0, 30, 30) << index;
    s << quint8(2) << QPointF(0, 35) << QPointF(100, 35) << double(0.3);
    return bytes;
}

void writeDamagedPictures()
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QByteArray good = png(logo);
    // A PNG header of 60000 x 60000 pixels over the small picture's data.
    QByteArray huge = good;
    // In a PNG, the 8-byte signature is followed by the IHDR chunk's length and type, which puts
    // the big-endian width at byte 16 and the height at byte 20.
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);
    write(QStringLiteral("pictures-ok.zvrp"), pictureTable({good}, 0, 1));
    // Index 1 in a table with one entry points just past its end.
    write(QStringLiteral("pictures-index-missing.zvrp"), pictureTable({good}, 1, 1));
    // 0x80000000 has the top bit set, so it is negative when read as a signed 32-bit value.
    write(QStringLiteral("pictures-index-negative.zvrp"), pictureTable({good}, 0x80000000, 1));
    // An empty table, with an index whose every bit is set.
    write(QStringLiteral("pictures-no-picture.zvrp"), pictureTable({}, 0xFFFFFFFF, 0));
    write(QStringLiteral("pictures-truncated-png.zvrp"), pictureTable({good.left(40)}, 0, 1));
    write(QStringLiteral("pictures-huge-header.zvrp"), pictureTable({huge}, 0, 1));
    write(QStringLiteral("pictures-not-png.zvrp"), pictureTable({QByteArray("GIF89a")}, 0, 1));
    // Declares three pictures but holds one, so reading pictures two and three runs into the page
    // data.
    write(QStringLiteral("pictures-table-short.zvrp"), pictureTable({good}, 0, 3));
    // A picture's length past the end of the file.
    QByteArray pastTheEnd = pictureTable({good}, 0, 1);
    // Cuts the file 30 bytes into the PNG data, so the picture's stored length reaches past the
    // end.
    write(QStringLiteral("pictures-length-past-end.zvrp"),
          pastTheEnd.left(pastTheEnd.indexOf("\x89PNG") + 30));
}

// The first version: a whole PNG wherever a picture is drawn, a null one as a zero marker.
void writeFirstVersion()
{
    QImage logo(12, 12, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QImage other(6, 3, QImage::Format_Grayscale8);
    other.fill(90);
    QByteArray bytes;
    // Writes a version-1 header declaring three pages. The loop then writes exactly three pages,
    // whose second pictures are the grayscale image, the logo again and a null image.
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << quint32(0x5A565250) << quint32(1) << QStringLiteral("Antigo") << QStringList() << quint32(3);
    for (const QImage &second : {other, logo, QImage()}) {
        s << QSizeF(100, 60) << quint32(3);
        // The QImage is streamed as is, so each page embeds the full encoded picture instead of an
        // index.
        s << quint8(4) << QRectF(70, 0, 30, 30) << logo;
        s << quint8(2) << QPointF(0, 35) << QPointF(100, 35) << double(0.3);
        s << quint8(4) << QRectF(0, 0, 20, 20) << second;
    }
    write(QStringLiteral("version-1.zvrp"), bytes);
}

void writeDamagedFiles()
{
    // Starts from the saved small report, which is also written as the intact seed small.zvrp.
    const QByteArray good = saved(smallReport());
    write(QStringLiteral("small.zvrp"), good);
    write(QStringLiteral("cut-short.zvrp"), good.left(good.size() / 2));
    // Eight bytes hold exactly the two leading quint32s, the magic word and the version.
    write(QStringLiteral("header-only.zvrp"), good.left(8));
    QByteArray version = good;
    // QDataStream writes big-endian, so bytes 4 to 7 are the version, and they are set to 3 here.
    qToBigEndian<quint32>(3, version.data() + 4);
    write(QStringLiteral("version-3.zvrp"), version);
    write(QStringLiteral("no-report.zvrp"), QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    // The first item's tag (after the page's size and count) unknown.
    QByteArray tag = good;
    // A QString is stored as a quint32 byte count followed by UTF-16 text, and "Memo1" is 5
    // characters, giving 10 = 0x0a. The tag byte 1 directly followed by 00 00 00 0a therefore
    // finds the text item.
    const qsizetype text =
        tag.indexOf(QByteArray("\x01\x00\x00\x00\x0a", 5)); // tag 1, then the name's length
    // The tag is only replaced with 9 when the pattern is found after byte 0. Otherwise the file
    // is written unchanged.
    if (text > 0)
        tag[text] = char(9);
    write(QStringLiteral("item-tag-unknown.zvrp"), tag);
}

// Each template prepared with the label data and saved, as the preview's "Salvar" saves it; one with
// pictures.
void writePreparedTemplates(const QStringList &templates)
{
    // completeBaseName drops only the last suffix. For example, etiqueta.v2.fr3 becomes
    // etiqueta.v2.zvrp.
    for (const QString &path : templates) {
        Report report;
        report.loadFromFile(path);
        fuzz::setLabelData(report);
        write(QFileInfo(path).completeBaseName() + QStringLiteral(".zvrp"), saved(report.prepare()));
    }
    // Builds an inline template that draws logo.png twice and logo.jpg once from the picture
    // folder, and adds a barcode rotated by 90.
    Report report;
    report.loadFromXml(R"(<report version="1" name="Logos"><page width="60" height="40" left="2" top="2">
<picture name="Png" x="0" y="0" w="20" h="10" file="logo.png"/>
<picture name="Jpg" x="20" y="0" w="20" h="10" file="logo.jpg"/>
<picture name="OutraVez" x="40" y="0" w="16" h="10" file="logo.png"/>
<text name="Nome" x="0" y="12" w="56" h="6" font="Courier New" size="9">[FRDBRotulos."NOMEPRODUTO"]</text>
<barcode name="Barras" x="0" y="20" w="40" h="15" type="c25interleaved" rotation="90">[FRDBProdutos."QUANTIDADE"]</barcode>
</page></report>)",
                       fuzz::pictureDir(), QStringLiteral("logos.fr3"));
    fuzz::setLabelData(report);
    write(QStringLiteral("logos.zvrp"), saved(report.prepare()));
}

} // namespace

int main(int argc, char **argv)
{
    // Without an output folder, the program prints its usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_corpus <folder> <template>...\n");
        return 2;
    }
    // Must come before any image is painted or any report is prepared.
    fuzz::startApplication();
    gOut = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(gOut))
        qFatal("fuzz_corpus: cannot make %s", argv[1]);
    QStringList templates;
    for (int i = 2; i < argc; ++i)
        templates << QString::fromLocal8Bit(argv[i]);
    // Only ReportError is caught, and it makes the program exit with 1. Seeds already written stay
    // in the folder.
    try {
        writePreparedTemplates(templates);
        writeDamagedFiles();
        writeDamagedPictures();
        writeFirstVersion();
        writeBeyondTheBounds();
    } catch (const ReportError &e) {
        std::fprintf(stderr, "fuzz_corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
