/*
 * Shows a prepared report one page at a time as an image in a scroll area, with a toolbar to
 * print, save, load, export, zoom, turn pages and search text. setReport is the one place a report
 * enters: it sets up the printer, refills the page outline, picks a zoom mode and resets the
 * search state. Every change of page, zoom or size ends in updateView, which fits the zoom,
 * renders the page, paints any search hit and refreshes the page label, outline selection, status
 * line and enabled actions. The interactive commands run through guarded, so a failed save, load
 * or export shows its message in the status line.
 */
#include "platform/report/widgets/PreviewDialog.h"

#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/widgets/Printer.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace report
{

// Shared by all dialogs; when it is set, run passes the dialog to it instead of opening it
// modally.
PreviewDialog::RunHook PreviewDialog::s_runHook;

namespace
{

const QString kPreparedFilter = QStringLiteral("Relatório preparado (*.zvrp)");
const QString kPdfFilter = QStringLiteral("Documento PDF (*.pdf)");
const QString kPngFilter = QStringLiteral("Imagem PNG (*.png)");
// Zoom factors are kept between 10% and 800% of the page's size at screen resolution.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;

// Adds the suffix only when the name has none: "mes" becomes "mes.pdf", while "mes.txt" stays as
// it is.
QString withSuffix(QString path, const QString &suffix)
{
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace

PreviewDialog::PreviewDialog(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    // Without a default printer, the QPrinter is built with no printer chosen, still at high
    // resolution.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    m_printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                              : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // buildUi runs first because setReport fills the widgets it creates. The report moved into
    // m_report is then handed back to setReport, so construction and loadPrepared go through the
    // same setup.
    buildUi();
    resize(900, 700);
    setReport(std::move(m_report));
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::setRunHook(RunHook hook)
{
    s_runHook = std::move(hook);
}

// Returns the hook's result when one is set, else exec's.
int PreviewDialog::run()
{
    if (s_runHook)
        return s_runHook(*this);
    return exec();
}

void PreviewDialog::buildUi()
{
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("Visualização")
                                           : QStringLiteral("Visualização - %1").arg(m_report.name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    // Each action gets an object name so action() can find it later; `slot` may take the triggered
    // flag or nothing.
    auto add = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot,
                   const QKeySequence &key = {}) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(
        "actionPrint", QStringLiteral("Imprimir"), QStyle::SP_DialogOkButton, [this] { printInteractive(); },
        QKeySequence::Print);
    add("actionPageSetup", QStringLiteral("Configurar página"), QStyle::SP_FileDialogDetailedView,
        [this] { pageSetup(); });
    bar->addSeparator();
    add(
        "actionLoad", QStringLiteral("Abrir"), QStyle::SP_DialogOpenButton, [this] { loadInteractive(); },
        QKeySequence::Open);
    add(
        "actionSave", QStringLiteral("Salvar"), QStyle::SP_DialogSaveButton, [this] { saveInteractive(); },
        QKeySequence::Save);
    add("actionExportPdf", QStringLiteral("Exportar para PDF"), QStyle::SP_FileIcon,
        [this] { exportPdfInteractive(); });
    add("actionExportPng", QStringLiteral("Exportar para PNG"), QStyle::SP_FileLinkIcon,
        [this] { exportPngInteractive(); });
    add("actionQuickExport", QStringLiteral("Exportação rápida para PDF"), QStyle::SP_DriveFDIcon,
        [this] { quickExportInteractive(); });
    bar->addSeparator();
    add(
        "actionZoomIn", QStringLiteral("Aumentar zoom"), QStyle::SP_ArrowUp, [this] { zoomIn(); },
        QKeySequence::ZoomIn);
    add(
        "actionZoomOut", QStringLiteral("Diminuir zoom"), QStyle::SP_ArrowDown, [this] { zoomOut(); },
        QKeySequence::ZoomOut);
    add("actionPageWidth", QStringLiteral("Largura da página"), QStyle::SP_TitleBarMaxButton,
        [this] { setZoomMode(ZoomMode::PageWidth); });
    add("actionWholePage", QStringLiteral("Página inteira"), QStyle::SP_TitleBarNormalButton,
        [this] { setZoomMode(ZoomMode::WholePage); });
    bar->addSeparator();
    add(
        "actionFirst", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward,
        [this] { firstPage(); }, QKeySequence(Qt::CTRL | Qt::Key_Home));
    add(
        "actionPrior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
        [this] { priorPage(); }, QKeySequence(Qt::Key_PageUp));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_pageLabel);
    add(
        "actionNext", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward, [this] { nextPage(); },
        QKeySequence(Qt::Key_PageDown));
    add(
        "actionLast", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward, [this] { lastPage(); },
        QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setPlaceholderText(QStringLiteral("Localizar"));
    m_findEdit->setMaximumWidth(160);
    bar->addWidget(m_findEdit);
    QAction *findAction = add(
        "actionFind", QStringLiteral("Localizar próximo"), QStyle::SP_FileDialogContentsView,
        [this] {
            // An empty field does nothing; a miss shows a message and leaves the page as it is.
            if (!m_findEdit->text().isEmpty() && !find(m_findEdit->text()))
                showMessage(QStringLiteral("Texto \"%1\" não encontrado.").arg(m_findEdit->text()));
        },
        QKeySequence::FindNext);
    // Return in the field runs the same action as the button and its shortcut.
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    QAction *outline = add("actionOutline", QStringLiteral("Estrutura"), QStyle::SP_FileDialogListView,
                           [this](bool on) { setOutlineVisible(on); });
    outline->setCheckable(true);
    bar->addSeparator();
    add("actionClose", QStringLiteral("Fechar"), QStyle::SP_DialogCloseButton, [this] { reject(); });

    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    m_outline = new QListWidget(splitter);
    m_outline->setVisible(false);
    // Row -1, meaning no current row, is ignored.
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentPage(row);
    });
    m_scroll = new QScrollArea(splitter);
    m_scroll->installEventFilter(this); // its resizes refit the page
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setFrameShape(QFrame::Box);
    m_scroll->setWidget(m_view);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 750});

    auto *status = new QStatusBar(this);
    m_statusLabel = new QLabel(status);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long text never widens the window.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_statusLabel, 1);
    layout->addWidget(status);
}

// Replaces everything tied to the old report: the view goes to page 0 with no search hit, no mark
// and no message.
void PreviewDialog::setReport(PreparedReport report)
{
    m_report = std::move(report);
    setupPrinter(*m_printer, m_report);
    // Signals are blocked so filling the list does not call setCurrentPage for each new row.
    m_outline->blockSignals(true);
    m_outline->clear();
    for (int i = 0; i < pageCount(); ++i)
        m_outline->addItem(QStringLiteral("Página %1").arg(i + 1));
    m_outline->blockSignals(false);
    m_page = 0;
    // A first page wider than tall opens fitted to the width; any other first page, or none, opens
    // as a whole page.
    m_zoomMode = pageCount() > 0 && m_report.pages.front().size.width() > m_report.pages.front().size.height()
                     ? ZoomMode::PageWidth
                     : ZoomMode::WholePage;
    m_findPage = m_findItem = -1;
    m_mark = QRectF();
    m_message.clear();
    // Warnings are joined once here rather than at each status update.
    m_warningsText = m_report.warnings.join(QStringLiteral("  "));
    updateView();
}

// Does nothing without pages, and out-of-range pages are clamped: 10 in a 3-page report shows
// index 2. The search mark stays only if the page does not change.
void PreviewDialog::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    if (page != m_page)
        m_mark = QRectF();
    m_page = page;
    updateView();
}

// Switches to a fixed factor, which turns off refitting on resize; 20 becomes 8.
void PreviewDialog::setZoom(double factor)
{
    m_zoomMode = ZoomMode::Factor;
    m_askedZoom = qBound(kMinZoom, factor, kMaxZoom);
    updateView();
}

void PreviewDialog::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateView();
}

// Falls back to 96 when the widget reports no resolution.
double PreviewDialog::screenDpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

// Only the fitting modes recompute m_askedZoom; with no pages there is nothing to fit.
void PreviewDialog::fitZoom()
{
    if (m_zoomMode == ZoomMode::Factor || pageCount() == 0)
        return;
    const QSizeF pageMm = m_report.pages[size_t(m_page)].size;
    const double inch = screenDpi() / 25.4;
    // The room without scroll bars, so that the fit does not depend on whether they show; the page's width
    // leaves room for the vertical bar that a taller page brings.
    QSize area = m_scroll->maximumViewportSize() - QSize(24, 24);
    if (m_zoomMode == ZoomMode::PageWidth)
        area.rwidth() -= m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // Example: at 96 dpi a 210 mm page is about 794 pixels wide, so 794 pixels of room give a zoom
    // of 1.0; the whole-page mode takes the smaller of the two fits.
    const double byWidth = area.width() / (pageMm.width() * inch);
    const double byHeight = area.height() / (pageMm.height() * inch);
    const double z = m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
    m_askedZoom = qBound(kMinZoom, z, kMaxZoom);
}

void PreviewDialog::updateView()
{
    // Guards calls that arrive before buildUi has created the view.
    if (!m_view)
        return;
    fitZoom();
    // The image shown is dropped before the next is drawn: two would double the memory at a large zoom.
    m_image = QImage();
    m_view->clear();
    m_zoomNote.clear();
    m_zoom = m_askedZoom;
    if (pageCount() > 0) {
        const PreparedPage &page = m_report.pages[size_t(m_page)];
        // The zoom asked for stays: a page turn to a page that holds it shows it again.
        const double dpi = boundedDpi(page.size, screenDpi() * m_askedZoom);
        // When boundedDpi lowers the resolution for this page's size, the zoom shown is the
        // lowered one. For example, 8x at 96 dpi asks for 768 dpi, and a bound of 400 dpi shows as
        // 416%.
        if (dpi < screenDpi() * m_askedZoom) {
            m_zoom = dpi / screenDpi();
            m_zoomNote = QStringLiteral("Zoom limitado a %1% nesta página.").arg(int(m_zoom * 100));
        }
        m_image = renderPage(page, dpi);
        if (!m_mark.isNull()) {
            QPainter p(&m_image);
            // The mark is in millimetres, so scaling it by dots per millimetre places it on the
            // same text at any zoom.
            const double k = dpi / 25.4;
            p.fillRect(QRectF(m_mark.topLeft() * k, m_mark.size() * k), QColor(255, 200, 0, 90));
        }
        m_view->setPixmap(QPixmap::fromImage(m_image));
        m_view->resize(m_image.size());
    }
    // Signals are blocked so syncing the selection does not call back into setCurrentPage.
    m_outline->blockSignals(true);
    m_outline->setCurrentRow(m_page);
    m_outline->blockSignals(false);
    // With no pages the label reads page 0 of 0.
    m_pageLabel->setText(
        QStringLiteral("Página %1 de %2").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
    updateStatus();
    updateActions();
}

// Output actions need at least one page; page setup, load, zoom, search and close stay enabled.
// The names must match those set in buildUi, since the actions found are used directly.
void PreviewDialog::updateActions()
{
    const bool any = pageCount() > 0;
    action(QStringLiteral("actionFirst"))->setEnabled(m_page > 0);
    action(QStringLiteral("actionPrior"))->setEnabled(m_page > 0);
    action(QStringLiteral("actionNext"))->setEnabled(m_page + 1 < pageCount());
    action(QStringLiteral("actionLast"))->setEnabled(m_page + 1 < pageCount());
    for (const char *name :
         {"actionPrint", "actionSave", "actionExportPdf", "actionExportPng", "actionQuickExport"})
        action(QLatin1String(name))->setEnabled(any);
}

// Joins the non-empty parts, two spaces apart: the last message first, then the zoom note, then
// the warnings.
QString PreviewDialog::statusText() const
{
    QStringList parts;
    for (const QString *part : {&m_message, &m_zoomNote, &m_warningsText})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral("  "));
}

void PreviewDialog::updateStatus()
{
    // Set only when it changes: laying the label out again at each page turn costs with many warnings.
    if (const QString text = statusText(); m_statusLabel && m_statusLabel->text() != text)
        m_statusLabel->setText(text);
}

// Replaces the previous message, which stays until another replaces it, the report changes or a
// search succeeds.
void PreviewDialog::showMessage(const QString &text)
{
    m_message = text;
    updateStatus();
}

// Finds the action by the object name set in buildUi; gives null for an unknown name.
QAction *PreviewDialog::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// Only the scroll area's resizes rerender, and only in a fitting mode; the event still goes on to
// the base class.
bool PreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Factor)
        updateView();
    return QDialog::eventFilter(watched, event);
}

// Searches text items case-insensitively, from the current page forward, wrapping around at the
// end.
bool PreviewDialog::find(const QString &text)
{
    if (text.isEmpty() || pageCount() == 0)
        return false;
    // Start after the last match when it is on the current page, else at the top of the current page.
    int page = m_page;
    int item = m_findPage == m_page ? m_findItem + 1 : 0;
    // Running pageCount()+1 rounds brings the search back to the starting page from its first
    // item, so a match earlier on that page than the last one is found after the wrap. With 3
    // pages starting at page 1: page 1 after the last match, then pages 2 and 0, then page 1 from
    // the top.
    for (int visited = 0; visited <= pageCount(); ++visited) {
        const auto &items = m_report.pages[size_t(page)].items;
        for (int i = item; i < int(items.size()); ++i) {
            const PreparedItem found = items[size_t(i)];
            const auto *t = std::get_if<PreparedText>(&found);
            if (t && t->text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = i;
                m_page = page;
                // Only the matching text's rect is marked; updateView paints it over the rendered
                // page.
                m_mark = t->rect;
                m_message.clear();
                updateView();
                return true;
            }
        }
        page = (page + 1) % pageCount();
        item = 0;
    }
    // After a miss, the next search starts again from the top of the current page.
    m_findPage = m_findItem = -1;
    return false;
}

bool PreviewDialog::isOutlineVisible() const
{
    return !m_outline->isHidden();
}

void PreviewDialog::setOutlineVisible(bool visible)
{
    m_outline->setVisible(visible);
    if (QAction *a = action(QStringLiteral("actionOutline")))
        a->setChecked(visible);
}

void PreviewDialog::savePrepared(const QString &path) const
{
    m_report.save(path);
}

void PreviewDialog::loadPrepared(const QString &path)
{
    setReport(PreparedReport::load(path));
}

void PreviewDialog::exportPdf(const QString &path) const
{
    report::exportPdf(m_report, path);
}

QStringList PreviewDialog::exportPng(const QString &path, QString *note) const
{
    return report::exportPng(m_report, path, 300, note);
}

// Writes to the documents folder without asking, or to the home folder when that location is
// unknown or cannot be created.
QString PreviewDialog::quickExportPdf()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::homePath();
    QString base = m_report.name.isEmpty() ? QStringLiteral("relatorio") : m_report.name;
    // Each character in the pattern becomes '_', so a report named "a/b" gives "a_b.pdf".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    QString path = QDir(dir).filePath(base + QStringLiteral(".pdf"));
    // Never overwrites a file: if relatorio.pdf exists it tries "relatorio (2).pdf", then (3), and
    // so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    exportPdf(path);
    return path;
}

void PreviewDialog::print(QPrinter &printer) const
{
    printReport(m_report, printer);
}

// Catches any std::exception from `f` and shows its message in the status line, so a failing
// command does not throw out of the slot.
template <class F> void PreviewDialog::guarded(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        showMessage(rtl::Exception::messageOf(e));
    }
}

void PreviewDialog::printInteractive()
{
    QPrintDialog dialog(m_printer.get(), this);
    // The page range offered runs from 1 to the report's page count; the dialog writes its choices
    // into m_printer, which print then uses.
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guarded([&] {
        print(*m_printer);
        showMessage(QStringLiteral("Relatório enviado para a impressora."));
    });
}

void PreviewDialog::pageSetup()
{
    // The dialog edits m_printer directly.
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void PreviewDialog::saveInteractive()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"), m_report.name,
                                                      kPreparedFilter);
    if (!path.isEmpty())
        guarded([&] {
            // Written as a prepared-report file; the extension is added only when the chosen name
            // has none.
            savePrepared(withSuffix(path, QStringLiteral("zvrp")));
            showMessage(QStringLiteral("Relatório salvo."));
        });
}

void PreviewDialog::loadInteractive()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Abrir relatório"), QString(), kPreparedFilter);
    // A failed load leaves the current report shown, since setReport runs only after
    // PreparedReport::load returns.
    if (!path.isEmpty())
        guarded([&] { loadPrepared(path); });
}

void PreviewDialog::exportPdfInteractive()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para PDF"), m_report.name, kPdfFilter);
    if (!path.isEmpty())
        guarded([&] {
            exportPdf(withSuffix(path, QStringLiteral("pdf")));
            showMessage(QStringLiteral("PDF gravado."));
        });
}

void PreviewDialog::exportPngInteractive()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para PNG"), m_report.name, kPngFilter);
    if (!path.isEmpty())
        guarded([&] {
            QString note;
            // exportPng returns the files it wrote, so the message counts files, and it may add a
            // note to the message.
            const QStringList files = exportPng(withSuffix(path, QStringLiteral("png")), &note);
            QString message = QStringLiteral("%1 imagem(ns) gravada(s).").arg(files.size());
            if (!note.isEmpty())
                message += QLatin1Char(' ') + note;
            showMessage(message);
        });
}

void PreviewDialog::quickExportInteractive()
{
    guarded([&] { showMessage(QStringLiteral("PDF gravado em \"%1\".").arg(quickExportPdf())); });
}

// Prepares the report only if it has no prepared pages yet, so a second preview reuses them;
// returns what run returns.
int showPreview(Report &report, QWidget *parent)
{
    if (report.prepared().isEmpty())
        report.prepare();
    PreviewDialog dialog(report.prepared(), parent);
    return dialog.run();
}

} // namespace report
