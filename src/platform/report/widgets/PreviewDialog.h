#pragma once

#include "platform/report/PreparedReport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QScrollArea;

namespace report
{

class Report;

// The modal preview of a prepared report: print (printer dialog with the default printer and the
// report's page size), page setup, zoom, page navigation, find, an outline of the pages, save and load
// of the prepared report, export to PDF and PNG and a quick PDF export. Problems (refused barcodes,
// files that cannot be written, a zoom held below what the page's image may hold, kMaxPageImagePixels, on
// every page where it is) show in the status line, never in a
// message box. It opens with the whole page fitting the window (the page's width for a page wider than
// tall) and keeps fitting as it resizes.
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit PreviewDialog(PreparedReport report, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    // exec(), unless a hook is set: the hook then gets the dialog (not shown) and returns the result.
    // Tests use the hook to inspect the preview without blocking.
    int run();
    using RunHook = std::function<int(PreviewDialog &)>;
    static void setRunHook(RunHook hook);

    const PreparedReport &report() const { return m_report; }
    void setReport(PreparedReport report);

    int pageCount() const { return int(m_report.pages.size()); }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

    double zoom() const { return m_zoom; } // as shown; 1.0 = actual size on screen
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }

    // Finds the next text holding `text` (not case-sensitive) after the last match, from the current
    // page on and wrapping around; shows its page with the text marked. False when there is none.
    bool find(const QString &text);

    bool isOutlineVisible() const;
    void setOutlineVisible(bool visible);

    // The file actions without their file dialogs; errors raise ReportError.
    void savePrepared(const QString &path) const;
    void loadPrepared(const QString &path);
    void exportPdf(const QString &path) const;
    QStringList exportPng(const QString &path, QString *note = nullptr) const; // note: report::exportPng's
    QString quickExportPdf(); // writes "<name>.pdf" (numbered when taken) in the documents folder

    QPrinter &printer() { return *m_printer; }
    void print(QPrinter &printer) const;

    QString statusText() const;
    QImage pageImage() const { return m_image; } // the current page as shown
    QAction *action(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void updateView();
    void updateActions();
    void showMessage(const QString &text);
    void updateStatus();
    double screenDpi() const;
    void fitZoom();
    void printInteractive();
    void pageSetup();
    void saveInteractive();
    void loadInteractive();
    void exportPdfInteractive();
    void exportPngInteractive();
    void quickExportInteractive();
    template <class F> void guarded(F &&f);

    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    int m_page = 0;
    double m_zoom = 1.0;      // shown
    double m_askedZoom = 1.0; // by a zoom factor or a fitting mode: m_zoom unless the page's image holds less
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    int m_findPage = -1;
    int m_findItem = -1;
    QRectF m_mark; // millimetres on the current page
    QImage m_image;
    QString m_message;
    QString m_zoomNote;     // why the zoom is below the one asked for
    QString m_warningsText; // the report's warnings, joined once

    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QListWidget *m_outline = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_statusLabel = nullptr;

    static RunHook s_runHook;
};

// The modal preview of the report's prepared pages (prepared now when there are none). Returns the
// dialog's result.
int showPreview(Report &report, QWidget *parent = nullptr);

} // namespace report
