/*
 * A dialog that shows one prepared page at a time and prints, exports or mails the report behind
 * it. m_page and m_zoom hold what is shown; toolbar and page box change them through
 * setCurrentPage and setZoom, which clamp the value and redraw through showPage. Output is made
 * from the report's pages and not from the screen image, so zoom has no effect on it. Questions to
 * the user go through std::function members, filled with defaults in the constructor. Mailing
 * writes a PDF to a temporary folder and hands it to sendMail, by default a background job.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/jobs/Job.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportToolBar.h"

namespace Tarkeen {

namespace {

constexpr double kMinZoom = 0.25, kMaxZoom = 4;

struct FormatInfo {
    ReportExportFormat format;
    const char *caption;
    const char *filter;
    const char *suffix;
};
// Drives both the export menu and the save dialog. A new ReportExportFormat needs a row here,
// since Info dereferences the match without testing for the end, and a case in exportTo.
constexpr FormatInfo kFormats[] = {
    {ReportExportFormat::Pdf, "PDF", "PDF (*.pdf)", "pdf"},
    {ReportExportFormat::Jpeg, "JPEG", "JPEG (*.jpg)", "jpg"},
    {ReportExportFormat::Bmp, "BMP", "BMP (*.bmp)", "bmp"},
    {ReportExportFormat::Excel, "Excel", "Excel (*.xlsx)", "xlsx"},
};

const FormatInfo &Info(ReportExportFormat format)
{
    return *std::find_if(std::begin(kFormats), std::end(kFormats), [&](const FormatInfo &f) { return f.format == format; });
}

}  // namespace

std::optional<ReportMail> AskMailFields(const ReportMail &defaults, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("ارسال با پست الکترونیک"));
    auto *form = new QFormLayout(&dialog);
    auto line = [&](const char *name, const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value, &dialog);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit *server = line("server", QStringLiteral("سرور"), defaults.server);
    auto *port = new QSpinBox(&dialog);
    port->setObjectName(QStringLiteral("port"));
    // The range goes in before the value: a QSpinBox starts with a maximum of 99 and would cut
    // port 465 down to it.
    port->setRange(1, 65535);
    port->setValue(defaults.port);
    form->addRow(QStringLiteral("پورت"), port);
    QLineEdit *user = line("user", QStringLiteral("نام کاربری"), defaults.user);
    QLineEdit *password = line("password", QStringLiteral("رمز عبور"), defaults.password);
    password->setEchoMode(QLineEdit::Password);
    QLineEdit *from = line("from", QStringLiteral("فرستنده"), defaults.from);
    QLineEdit *to = line("to", QStringLiteral("گیرنده"), defaults.to);
    QLineEdit *subject = line("subject", QStringLiteral("موضوع"), defaults.subject);
    auto *text = new QPlainTextEdit(defaults.text, &dialog);
    text->setObjectName(QStringLiteral("text"));
    form->addRow(QStringLiteral("متن"), text);
    auto *timeout = new QSpinBox(&dialog);
    timeout->setObjectName(QStringLiteral("timeout"));
    timeout->setRange(1, 3600);
    timeout->setValue(defaults.timeoutSeconds);
    form->addRow(QStringLiteral("مهلت (ثانیه)"), timeout);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    // Starting from the defaults carries over what the form does not show, such as attachments.
    ReportMail mail = defaults;
    mail.server = server->text().trimmed();
    mail.port = port->value();
    mail.user = user->text();
    mail.password = password->text();
    mail.from = from->text().trimmed();
    mail.to = to->text().trimmed();
    mail.subject = subject->text();
    mail.text = text->toPlainText();
    mail.timeoutSeconds = timeout->value();
    return mail;
}

// The step functions get their defaults first; a caller may replace them after construction, as
// they are looked up at the moment of use. showPage comes last because it writes to the page box
// and the page label made further down.
ReportPreview::ReportPreview(PreparedReport report, QWidget *parent) : QDialog(parent), m_report(std::move(report))
{
    setWindowTitle(m_report.name);
    resize(900, 700);
    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    askExportFile = [this](ReportExportFormat format) {
        const FormatInfo &info = Info(format);
        return QFileDialog::getSaveFileName(this, QString(), m_report.name + QLatin1Char('.') + QLatin1String(info.suffix),
                                            QLatin1String(info.filter));
    };
    askMail = [this](const ReportMail &defaults) { return AskMailFields(defaults, this); };
    sendMail = [this](const ReportMail &mail, std::function<void()> finished) { sendInBackground(mail, finished); };
    showError = [this](const QString &message) { QMessageBox::warning(this, windowTitle(), message); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto action = [&](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        return AddToolAction(bar, name, text, key, this, slot);
    };
    const bool rtl = isRightToLeft();
    QStyle *st = style();
    SetToolIcon(action("print", QStringLiteral("چاپ"), QKeySequence::Print, [this] { print(); }),
                QStringLiteral("document-print"));
    QMenu *exportMenu = AddToolMenu(bar, "export", QStringLiteral("خروجی"));
    if (auto *exportButton = bar->findChild<QToolButton *>(QStringLiteral("export"))) {
        const QIcon icon = QIcon::fromTheme(QStringLiteral("document-save-as"), st->standardIcon(QStyle::SP_DialogSaveButton));
        exportButton->setIcon(icon);
        exportButton->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    }
    for (const FormatInfo &f : kFormats) {
        QAction *a = exportMenu->addAction(QLatin1String(f.caption));
        a->setObjectName(QStringLiteral("export") + QLatin1String(f.caption));
        connect(a, &QAction::triggered, this, [this, format = f.format] { exportAs(format); });
    }
    SetToolIcon(action("mail", QStringLiteral("ارسال با پست الکترونیک"), QKeySequence(), [this] { mailFromDialog(); }),
                QStringLiteral("mail-send"));
    bar->addSeparator();
    // Steps multiply, so zooming in and out again returns to the same size, except at the limits:
    // from 1, six steps give about 3.81, the seventh is clamped to 4, and one step back gives 3.2.
    SetToolIcon(action("zoomIn", QStringLiteral("بزرگنمایی"), QKeySequence::ZoomIn, [this] { setZoom(m_zoom * 1.25); }),
                QStringLiteral("zoom-in"));
    SetToolIcon(action("zoomOut", QStringLiteral("کوچک نمایی"), QKeySequence::ZoomOut, [this] { setZoom(m_zoom / 1.25); }),
                QStringLiteral("zoom-out"));
    SetToolIcon(action("zoomWidth", QStringLiteral("عرض صفحه"), QKeySequence(), [this] { zoomToWidth(); }),
                QStringLiteral("zoom-fit-best"));
    bar->addSeparator();
    // In a right-to-left bar the first page lies to the right: its arrows point that way
    // (theme arrows are drawn for left-to-right reading).
    SetToolIcon(action("firstPage", QStringLiteral("اولین صفحه"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(0); }),
                rtl ? QStringLiteral("go-last") : QStringLiteral("go-first"), st->standardIcon(rtl ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward));
    SetToolIcon(action("previousPage", QStringLiteral("صفحه قبل"), QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(m_page - 1); }),
                rtl ? QStringLiteral("go-next") : QStringLiteral("go-previous"), st->standardIcon(rtl ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    // The box counts from 1 and m_page from 0. An empty report still gets the valid range 1 to 1,
    // and the range is set before connecting so that it triggers no page change.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addWidget(m_pageBox);
    // The page count reads after the page number in the bar's own direction ("[1] / 3").
    m_pageCount = new QLabel(QStringLiteral("/ %1").arg(pageCount()), bar);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    if (rtl)
        m_pageCount->setText(QChar(0x200F) + m_pageCount->text());  // a right-to-left paragraph
    bar->addWidget(m_pageCount);
    SetToolIcon(action("nextPage", QStringLiteral("صفحه بعد"), QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(m_page + 1); }),
                rtl ? QStringLiteral("go-previous") : QStringLiteral("go-next"), st->standardIcon(rtl ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
    SetToolIcon(action("lastPage", QStringLiteral("آخرین صفحه"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount() - 1); }),
                rtl ? QStringLiteral("go-first") : QStringLiteral("go-last"), st->standardIcon(rtl ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    // Closing accepts the dialog whether or not anything was printed; a caller that needs to know
    // asks printed().
    SetToolIcon(action("close", QStringLiteral("بستن"), QKeySequence(), [this] { accept(); }),
                QStringLiteral("window-close"), st->standardIcon(QStyle::SP_DialogCloseButton));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel(m_scroll);
    m_view->setObjectName(QStringLiteral("pageView"));
    // The area does not resize its widget by default, so the label keeps the size showPage gives
    // it and scroll bars appear when it is larger.
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    showPage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setCurrentPage(int page)
{
    // The inner max keeps the bounds in order for an empty report, where pageCount() - 1 is -1.
    // With three pages, going on from page 2 gives 3, which is clamped back to 2 and ends in the
    // early return without a signal.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page) return;
    m_page = page;
    showPage();
    emit pageChanged(m_page);
}

void ReportPreview::setZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The comparison is relative and unfit for values near zero; the clamp above keeps the zoom at
    // 0.25 or more.
    if (qFuzzyCompare(zoom, m_zoom)) return;
    m_zoom = zoom;
    showPage();
}

void ReportPreview::zoomToWidth()
{
    if (m_report.pages.empty()) return;
    const double pageWidthPx = m_report.pages[static_cast<std::size_t>(m_page)].size.width() / 25.4 * logicalDpiX();
    // Room for the vertical scroll bar is held back even while it is hidden, since the wider page
    // may bring it up. A 210 mm page at 96 dpi is about 794 pixels at zoom 1, so 600 pixels of
    // room give a zoom of about 0.76.
    const int room = m_scroll->viewport()->width() - 2 * m_scroll->frameWidth() - m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom(room / pageWidthPx);
}

void ReportPreview::showPage()
{
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    if (m_report.pages.empty()) {
        m_view->clear();
        return;
    }
    // The page is drawn anew at the zoomed resolution and not scaled from a bitmap, so text stays
    // sharp: 96 dpi at zoom 1.25 is drawn at 120.
    const QImage image = RenderPageImage(m_report.pages[static_cast<std::size_t>(m_page)], logicalDpiX() * m_zoom);
    m_view->setPixmap(QPixmap::fromImage(image));
    m_view->resize(image.size());
}

bool ReportPreview::print()
{
    std::optional<PreparedReport> other;
    if (reportToPrint) other = reportToPrint();
    const PreparedReport &job = other ? *other : m_report;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(job, printer);
    // Cancelling returns false without a message and leaves m_printed alone.
    if (m_printDialog && !askPrinter(printer)) return false;
    QString error;
    if (!PrintReport(job, printer, &error, m_keepPrinterPaper)) {
        fail(error);
        return false;
    }
    // Set after a successful print and never cleared, so a later cancelled or failed one does not
    // undo it.
    m_printed = true;
    return true;
}

bool ReportPreview::exportTo(ReportExportFormat format, const QString &path, QString *error)
{
    switch (format) {
    case ReportExportFormat::Pdf: return ExportPdf(m_report, path, error);
    case ReportExportFormat::Jpeg: return !ExportImages(m_report, path, "JPEG", 150, error).isEmpty();
    case ReportExportFormat::Bmp: return !ExportImages(m_report, path, "BMP", 150, error).isEmpty();
    case ReportExportFormat::Excel: return ExportXlsx(m_report, path, error);
    }
    return false;
}

void ReportPreview::exportAs(ReportExportFormat format)
{
    const QString path = askExportFile(format);
    QString error;
    if (!path.isEmpty() && !exportTo(format, path, &error)) fail(error);
}

bool ReportPreview::mail(ReportMail mail, QString *error)
{
    // The folder is deleted with its last shared owner. The empty callback given to sendMail holds
    // one, which keeps the PDF on disk until the sender drops it.
    auto dir = std::make_shared<QTemporaryDir>();
    QString name = m_report.name.isEmpty() ? QStringLiteral("Report") : m_report.name;
    // A slash would turn the name into a path through a folder that does not exist: "12/5" becomes
    // "12_5".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString pdf = dir->filePath(name + QStringLiteral(".pdf"));
    if (!dir->isValid() || !ExportPdf(m_report, pdf, error)) return false;
    mail.attachments = {pdf};
    sendMail(mail, [dir] {});
    // True means that sending was started, not that the mail arrived.
    return true;
}

void ReportPreview::sendInBackground(const ReportMail &mail, std::function<void()> finished)
{
    // The job and its completion both use these two and may outlive this call, so they are held by
    // shared pointers.
    auto error = std::make_shared<QString>();
    auto sent = std::make_shared<bool>(false);
    setEnabled(false);
    Jobs::StartJob(
        this, [mail, error, sent](Jobs::TJobControl &control) { *sent = SendReportMail(mail, error.get(), &control.CancelFlag()); },
        [this, error, sent, finished](const Jobs::TJobOutcome &outcome) {
            setEnabled(true);
            // Called before fail, since the default warning box waits for the user and would hold
            // up the sender's clean-up.
            if (finished) finished();
            if (!outcome.Cancelled && !*sent) fail(outcome.Error.isEmpty() ? *error : outcome.Error);
        });
}

void ReportPreview::mailFromDialog()
{
    const auto fields = askMail(mailDefaults);
    if (!fields) return;
    ReportMail kept = *fields;
    // The password goes out with this mail but is not kept, so the next dialog opens with the
    // other fields filled and this one empty. Storing before sending keeps the entries for another
    // try.
    kept.password.clear();
    mailDefaults = kept;
    QString error;
    if (!mail(*fields, &error) && !error.isEmpty()) fail(error);
}

void ReportPreview::fail(const QString &message)
{
    if (showError) showError(message);
}

}  // namespace Tarkeen
