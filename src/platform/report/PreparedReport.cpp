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
#include <cmath>
#include <functional>
#include <limits>

namespace report
{

namespace
{

constexpr quint32 kMagic = 0x5A565250; // "ZVRP"
// 2: each distinct picture once, ahead of the pages, which name it by its place. 1 (still read): a whole PNG
// wherever a picture is drawn.
constexpr quint32 kVersion = 2;
constexpr quint32 kNoPicture = 0xFFFFFFFF; // a null image
constexpr qint64 kHeaderBytes = 8;         // the magic and the version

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

QDataStream &operator>>(QDataStream &s, BarcodeShape &shape)
{
    // Counts are read element by element, so a damaged count ends in a stream error, not a huge allocation.
    qint32 n = 0;
    s >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        QRectF r;
        s >> r;
        shape.bars.append(r);
    }
    s >> shape.width >> shape.module >> n;
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        BarcodeShape::Label l;
        qint32 halign = 0;
        s >> l.text >> l.x >> halign;
        l.halign = halign;
        shape.labels.append(l);
    }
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

PreparedItem readItem(QDataStream &s, quint8 tag, const std::function<QImage()> &picture)
{
    qint32 a = 0, b = 0, c = 0, d = 0;
    switch (tag) {
    case TagText: {
        PreparedText t;
        s >> t.objectName >> t.rect >> t.text >> t.family >> t.size >> t.bold >> a >> b >> t.wordWrap >> c >>
            d >> t.frameWidth;
        t.hAlign = HAlign(a);
        t.vAlign = VAlign(b);
        t.rotation = c;
        t.frame = d;
        return t;
    }
    case TagLine: {
        PreparedLine l;
        s >> l.from >> l.to >> l.width;
        return l;
    }
    case TagRect: {
        PreparedRect r;
        s >> r.rect >> r.width;
        return r;
    }
    case TagPicture: {
        PreparedPicture p;
        s >> p.rect;
        p.image = picture();
        return p;
    }
    case TagBarcode: {
        PreparedBarcode bc;
        s >> bc.objectName >> bc.rect >> a >> bc.data >> bc.error >> b >> bc.showText >> bc.family >>
            bc.size >> bc.bold >> bc.shape;
        bc.type = BarcodeType(a);
        bc.rotation = b;
        return bc;
    }
    }
    s.setStatus(QDataStream::ReadCorruptData);
    return PreparedLine{};
}

// Why an item is beyond what a template may give (the same bounds), or an empty text.
struct Bounds {
    QString operator()(const PreparedText &t) const
    {
        return first({rect(t.rect), checkFontSize(t.size), texts({&t.objectName, &t.text, &t.family}),
                      checkRotation(t.rotation), checkLength(t.frameWidth),
                      enumerated(int(t.hAlign), int(HAlign::Right)),
                      enumerated(int(t.vAlign), int(VAlign::Bottom)), enumerated(t.frame, FrameAll)});
    }
    QString operator()(const PreparedLine &l) const
    {
        return first({checkPosition(l.from.x()), checkPosition(l.from.y()), checkPosition(l.to.x()),
                      checkPosition(l.to.y()), checkLength(l.width)});
    }
    QString operator()(const PreparedRect &r) const { return first({rect(r.rect), checkLength(r.width)}); }
    QString operator()(const PreparedPicture &p) const
    {
        return first({rect(p.rect), checkPictureSize(p.image.size())});
    }
    QString operator()(const PreparedBarcode &b) const
    {
        QString problem =
            first({rect(b.rect), checkFontSize(b.size), texts({&b.objectName, &b.data, &b.error, &b.family}),
                   checkRotation(b.rotation), enumerated(int(b.type), int(BarcodeType::Code128)),
                   checkObjectCount(b.shape.bars.size()), checkObjectCount(b.shape.labels.size())});
        for (const BarcodeShape::Label &l : b.shape.labels)
            if (problem.isEmpty())
                problem = checkTextLength(l.text.size());
        return problem;
    }

    static QString first(std::initializer_list<QString> problems)
    {
        for (const QString &p : problems)
            if (!p.isEmpty())
                return p;
        return {};
    }
    static QString rect(const QRectF &r)
    {
        return first(
            {checkPosition(r.x()), checkPosition(r.y()), checkLength(r.width()), checkLength(r.height())});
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
            const double part = std::fabs(bar.width()) / b.shape.width;
            covered += part < 1 ? std::min(part * across + kBoundsPixelMm, across) : across; // NaN: across
        }
        work.addBars(double(b.shape.bars.size()), covered * along);
        if (b.showText)
            for (const BarcodeShape::Label &l : b.shape.labels)
                work.addText(double(l.text.size()), b.size, std::numeric_limits<double>::infinity());
    }
};

// A picture as the first version wrote it (QDataStream's QImage): a marker, then a whole PNG file, which its
// chunks end. Empty for a null image; a stream error when it is no PNG.
QByteArray readInlinePng(QDataStream &s)
{
    qint32 marker = 0;
    s >> marker;
    QIODevice *device = s.device();
    if (s.status() != QDataStream::Ok || marker == 0)
        return {};
    QByteArray png = device->read(8);
    if (png != QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        s.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
    for (;;) {
        const QByteArray head = device->read(8); // length, type
        const quint32 length = head.size() == 8 ? qFromBigEndian<quint32>(head.constData()) : 0;
        if (head.size() != 8 || device->bytesAvailable() < qint64(length) + 4) {
            s.setStatus(QDataStream::ReadCorruptData);
            return {};
        }
        png += head + device->read(qint64(length) + 4); // data, CRC
        if (head.endsWith("IEND"))
            return png;
    }
}

// Reads the magic and the version, refusing a file that is no report or of a version not known.
quint32 readHeader(QDataStream &s, const QString &path)
{
    quint32 magic = 0, version = 0;
    s >> magic >> version;
    if (magic != kMagic)
        throw ReportError(QStringLiteral("\"%1\" não é um relatório preparado.").arg(path));
    if (version < 1 || version > kVersion)
        throw ReportError(
            QStringLiteral("O relatório \"%1\" tem a versão %2, não suportada.").arg(path).arg(version));
    return version;
}

void readFile(const QString &path, qint64 count, QByteArray *bytes)
{
    // Only a regular file: a FIFO or a device chosen here would block the window.
    const rtl::FileRead result = count > kMaxPreparedBytes
                                     ? rtl::readRegularFile(path, kMaxPreparedBytes, bytes)
                                     : rtl::readRegularFileStart(path, kMaxPreparedBytes, count, bytes);
    switch (result) {
    case rtl::FileRead::Ok:
        return;
    case rtl::FileRead::TooLarge:
        throw ReportError(QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                              .arg(path, fileTooLarge(kMaxPreparedBytes)));
    default:
        throw ReportError(QStringLiteral("Não foi possível abrir o relatório \"%1\": %2.")
                              .arg(path, rtl::describe(result)));
    }
}

} // namespace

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

void PreparedReport::addWarning(const QString &text)
{
    if (m_moreWarnings == 0 && warnings.size() < kMaxWarnings) {
        warnings << shortWarning(text);
        return;
    }
    if (m_moreWarnings++ == 0)
        warnings << QString();
    warnings.last() = m_moreWarnings == 1 ? QStringLiteral("Mais 1 aviso.")
                                          : QStringLiteral("Mais %1 avisos.").arg(m_moreWarnings);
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
    // The first bytes first: a file that is no report is refused without being read whole.
    QByteArray bytes;
    readFile(path, kHeaderBytes, &bytes);
    {
        QDataStream head(bytes);
        readHeader(head, path);
    }
    readFile(path, kMaxPreparedBytes + 1, &bytes);
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    const quint32 version = readHeader(s, path); // the file may have changed in between
    // Beyond the bounds of a template: refused before it takes the time and memory to draw.
    auto refuse = [&](const QString &problem, quint32 page) {
        if (problem.isEmpty() || s.status() != QDataStream::Ok)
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
            s.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        return image;
    };
    PreparedReport report;
    QStringList warnings;
    s >> report.name >> warnings;
    refuse(checkTextLength(report.name.size()), 0);
    for (const QString &warning : std::as_const(warnings)) {
        refuse(checkTextLength(warning.size()), 0);
        report.addWarning(warning);
    }
    // A report of ours saved its first warnings and the one that counted the rest: that one stays.
    if (warnings.size() == kMaxWarnings + 1)
        report.warnings.last() = shortWarning(warnings.last());
    QList<QImage> pictures;
    if (version >= 2) {
        quint32 count = 0;
        s >> count;
        refuse(checkPictures(qsizetype(count), 0), 0);
        for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
            QByteArray png;
            s >> png;
            if (s.status() == QDataStream::Ok)
                pictures.append(decode(png, 0));
        }
    }
    QHash<QByteArray, QImage> inlinePictures; // the first version's, by their PNG
    quint32 pageCount = 0;
    s >> pageCount;
    refuse(checkPageCount(pageCount), 0);
    for (quint32 p = 0; p < pageCount && s.status() == QDataStream::Ok; ++p) {
        auto picture = [&]() -> QImage {
            if (version < 2) {
                const QByteArray png = readInlinePng(s);
                if (png.isEmpty() || s.status() != QDataStream::Ok)
                    return {};
                auto it = inlinePictures.constFind(png);
                if (it == inlinePictures.constEnd())
                    it = inlinePictures.insert(png, decode(png, p + 1));
                return *it;
            }
            quint32 index = kNoPicture;
            s >> index;
            if (index == kNoPicture)
                return {};
            if (index >= quint32(pictures.size()))
                s.setStatus(QDataStream::ReadCorruptData);
            return pictures.value(qsizetype(index));
        };
        PreparedPage page;
        quint32 count = 0;
        s >> page.size >> count;
        if (s.status() == QDataStream::Ok && !isValidPageSize(page.size))
            throw ReportError(
                QStringLiteral("O relatório \"%1\" tem uma página de tamanho inválido.").arg(path));
        refuse(checkObjectCount(count), p + 1);
        PageWork work;
        for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
            quint8 tag = 0;
            s >> tag;
            page.items.push_back(readItem(s, tag, picture));
            refuse(checkItem(page.items.back()), p + 1);
            addWork(work, page.items.back());
            refuse(checkPageWork(work), p + 1);
        }
        report.pages.push_back(std::move(page));
    }
    if (s.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("O relatório \"%1\" está danificado.").arg(path));
    return report;
}

} // namespace report
