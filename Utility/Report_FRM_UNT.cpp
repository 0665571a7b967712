/*
 * Prints, previews or opens in the designer a report built from a template, a query and the
 * company record. Call_Print opens the company query, finds or unpacks the template, loads it,
 * applies the caller's description lines and sort, builds the scope and then branches on the open
 * mode. Grid lists skip the template and join at the preview. The preview hands mails to a job
 * that reports through messages. One shared instance holds the current template and the last mail
 * fields, so a call replaces what the one before left.
 */
#include "Utility/Report_FRM_UNT.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>

#include "Utility/Application_Info_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/FastReport_Function_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

namespace {

// Above this many rows the preview is prepared under the wait window.
constexpr int WaitWindowRecordCount = 500;

// The visible rows of an open query, in its filter and sort.
class QueryDataset : public ReportDataset
{
public:
    // Only a reference is kept: the query must stay open and alive as long as the dataset is used.
    explicit QueryDataset(const Db::Query &Query) : FQuery(Query) {}
    int rowCount() const override { return FQuery.RecordCount(); }
    QStringList fieldNames() const override { return FQuery.FieldNames(); }
    int fieldIndex(const QString &name) const override { return FQuery.FieldIndex(name); }
    QVariant value(int row, int field) const override { return FQuery.Value(row, field); }

private:
    const Db::Query &FQuery;
};

QString SupportAdvice()
{
    return QStringLiteral("با پشتیبانی فنی تماس بگیرید");
}

void MsgCannotPrint(const QString &Details = SupportAdvice())
{
    ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("امکان چاپ وجود ندارد"), mkError, Details);
}

void MsgReportError(const QString &Text)
{
    ShowMessageOK(QStringLiteral("هشدار"), Text, mkError);
}

QWidget *DialogParent()
{
    return QApplication::activeWindow();
}

}  // namespace

TReport_FRM::TReport_FRM(QObject *parent) : QObject(parent), CompanyInfo_QRY(new Db::Query(nullptr, this))
{
    TFunctions::Register();
    ShowWait = [](const QString &Msg) { ShowWaitWindow(Msg); };
    CloseWait = [] { CloseWaitWindow(); };
    RunPreview = [](ReportPreview &Preview) { Preview.exec(); };
    RunDesigner = [](ReportDesigner &Designer) { Designer.exec(); };
    PrintDirect = [](const PreparedReport &Report, QString *Error) {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(Report, printer);
        return PrintReport(Report, printer, Error);
    };
    SendMail = [](const ReportMail &Mail, QString *Error, const std::atomic<bool> *Cancel) {
        return SendReportMail(Mail, Error, Cancel);
    };
}

TReport_FRM::~TReport_FRM() = default;

TReport_FRM *TReport_FRM::Instance()
{
    static QPointer<TReport_FRM> instance;
    // The application object owns the instance and deletes it at exit; the QPointer then reads
    // null instead of dangling.
    if (!instance)
        instance = new TReport_FRM(QCoreApplication::instance());
    return instance;
}

std::optional<QStringList> TReport_FRM::LoadReport_GetDescription(const QString &FileName, QString *Error)
{
    if (!IsValidReportName(FileName)) {
        if (Error)
            *Error = QStringLiteral("invalid template name \"%1\"").arg(FileName);
        return std::nullopt;
    }
    auto report = ReportTemplate::loadFile(GetReportFileName(FileName), Error);
    if (!report)
        return std::nullopt;
    // Reached only when loading succeeded, so a failed load leaves the former template in place. A
    // new object is made each time, and holders of the old one keep it unchanged.
    TargetReport_FRX = std::make_shared<ReportTemplate>(std::move(*report));
    return TargetReport_FRX->description;
}

bool TReport_FRM::Call_Print(Db::Query *DataSource, const QString &FileName, int SoftwarePart,
                             TOpenReportMode OpenMode, const std::optional<QStringList> &Descriptions,
                             const QString &Sort)
{
    Q_UNUSED(SoftwarePart);

    std::shared_ptr<const ReportDataset> company;
    // The instance is reused, so the query may still be open from the last report; it is closed
    // before its connection and SQL change.
    CompanyInfo_QRY->Close();
    // Without the data module company stays null and the report goes on without a company dataset.
    if (DM) {
        CompanyInfo_QRY->SetConnection(&DM->ADOConnection);
        CompanyInfo_QRY->SetSQL(QStringLiteral("Select * From Info"));
        try {
            CompanyInfo_QRY->Open();
            company = std::make_shared<QueryDataset>(*CompanyInfo_QRY);
        } catch (const Db::Error &e) {
            MsgCannotPrint(e.Text());
            return false;
        }
    }

    // A name with a folder part would reach outside the prints folder.
    if (!IsValidReportName(FileName)) {
        MsgCannotPrint();
        return false;
    }
    const QString path = GetReportFileName(FileName);
    // An existing file is kept, so the user's edits to the template survive; only a missing one is
    // written from the built-in resource. The second existence check, not the save's result,
    // decides whether to go on.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(GetPrintsFolder());
        if (!SaveResourceToFile(path, QStringLiteral(":/report/") + FileName))
            ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("قالب چاپ در منابع نرم افزار پیدا نشد"), mkError,
                          SupportAdvice());
    }
    if (!QFileInfo::exists(path)) {
        MsgCannotPrint();
        return false;
    }
    QString error;
    if (!LoadReport_GetDescription(FileName, &error)) {
        MsgCannotPrint(error + QLatin1Char('\n') + SupportAdvice());
        return false;
    }
    // The designer edits the template as it is stored, not this report's lines.
    const ReportTemplate stored = *TargetReport_FRX;

    TargetReport_FRX->name = GetAppTitle();
    if (Descriptions) {
        // Starts from the template's own count. Description and count are stored only after the
        // check, so a refused count prints nothing.
        int copies = TargetReport_FRX->copies;
        if (!CopiesFromDescription(*Descriptions, copies)) {
            MsgCannotPrint(QStringLiteral("تعداد نسخه های چاپ (CopiesCount) باید عددی صحیح از 1 تا %1 باشد.").arg(kMaxCopies));
            return false;
        }
        TargetReport_FRX->description = *Descriptions;
        TargetReport_FRX->copies = copies;
    }
    std::shared_ptr<const ReportDataset> query;
    if (DataSource) {
        try {
            // A blank Sort keeps the order the query already has. A given one stays on the
            // caller's query after the report.
            if (!Sort.trimmed().isEmpty())
                DataSource->SetSort(Sort);
        } catch (const Db::Error &e) {
            MsgCannotPrint(e.Text());
            return false;
        }
        query = std::make_shared<QueryDataset>(*DataSource);
    }
    const ReportScope scope = MakeReportScope(TargetReport_FRX->description, query, company);

    // True means printed: direct printing went through, or the preview says it printed. Closing
    // the preview unprinted and the design mode answer false, so false is not always an error.
    switch (OpenMode) {
    case ormPrint: {
        const PreparedReport prepared = PrepareReport(TargetReport_FRX, scope);
        if (!PrintDirect(prepared, &error)) {
            MsgCannotPrint(error);
            return false;
        }
        return true;
    }
    case ormPerview: {
        // 500 rows prepare without the wait window, 501 with it; a report without a query never
        // shows it.
        const bool wait = DataSource && DataSource->RecordCount() > WaitWindowRecordCount;
        if (wait)
            ShowWait(QStringLiteral("در حال آماده سازی قالب چاپ ..."));
        PreparedReport prepared;
        {
            // Closes the wait window at the end of this inner block, before the preview opens, and
            // also when PrepareReport throws.
            const auto close = qScopeGuard([&] {
                if (wait)
                    CloseWait();
            });
            prepared = PrepareReport(TargetReport_FRX, scope);
        }
        return ShowPreview(std::move(prepared));
    }
    case ormDesign: {
        MsgExpertReportWarning();
        ReportDesigner designer(stored, path, DialogParent());
        designer.setScope(scope);
        designer.showError = MsgReportError;
        designer.askSaveChanges = [] {
            switch (AskSaveChanges(QStringLiteral("قالب چاپ"))) {
            case mrYes:
                return QMessageBox::Save;
            case mrNo:
                return QMessageBox::Discard;
            default:
                return QMessageBox::Cancel;
            }
        };
        RunDesigner(designer);
        return false;
    }
    }
    return false;
}

bool TReport_FRM::ShowPreview(PreparedReport Report)
{
    ReportPreview preview(std::move(Report), DialogParent());
    preview.setPrintDialogEnabled(true);
    preview.showError = MsgReportError;
    preview.mailDefaults = MailDefaults;
    UseForMail(preview);
    RunPreview(preview);
    // The fields of a sent mail (never its password) start the next mail dialog.
    MailDefaults = preview.mailDefaults;
    return preview.printed();
}

// True means the job was started, not that the mail was sent; the result reaches the user later in
// a message. Finished is called at the end of the outcome handler, or before returning when no job
// starts.
bool TReport_FRM::frxMailExport1SendMail(const ReportMail &Mail, std::function<void()> Finished)
{
    // Shared by the job and the outcome handler, because both may run after this call has
    // returned.
    auto error = std::make_shared<QString>();
    auto sent = std::make_shared<bool>(false);
    // Copied, so the job needs nothing from this object while it runs.
    const auto send = SendMail;
    // The transfer may take up to its time-out: it runs as a job behind the wait
    // window, and closing the wait window stops it.
    Jobs::TJob *job = RunBehindWaitWindow(
        QStringLiteral("سيستم درحال ارسال پست الکترونيک مي باشد."), DialogParent(),
        [Mail, error, sent, send](Jobs::TJobControl &Control) {
            *sent = send && send(Mail, error.get(), &Control.CancelFlag());
        },
        [error, sent, Finished](const Jobs::TJobOutcome &Outcome) {
            // Runs Finished after the message on each way out, the early return for a cancelled
            // job included.
            const auto finished = qScopeGuard([&] {
                if (Finished)
                    Finished();
            });
            if (Outcome.Cancelled) {
                WriteLog(QStringLiteral("TReport_FRM -- mail sending cancelled"));
                return;
            }
            if (*sent)
                ShowFlashBox(QStringLiteral("ارسال پست الکترونيک با موفقیت انجام شد."));
            else
                ShowMessageOK(QStringLiteral("هشدار"), QStringLiteral("ارسال پست الکترونیک با مشکل مواجه شد."), mkError,
                              Outcome.Error.isEmpty() ? *error : Outcome.Error);
        });
    if (!job) {
        ShowMessageOK(QStringLiteral("هشدار"), QStringLiteral("ارسال پست الکترونیک با مشکل مواجه شد."), mkError,
                      QString::fromLatin1(kMailBusyError));
        if (Finished)
            Finished();
        return false;
    }
    return true;
}

void TReport_FRM::UseForMail(ReportPreview &Preview)
{
    // The handler reports for itself, so the preview is given no error text.
    Preview.sendMail = [this](const ReportMail &Mail, std::function<void()> Finished) {
        // The result can be dropped: when no job starts, the user has been told and Finished has
        // been called.
        frxMailExport1SendMail(Mail, std::move(Finished));
    };
}

void TReport_FRM::PrintDBGridEh1BeforePrint(GridPrintOptions &Options)
{
    FillGridPrintTexts(Options);
}

bool TReport_FRM::PrintGridList(const QAbstractItemModel &Model, GridPrintOptions Options)
{
    // Fills this call's own copy of Options, so the caller's stays as it was; it has to come
    // before the report is prepared from it.
    PrintDBGridEh1BeforePrint(Options);
    QString warning;
    PreparedReport report = PrepareGridReport(Model, Options, &warning);
    if (!warning.isEmpty())
        ShowMessageOK(QStringLiteral("هشدار"), warning, mkWarning);
    report.name = GetAppTitle();
    return ShowPreview(std::move(report));
}

bool OpenReport(Db::Query *DataSource, const QString &FileName, int SoftwarePart, TOpenReportMode OpenMode,
                const std::optional<QStringList> &Descriptions, const QString &Sort)
{
    return TReport_FRM::Instance()->Call_Print(DataSource, FileName, SoftwarePart, OpenMode, Descriptions, Sort);
}

TOpenReportMode PreviewOrDesignMode()
{
    // The key is read at the moment of the call, so ask while handling the click, before a dialog
    // or a wait lets the user release Ctrl.
    return QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ? ormDesign : ormPerview;
}
