/*
 * Turns a Report's template page and data sources into a PreparedReport. Preparer compiles each
 * object's text or barcode data once. It then pairs bands into a header, master and footer per
 * dataset and walks each source row by row, placing bands downward and starting a new page when a
 * band does not fit. Each item is checked against the report limits and counted toward the saved
 * file's size as it is added, so an oversized report fails while it is being built. Report keeps
 * the template, the data sources and the variables under lower-cased names, along with the last
 * prepared result.
 */
#include "platform/report/Report.h"

#include "platform/report/DataSetSource.h"
#include "platform/report/FontTable.h"
#include "platform/report/Log.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"

#include <QFileInfo>
#include <QHash>

namespace report
{

namespace
{

// A band that ends within a millionth of a millimetre past the bottom still counts as fitting,
// which absorbs floating-point error.
constexpr double kEpsilon = 1e-6;

struct CompiledObject {
    // Borrowed from the Report's page, so it is valid only while that page stays unchanged, which
    // holds during run().
    const ReportObject *object;
    TextTemplate text; // text objects: the text; barcodes: the data
};

struct CompiledBand {
    const Band *band = nullptr;
    std::vector<CompiledObject> objects;
};

// Header, master and footer of one dataset.
struct Group {
    CompiledBand header;
    CompiledBand master;
    CompiledBand footer;
    // Not owned: it comes from the Report's source table.
    DataSource *source = nullptr;
};

QString bandLabel(BandKind kind)
{
    switch (kind) {
    case BandKind::Header:
        return QStringLiteral("cabeçalho");
    case BandKind::MasterData:
        return QStringLiteral("dados");
    case BandKind::Footer:
        return QStringLiteral("rodapé");
    }
    return {};
}

// Turns a definition into prepared pages.
class Preparer
{
public:
    // Passing null warnings makes the size count assume as many warnings as a report may keep,
    // each at full length.
    Preparer(const Report &report, PreparedReport &out)
        : m_report(report), m_out(out), m_size(report.name(), nullptr)
    {
    }

    void run()
    {
        const Page &page = m_report.page();
        // The name's length is checked before anything else. Page 0 means the report as a whole.
        refuse(checkTextLength(m_report.name().size()), 0);
        m_area = page.printableRect();
        // Bands start bandsTop below the top of the printable area, while the page's own objects
        // are placed from the area's top-left corner.
        m_flowTop = m_area.top() + page.bandsTop();
        m_free = compile(page);
        const std::vector<Group> groups = buildGroups(page);

        // The first page exists before any group runs, so a report with no rows still has one page
        // holding the page's own objects.
        newPage();
        for (const Group &g : groups) {
            const int rows = g.source->rowCount();
            // A source with no rows prints nothing, not even its header or footer.
            if (rows == 0)
                continue;
            const int saved = g.source->currentRow();
            try {
                printGroup(g, rows);
            } catch (...) {
                g.source->moveTo(saved); // also when an expression fails
                throw;
            }
            g.source->moveTo(saved);
        }
    }

private:
    void printGroup(const Group &g, int rows)
    {
        const CompiledBand *header = g.header.band ? &g.header : nullptr;
        for (int row = 0; row < rows; ++row) {
            g.source->moveTo(row);
            // The header is emitted only with the first row. It first checks that header and
            // master fit together: with 20 mm left, an 8 mm header and a 15 mm master need 23 mm,
            // so a new page comes first.
            if (row == 0 && header) {
                // Keep the header with the first row.
                if (!fits(header->band->height() + g.master.band->height()))
                    newPage();
                emitBand(*header);
            }
            // Later rows pass the header so that a page break repeats it.
            place(g.master, header);
        }
        if (g.footer.band)
            place(g.footer, nullptr);
    }

    std::vector<CompiledObject> compile(const ObjectList &list)
    {
        std::vector<CompiledObject> out;
        // Templates are compiled once here and evaluated against the current row each time the
        // object is emitted. The source place gives errors their line and column. Other kinds of
        // object keep an empty template.
        for (const auto &o : list.objects()) {
            CompiledObject c{o.get(), {}};
            const SourcePlace place{m_report.templateFile(), o->line, o->column};
            if (o->kind == ObjectKind::Text)
                c.text =
                    TextTemplate::compile(static_cast<const TextObject &>(*o).text, m_report, o->name, place);
            else if (o->kind == ObjectKind::Barcode)
                c.text = TextTemplate::compile(static_cast<const BarcodeObject &>(*o).data, m_report, o->name,
                                               place);
            out.push_back(std::move(c));
        }
        return out;
    }

    std::vector<Group> buildGroups(const Page &page)
    {
        std::vector<Group> groups;
        const Band *pendingHeader = nullptr;
        int index = 0;
        // The bands must follow a set order. A header must be followed by a data band before
        // another header. A footer must follow a data band, with at most one per group and none
        // after an unused header. Numbering starts at 1 for the messages.
        for (const auto &b : page.bands()) {
            ++index;
            const QString where = QStringLiteral("banda %1 (%2)").arg(index).arg(bandLabel(b->kind()));
            switch (b->kind()) {
            case BandKind::Header:
                if (pendingHeader)
                    throw ReportError(
                        QStringLiteral("A %1 segue outro cabeçalho sem banda de dados.").arg(where));
                pendingHeader = b.get();
                break;
            case BandKind::MasterData: {
                Group g;
                g.source = m_report.dataSource(b->dataSet());
                if (b->dataSet().isEmpty())
                    throw ReportError(QStringLiteral("A %1 não tem conjunto de dados.").arg(where));
                if (!g.source)
                    throw ReportError(QStringLiteral("A %1 usa o conjunto de dados desconhecido \"%2\".")
                                          .arg(where, b->dataSet()));
                if (pendingHeader)
                    g.header = {pendingHeader, compile(*pendingHeader)};
                // Cleared so that a header belongs only to the next data band.
                pendingHeader = nullptr;
                g.master = {b.get(), compile(*b)};
                groups.push_back(std::move(g));
                break;
            }
            case BandKind::Footer:
                if (groups.empty() || groups.back().footer.band || pendingHeader)
                    throw ReportError(QStringLiteral("A %1 não segue uma banda de dados.").arg(where));
                groups.back().footer = {b.get(), compile(*b)};
                break;
            }
        }
        if (pendingHeader)
            throw ReportError(QStringLiteral("O último cabeçalho não tem banda de dados."));
        return groups;
    }

    bool fits(double height) const
    {
        // A band fits when it ends at or above the area's bottom. A band that starts at the top of
        // the flow always fits, so a band taller than the area is placed once rather than forcing
        // new pages forever.
        return m_y + height <= m_area.bottom() + kEpsilon || m_y <= m_flowTop + kEpsilon;
    }

    void newPage()
    {
        // The count that includes the new page is checked before the page is added.
        refuse(checkPageCount(qsizetype(m_out.pages.size()) + 1), 0);
        m_out.pages.push_back(PreparedPage{m_report.page().size(), {}});
        m_size.addPage(m_out.pages.back());
        refuseBeyondTheFile();
        // Work limits are counted per page.
        m_work = PageWork();
        m_y = m_flowTop;
        // The page's own objects are emitted first on each page, so they are drawn beneath the
        // bands.
        emitObjects(m_free, m_area.topLeft());
    }

    void place(const CompiledBand &band, const CompiledBand *repeatHeader)
    {
        // After a break the repeated header is emitted with no fit check of its own, followed by
        // the band.
        if (!fits(band.band->height())) {
            newPage();
            if (repeatHeader)
                emitBand(*repeatHeader);
        }
        emitBand(band);
    }

    void emitBand(const CompiledBand &band)
    {
        emitObjects(band.objects, QPointF(m_area.left(), m_y));
        m_y += band.band->height();
    }

    // Each missing family is warned about only once. The resolved name, whatever resolve() gave,
    // is still used.
    QString family(const QString &name)
    {
        bool ok = true;
        const QString resolved = FontTable::global().resolve(name, &ok);
        if (!ok && !m_missingFonts.contains(name)) {
            m_missingFonts << name;
            m_out.addWarning(QStringLiteral("Fonte \"%1\" não instalada e sem substituta.").arg(name));
        }
        return resolved;
    }

    void emitObjects(const std::vector<CompiledObject> &objects, const QPointF &origin)
    {
        PreparedPage &page = m_out.pages.back();
        // The 1-based number of the page being filled, used in limit messages.
        const qsizetype number = qsizetype(m_out.pages.size());
        for (const CompiledObject &c : objects) {
            const ReportObject &o = *c.object;
            const QRectF rect = o.rect.translated(origin);
            switch (o.kind) {
            case ObjectKind::Text: {
                const auto &t = static_cast<const TextObject &>(o);
                // The text is evaluated at the data source's current row.
                page.items.push_back(PreparedText{t.name, rect, c.text.evaluate(), family(t.font.family),
                                                  t.font.size, t.font.bold, t.hAlign, t.vAlign, t.wordWrap,
                                                  t.rotation, t.frame, t.frameWidth});
                break;
            }
            case ObjectKind::Line:
                // The line runs from the rectangle's top-left corner to its bottom-right corner.
                page.items.push_back(PreparedLine{rect.topLeft(), rect.bottomRight(),
                                                  static_cast<const LineObject &>(o).width});
                break;
            case ObjectKind::Rect:
                page.items.push_back(PreparedRect{rect, static_cast<const RectObject &>(o).width});
                break;
            case ObjectKind::Picture:
                page.items.push_back(PreparedPicture{rect, static_cast<const PictureObject &>(o).image});
                break;
            case ObjectKind::Barcode:
                page.items.push_back(barcode(static_cast<const BarcodeObject &>(o), rect, c.text.evaluate()));
                break;
            }
            // The item is checked first, then counted into the page's work and item count, and
            // only then into the file size. Any refusal throws with this page number and ends
            // preparation.
            refuse(checkItem(page.items.back()), number);
            addWork(m_work, page.items.back());
            refuse(checkObjectCount(qsizetype(page.items.size())), number);
            refuse(checkPageWork(m_work), number);
            m_size.addItem(page.items.back());
            refuseBeyondTheFile();
        }
    }

    // A report that save() would refuse for its size is refused as soon as its pages pass it, with save()'s
    // reason: its memory stays near that size.
    void refuseBeyondTheFile()
    {
        // The file-size problem is reported for the report as a whole, page 0.
        if (m_size.passesTheBound())
            refuse(fileTooLarge(kMaxPreparedBytes), 0);
    }

    // The pages made stay within what a saved prepared report may hold (the same checks as its loading): with
    // its data a page may draw more than its template let see (long texts, many rows of a small band), and
    // margins, bands and objects add up to places beyond a page. `page` 0: the report as a whole.
    void refuse(const QString &problem, qsizetype page) const
    {
        // An empty problem means the check passed.
        if (problem.isEmpty())
            return;
        const QString &file = m_report.templateFile();
        // A report with no template file name is named by its report name in a ReportError.
        // Otherwise a TemplateError names the file.
        if (file.isEmpty())
            throw ReportError(page ? QStringLiteral("O relatório \"%1\" passa dos limites na página %2: %3.")
                                         .arg(m_report.name())
                                         .arg(page)
                                         .arg(problem)
                                   : QStringLiteral("O relatório \"%1\" passa dos limites: %2.")
                                         .arg(m_report.name(), problem));
        throw TemplateError(page ? QStringLiteral("Erro no modelo \"%1\": a página %2 passa dos limites: %3.")
                                       .arg(file)
                                       .arg(page)
                                       .arg(problem)
                                 : QStringLiteral("Erro no modelo \"%1\": o relatório passa dos limites: %2.")
                                       .arg(file, problem),
                            file);
    }
    PreparedBarcode barcode(const BarcodeObject &b, const QRectF &rect, const QString &data)
    {
        PreparedBarcode out;
        out.objectName = b.name;
        out.rect = rect;
        out.type = b.type;
        out.data = data;
        out.rotation = b.rotation;
        out.showText = b.showText;
        out.family = family(b.font.family);
        out.size = b.font.size;
        out.bold = b.font.bold;
        // The key is the type's number, a colon and the data, so the same data in two symbologies
        // is encoded separately.
        const QString key = QString::number(int(b.type)) + QLatin1Char(':') + data;
        auto it = m_barcodes.constFind(key);
        if (it == m_barcodes.constEnd()) {
            Encoded e;
            e.shape = encodeBarcode(b.type, data, &e.error);
            // Refusals are cached as well, so repeated bad data is encoded only once.
            it = m_barcodes.insert(key, e);
        }
        out.shape = it->shape;
        out.error = it->error;
        // A warning is added for every refused barcode emitted, and addWarning bounds the total.
        if (!out.error.isEmpty())
            m_out.addWarning(QStringLiteral("Código de barras \"%1\" (página %2) não impresso: dados \"%3\" "
                                            "recusados (%4).")
                                 .arg(b.name)
                                 .arg(m_out.pages.size())
                                 .arg(data, out.error));
        return out;
    }

    struct Encoded {
        BarcodeShape shape;
        QString error;
    };

    const Report &m_report;
    PreparedReport &m_out;
    QRectF m_area;
    double m_flowTop = 0;
    double m_y = 0;
    std::vector<CompiledObject> m_free;
    PageWork m_work;  // of the page being made
    SavedSize m_size; // of the file save() would write
    // The encodings cache lasts for one run().
    QHash<QString, Encoded> m_barcodes;
    QStringList m_missingFonts;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::clear()
{
    // Data sources are kept; the template, the variables and the prepared result are reset.
    m_name.clear();
    m_templateFile.clear();
    m_page = Page();
    m_variables.clear();
    m_prepared = PreparedReport();
}

void Report::loadFromFile(const QString &path)
{
    qCDebug(lcReport) << "modelo" << path;
    // The template is read into a local first, so m_page changes only once the read has returned.
    Page page = readTemplateFile(path, &m_name);
    m_page = std::move(page);
    m_templateFile = path;
    // The previous prepared pages belonged to the old template.
    m_prepared = PreparedReport();
}

void Report::loadFromXml(const QByteArray &xml, const QString &baseDir, const QString &fileName)
{
    Page page = readTemplate(xml, baseDir, fileName, &m_name);
    m_page = std::move(page);
    m_templateFile = templateDisplayName(fileName);
    m_prepared = PreparedReport();
}

void Report::setDataSource(const QString &name, DataSource *source)
{
    // A null source removes the name.
    if (!source) {
        m_sources.remove(name.toLower());
        return;
    }
    // The source is not owned, since the third member is null, so the caller must keep it alive.
    m_sources.insert(name.toLower(), Source{name, source, nullptr});
}

void Report::setDataSource(const QString &name, std::shared_ptr<DataSource> source)
{
    if (!source) {
        m_sources.remove(name.toLower());
        return;
    }
    DataSource *raw = source.get();
    // The shared_ptr stored in Source keeps the source alive for as long as the entry exists.
    m_sources.insert(name.toLower(), Source{name, raw, std::move(source)});
}

void Report::setDataSet(const QString &name, db::DataSet *dataSet)
{
    // The DataSetSource wrapper is owned by the report, while the DataSet it reads is not.
    setDataSource(name, dataSet ? std::make_shared<DataSetSource>(*dataSet) : nullptr);
}

DataSource *Report::dataSource(const QString &name) const
{
    // Names are matched without regard to case because every key is lower-cased.
    auto it = m_sources.constFind(name.toLower());
    return it == m_sources.constEnd() ? nullptr : it->source;
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toLower(), value);
}

const QVariant *Report::variable(const QString &name) const
{
    auto it = m_variables.constFind(name.toLower());
    // The pointer refers into the hash and stays valid only until the variables change.
    return it == m_variables.constEnd() ? nullptr : &*it;
}

const PreparedReport &Report::prepare()
{
    // The pages are built in a local and moved in only on success, so a throw leaves the previous
    // prepared report in place.
    PreparedReport out;
    out.name = m_name;
    Preparer(*this, out).run();
    m_prepared = std::move(out);
    return m_prepared;
}

} // namespace report
