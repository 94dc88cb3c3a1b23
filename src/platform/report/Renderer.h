#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QStringList>

class QPainter;

// The one paint routine for prepared pages, and the outputs built on it (screen images, PDF, PNG; the
// printer's in platform/report/widgets/Printer.h), so that the preview shows exactly what prints.
namespace report
{

// Paints `page` with its top-left corner at `origin` (device pixels), `dpi` device pixels per inch,
// on an unscaled painter.
void paintPage(QPainter &painter, const PreparedPage &page, double dpi, const QPointF &origin = {});

// The page on a white image at `dpi` (the image's dots per metre are set to match).
QImage renderPage(const PreparedPage &page, double dpi);

// `dpi`, or the highest resolution below it at which renderPage's image of a page of `pageMm` holds at most
// kMaxPageImagePixels.
double boundedDpi(const QSizeF &pageMm, double dpi);

// `page` (RGB32, as renderPage makes it) in grey levels when every pixel is grey, each keeping its level;
// a null image when a pixel has colour.
QImage greyLevels(const QImage &page);

// The report's page size (its first page's) and orientation, with no margins: the PDF's and the printer's.
QPageLayout pageLayout(const PreparedReport &report);

// Every page into one PDF of the report's page size. Raises ReportError when the file cannot be written.
void exportPdf(const PreparedReport &report, const QString &path);

// Every page as a PNG image at `dpi`: `path` itself for a single page, else "name_1.png", "name_2.png"...
// A page whose image would pass kMaxPageImagePixels at `dpi` is written at boundedDpi(), and `note` (when
// given) says so; else it is emptied. Returns the files written; raises ReportError when one cannot be
// written.
QStringList exportPng(const PreparedReport &report, const QString &path, double dpi = 300,
                      QString *note = nullptr);

} // namespace report
