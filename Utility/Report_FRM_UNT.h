#pragma once

#include "Utility/Enum_Type_UNT.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/db/Query.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMail.h"

class QAbstractItemModel;
class QWidget;

namespace Tarkeen {
class ReportDesigner;
class ReportPreview;
}  // namespace Tarkeen

// How OpenReport opens a template: print at once without the print dialog,
// prepare and show the preview, or open the designer on the template file.

// The one report form: loads templates from the prints folder, feeds them the
// datasets "frxQuery" (the caller's data) and "frxCompanyInfo" (the table
// Info), and prints, previews or designs them. Made on first use and kept
// until the program ends.
class TReport_FRM : public QObject
{
    Q_OBJECT
public:
    explicit TReport_FRM(QObject *parent = nullptr);
    ~TReport_FRM() override;

    // The instance OpenReport uses, made on the first call.
    static TReport_FRM *Instance();

    // Loads the template FileName (written out of the resources when it is
    // missing), gives it the description lines and the data, and prints,
    // previews or designs it. Every fault is shown as a message. Answers
    // whether the report was printed (from the preview or at once), since
    // callers number their documents by it.
    bool Call_Print(Tarkeen::Db::Query *DataSource, const QString &FileName, int SoftwarePart,
                    TOpenReportMode OpenMode, const std::optional<QStringList> &Descriptions,
                    const QString &Sort);

    // Loads the prints folder + FileName + ".fr3" into TargetReport_FRX and
    // answers its description lines; nothing (with the reason in Error) when
    // the template cannot be read.
    std::optional<QStringList> LoadReport_GetDescription(const QString &FileName, QString *Error = nullptr);

    // Starts sending a mail with an exported report as a job behind the wait
    // window; the outcome is shown as a notice or a warning box, and closing the
    // wait window cancels the sending quietly. Finished runs after that. Answers
    // whether the sending started (not while another job holds the wait window).
    bool frxMailExport1SendMail(const Tarkeen::ReportMail &Mail, std::function<void()> Finished = {});
    // Points a preview's mail command at the handler above.
    void UseForMail(Tarkeen::ReportPreview &Preview);

    // The page texts of a printed grid: the company header and today's date and time.
    void PrintDBGridEh1BeforePrint(Tarkeen::GridPrintOptions &Options);
    // Previews Model as a printed list laid out by Options with those texts;
    // answers whether the user printed it.
    bool PrintGridList(const QAbstractItemModel &Model, Tarkeen::GridPrintOptions Options = {});

    // The template last loaded.
    std::shared_ptr<Tarkeen::ReportTemplate> TargetReport_FRX;
    // The company's row, opened anew for every report.
    Tarkeen::Db::Query *CompanyInfo_QRY;
    // What the mail dialog starts with: port 25, a time-out of 60 seconds.
    Tarkeen::ReportMail MailDefaults;

    // Replaceable steps, so that tests run no modal loop and start no program.
    std::function<void(const QString &Msg)> ShowWait;                        // default: ShowWaitWindow
    std::function<void()> CloseWait;                                         // default: CloseWaitWindow
    std::function<void(Tarkeen::ReportPreview &)> RunPreview;               // default: exec()
    std::function<void(Tarkeen::ReportDesigner &)> RunDesigner;             // default: exec()
    // Prints on the default printer without a dialog.
    std::function<bool(const Tarkeen::PreparedReport &, QString *Error)> PrintDirect;
    // Sends on a worker thread; stops early once *Cancel turns true.
    std::function<bool(const Tarkeen::ReportMail &, QString *Error, const std::atomic<bool> *Cancel)> SendMail;  // default: SendReportMail

private:
    bool ShowPreview(Tarkeen::PreparedReport Report);
    void SetUpPreview(Tarkeen::ReportPreview &Preview);
};

// Runs TReport_FRM::Call_Print on the one report form. SoftwarePart is carried
// and not used.
bool OpenReport(Tarkeen::Db::Query *DataSource, const QString &FileName, int SoftwarePart,
                TOpenReportMode OpenMode, const std::optional<QStringList> &Descriptions = std::nullopt,
                const QString &Sort = QString());

// The mode of a preview command: the designer while Ctrl is held, else the preview.
TOpenReportMode PreviewOrDesignMode();
