/*
 * Turns an XML template into a Page. readTemplateFile reads the file under a size cap and passes
 * its bytes, folder and name to readTemplate, which runs a new Reader over them. The Reader walks
 * the document once, top down: <report>, its single <page>, an optional <bands>, then the objects.
 * It checks each element's attributes against a fixed list and each number against its limits as
 * it goes. It also keeps a running object count and an estimate of what a page draws at most,
 * multiplying objects in a band by the times the band fits, and fails as soon as either passes its
 * limit. Every problem throws a TemplateError carrying the template's name and the reader's
 * current line and column.
 */
#include "platform/report/TemplateReader.h"

#include "platform/report/Barcode.h"
#include "platform/report/Pictures.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLimits.h"
#include "platform/rtl/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report
{

namespace
{

// Reads a file whole without blocking on what stands at its path (a FIFO, a device): only a regular file
// of at most `maxBytes` is read. Resources built into the program (":/...") are read as they are.
rtl::FileRead readFile(const QString &path, qint64 maxBytes, QByteArray *data)
{
    // Only paths starting with ':' are treated as Qt resources; every other path, relative ones
    // included, goes through the regular-file check.
    if (!path.startsWith(QLatin1Char(':')))
        return rtl::readRegularFile(path, maxBytes, data);
    QFile file(path);
    // A resource that cannot be opened reports Missing, the same result a nonexistent file gives.
    if (!file.open(QIODevice::ReadOnly))
        return rtl::FileRead::Missing;
    // The size is checked before reading, so an oversized resource is never loaded; one exactly
    // maxBytes long is accepted.
    if (file.size() > maxBytes)
        return rtl::FileRead::TooLarge;
    *data = file.readAll();
    return rtl::FileRead::Ok;
}

// Single-use parser over one template's bytes; its counters, work total and picture cache last for
// one read only, so each readTemplate call builds its own.
class Reader
{
public:
    Reader(const QByteArray &xml, const QString &baseDir, const QString &fileName)
        : m_xml(xml), m_baseDir(baseDir), m_fileName(templateDisplayName(fileName))
    {
    }

    // Expects the root <report>, a version from 1 to kTemplateVersion and exactly one <page>; any
    // other element after it, a second <page> included, fails. `name` gets the attribute as
    // written, empty when absent.
    Page read(QString *name)
    {
        if (!m_xml.readNextStartElement())
            xmlFail();
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("o elemento raiz deve ser <report>, não <%1>").arg(m_xml.name()));
        // Attributes are checked before version is required, so an unknown attribute is reported
        // even when version is missing too.
        checkAttributes({"version", "name"});
        if (!m_xml.attributes().hasAttribute(QLatin1String("version")))
            fail(QStringLiteral("falta o atributo \"version\" em <report>"));
        // version="1.0" passes as 1, "1.5" fails as not an integer, and "2" fails the range while
        // kTemplateVersion is 1.
        const int version = integer("version", 0);
        if (version < 1 || version > kTemplateVersion)
            fail(QStringLiteral("versão %1 do formato não suportada (esta versão lê até a %2)")
                     .arg(version)
                     .arg(kTemplateVersion));
        *name = m_xml.attributes().value(QLatin1String("name")).toString();

        Page page;
        bool havePage = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("page") || havePage)
                fail(QStringLiteral("elemento <%1> inesperado em <report>").arg(m_xml.name()));
            readPage(page);
            havePage = true;
        }
        // readNextStartElement also returns false on a parse error, so the loop ending does not by
        // itself mean the document was well formed.
        if (m_xml.hasError())
            xmlFail();
        if (!havePage)
            fail(QStringLiteral("o modelo não tem <page>"));
        return page;
    }

private:
    // Strips trailing periods so the message ends in exactly one. The line and column are where
    // the XML reader stands at the call, so errors point at the element whose attributes are being
    // read.
    [[noreturn]] void fail(QString message)
    {
        while (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        throw TemplateError(QStringLiteral("Erro no modelo \"%1\", linha %2, coluna %3: %4.")
                                .arg(m_fileName)
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.columnNumber())
                                .arg(message),
                            m_fileName, m_xml.lineNumber(), m_xml.columnNumber());
    }

    // Fails with a limit's problem, when there is one.
    void check(const QString &problem)
    {
        if (!problem.isEmpty())
            fail(problem);
    }

    // Called where the reader stopped: reports the parser's error when it has one, otherwise
    // treats the stop as an empty document.
    [[noreturn]] void xmlFail()
    {
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("documento vazio"));
    }

    // Any attribute not in `allowed` fails the read, so a misspelled name such as "widht" is an
    // error, not ignored; names are compared exactly and case-sensitively.
    void checkAttributes(std::initializer_list<const char *> allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            bool known = false;
            for (const char *n : allowed)
                known = known || a.name() == QLatin1String(n);
            if (!known)
                fail(QStringLiteral("atributo \"%1\" desconhecido em <%2>").arg(a.name(), m_xml.name()));
        }
    }

    // A missing attribute gives `def`; one that is present but empty gives the empty string, not
    // `def`.
    QString text(const char *attr, const QString &def = {})
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        return attrs.hasAttribute(QLatin1String(attr)) ? attrs.value(QLatin1String(attr)).toString() : def;
    }

    double number(const char *attr, double def, bool required = false)
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (!attrs.hasAttribute(QLatin1String(attr))) {
            if (required)
                fail(
                    QStringLiteral("falta o atributo \"%1\" em <%2>").arg(QLatin1String(attr), m_xml.name()));
            return def;
        }
        bool ok = false;
        const QString v = attrs.value(QLatin1String(attr)).toString().trimmed();
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("\"%1\" não é um número (atributo \"%2\"; use ponto decimal)")
                     .arg(v.left(30), QLatin1String(attr)));
        return d;
    }

    // A number of `measure`, within its bounds.
    double measure(const char *attr, Measure measure, double def, bool required = false)
    {
        const double d = number(attr, def, required);
        // checkNumber returns an empty string when the value lies within the bounds of `measure`;
        // defaults go through the same check as written values.
        const QString problem = checkNumber(measure, d);
        if (!problem.isEmpty())
            fail(QStringLiteral("o atributo \"%1\": %2").arg(QLatin1String(attr), problem));
        return d;
    }

    // The value is range-checked as a double before the cast, so anything outside int or with a
    // fraction fails: "3.0" gives 3, while "2.5" and "1e10" fail.
    int integer(const char *attr, int def)
    {
        const double d = number(attr, def);
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
            d != std::trunc(d))
            fail(QStringLiteral("o atributo \"%1\" deve ser inteiro").arg(QLatin1String(attr)));
        return int(d);
    }

    // Trimmed and case-insensitive, so " True " is true; a missing or empty attribute gives `def`,
    // and words such as "yes" or "1" fail.
    bool boolean(const char *attr, bool def)
    {
        const QString v = text(attr).trimmed().toLower();
        if (v.isEmpty())
            return def;
        if (v == QLatin1String("true"))
            return true;
        if (v == QLatin1String("false"))
            return false;
        fail(QStringLiteral("o atributo \"%1\" deve ser true ou false").arg(QLatin1String(attr)));
    }

    // Must be a whole number; checkRotation decides which values are allowed.
    int rotation()
    {
        const int r = integer("rotation", 0);
        check(checkRotation(r));
        return r;
    }

    // An object's box; a line's runs from its first corner to its opposite one, either way.
    QRectF rect(Measure sides = Measure::Size)
    {
        return QRectF(measure("x", Measure::Offset, 0, true), measure("y", Measure::Offset, 0, true),
                      measure("w", sides, 0, true), measure("h", sides, 0, true));
    }

    // Each attribute left out keeps the value from `def`, so a barcode passes its own font to keep
    // its defaults.
    Font font(const Font &def)
    {
        Font f = def;
        f.family = text("font", def.family);
        f.size = measure("size", Measure::FontSize, def.size);
        f.bold = boolean("bold", def.bold);
        return f;
    }

    // Width and height go through isValidPageSize rather than measure, so both are required and
    // are bounded as a pair.
    void readPage(Page &page)
    {
        checkAttributes({"width", "height", "orientation", "left", "top", "right", "bottom"});
        double w = number("width", 0, true);
        double h = number("height", 0, true);
        if (!isValidPageSize(QSizeF(w, h)))
            fail(QStringLiteral("tamanho de página inválido (cada lado de %1 a %2 mm)")
                     .arg(kMinPageMm)
                     .arg(kMaxPageMm));
        // The orientation only orders the sides: width=210 height=297 with landscape becomes 297
        // by 210, while portrait or no orientation leaves 210 by 297.
        const QString orientation = text("orientation").trimmed().toLower();
        if (orientation == QLatin1String("landscape")) {
            if (w < h)
                std::swap(w, h);
        } else if (orientation == QLatin1String("portrait")) {
            if (w > h)
                std::swap(w, h);
        } else if (!orientation.isEmpty()) {
            fail(QStringLiteral("orientação \"%1\" desconhecida (portrait ou landscape)").arg(orientation));
        }
        // Size and margins are set before any child is read, since readBands derives band copies
        // from page.printableRect().
        page.setSize(w, h);
        page.setMargins(measure("left", Measure::Offset, 0), measure("top", Measure::Offset, 0),
                        measure("right", Measure::Offset, 0), measure("bottom", Measure::Offset, 0));
        bool haveBands = false;
        // Objects and the one <bands> may come in any order inside <page>; unknown tags fail in
        // readObjectAt.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("bands")) {
                if (haveBands)
                    fail(QStringLiteral("mais de um <bands> em <page>"));
                haveBands = true;
                readBands(page);
            } else {
                readObject(page);
            }
        }
        if (m_xml.hasError())
            xmlFail();
    }

    // Each child is a band whose own children are its objects; the bands' top is set first because
    // the copy count below subtracts it.
    void readBands(Page &page)
    {
        checkAttributes({"top"});
        page.setBandsTop(measure("top", Measure::Offset, 0));
        while (m_xml.readNextStartElement()) {
            BandKind kind;
            const auto tag = m_xml.name();
            if (tag == QLatin1String("header"))
                kind = BandKind::Header;
            else if (tag == QLatin1String("masterdata"))
                kind = BandKind::MasterData;
            else if (tag == QLatin1String("footer"))
                kind = BandKind::Footer;
            else
                fail(QStringLiteral("elemento <%1> inesperado em <bands> (header, masterdata ou footer)")
                         .arg(tag));
            if (kind == BandKind::MasterData) {
                checkAttributes({"height", "dataset"});
                // A dataset of only spaces counts as missing; header and footer accept no dataset
                // attribute, so text("dataset") gives them an empty one.
                if (text("dataset").trimmed().isEmpty())
                    fail(QStringLiteral("falta o atributo \"dataset\" em <masterdata>"));
            } else {
                checkAttributes({"height"});
            }
            const double height = measure("height", Measure::Size, 0, true);
            // Zero is rejected here, which also keeps the division below from dividing by zero.
            if (height <= 0)
                fail(QStringLiteral("altura de banda inválida"));
            Band &band = page.addBand(kind, height, text("dataset").trimmed());
            // A band prints as many times on a page as it fits below the bands' top, and at least once.
            const double room = page.printableRect().height() - page.bandsTop();
            // For example, 240 mm of room and a 20 mm band give 12 copies. The small epsilon keeps
            // a quotient like 0.3 / 0.1, which is 2.9999999999999996 in doubles, from flooring to
            // 2. Room for less than one band still gives 1.
            m_copies = std::max(1.0, std::floor(room / height + 1e-9));
            while (m_xml.readNextStartElement())
                readObject(band);
            // Reset so objects read later directly on the page count once.
            m_copies = 1;
        }
        if (m_xml.hasError())
            xmlFail();
    }

    // Counts the object before parsing it, so the count limit fails before any work on the
    // element. readObjectAt either appends exactly one object or throws, which makes back() the
    // one just read.
    void readObject(ObjectList &list)
    {
        // The position is taken at the start tag, because reading the object's content moves the
        // XML reader to its end tag.
        const qint64 line = m_xml.lineNumber();
        const qint64 column = m_xml.columnNumber();
        check(checkObjectCount(++m_objects));
        readObjectAt(list);
        ReportObject &o = *list.objects().back();
        o.line = line;
        o.column = column;
        // An object in a band adds its work once per copy; the running total is then checked
        // against the page limit.
        m_work.add(work(o), m_copies);
        check(checkPageWork(m_work));
    }

    // What an object draws at most, whatever its data: a text with expressions fills its block, a barcode
    // its rectangle.
    static PageWork work(const ReportObject &o)
    {
        PageWork w;
        // fabs because a line's w and h may be negative: a line with w=30 and h=-40 gives a stroke
        // of length 50.
        const double across = std::fabs(o.rect.width()), down = std::fabs(o.rect.height());
        switch (o.kind) {
        case ObjectKind::Text: {
            const auto &t = static_cast<const TextObject &>(o);
            // Only the presence of '[' decides. Such a text counts its written length as
            // characters and its whole box as text area, without the font size that addText takes.
            if (t.text.contains(QLatin1Char('['))) {
                w.characters = double(t.text.size());
                w.textMm2 = across * down;
            } else {
                w.addText(double(t.text.size()), t.font.size, across * down); // printed as it is
            }
            // A text's frame adds only the sides chosen in its frame attribute.
            addFrame(w, t.frame, o.rect, t.frameWidth);
            break;
        }
        case ObjectKind::Line:
            w.addStroke(std::hypot(across, down), static_cast<const LineObject &>(o).width);
            break;
        case ObjectKind::Rect:
            addFrame(w, FrameAll, o.rect, static_cast<const RectObject &>(o).width);
            break;
        case ObjectKind::Picture:
        case ObjectKind::Barcode:
            w.addArea(across * down);
            break;
        }
        return w;
    }

    // Each tag checks its own attribute list and reads its attributes before reading or skipping
    // the content. readElementText moves past the end tag, after which the attributes are no
    // longer available.
    void readObjectAt(ObjectList &list)
    {
        const auto tag = m_xml.name();
        const QString name = text("name");
        if (tag == QLatin1String("text")) {
            checkAttributes({"name", "x", "y", "w", "h", "font", "size", "bold", "align", "valign", "wrap",
                             "rotation", "frame", "frameWidth"});
            const QRectF r = rect();
            // Text starts from a default Font; addText gets an empty string and the content is
            // filled in last.
            const Font f = font(Font{});
            TextObject &t = list.addText(name, r, QString(), f);
            t.hAlign = hAlign(text("align"));
            t.vAlign = vAlign(text("valign"));
            t.wordWrap = boolean("wrap", true);
            t.rotation = rotation();
            t.frame = frame(text("frame"));
            t.frameWidth = measure("frameWidth", Measure::PenWidth, 0.25);
            t.text = elementText();
        } else if (tag == QLatin1String("line")) {
            checkAttributes({"name", "x", "y", "w", "h", "width"});
            // A line takes w and h as Offset measures, so its end point may lie left of or above
            // its start.
            const QRectF r = rect(Measure::Offset);
            list.addLine(name, r.topLeft(), r.bottomRight(), measure("width", Measure::PenWidth, 0.25));
            // Lines, rects and pictures must be empty elements; any child element fails.
            skipContent();
        } else if (tag == QLatin1String("rect")) {
            checkAttributes({"name", "x", "y", "w", "h", "width"});
            const QRectF r = rect();
            list.addRect(name, r, measure("width", Measure::PenWidth, 0.25));
            skipContent();
        } else if (tag == QLatin1String("picture")) {
            checkAttributes({"name", "x", "y", "w", "h", "file"});
            const QRectF r = rect();
            list.addPicture(name, r, picture(text("file")));
            skipContent();
        } else if (tag == QLatin1String("barcode")) {
            checkAttributes(
                {"name", "x", "y", "w", "h", "type", "rotation", "showText", "font", "size", "bold"});
            const QRectF r = rect();
            BarcodeType type;
            // barcodeTypeFromName decides which names are accepted; an unknown or missing type
            // fails.
            if (!barcodeTypeFromName(text("type"), &type))
                fail(QStringLiteral(
                         "tipo de código de barras \"%1\" desconhecido (c25matrix, c25interleaved, ean13, "
                         "code128)")
                         .arg(text("type")));
            BarcodeObject &b = list.addBarcode(name, r, type, QString());
            b.rotation = rotation();
            b.showText = boolean("showText", true);
            // The barcode's defaults come from addBarcode, so attributes left out keep them.
            b.font = font(b.font);
            // The data is read last, for the same reason as a text's content.
            b.data = elementText();
        } else {
            fail(QStringLiteral("elemento <%1> desconhecido").arg(tag));
        }
    }

    // A child element inside the content is an error rather than skipped; the length limit is
    // checked on the text as read.
    QString elementText()
    {
        const QString s = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            xmlFail();
        check(checkTextLength(s.size()));
        return s;
    }

    // Called with the reader on a start tag: reads up to the matching end tag and fails on any
    // nested element.
    void skipContent()
    {
        if (m_xml.readNextStartElement())
            fail(QStringLiteral("elemento <%1> inesperado").arg(m_xml.name()));
        if (m_xml.hasError())
            xmlFail();
    }

    // Trimmed and case-insensitive, and empty means left; the error quotes the value as written.
    HAlign hAlign(const QString &v)
    {
        const QString s = v.trimmed().toLower();
        if (s.isEmpty() || s == QLatin1String("left"))
            return HAlign::Left;
        if (s == QLatin1String("center"))
            return HAlign::Center;
        if (s == QLatin1String("right"))
            return HAlign::Right;
        fail(QStringLiteral("alinhamento \"%1\" desconhecido (left, center, right)").arg(v));
    }

    // Same rules as hAlign, with top as the default.
    VAlign vAlign(const QString &v)
    {
        const QString s = v.trimmed().toLower();
        if (s.isEmpty() || s == QLatin1String("top"))
            return VAlign::Top;
        if (s == QLatin1String("center"))
            return VAlign::Center;
        if (s == QLatin1String("bottom"))
            return VAlign::Bottom;
        fail(QStringLiteral("alinhamento vertical \"%1\" desconhecido (top, center, bottom)").arg(v));
    }

    // Comma-separated and case-insensitive, and the sides add up: "left, top" sets both, "none"
    // adds nothing, and an empty value gives FrameNone.
    int frame(const QString &v)
    {
        int sides = FrameNone;
        for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = part.trimmed().toLower();
            if (s == QLatin1String("left"))
                sides |= FrameLeft;
            else if (s == QLatin1String("top"))
                sides |= FrameTop;
            else if (s == QLatin1String("right"))
                sides |= FrameRight;
            else if (s == QLatin1String("bottom"))
                sides |= FrameBottom;
            else if (s == QLatin1String("all"))
                sides |= FrameAll;
            else if (s != QLatin1String("none"))
                fail(QStringLiteral("lado de moldura \"%1\" desconhecido (left, top, right, bottom, all)")
                         .arg(part));
        }
        return sides;
    }

    // A picture file must lie inside the template's own folder.
    QImage picture(const QString &file)
    {
        if (file.trimmed().isEmpty())
            fail(QStringLiteral("falta o atributo \"file\" em <picture>"));
        // Rejects before touching the disk: an absolute path, any "..", any ':' (resources and
        // drive letters), and any picture when the template has no folder, as with one read from
        // memory without a base directory.
        if (m_baseDir.isEmpty() || QDir::isAbsolutePath(file) || file.contains(QLatin1String("..")) ||
            file.contains(QLatin1Char(':')))
            fail(QStringLiteral("a imagem \"%1\" está fora da pasta do modelo").arg(file));
        // Canonical paths resolve symbolic links, so a link in the folder that points outside it
        // fails the prefix test below; canonicalFilePath is empty when the file does not exist.
        const QString base = QDir(m_baseDir).canonicalPath();
        const QString path = QFileInfo(QDir(m_baseDir).filePath(file)).canonicalFilePath();
        if (path.isEmpty())
            fail(QStringLiteral("imagem \"%1\" não encontrada").arg(file));
        // The added '/' keeps a sibling folder from matching: base /t/a does not admit
        // /t/ab/x.png.
        if (base.isEmpty() || !path.startsWith(base + QLatin1Char('/')))
            fail(QStringLiteral("a imagem \"%1\" está fora da pasta do modelo").arg(file));
        // Each file is decoded once, however many pictures show it.
        if (const auto it = m_pictures.constFind(path); it != m_pictures.constEnd())
            return *it;
        QByteArray bytes;
        // Every case but Ok, in this switch and the next, ends in fail, which throws, so none
        // falls through.
        switch (const rtl::FileRead result = readFile(path, kMaxPictureFileBytes, &bytes)) {
        case rtl::FileRead::Ok:
            break;
        case rtl::FileRead::Missing:
            fail(QStringLiteral("imagem \"%1\" não encontrada").arg(file));
        case rtl::FileRead::TooLarge:
            fail(QStringLiteral("a imagem \"%1\" é grande demais: %2")
                     .arg(file, fileTooLarge(kMaxPictureFileBytes)));
        default:
            fail(QStringLiteral("imagem \"%1\" ilegível: %2").arg(file, rtl::describe(result)));
        }
        QImage image;
        QString why;
        switch (m_decoder.decode(bytes, nullptr, &image, &why)) {
        case PictureDecoder::Result::Ok:
            break;
        case PictureDecoder::Result::TooLarge:
            fail(QStringLiteral("a imagem \"%1\" é grande demais: %2").arg(file, why));
        case PictureDecoder::Result::BeyondBounds:
            fail(QStringLiteral("a imagem \"%1\" passa dos limites do modelo: %2").arg(file, why));
        case PictureDecoder::Result::Unreadable:
            fail(QStringLiteral("imagem \"%1\" ilegível: %2").arg(file, why));
        }
        // Cached only after a successful decode; every failure throws before this.
        m_pictures.insert(path, image);
        return image;
    }

    QXmlStreamReader m_xml;
    QString m_baseDir;
    QString m_fileName;
    qsizetype m_objects = 0; // read so far, free and in bands
    double m_copies = 1;     // how many times the objects being read print on a page
    PageWork m_work;         // what a page draws at most, of the objects read so far
    PictureDecoder m_decoder;
    QHash<QString, QImage> m_pictures; // by canonical path
};

} // namespace

QString templateDisplayName(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(modelo)") : fileName;
}

// Each call builds its own Reader, so reads share no state.
Page readTemplate(const QByteArray &xml, const QString &baseDir, const QString &fileName, QString *name)
{
    Reader reader(xml, baseDir, fileName);
    return reader.read(name);
}

// File errors throw a TemplateError naming the path only, with no position; pictures are then
// looked up relative to the template's own folder.
Page readTemplateFile(const QString &path, QString *name)
{
    QByteArray xml;
    if (const rtl::FileRead result = readFile(path, kMaxTemplateBytes, &xml); result != rtl::FileRead::Ok)
        throw TemplateError(QStringLiteral("Não foi possível abrir o modelo \"%1\": %2.")
                                .arg(path, result == rtl::FileRead::TooLarge ? fileTooLarge(kMaxTemplateBytes)
                                                                             : rtl::describe(result)),
                            path);
    const QFileInfo info(path);
    Page page = readTemplate(xml, info.absolutePath(), path, name);
    // For example, "vendas.mensal.xml" without a name attribute gets the name "vendas.mensal".
    if (name->isEmpty())
        *name = info.completeBaseName();
    return page;
}

} // namespace report
