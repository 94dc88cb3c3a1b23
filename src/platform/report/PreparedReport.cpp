#include "platform/report/PreparedReport.h"

#include "platform/report/Pictures.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"
#include "platform/report/ReportObjects.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/SafeWrite.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDataStream>
#include <QHash>
#include <QImageWriter>
#include <QLineF>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace report
{

namespace
{

constexpr quint32 kMagic = 0x5A565250; // "ZVRP"
// 2: each distinct picture once, ahead of the pages, which name it by its place. 1 (still read): a whole PNG
// wherever a picture is drawn.
constexpr quint32 kVersion = 2;
constexpr quint32 kNoPicture = 0xFFFFFFFF; // a null image

enum ItemTag : quint8 { TagText = 1, TagLine, TagRect, TagPicture, TagBarcode };

QDataStream &operator<<(QDataStream &s, const BarcodeShape &shape)
{
    s << qint32(shape.bars.size());
    for (const QRectF &r : shape.bars)
        s << r;
    s << shape.width << shape.module << qint32(shape.labels.size());
    for (const auto &l : shape.labels)
        s << l.text << l.x << qint32(l.halign);
    return s;
}

struct Writer {
    QDataStream &s;
    const QHash<qint64, quint32> &pictures; // by the image's cache key
    void operator()(const PreparedText &t)
    {
        s << quint8(TagText) << t.objectName << t.rect << t.text << t.family << t.size << t.bold
          << qint32(t.hAlign) << qint32(t.vAlign) << t.wordWrap << qint32(t.rotation) << qint32(t.frame)
          << t.frameWidth;
    }
    void operator()(const PreparedLine &l) { s << quint8(TagLine) << l.from << l.to << l.width; }
    void operator()(const PreparedRect &r) { s << quint8(TagRect) << r.rect << r.width; }
    void operator()(const PreparedPicture &p)
    {
        s << quint8(TagPicture) << p.rect << pictures.value(p.image.cacheKey(), kNoPicture);
    }
    void operator()(const PreparedBarcode &b)
    {
        s << quint8(TagBarcode) << b.objectName << b.rect << qint32(b.type) << b.data << b.error
          << qint32(b.rotation) << b.showText << b.family << b.size << b.bold << b.shape;
    }
};

// What the Writer above writes, in bytes (QDataStream's forms at Qt_6_4).
constexpr qint64 kIntBytes = 4;
constexpr qint64 kDoubleBytes = 8;
constexpr qint64 kPointBytes = 2 * kDoubleBytes;
constexpr qint64 kRectBytes = 4 * kDoubleBytes;

qint64 stringBytes(const QString &text)
{
    return kIntBytes + 2 * qint64(text.size()); // a null text: its length alone, 0xFFFFFFFF
}

qint64 stringListBytes(const QStringList &texts)
{
    qint64 bytes = kIntBytes;
    for (const QString &text : texts)
        bytes += stringBytes(text);
    return bytes;
}

struct SavedBytes {
    qint64 operator()(const PreparedText &t) const
    {
        return 1 + stringBytes(t.objectName) + kRectBytes + stringBytes(t.text) + stringBytes(t.family) +
               kDoubleBytes + 1 + 2 * kIntBytes + 1 + 2 * kIntBytes + kDoubleBytes;
    }
    qint64 operator()(const PreparedLine &) const { return 1 + 2 * kPointBytes + kDoubleBytes; }
    qint64 operator()(const PreparedRect &) const { return 1 + kRectBytes + kDoubleBytes; }
    qint64 operator()(const PreparedPicture &) const { return 1 + kRectBytes + kIntBytes; }
    qint64 operator()(const PreparedBarcode &b) const
    {
        qint64 shape = kIntBytes + kRectBytes * qint64(b.shape.bars.size()) + 2 * kDoubleBytes + kIntBytes;
        for (const BarcodeShape::Label &l : b.shape.labels)
            shape += stringBytes(l.text) + kDoubleBytes + kIntBytes;
        return 1 + stringBytes(b.objectName) + kRectBytes + kIntBytes + stringBytes(b.data) +
               stringBytes(b.error) + kIntBytes + 1 + stringBytes(b.family) + kDoubleBytes + 1 + shape;
    }
};

// A picture as save() writes it; null when it cannot be encoded.
QByteArray encodePicture(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        return {};
    return png;
}

// Why an item is beyond what a template may give (the same bounds), or an empty text: each of its numbers
// is checked.
struct Bounds {
    QString operator()(const PreparedText &t) const
    {
        return first({box(t.rect), checkNumber(Measure::FontSize, t.size),
                      texts({&t.objectName, &t.text, &t.family}), checkRotation(t.rotation),
                      checkNumber(Measure::PenWidth, t.frameWidth),
                      enumerated(int(t.hAlign), int(HAlign::Right)),
                      enumerated(int(t.vAlign), int(VAlign::Bottom)), enumerated(t.frame, FrameAll)});
    }
    QString operator()(const PreparedLine &l) const
    {
        return first({place(l.from), place(l.to), checkNumber(Measure::PenWidth, l.width)});
    }
    QString operator()(const PreparedRect &r) const
    {
        return first({box(r.rect), checkNumber(Measure::PenWidth, r.width)});
    }
    QString operator()(const PreparedPicture &p) const
    {
        return first({box(p.rect), checkPictureSize(p.image.size())});
    }
    QString operator()(const PreparedBarcode &b) const
    {
        const BarcodeShape &shape = b.shape;
        QString problem =
            first({box(b.rect), checkNumber(Measure::FontSize, b.size),
                   texts({&b.objectName, &b.data, &b.error, &b.family}), checkRotation(b.rotation),
                   enumerated(int(b.type), int(BarcodeType::Code128)), checkObjectCount(shape.bars.size()),
                   checkObjectCount(shape.labels.size()), checkNumber(Measure::BarcodeSize, shape.width),
                   checkNumber(Measure::BarcodeSize, shape.module)});
        for (const QRectF &bar : shape.bars)
            if (problem.isEmpty())
                problem = first({checkNumber(Measure::BarcodePlace, bar.x()),
                                 checkNumber(Measure::BarcodePlace, bar.y()),
                                 checkNumber(Measure::BarcodeSize, bar.width()),
                                 checkNumber(Measure::BarcodeSize, bar.height())});
        for (const BarcodeShape::Label &l : shape.labels)
            if (problem.isEmpty())
                problem = first({checkTextLength(l.text.size()), checkNumber(Measure::BarcodePlace, l.x),
                                 enumerated(l.halign, 2)});
        return problem;
    }

    static QString first(std::initializer_list<QString> problems)
    {
        for (const QString &p : problems)
            if (!p.isEmpty())
                return p;
        return {};
    }
    static QString place(const QPointF &p)
    {
        return first({checkNumber(Measure::Position, p.x()), checkNumber(Measure::Position, p.y())});
    }
    static QString box(const QRectF &r)
    {
        return first({place(r.topLeft()), checkNumber(Measure::Size, r.width()),
                      checkNumber(Measure::Size, r.height())});
    }
    static QString texts(std::initializer_list<const QString *> values)
    {
        for (const QString *v : values)
            if (const QString p = checkTextLength(v->size()); !p.isEmpty())
                return p;
        return {};
    }
    static QString enumerated(int value, int last)
    {
        return value >= 0 && value <= last ? QString() : QStringLiteral("valor %1 desconhecido").arg(value);
    }
};

QString shortWarning(const QString &text)
{
    return text.size() > kMaxWarningLength ? text.left(kMaxWarningLength) + QChar(0x2026) : text;
}

double area(const QRectF &r)
{
    return std::fabs(r.width() * r.height());
}

// What an item draws, as the renderer draws it.
struct Work {
    PageWork &work;
    void operator()(const PreparedText &t) const
    {
        work.addText(double(t.text.size()), t.size, area(t.rect)); // clipped to its block
        addFrame(work, t.frame, t.rect, t.frameWidth);
    }
    void operator()(const PreparedLine &l) const { work.addStroke(QLineF(l.from, l.to).length(), l.width); }
    void operator()(const PreparedRect &r) const { addFrame(work, FrameAll, r.rect, r.width); }
    void operator()(const PreparedPicture &p) const { work.addArea(area(p.rect)); }
    void operator()(const PreparedBarcode &b) const
    {
        if (b.shape.isEmpty()) {
            addFrame(work, FrameAll, b.rect, 0.2); // the empty frame
            return;
        }
        // The bars are drawn inside the barcode's rectangle, each across its share of the symbol's width (all
        // of it when the shape gives no width) and, its edges snapped to whole pixels, up to a pixel more.
        const bool turned = b.rotation == 90;
        const double across = std::fabs(turned ? b.rect.height() : b.rect.width());
        const double along = std::fabs(turned ? b.rect.width() : b.rect.height());
        double covered = 0;
        for (const QRectF &bar : b.shape.bars) {
            const double part = std::fabs(bar.width()) / std::fabs(b.shape.width);
            covered += part < 1 ? std::min(part * across + kBoundsPixelMm, across) : across; // NaN: across
        }
        work.addBars(double(b.shape.bars.size()), covered * along);
        if (b.showText)
            for (const BarcodeShape::Label &l : b.shape.labels)
                work.addText(double(l.text.size()), b.size, std::numeric_limits<double>::infinity());
    }
};

// --- items packed in a page ---

// Appends items' numbers as they are held and their strings as their length and characters.
class Packer
{
public:
    explicit Packer(QByteArray &out) : m_out(out) {}

    template <class T> void put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        raw(&value, sizeof value);
    }
    void put(bool value) { put(quint8(value)); }
    void put(const QString &text)
    {
        put(text.isNull() ? qint64(-1) : qint64(text.size()));
        raw(text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    void raw(const void *data, qsizetype size)
    {
        if (size <= 0)
            return; // an empty string's data may be null
        const qsizetype at = m_out.size();
        m_out.resize(at + size);
        std::memcpy(m_out.data() + at, data, size_t(size));
    }
    void put(const QPointF &p)
    {
        put(p.x());
        put(p.y());
    }
    void put(const QRectF &r)
    {
        put(r.topLeft());
        put(r.width());
        put(r.height());
    }

private:
    QByteArray &m_out;
};

// Reads back what a Packer appended.
class Unpacker
{
public:
    explicit Unpacker(const char *at) : m_at(at) {}

    template <class T> T get()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    bool flag() { return get<quint8>() != 0; }
    QString string()
    {
        const auto length = get<qint64>();
        if (length < 0)
            return {};
        if (length == 0)
            return QString(QLatin1String(""));
        QString text(qsizetype(length), Qt::Uninitialized);
        std::memcpy(text.data(), m_at, size_t(length) * sizeof(QChar));
        m_at += qsizetype(length) * qsizetype(sizeof(QChar));
        return text;
    }
    QPointF point()
    {
        const auto x = get<double>();
        return QPointF(x, get<double>());
    }
    QRectF rect()
    {
        const QPointF topLeft = point();
        const auto width = get<double>();
        return QRectF(topLeft, QSizeF(width, get<double>()));
    }

private:
    const char *m_at;
};

// --- the saved file ---

// Reads a saved report a block at a time in QDataStream's encoding of it (big-endian numbers; strings as
// UTF-16 after their length in bytes, 0xFFFFFFFF for a null one), holding no more of the file than a block.
// What it cannot read marks the file damaged and gives zeros; what passes a bound while it reads (a text of
// too many characters, too many bars) is kept as the first problem found, for the page being read.
class Input
{
public:
    Input(rtl::RegularFileReader &file, const QString &path) : m_file(file), m_path(path) {}

    bool ok() const { return m_ok; }
    void damage() { m_ok = false; }
    // The bounds' problem found since it was last taken.
    QString takeProblem() { return std::exchange(m_problem, QString()); }
    void setProblem(const QString &problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
    }

    template <class T> T number()
    {
        if (!fill(sizeof(T)))
            return T();
        T value;
        if constexpr (sizeof(T) == 1)
            value = T(m_buffer.at(m_at));
        else
            value = qFromBigEndian<T>(m_buffer.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    qint32 integer() { return number<qint32>(); }
    double real() { return std::bit_cast<double>(number<quint64>()); }
    bool boolean() { return number<quint8>() != 0; }
    QPointF point()
    {
        const double x = real();
        return QPointF(x, real());
    }
    QSizeF size()
    {
        const double width = real();
        return QSizeF(width, real());
    }
    QRectF rect()
    {
        const QPointF topLeft = point();
        return QRectF(topLeft, size());
    }

    // A count of things that each take at least `leastBytes` in the file: one the file cannot hold marks
    // it damaged and gives 0.
    quint32 count(qint64 leastBytes)
    {
        const quint32 n = number<quint32>();
        if (m_ok && qint64(n) * leastBytes <= left())
            return n;
        m_ok = false;
        return 0;
    }

    // A text of at most kMaxTextLength characters; a longer one is passed over, its problem kept.
    QString string()
    {
        const qint64 bytes = textBytes();
        if (bytes < 0)
            return {};
        QString text(qsizetype(bytes / 2), Qt::Uninitialized);
        if (!read(reinterpret_cast<char *>(text.data()), bytes))
            return {};
        qFromBigEndian<quint16>(text.constData(), text.size(), text.data());
        return bytes == 0 ? QString(QLatin1String("")) : text;
    }
    void skipString() { skip(qMax<qint64>(textBytes(), 0)); }

    void skip(qint64 count)
    {
        if (!m_ok || count > left()) {
            m_ok = false;
            return;
        }
        const qint64 buffered = qMin(count, m_end - m_at);
        m_at += buffered;
        std::array<char, 65536> discard;
        for (qint64 done = buffered; done < count && m_ok;) {
            const qint64 n = readFile(discard.data(), qMin<qint64>(count - done, qint64(discard.size())));
            if (n <= 0)
                m_ok = false;
            done += qMax<qint64>(n, 0);
        }
    }

    // A QByteArray's bytes.
    QByteArray bytes()
    {
        const quint32 length = number<quint32>();
        if (length == 0xFFFFFFFF)
            return {};
        return raw(length);
    }
    QByteArray raw(qint64 length)
    {
        if (!m_ok || length > left()) {
            m_ok = false;
            return {};
        }
        QByteArray out(qsizetype(length), Qt::Uninitialized);
        return read(out.data(), length) ? out : QByteArray();
    }

    // The bytes left of the file, by the size it had when opened.
    qint64 left() const { return qMax<qint64>(m_file.size() - (m_file.position() - (m_end - m_at)), 0); }

private:
    // A string's length in bytes (-1 for a null one, or one passed over).
    qint64 textBytes()
    {
        const quint32 length = number<quint32>();
        if (!m_ok || length == 0xFFFFFFFF)
            return -1;
        if (length % 2 != 0 || length > left()) {
            m_ok = false;
            return -1;
        }
        if (length / 2 > quint32(kMaxTextLength)) {
            setProblem(checkTextLength(kMaxTextLength + 1));
            skip(length);
            return -1;
        }
        return length;
    }

    // At least `count` bytes in the buffer from m_at.
    bool fill(qint64 count)
    {
        if (m_end - m_at >= count)
            return m_ok;
        if (m_buffer.isEmpty())
            m_buffer.resize(kBlock);
        std::memmove(m_buffer.data(), m_buffer.constData() + m_at, size_t(m_end - m_at));
        m_end -= m_at;
        m_at = 0;
        while (m_end < count && m_ok) {
            const qint64 n = readFile(m_buffer.data() + m_end, kBlock - m_end);
            if (n <= 0)
                m_ok = false;
            else
                m_end += n;
        }
        return m_ok;
    }

    bool read(char *to, qint64 count)
    {
        const qint64 buffered = qMin(count, m_end - m_at);
        std::memcpy(to, m_buffer.constData() + m_at, size_t(buffered));
        m_at += buffered;
        for (qint64 done = buffered; done < count && m_ok;) {
            const qint64 n = readFile(to + done, count - done);
            if (n <= 0)
                m_ok = false;
            done += qMax<qint64>(n, 0);
        }
        return m_ok;
    }

    // Reads from the file, refusing one that has grown beyond the most a report may hold.
    qint64 readFile(char *to, qint64 count)
    {
        const qint64 n = m_file.read(to, count);
        if (m_file.position() > kMaxPreparedBytes)
            throw ReportError(QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                                  .arg(m_path, fileTooLarge(kMaxPreparedBytes)));
        return n;
    }

    static constexpr qint64 kBlock = 256 * 1024;
    rtl::RegularFileReader &m_file;
    const QString &m_path;
    QByteArray m_buffer;
    qint64 m_at = 0, m_end = 0; // what the buffer holds
    bool m_ok = true;
    QString m_problem;
};

// The least bytes each thing takes in the file.
constexpr qint64 kLeastString = 4;        // its length
constexpr qint64 kLeastPage = 16 + 4;     // its size and its items' count
constexpr qint64 kLeastItem = 1 + 32 + 4; // a picture's tag, place and picture
constexpr qint64 kLeastBar = 32;          // its rectangle
constexpr qint64 kLeastLabel = 4 + 8 + 4; // its text, place and alignment

BarcodeShape readShape(Input &in)
{
    // Bars and digits beyond the bound are passed over unkept.
    BarcodeShape shape;
    const quint32 bars = in.count(kLeastBar);
    if (bars > quint32(kMaxObjects)) {
        in.setProblem(checkObjectCount(bars));
        in.skip(qint64(bars) * kLeastBar);
    } else {
        for (quint32 i = 0; i < bars && in.ok(); ++i)
            shape.bars.append(in.rect());
    }
    shape.width = in.real();
    shape.module = in.real();
    const quint32 labels = in.count(kLeastLabel);
    if (labels > quint32(kMaxObjects))
        in.setProblem(checkObjectCount(labels));
    for (quint32 i = 0; i < labels && in.ok(); ++i) {
        BarcodeShape::Label l;
        l.text = in.string();
        l.x = in.real();
        l.halign = in.integer();
        if (labels <= quint32(kMaxObjects))
            shape.labels.append(l);
    }
    return shape;
}

PreparedItem readItem(Input &in, quint8 tag, const std::function<QImage()> &picture)
{
    switch (tag) {
    case TagText: {
        PreparedText t;
        t.objectName = in.string();
        t.rect = in.rect();
        t.text = in.string();
        t.family = in.string();
        t.size = in.real();
        t.bold = in.boolean();
        t.hAlign = HAlign(in.integer());
        t.vAlign = VAlign(in.integer());
        t.wordWrap = in.boolean();
        t.rotation = in.integer();
        t.frame = in.integer();
        t.frameWidth = in.real();
        return t;
    }
    case TagLine: {
        PreparedLine l;
        l.from = in.point();
        l.to = in.point();
        l.width = in.real();
        return l;
    }
    case TagRect: {
        PreparedRect r;
        r.rect = in.rect();
        r.width = in.real();
        return r;
    }
    case TagPicture: {
        PreparedPicture p;
        p.rect = in.rect();
        p.image = picture();
        return p;
    }
    case TagBarcode: {
        PreparedBarcode b;
        b.objectName = in.string();
        b.rect = in.rect();
        b.type = BarcodeType(in.integer());
        b.data = in.string();
        b.error = in.string();
        b.rotation = in.integer();
        b.showText = in.boolean();
        b.family = in.string();
        b.size = in.real();
        b.bold = in.boolean();
        b.shape = readShape(in);
        return b;
    }
    }
    in.damage();
    return PreparedLine{};
}

// A picture as the first version wrote it (QDataStream's QImage): a marker, then a whole PNG file, which its
// chunks end. Empty for a null image.
QByteArray readInlinePng(Input &in)
{
    if (in.integer() == 0 || !in.ok())
        return {};
    QByteArray png = in.raw(8);
    if (png != kPngSignature) {
        in.damage();
        return {};
    }
    while (in.ok()) {
        const QByteArray head = in.raw(8); // length, type
        const quint32 length = head.size() == 8 ? qFromBigEndian<quint32>(head.constData()) : 0;
        png += head + in.raw(qint64(length) + 4); // data, CRC
        if (head.endsWith("IEND"))
            return png;
    }
    return {};
}

} // namespace

PreparedItems::PreparedItems(std::initializer_list<PreparedItem> items)
{
    for (const PreparedItem &item : items)
        push_back(item);
}

void PreparedItems::push_back(const PreparedItem &item)
{
    m_last = item;
    m_starts.push_back(m_packed.size());
    Packer out(m_packed);
    out.put(quint8(item.index()));
    std::visit(
        [&](const auto &i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, PreparedText>) {
                out.put(i.objectName);
                out.put(i.rect);
                out.put(i.text);
                out.put(i.family);
                out.put(i.size);
                out.put(i.bold);
                out.put(qint32(i.hAlign));
                out.put(qint32(i.vAlign));
                out.put(i.wordWrap);
                out.put(qint32(i.rotation));
                out.put(qint32(i.frame));
                out.put(i.frameWidth);
            } else if constexpr (std::is_same_v<T, PreparedLine>) {
                out.put(i.from);
                out.put(i.to);
                out.put(i.width);
            } else if constexpr (std::is_same_v<T, PreparedRect>) {
                out.put(i.rect);
                out.put(i.width);
            } else if constexpr (std::is_same_v<T, PreparedPicture>) {
                out.put(i.rect);
                auto place = m_imagePlaces.constFind(i.image.cacheKey());
                if (place == m_imagePlaces.constEnd()) {
                    place = m_imagePlaces.insert(i.image.cacheKey(), quint32(m_images.size()));
                    m_images.push_back(i.image);
                }
                out.put(*place);
            } else {
                out.put(i.objectName);
                out.put(i.rect);
                out.put(qint32(i.type));
                out.put(i.data);
                out.put(i.error);
                out.put(qint32(i.rotation));
                out.put(i.showText);
                out.put(i.family);
                out.put(i.size);
                out.put(i.bold);
                out.put(qint32(i.shape.bars.size()));
                out.raw(i.shape.bars.constData(), i.shape.bars.size() * qsizetype(sizeof(QRectF)));
                out.put(i.shape.width);
                out.put(i.shape.module);
                out.put(qint32(i.shape.labels.size()));
                for (const BarcodeShape::Label &l : i.shape.labels) {
                    out.put(l.text);
                    out.put(l.x);
                    out.put(qint32(l.halign));
                }
            }
        },
        item);
}

PreparedItem PreparedItems::operator[](size_t index) const
{
    Unpacker in(m_packed.constData() + m_starts[index]);
    switch (in.get<quint8>()) {
    case 0: {
        PreparedText t;
        t.objectName = in.string();
        t.rect = in.rect();
        t.text = in.string();
        t.family = in.string();
        t.size = in.get<double>();
        t.bold = in.flag();
        t.hAlign = HAlign(in.get<qint32>());
        t.vAlign = VAlign(in.get<qint32>());
        t.wordWrap = in.flag();
        t.rotation = in.get<qint32>();
        t.frame = in.get<qint32>();
        t.frameWidth = in.get<double>();
        return t;
    }
    case 1: {
        const QPointF from = in.point();
        const QPointF to = in.point();
        return PreparedLine{from, to, in.get<double>()};
    }
    case 2: {
        const QRectF rect = in.rect();
        return PreparedRect{rect, in.get<double>()};
    }
    case 3: {
        const QRectF rect = in.rect();
        return PreparedPicture{rect, m_images[in.get<quint32>()]};
    }
    default: {
        PreparedBarcode b;
        b.objectName = in.string();
        b.rect = in.rect();
        b.type = BarcodeType(in.get<qint32>());
        b.data = in.string();
        b.error = in.string();
        b.rotation = in.get<qint32>();
        b.showText = in.flag();
        b.family = in.string();
        b.size = in.get<double>();
        b.bold = in.flag();
        b.shape.bars.resize(in.get<qint32>());
        for (QRectF &bar : b.shape.bars)
            bar = in.rect();
        b.shape.width = in.get<double>();
        b.shape.module = in.get<double>();
        b.shape.labels.resize(in.get<qint32>());
        for (BarcodeShape::Label &l : b.shape.labels) {
            l.text = in.string();
            l.x = in.get<double>();
            l.halign = in.get<qint32>();
        }
        return b;
    }
    }
}

PreparedItem PreparedItems::at(size_t index) const
{
    if (index >= size())
        throw std::out_of_range("PreparedItems::at");
    return (*this)[index];
}

void PreparedItems::replace(size_t index, const PreparedItem &item)
{
    PreparedItems items;
    for (size_t i = 0; i < size(); ++i)
        items.push_back(i == index ? item : (*this)[i]);
    *this = std::move(items);
}

void PreparedItems::squeeze()
{
    m_packed.squeeze();
    m_starts.shrink_to_fit();
    m_images.shrink_to_fit();
    m_imagePlaces = {};
    m_last.reset();
}

void addWork(PageWork &work, const PreparedItem &item)
{
    std::visit(Work{work}, item);
}

QString checkItem(const PreparedItem &item)
{
    return std::visit(Bounds{}, item);
}

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const PreparedItem &item : items)
        if (const auto *t = std::get_if<PreparedText>(&item))
            out << t->text;
    return out;
}

SavedSize::SavedSize(const QString &name, const QStringList *warnings)
{
    // Magic, version, name, warnings, the count of pictures, the count of pages.
    m_bytes = 2 * kIntBytes + stringBytes(name) + 2 * kIntBytes;
    m_bytes += warnings ? stringListBytes(*warnings)
                        : kIntBytes + (kMaxWarnings + 1) * (kIntBytes + 2 * (kMaxWarningLength + 1));
}

void SavedSize::addPage(const PreparedPage &page)
{
    m_bytes += kPointBytes + kIntBytes; // its size, its count of items
    for (const PreparedItem &item : page.items)
        addItem(item);
}

void SavedSize::addItem(const PreparedItem &item)
{
    m_bytes += std::visit(SavedBytes{}, item);
    // Each distinct picture once, in the table ahead of the pages.
    if (const auto *p = std::get_if<PreparedPicture>(&item);
        p && !p->image.isNull() && !m_pictures.contains(p->image.cacheKey())) {
        m_pictures.insert(p->image.cacheKey());
        m_pending.append(p->image);
        m_pendingBytes += pictureBound(p->image);
    }
}

qint64 SavedSize::pictureBound(const QImage &image)
{
    int bits = 0; // a pixel's, as the PNG holds it
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        bits = 8; // a palette or grey levels, at most 8 bits
        break;
    case QImage::Format_Grayscale16:
        bits = 16;
        break;
    default:
        bits = image.depth() > 32 ? 64 : 32; // RGB(A) at 16 or 8 bits a channel
    }
    const qint64 rows =
        qint64(image.height()) * (1 + (qint64(image.width()) * bits + 7) / 8); // a filter byte each
    qint64 bytes = rows + rows / 64; // deflate's worst case and the data's chunks add less than 0.2 %
    bytes += 2 * qint64(image.colorSpace().iccProfile().size());
    const QStringList keys = image.textKeys();
    for (const QString &key : keys)
        bytes += 64 + 4 * (qint64(key.size()) + qint64(image.text(key).size()));
    return kIntBytes + bytes + 1024 * 1024; // the other chunks: header, palette, resolution...
}

void SavedSize::encodePictures()
{
    for (const QImage &image : std::as_const(m_pending))
        m_bytes += kIntBytes + encodePicture(image).size(); // its length, its PNG
    m_pending.clear();
    m_pendingBytes = 0;
}

bool SavedSize::passesTheBound()
{
    if (m_bytes > kMaxPreparedBytes)
        return true;
    if (m_bytes + m_pendingBytes <= kMaxPreparedBytes)
        return false;
    encodePictures();
    return m_bytes > kMaxPreparedBytes;
}

qint64 SavedSize::bytes()
{
    encodePictures();
    return m_bytes;
}

namespace
{

// The warning that stands for the `count` warnings beyond the first ones kept.
QString moreWarnings(qsizetype count)
{
    return count == 1 ? QStringLiteral("Mais 1 aviso.") : QStringLiteral("Mais %1 avisos.").arg(count);
}

} // namespace

void PreparedReport::addWarning(const QString &text)
{
    if (m_moreWarnings == 0 && warnings.size() < kMaxWarnings) {
        warnings << shortWarning(text);
        return;
    }
    if (m_moreWarnings++ == 0)
        warnings << QString();
    warnings.last() = moreWarnings(m_moreWarnings);
}

void PreparedReport::save(const QString &path) const
{
    // What could not be opened again is not written.
    SavedSize size(name, &warnings);
    for (const PreparedPage &page : pages)
        size.addPage(page);
    if (size.passesTheBound())
        throw ReportError(QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                              .arg(path, fileTooLarge(kMaxPreparedBytes)));
    // The pages of a template share its pictures: each distinct one is written once.
    QHash<qint64, quint32> pictureIndex;
    QList<QImage> pictures;
    for (const PreparedPage &page : pages)
        for (const PreparedItem &item : page.items)
            if (const auto *p = std::get_if<PreparedPicture>(&item);
                p && !p->image.isNull() && !pictureIndex.contains(p->image.cacheKey())) {
                pictureIndex.insert(p->image.cacheKey(), quint32(pictures.size()));
                pictures.append(p->image);
            }
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << name << warnings << quint32(pictures.size());
    for (const QImage &image : std::as_const(pictures)) {
        const QByteArray png = encodePicture(image);
        if (png.isNull())
            s.setStatus(QDataStream::WriteFailed);
        s << png;
    }
    s << quint32(pages.size());
    for (const PreparedPage &page : pages) {
        s << page.size << quint32(page.items.size());
        for (const PreparedItem &item : page.items)
            std::visit(Writer{s, pictureIndex}, item);
    }
    QString erro;
    if (s.status() != QDataStream::Ok ||
        !rtl::writeFileAtomically(path, bytes, rtl::Replace::Contents, &erro))
        throw ReportError(
            QStringLiteral("Não foi possível gravar o relatório em \"%1\": %2").arg(path, erro));
}

PreparedReport PreparedReport::load(const QString &path)
{
    // Only a regular file: a FIFO or a device chosen here would block the window. It is read a block at a
    // time, so that a file that is no report is refused by its first bytes and what is dropped (warnings
    // beyond those kept) is never held.
    rtl::RegularFileReader file;
    switch (const rtl::FileRead opened = file.open(path, kMaxPreparedBytes)) {
    case rtl::FileRead::Ok:
        break;
    case rtl::FileRead::TooLarge:
        throw ReportError(QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                              .arg(path, fileTooLarge(kMaxPreparedBytes)));
    default:
        throw ReportError(QStringLiteral("Não foi possível abrir o relatório \"%1\": %2.")
                              .arg(path, rtl::describe(opened)));
    }
    Input in(file, path);
    if (in.number<quint32>() != kMagic)
        throw ReportError(QStringLiteral("\"%1\" não é um relatório preparado.").arg(path));
    const quint32 version = in.number<quint32>();
    if (version < 1 || version > kVersion)
        throw ReportError(
            QStringLiteral("O relatório \"%1\" tem a versão %2, não suportada.").arg(path).arg(version));
    // Beyond the bounds of a template: refused before it takes the time and memory to draw. A problem found
    // in what could not be read whole is not said: the file is damaged.
    auto refuse = [&](const QString &problem, quint32 page) {
        if (problem.isEmpty() || !in.ok())
            return;
        throw ReportError(
            page ? QStringLiteral("O relatório \"%1\" passa dos limites na página %2: %3.")
                       .arg(path)
                       .arg(page)
                       .arg(problem)
                 : QStringLiteral("O relatório \"%1\" passa dos limites: %2.").arg(path, problem));
    };
    // Each distinct picture is decoded once and shared by the pages that show it.
    PictureDecoder decoder;
    auto decode = [&](const QByteArray &png, quint32 page) {
        QImage image;
        QString why;
        switch (decoder.decode(png, "png", &image, &why)) {
        case PictureDecoder::Result::Ok:
            break;
        case PictureDecoder::Result::TooLarge:
        case PictureDecoder::Result::BeyondBounds:
            refuse(why, page);
            break;
        case PictureDecoder::Result::Unreadable:
            in.damage();
            break;
        }
        return image;
    };
    PreparedReport report;
    report.name = in.string();
    refuse(in.takeProblem(), 0);
    // The first warnings are kept, the others only counted. A report of ours saved its first warnings and the
    // one that counted the rest: that one stays.
    const quint32 warnings = in.count(kLeastString);
    for (quint32 i = 0; i < warnings && in.ok(); ++i) {
        if (i < quint32(kMaxWarnings)) {
            report.addWarning(in.string());
        } else if (warnings == quint32(kMaxWarnings) + 1) {
            report.warnings << shortWarning(in.string());
            report.m_moreWarnings = 1;
        } else {
            in.skipString();
        }
        refuse(in.takeProblem(), 0);
    }
    if (warnings > quint32(kMaxWarnings) + 1) {
        report.m_moreWarnings = warnings - kMaxWarnings;
        report.warnings << moreWarnings(report.m_moreWarnings);
    }
    std::vector<QImage> pictures;
    if (version >= 2) {
        const quint32 count = in.count(kLeastString);
        refuse(checkPictures(qsizetype(count), 0), 0);
        for (quint32 i = 0; i < count && in.ok(); ++i) {
            const QByteArray png = in.bytes();
            if (in.ok())
                pictures.push_back(decode(png, 0));
        }
    }
    const quint32 pageCount = in.count(kLeastPage);
    refuse(checkPageCount(pageCount), 0);
    for (quint32 p = 0; p < pageCount && in.ok(); ++p) {
        auto picture = [&]() -> QImage {
            if (version < 2) {
                const QByteArray png = readInlinePng(in);
                return png.isEmpty() || !in.ok() ? QImage() : decode(png, p + 1);
            }
            const quint32 index = in.number<quint32>();
            if (index == kNoPicture)
                return {};
            if (index >= pictures.size()) {
                in.damage();
                return {};
            }
            return pictures[index];
        };
        PreparedPage page;
        page.size = in.size();
        if (in.ok() && !isValidPageSize(page.size))
            throw ReportError(
                QStringLiteral("O relatório \"%1\" tem uma página de tamanho inválido.").arg(path));
        const quint32 count = in.count(kLeastItem);
        refuse(checkObjectCount(count), p + 1);
        PageWork work;
        for (quint32 i = 0; i < count && in.ok(); ++i) {
            const PreparedItem item = readItem(in, in.number<quint8>(), picture);
            refuse(in.takeProblem(), p + 1);
            refuse(checkItem(item), p + 1);
            addWork(work, item);
            refuse(checkPageWork(work), p + 1);
            page.items.push_back(item);
        }
        page.items.squeeze();
        report.pages.push_back(std::move(page));
    }
    if (!in.ok())
        throw ReportError(QStringLiteral("O relatório \"%1\" está danificado.").arg(path));
    return report;
}

} // namespace report
