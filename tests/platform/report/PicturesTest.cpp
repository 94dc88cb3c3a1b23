#include "ReportTestSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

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

// Distinct pictures of 25 MB decoded each (5000 x 5000 grey): ten fit in the decoded pictures' bound, the
// eleventh is refused before it is decoded (its file stops after its header), in a template and in a saved
// report.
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
    QByteArray xml = R"(<report version="1"><page width="100" height="100">)";
    for (int i = 0; i <= kFitting; ++i) {
        writeFile(dir.filePath(QStringLiteral("p%1.png").arg(i)), i < kFitting ? bytes : bytes.left(64));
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

    // A saved report holding the same pictures (crafted: a report made here stores each distinct picture
    // once).
    const QString path = dir.filePath("r.zvrp");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream s(&file);
        s.setVersion(QDataStream::Qt_6_4);
        s << quint32(0x5A565250) << quint32(2) << QStringLiteral("Imagens") << QStringList()
          << quint32(kFitting + 1);
        for (int i = 0; i <= kFitting; ++i)
            s << (i < kFitting ? bytes : bytes.left(64));
        s << quint32(0);
    }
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
