/*
 * Makes one web service call in the background and hands its result back through the checker's
 * fields. Start copies the settings into a shared Job, the worker fills that Job, and the end
 * handler passes it to Finished, which copies the results out, may show a new server message and
 * then emits Terminated. Because the worker and the end handler both hold the Job by shared
 * pointer, it stays valid even when the checker is destroyed during the call.
 */
#include "Utility/WebService_Thread_UNT.h"

#include "Utility/DisplayMessage_UNT.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "platform/net/SoapClient.h"

#include <QPointer>

namespace {

// Text that is not a whole number, or does not fit an int, counts as 0.
int IdNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}
} // namespace

// Everything the worker touches: the inputs copied at Start and the results
// it fills. The main thread reads the results only after the worker ended.
struct TWebService_Checker::Job {
    TMethodType method = mtDisplayMessage;
    QString address, nameSpace, version, fullVersion;
    int applicationType = 1;
    int timeoutMs = 30000;

    MessageStructure messageInfo;
    UpdateStructureNew updateInfo;
    std::optional<FtpStructure> ftpAccount;
    std::optional<ArrayOfString> templete;
    std::optional<QString> supportTel;
    QString error;
    std::function<bool()> check;
    bool offline = false;
};

QString TWebService_Checker::ParseErrorText()
{
    return QStringLiteral("خطا در برقراری ارتباط با سرویس دهنده رخ داده است.");
}

TWebService_Checker::TWebService_Checker(QObject *parent) : QObject(parent)
{
    Address = WebServiceAddress();
    NameSpace = WebServiceNamespace();
    ApplicationType = GetAppID();
    Version = GetAppVersion(false);
    FullVersion = GetAppVersion(true);
    LastShownMessageID = SettingOption.NirelNotificationLastMsg;
    DisplayMessage = &::DisplayMessage;
}

// The running call is cancelled here and ends on its own; its end reaches nobody.
TWebService_Checker::~TWebService_Checker()
{
    Cancel();
}

void TWebService_Checker::Cancel()
{
    if (fJob)
        fJob->Cancel();
}

bool TWebService_Checker::IsRunning() const
{
    return fJob && fJob->IsRunning();
}

bool TWebService_Checker::Start()
{
    // A job object that still exists is left alone, so a second Start neither begins another call
    // nor takes over changed fields.
    if (fJob)
        return true;
    auto job = std::make_shared<Job>();
    job->method = MethodType;
    job->address = Address;
    job->nameSpace = NameSpace;
    job->version = Version;
    job->fullVersion = FullVersion;
    job->applicationType = ApplicationType;
    job->timeoutMs = TimeoutMs;
    job->check = CheckConnection;

    auto work = [job](Tarkeen::Jobs::TJobControl &control) {
        // The check runs on the worker, so it must not touch widgets.
        if (job->check && !job->check()) {
            job->offline = true;
            return;
        }
        try {
            auto service = GetNirel_WebServiceSoap(false, job->address, job->nameSpace, job->timeoutMs);
            // Lets the transport ask whether the job was cancelled. control is captured by
            // reference, so this must not be called after the work function has returned.
            service->Transport().Cancelled = [&control] { return control.Cancelled(); };
            const auto type = static_cast<quint8>(job->applicationType);
            switch (job->method) {
            case mtDisplayMessage:
                job->messageInfo = service->GetMessage(type);
                break;
            case mtGetFtpAccount:
                job->ftpAccount = service->GetDownloadFtpAccount(type, job->version);
                break;
            case mtGetTemplete:
                job->templete = service->GetChequeTemplete(type, job->version);
                break;
            // This case and the next make the same request but for the flag, false here and true
            // there, and both fill updateInfo.
            case mtGetLastVersion:
                job->updateInfo = service->GetLastAvalabileVersion(type, job->fullVersion, false, QString());
                break;
            case mtGetLastAvalabileVersion:
                job->updateInfo = service->GetLastAvalabileVersion(type, job->fullVersion, true, QString());
                break;
            case mtGetSupportTel:
                job->supportTel = service->GetSupportTel(type, job->fullVersion);
                break;
            }
        } catch (const ESoapError &e) {
            job->error = e.ParseError() ? ParseErrorText() : e.Message();
        }
    };
    // The job may outlive the checker, for instance when it belongs to WaitForm, so the end
    // handler must test this pointer before using it.
    const QPointer<TWebService_Checker> self(this);
    auto done = [self, job](const Tarkeen::Jobs::TJobOutcome &outcome) {
        if (!self)
            return;
        self->Cancelled = outcome.Cancelled;
        // A cancel outranks a failed check: Offline is reported only for a call that was not
        // cancelled.
        if (outcome.Cancelled)
            job->offline = false;
        // An error text from the service call is kept; the cancel text or the job's own error only
        // fills an empty one.
        if (job->error.isEmpty())
            job->error = outcome.Cancelled ? CancelledText() : outcome.Error;
        self->Finished(job);
    };
    if (WaitMessage.isEmpty())
        fJob = Tarkeen::Jobs::StartJob(this, work, done);
    else
        fJob = RunBehindWaitWindow(WaitMessage, WaitForm, work, done);
    return fJob;
}

QString TWebService_Checker::CancelledText()
{
    return QStringLiteral("The call was cancelled");
}

void TWebService_Checker::Finished(const std::shared_ptr<Job> &job)
{
    MessageInfo = job->messageInfo;
    UpdateInfo = job->updateInfo;
    Result_ftpAccount = job->ftpAccount;
    Result_Templete = job->templete;
    Result_SupportTel = job->supportTel;
    Result_ErrorMsg = job->error;
    Offline = job->offline;
    // A new server message is shown before the call counts as ended.
    const QString id = MessageInfo.ID();
    // IDs are compared as numbers: with 12 last shown, 13 is shown while 12 or 9 is not.
    if (MethodType == mtDisplayMessage && Result_ErrorMsg.isEmpty() && id != QLatin1String("Null")
        && IdNumber(LastShownMessageID) < IdNumber(id) && DisplayMessage) {
        // DisplayMessage may run a modal event loop in which the checker can be deleted, so no
        // member is touched afterwards until this pointer has been tested.
        const QPointer<TWebService_Checker> self(this);
        DisplayMessage(MessageInfo);
        if (!self)
            return;
    }
    ImDone = true;
    emit Terminated();
}

void DisplayMessage(const MessageStructure &message)
{
    // The three-argument arg fills the places in one pass, so a %3 inside the subject stays as it
    // is.
    const QString param = QStringLiteral("%1;%2;%3").arg(message.ID(), message.Subject(), message.URL());
    ExecuteForm(DisplayMessage_FRM, [&param](TDisplayMessage_FRM &form) { form.init(fmNone, param, QString()); });
}
