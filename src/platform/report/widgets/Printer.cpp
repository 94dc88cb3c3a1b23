/*
 * Sends prepared pages to a QPrinter. setupPrinter sets the report's page layout with no margins.
 * printReport clamps the printer's chosen page range to the report's pages and paints each page
 * with the shared paintPage routine at the printer's resolution.
 */
#include "platform/report/widgets/Printer.h"

#include "platform/report/Renderer.h"
#include "platform/report/ReportError.h"

#include <QPainter>
#include <QPrinter>

namespace report
{

void setupPrinter(QPrinter &printer, const PreparedReport &report)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report));
}

void printReport(const PreparedReport &report, QPrinter &printer)
{
    if (report.pages.empty())
        return;
    printer.setFullPage(true);
    const int count = int(report.pages.size());
    int from = 1, to = count;
    // The range only counts when a start page is set; with 5 pages, a range of 4 to 9 prints 4 to
    // 5, and 3 with no end prints 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(1, printer.fromPage(), count);
        to = qBound(from, printer.toPage() > 0 ? printer.toPage() : count, count);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName()));
    for (int page = from; page <= to; ++page) {
        // A new sheet comes only between pages, so the first page goes on the sheet begun with the
        // painter.
        if (page > from)
            printer.newPage();
        paintPage(painter, report.pages[size_t(page - 1)], printer.resolution());
    }
    painter.end();
}

} // namespace report
