#include "platform/report/PreparedReport.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"
#include "platform/report/ReportObjects.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/SafeWrite.h"

#include <QDataStream>
#include <QLineF>

#include <cmath>
#include <limits>

namespace report
{

namespace
{

constexpr quint32 kMagic = 0x5A565250; // "ZVRP"
constexpr quint32 kVersion = 1;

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
    void operator()(const PreparedText &t)
    {
        s << quint8(TagText) << t.objectName << t.rect << t.text << t.family << t.size << t.bold
          << qint32(t.hAlign) << qint32(t.vAlign) << t.wordWrap << qint32(t.rotation) << qint32(t.frame)
          << t.frameWidth;
    }
    void operator()(const PreparedLine &l) { s << quint8(TagLine) << l.from << l.to << l.width; }
    void operator()(const PreparedRect &r) { s << quint8(TagRect) << r.rect << r.width; }
    void operator()(const PreparedPicture &p) { s << quint8(TagPicture) << p.rect << p.image; }
    void operator()(const PreparedBarcode &b)
    {
        s << quint8(TagBarcode) << b.objectName << b.rect << qint32(b.type) << b.data << b.error
          << qint32(b.rotation) << b.showText << b.family << b.size << b.bold << b.shape;
    }
};

PreparedItem readItem(QDataStream &s, quint8 tag)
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
        s >> p.rect >> p.image;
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

// Why a loaded item is beyond what a template may give (the same bounds), or an empty text.
struct Bounds {
    QString operator()(const PreparedText &t) const
    {
        return first({rect(t.rect), checkFontSize(t.size), texts({t.objectName, t.text, t.family}),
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
            first({rect(b.rect), checkFontSize(b.size), texts({b.objectName, b.data, b.error, b.family}),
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
    static QString texts(std::initializer_list<QString> values)
    {
        for (const QString &v : values)
            if (const QString p = checkTextLength(v.size()); !p.isEmpty())
                return p;
        return {};
    }
    static QString enumerated(int value, int last)
    {
        return value >= 0 && value <= last ? QString() : QStringLiteral("valor %1 desconhecido").arg(value);
    }
};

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
        work.addStroke(frameLength(t.frame, t.rect), t.frameWidth);
    }
    void operator()(const PreparedLine &l) const { work.addStroke(QLineF(l.from, l.to).length(), l.width); }
    void operator()(const PreparedRect &r) const { work.addStroke(frameLength(FrameAll, r.rect), r.width); }
    void operator()(const PreparedPicture &p) const { work.addArea(area(p.rect)); }
    void operator()(const PreparedBarcode &b) const
    {
        if (b.shape.isEmpty()) {
            work.addStroke(frameLength(FrameAll, b.rect), 0.2); // the empty frame
            return;
        }
        // The bars are drawn inside the barcode's rectangle, each across at most its share of the symbol's
        // width (all of it when the shape gives no width).
        double share = 0;
        for (const QRectF &bar : b.shape.bars) {
            const double part = std::fabs(bar.width()) / b.shape.width;
            share += part < 1 ? part : 1; // 1 for NaN
        }
        work.addBars(double(b.shape.bars.size()), share * area(b.rect));
        if (b.showText)
            for (const BarcodeShape::Label &l : b.shape.labels)
                work.addText(double(l.text.size()), b.size, std::numeric_limits<double>::infinity());
    }
};

} // namespace

void addWork(PageWork &work, const PreparedItem &item)
{
    std::visit(Work{work}, item);
}

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const PreparedItem &item : items)
        if (const auto *t = std::get_if<PreparedText>(&item))
            out << t->text;
    return out;
}

void PreparedReport::save(const QString &path) const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << name << warnings << quint32(pages.size());
    for (const PreparedPage &page : pages) {
        s << page.size << quint32(page.items.size());
        for (const PreparedItem &item : page.items)
            std::visit(Writer{s}, item);
    }
    QString erro;
    if (s.status() != QDataStream::Ok ||
        !rtl::writeFileAtomically(path, bytes, rtl::Replace::Contents, &erro))
        throw ReportError(
            QStringLiteral("Não foi possível gravar o relatório em \"%1\": %2").arg(path, erro));
}

PreparedReport PreparedReport::load(const QString &path)
{
    // Read whole, and only a regular file: a FIFO or a device chosen here would block the window.
    QByteArray bytes;
    switch (const rtl::FileRead result = rtl::readRegularFile(path, kMaxPreparedBytes, &bytes)) {
    case rtl::FileRead::Ok:
        break;
    case rtl::FileRead::TooLarge:
        throw ReportError(QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                              .arg(path, fileTooLarge(kMaxPreparedBytes)));
    default:
        throw ReportError(QStringLiteral("Não foi possível abrir o relatório \"%1\": %2.")
                              .arg(path, rtl::describe(result)));
    }
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, pageCount = 0;
    s >> magic >> version;
    if (magic != kMagic)
        throw ReportError(QStringLiteral("\"%1\" não é um relatório preparado.").arg(path));
    if (version != kVersion)
        throw ReportError(
            QStringLiteral("O relatório \"%1\" tem a versão %2, não suportada.").arg(path).arg(version));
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
    PreparedReport report;
    s >> report.name >> report.warnings >> pageCount;
    refuse(checkTextLength(report.name.size()), 0);
    for (const QString &warning : std::as_const(report.warnings))
        refuse(checkTextLength(warning.size()), 0);
    refuse(checkPageCount(pageCount), 0);
    for (quint32 p = 0; p < pageCount && s.status() == QDataStream::Ok; ++p) {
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
            page.items.push_back(readItem(s, tag));
            refuse(std::visit(Bounds{}, page.items.back()), p + 1);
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
