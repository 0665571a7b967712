#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMail.h"

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace Tarkeen {

enum class ReportExportFormat { Pdf, Jpeg, Bmp, Excel };

// Asks for the mail fields; pre-filled from the given mail, nothing when cancelled.
std::optional<ReportMail> AskMailFields(const ReportMail &defaults, QWidget *parent = nullptr);

// Shows prepared pages with zoom and page navigation, and prints, exports and mails
// them. Whether the user printed is kept apart from how the window was closed, since
// callers number their documents by it.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    bool printed() const { return m_printed; }

    int pageCount() const { return static_cast<int>(m_report.pages.size()); }
    int currentPage() const { return m_page; }        // from 0
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }             // 1 = the page's real size on screen
    void setZoom(double zoom);
    void zoomToWidth();

    // The print dialog shows before printing unless switched off.
    void setPrintDialogEnabled(bool enabled) { m_printDialog = enabled; }
    // The printer keeps the paper and orientation chosen in its dialog (see PrintReport).
    void setKeepPrinterPaper(bool keep) { m_keepPrinterPaper = keep; }

    bool print();
    bool exportTo(ReportExportFormat format, const QString &path, QString *error = nullptr);
    // Exports the report to a PDF and starts sending it as the mail's attachment;
    // false (with the reason) when the export failed and nothing was sent.
    bool mail(ReportMail mail, QString *error = nullptr);

    // Replaceable steps, so callers and tests decide how questions are asked.
    std::function<bool(QPrinter &)> askPrinter;                              // default: the print dialog
    std::function<QString(ReportExportFormat)> askExportFile;                // default: a save dialog
    std::function<std::optional<ReportMail>(const ReportMail &)> askMail;    // default: AskMailFields
    // Starts sending and returns; finished is called once the sending has ended (the
    // attachment is kept until then). The default sends as a background job while the
    // preview takes no input, and shows a failure through showError.
    std::function<void(const ReportMail &, std::function<void()> finished)> sendMail;
    std::function<void(const QString &)> showError;                          // default: a warning box
    // When set, gives the report to print in place of the one shown, so a page set up
    // for the printer can differ from the page on screen.
    std::function<PreparedReport()> reportToPrint;
    ReportMail mailDefaults;

signals:
    void pageChanged(int page);

private:
    void showPage();
    void exportAs(ReportExportFormat format);
    void mailFromDialog();
    void sendInBackground(const ReportMail &mail, std::function<void()> finished);
    void fail(const QString &message);

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1;
    bool m_printDialog = true;
    bool m_printed = false;
    bool m_keepPrinterPaper = false;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
};

}  // namespace Tarkeen
