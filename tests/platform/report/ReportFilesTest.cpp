#include "ReportTestSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace report;
using reporttest::writeFile;

namespace
{

// The three files the engine reads: a template, a template's picture and a saved prepared report. Each
// case plants something at one of them (`planted`) and loads through `load`.
struct FileCase {
    const char *name;
    const char *planted; // the file name where the FIFO or the oversized file stands
    qint64 maxBytes;
    std::function<void(const QString &dir)> load;
    const char *tooLarge; // the error for a file beyond the cap
};

void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

// Found as the label window finds it, whatever the case of its name (the lookup only lists the folder).
void loadTemplate(const QString &dir)
{
    const QString path = rtl::findFileNoCase(dir, QStringLiteral("rl_ef0301.FR3"));
    ASSERT_EQ(path, dir + "/RL_EF0301.fr3");
    Report report;
    report.loadFromFile(path);
}

void loadTemplateWithPicture(const QString &dir)
{
    writeFile(dir + "/m.fr3", R"(<report version="1"><page width="50" height="50">
<picture name="Logo" x="0" y="0" w="10" h="10" file="logo.png"/></page></report>)");
    Report report;
    report.loadFromFile(dir + "/m.fr3");
}

void loadPrepared(const QString &dir)
{
    PreparedReport::load(dir + "/r.zvrp");
}

const FileCase kFiles[] = {
    {"Template", "RL_EF0301.fr3", kMaxTemplateBytes, loadTemplate, "\": arquivo de mais de 8 MB."},
    {"Picture", "logo.png", kMaxPictureFileBytes, loadTemplateWithPicture,
     "a imagem \"logo.png\" é grande demais: arquivo de mais de 16 MB."},
    {"PreparedReport", "r.zvrp", kMaxPreparedBytes, loadPrepared,
     "\" passa dos limites: arquivo de mais de 256 MB."},
};

class ReportFiles : public ::testing::TestWithParam<FileCase>
{
protected:
    QTemporaryDir dir;
    QString planted() const { return dir.filePath(QString::fromLatin1(GetParam().planted)); }

    // The load's error, or an empty text when it loaded.
    QString loadError() const
    {
        try {
            GetParam().load(dir.path());
        } catch (const ReportError &e) {
            return e.message();
        }
        return {};
    }
};

// A FIFO at the path is refused without being opened. The load runs on a worker thread: when it opens
// the FIFO and waits for a writer, the test opens the writer's end (which succeeds only while a reader
// waits) and closes it, so that a loader that blocks fails the test instead of hanging it.
TEST_P(ReportFiles, AFifoIsRefusedWithoutBlocking)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(planted()).constData(), 0666), 0);
    auto error = std::async(std::launch::async, [this] { return loadError(); });
    bool blocked = false;
    while (error.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (const int fd = ::open(QFile::encodeName(planted()).constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
            blocked = true;
            ::close(fd);
        }
    const QString message = error.get();
    EXPECT_FALSE(blocked) << "the loader opened the FIFO and waited for a writer";
    EXPECT_TRUE(message.contains("não é um arquivo comum")) << message.toStdString();
}

// A file beyond its cap (sparse: no data is written) is refused before it is read, naming the cap.
TEST_P(ReportFiles, AFileBeyondTheCapIsRefusedUnread)
{
    QFile big(planted());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(GetParam().maxBytes + 1));
    big.close();
    const QString message = loadError();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().tooLarge))) << message.toStdString();

    // At the cap the file is read: the zeros are then no template, picture or report.
    ASSERT_TRUE(big.resize(GetParam().maxBytes));
    const QString atCap = loadError();
    EXPECT_FALSE(atCap.isEmpty());
    EXPECT_FALSE(atCap.contains("arquivo de mais de")) << atCap.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, ReportFiles, ::testing::ValuesIn(kFiles),
                         [](const auto &c) { return std::string(c.param.name); });

// The bytes this process has read from files so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// A file as large as a saved report may be (sparse) is refused by its first bytes, without being read.
TEST(ReportFiles, AFileThatIsNoReportIsRefusedByItsFirstBytes)
{
    const struct {
        QByteArray start;
        const char *error;
    } cases[] = {
        {QByteArray(8, '\0'), "\" não é um relatório preparado."},
        {QByteArray("ZVRP\0\0\0\x63", 8), "\" tem a versão 99, não suportada."},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("r.zvrp");
    for (const auto &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.start);
        ASSERT_TRUE(file.resize(kMaxPreparedBytes));
        file.close();
        const qint64 before = bytesRead();
        ASSERT_GE(before, 0);
        try {
            PreparedReport::load(path);
            ADD_FAILURE() << "loaded";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().endsWith(QString::fromUtf8(c.error))) << e.what();
        }
        EXPECT_LT(bytesRead() - before, 1024 * 1024);
    }
}

// What a process holds in memory (VmRSS) or has held at most (VmHWM), in bytes.
qint64 memory(const char *measure)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(measure))
            return line.mid(qsizetype(qstrlen(measure))).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// A saved report of `pages` pages of `perPage` items each written by `item`, or of nothing but
// `warnings` empty warnings.
struct HeldCase {
    const char *name;
    quint32 warnings;
    quint32 pages;
    quint32 perPage;
    std::function<void(QDataStream &)> item;
    bool damaged = false; // then the file is "ZVRP", the version and as many bytes 0xFF
};

void PrintTo(const HeldCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr quint32 kFilled = 10000; // items a page

const HeldCase kHeld[] = {
    {"EmptyWarnings", 8000000, 0, 0, nullptr},
    {"Lines", 0, 78, kFilled,
     [](QDataStream &s) { s << quint8(2) << QPointF(1, 1) << QPointF(1, 1) << double(0); }},
    {"Pictures", 0, 86, kFilled, [](QDataStream &s) { s << quint8(4) << QRectF(1, 1, 0, 0) << quint32(0); }},
    {"EmptyTexts", 0, 40, kFilled,
     [](QDataStream &s) {
         s << quint8(1) << QString() << QRectF(1, 1, 0, 0) << QString() << QString() << double(10) << false
           << qint32(0) << qint32(0) << true << qint32(0) << qint32(0) << double(0);
     }},
    {"EmptyBarcodes", 0, 36, kFilled,
     [](QDataStream &s) {
         s << quint8(5) << QString() << QRectF(1, 1, 0, 0) << qint32(3) << QString() << QString() << qint32(0)
           << false << QString() << double(8) << false << qint32(0) << double(0) << double(0) << qint32(0);
     }},
    {"Damaged", 0, 0, 0, nullptr, true},
};

class HeldInMemory : public ::testing::TestWithParam<HeldCase>
{
};

// Opening a saved report holds about the file's size, whatever it holds (about 32 MB here): what is dropped
// is read without being kept, items are kept packed, and a count the file cannot hold is refused unread.
TEST_P(HeldInMemory, AboutTheFilesSize)
{
    const HeldCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("r.zvrp");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream s(&file);
        s.setVersion(QDataStream::Qt_6_4);
        s << quint32(0x5A565250) << quint32(2);
        if (c.damaged) {
            const QByteArray block(1024 * 1024, '\xFF');
            for (int i = 0; i < 32; ++i)
                s.writeRawData(block.constData(), int(block.size()));
        } else {
            s << QStringLiteral("Memória") << quint32(c.warnings);
            for (quint32 i = 0; i < c.warnings; ++i)
                s << QString(QLatin1String(""));
            QImage pixel(1, 1, QImage::Format_RGB32);
            pixel.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(pixel.save(&buffer, "PNG"));
            s << quint32(1) << png << c.pages;
            for (quint32 p = 0; p < c.pages; ++p) {
                s << QSizeF(100, 100) << c.perPage;
                for (quint32 i = 0; i < c.perPage; ++i)
                    c.item(s);
            }
        }
    }
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 30 * 1024 * 1024);

    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        GTEST_SKIP() << "the peak of memory cannot be reset";
    reset.close();
    const qint64 before = memory("VmRSS:");
    try {
        const PreparedReport report = PreparedReport::load(path);
        EXPECT_FALSE(c.damaged);
        EXPECT_EQ(report.pages.size(), size_t(c.pages));
        EXPECT_EQ(report.warnings.size(), c.warnings ? kMaxWarnings + 1 : 0);
        const qint64 peak = memory("VmHWM:");
        EXPECT_LT(peak - before, 2 * size + 16 * 1024 * 1024) << "file: " << size;
    } catch (const ReportError &e) {
        EXPECT_TRUE(c.damaged) << e.what();
        EXPECT_TRUE(e.message().endsWith("está danificado.")) << e.what();
        EXPECT_LT(memory("VmHWM:") - before, 16 * 1024 * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, HeldInMemory, ::testing::ValuesIn(kHeld),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
