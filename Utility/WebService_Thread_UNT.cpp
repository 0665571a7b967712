#include "Utility/WebService_Thread_UNT.h"

#include "Utility/DisplayMessage_UNT.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Setting_UNT.h"
#include "platform/net/SoapClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QSemaphore>

#include <atomic>

namespace {
constexpr int kStopWaitMs = 3000;
constexpr int kWindowPollMs = 50;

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
    QString address, nameSpace, version, fullVersion, lastShown;
    int applicationType = 1;
    int timeoutMs = 30000;
    std::atomic<bool> cancel{false};
    QSemaphore windowClosed;

    MessageStructure messageInfo;
    UpdateStructureNew updateInfo;
    std::optional<FtpStructure> ftpAccount;
    std::optional<ArrayOfString> templete;
    std::optional<QString> supportTel;
    QString error;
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
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (fJob)
                fJob->cancel = true;
        });
}

TWebService_Checker::~TWebService_Checker()
{
    if (!fThread)
        return;
    fJob->cancel = true;
    // The call notices the cancel within a few milliseconds; should it not,
    // the thread is left to end and free itself rather than hang the caller.
    if (!fThread->wait(kStopWaitMs))
        qWarning("Web-service worker still running; left to end on its own");
}

void TWebService_Checker::Start()
{
    if (fThread)
        return;
    auto job = std::make_shared<Job>();
    job->method = MethodType;
    job->address = Address;
    job->nameSpace = NameSpace;
    job->version = Version;
    job->fullVersion = FullVersion;
    job->lastShown = LastShownMessageID;
    job->applicationType = ApplicationType;
    job->timeoutMs = TimeoutMs;
    fJob = job;

    const auto display = DisplayMessage;
    fThread = QThread::create([job, display] {
        try {
            auto service = GetNirel_WebServiceSoap(false, job->address, job->nameSpace, job->timeoutMs);
            service->Transport().Cancelled = [job] { return job->cancel.load(); };
            const auto type = static_cast<quint8>(job->applicationType);
            switch (job->method) {
            case mtDisplayMessage: {
                job->messageInfo = service->GetMessage(type);
                const QString id = job->messageInfo.ID();
                if (id != QLatin1String("Null") && IdNumber(job->lastShown) < IdNumber(id) && display) {
                    const MessageStructure message = job->messageInfo;
                    // The window runs on the main thread; the worker waits
                    // for it but gives up when the call is cancelled.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [job, display, message] {
                            // The worker goes on even when the window fails.
                            struct Release {
                                QSemaphore &closed;
                                ~Release() { closed.release(); }
                            } release{job->windowClosed};
                            if (!job->cancel)
                                display(message);
                        },
                        Qt::QueuedConnection);
                    while (!job->cancel && !job->windowClosed.tryAcquire(1, kWindowPollMs)) {
                    }
                }
                break;
            }
            case mtGetFtpAccount:
                job->ftpAccount = service->GetDownloadFtpAccount(type, job->version);
                break;
            case mtGetTemplete:
                job->templete = service->GetChequeTemplete(type, job->version);
                break;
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
        } catch (const std::exception &e) {
            job->error = QString::fromLocal8Bit(e.what());
        }
        if (job->error.isEmpty() && job->cancel)
            job->error = QStringLiteral("The call was cancelled");
    });
    connect(fThread, &QThread::finished, fThread, &QObject::deleteLater);
    connect(fThread, &QThread::finished, this, [this, job] { Finished(job); });
    connect(fThread, &QObject::destroyed, this, [this] { fThread = nullptr; });
    fThread->start(Priority);
}

void TWebService_Checker::Finished(const std::shared_ptr<Job> &job)
{
    MessageInfo = job->messageInfo;
    UpdateInfo = job->updateInfo;
    Result_ftpAccount = job->ftpAccount;
    Result_Templete = job->templete;
    Result_SupportTel = job->supportTel;
    Result_ErrorMsg = job->error;
    ImDone = true;
    emit Terminated();
}

bool TWebService_Checker::WaitDone(int ms)
{
    if (ImDone || !fThread)
        return ImDone;
    QEventLoop loop;
    connect(this, &TWebService_Checker::Terminated, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return ImDone;
}

void DisplayMessage(const MessageStructure &message)
{
    const QString param = QStringLiteral("%1;%2;%3").arg(message.ID(), message.Subject(), message.URL());
    ExecuteForm(DisplayMessage_FRM, [&param](TDisplayMessage_FRM &form) { form.init(fmNone, param, QString()); });
}
