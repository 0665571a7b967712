/*
 * Works through ServerFiles and LocalFiles in step, one index at a time, on a single segmented
 * transfer. Start and Resume enter Run, which hooks up the callbacks and, while no account is
 * held, goes through Prepare and Prepared before Transfer begins the item. The transfer's end
 * comes back to RequestDone, and NextItem then runs the following item or closes the run. Mode is
 * the shared switch: event handlers may pause or stop the run, so Prepared, Transfer and
 * RequestDone read it again after calling them. Both lists must have the same length.
 */
#include "Utility/Downloader_UNT.h"

#include "Utility/Library_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "platform/net/FtpSegmentedDownload.h"
#include "platform/net/SegmentProgressBar.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {
constexpr int kTransferTimeoutMs = 30000;
constexpr int kParts = 4;
const QString kErrorClass = QStringLiteral("Exception");
} // namespace

TDownloader::TDownloader(QObject *parent) : QObject(parent), fTransfer(new TFtpSegmentedDownload(this))
{
    fTransfer->setObjectName(QStringLiteral("FtpDownloader"));
    fTransfer->SetTimeoutMs(kTransferTimeoutMs);
    RequestAccount = [this](TAccountAnswer Answer) {
        auto *checker = new TWebService_Checker(this);
        // Held weakly, so that DropAccountRequest can delete a worker still in progress and finds
        // null once it has gone.
        fAccountWorker = checker;
        checker->MethodType = mtGetFtpAccount;
        if (PrepareWorker)
            PrepareWorker(*checker);
        connect(checker, &TWebService_Checker::Terminated, this, [checker, Answer] {
            checker->deleteLater();
            if (!checker->Result_ErrorMsg.isEmpty())
                Answer(false, FtpStructure(), checker->Result_ErrorMsg);
            else
                Answer(true, checker->Result_ftpAccount.value_or(FtpStructure()), QString());
        });
        checker->Start();
    };
}

TDownloader::~TDownloader()
{
    // The callbacks go first, so that nothing the abort reports can reach the owner's handlers
    // during destruction.
    Disconnect();
    if (fTransfer->IsRunning())
        fTransfer->Abort();
}

void TDownloader::Connect()
{
    fTransfer->OnStatus = [this](const QString &line) {
        if (OnDisplay)
            OnDisplay(fTransfer, line);
    };
    fTransfer->OnRequestDone = [this](int status, const QString &reason) { RequestDone(status, reason); };
    fTransfer->OnSegmentAdd = [this](int, qint64 start, qint64 span, qint64 position) {
        if (Progress)
            Progress->AddSegment(start, span, position, QColor(Qt::blue));
    };
    fTransfer->OnSegmentPosition = [this](int segment, qint64 position) {
        if (Progress)
            Progress->SetPosition(segment, position);
    };
    fTransfer->OnStatistics = [this](qint64 received, qint64 total, double speed) {
        if (!OnProgress)
            return;
        // 512 of 2048 bytes give 25. The cap covers a count that passes the announced total, and a
        // total of 0 or less counts as 100.
        const double percent = total > 0 ? qMin(100.0, received * 100.0 / total) : 100.0;
        OnProgress(fTransfer, received, total, percent, speed);
    };
}

void TDownloader::Disconnect()
{
    fTransfer->OnStatus = nullptr;
    fTransfer->OnRequestDone = nullptr;
    fTransfer->OnSegmentAdd = nullptr;
    fTransfer->OnSegmentPosition = nullptr;
    fTransfer->OnStatistics = nullptr;
}

// Ends the working state and reports through OnError without adding to Errors; ErrorLine instead
// records a failure there and leaves the state alone.
void TDownloader::RaiseError(const QString &text)
{
    IsWorking = false;
    if (OnError)
        OnError(nullptr, kErrorClass + QStringLiteral(": ") + text);
}

void TDownloader::ErrorLine(const QString &text)
{
    if (OnDisplay)
        OnDisplay(nullptr, text);
    Errors.append(text);
}

void TDownloader::Prepare(bool resume)
{
    if (OnBeforPreparation)
        OnBeforPreparation(nullptr);
    // Numbers the request, so that a late answer is ignored: if request 3 is pending and a stop
    // raises the counter to 4, the answer to 3 no longer matches.
    const quint64 request = ++fAccountRequest;
    // The answer may come after this object is destroyed; the guarded pointer then reads null.
    const QPointer<TDownloader> self(this);
    // Calling a copy keeps the function alive if RequestAccount is replaced during the call.
    const TAccountRequest ask = RequestAccount;
    const TAccountAnswer answer = [self, request, resume](bool Answered, const FtpStructure &Account,
                                                          const QString &Error) {
        // A pause or stop meanwhile has dropped this request.
        if (!self || request != self->fAccountRequest)
            return;
        self->Prepared(Answered, Account, Error, resume);
    };
    if (ask)
        ask(answer);
    else
        answer(false, FtpStructure(), QString());
}

// Both steps count: the new number voids an answer from a replaced RequestAccount, which sets no
// worker here, and deleting the worker ends the default request. With no worker the delete does
// nothing.
void TDownloader::DropAccountRequest()
{
    ++fAccountRequest;
    delete fAccountWorker;
}

void TDownloader::Prepared(bool answered, const FtpStructure &account, const QString &error, bool resume)
{
    if (!answered)
        RaiseError(error.isEmpty() ? QStringLiteral("No FTP account") : error);
    else if (account.UserName().trimmed().isEmpty())
        RaiseError(QStringLiteral("The web service gave no FTP account"));
    else if (!QDir().mkpath(GetDataPath() + QStringLiteral("Files")))
        RaiseError(QStringLiteral("Cannot create the folder Files"));
    else {
        // Stored in this branch alone, so after a failure the account stays blank and Run asks for
        // it again with the next item.
        fAccount = account;
        TFtpSegmentedDownload::Account settings;
        settings.Host = account.HostName().trimmed();
        settings.UserName = account.UserName().trimmed();
        settings.Password = account.Password().trimmed();
        settings.Directory = account.Directory().trimmed();
        // Just the lower-case text "true" selects passive mode; other text, also an empty one,
        // gives false.
        settings.Passive = account.Passive().trimmed() == QLatin1String("true");
        fTransfer->SetAccount(settings);
        fTransfer->SetParts(kParts);
        if (OnAfterPreparation)
            OnAfterPreparation(nullptr);
    }
    if (Mode != mStart)
        return;  // paused or stopped by an event handler
    // Without an account the item fails to start and the run moves on.
    Transfer(resume);
}

void TDownloader::Start()
{
    Run(false);
}

void TDownloader::Resume()
{
    Run(true);
}

void TDownloader::Run(bool resume)
{
    Connect();
    IsWorking = true;
    Mode = mStart;
    if (fAccount.UserName().trimmed().isEmpty()) {
        // The account arrives from a background job; the transfer follows then.
        Prepare(resume);
        return;
    }
    Transfer(resume);
}

// Also reached with a blank account after Prepared has reported an error: the item is then
// recorded as failed and NextItem takes over.
void TDownloader::Transfer(bool resume)
{
    if (ServerFiles.size() != LocalFiles.size() || AIndex < 0 || AIndex >= ServerFiles.size()) {
        Disconnect();
        RaiseError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return;
    }
    // Set again because RaiseError in Prepared may have cleared it while the run still goes on.
    IsWorking = true;
    fCurrentRow = ServerFiles[AIndex].Row;
    if (resume ? bool(OnResume) : bool(OnStart))
        (resume ? OnResume : OnStart)(nullptr, fCurrentRow);
    if (Mode != mStart)
        return;
    if (Progress)
        Progress->Clear();

    const QString local = LocalFiles[AIndex].trimmed();
    QString error;
    bool started = false;
    if (fAccount.UserName().trimmed().isEmpty())
        error = QStringLiteral("No FTP account");
    else if (!QDir().mkpath(QFileInfo(local).absolutePath()))
        error = QStringLiteral("Cannot create the folder of %1").arg(local);
    else {
        fTransfer->SetMaxSize(MaxFileSize);
        started = fTransfer->Begin(ServerFiles[AIndex].Path.trimmed(), local, StateFileName(local), resume, &error);
    }
    if (!started) {
        ErrorLine(QStringLiteral("Unable to start download. ") + kErrorClass + QStringLiteral(": ") + error);
        NextItem();
    }
}

// Status 200 is a finished file and other non-zero values a failed one; both move the run on while
// Mode is still mStart. Status 0 raises no event and leaves the index where it is.
void TDownloader::RequestDone(int status, const QString &reason)
{
    if (status == 200) {
        if (OnDownloadDone)
            OnDownloadDone(fTransfer, fCurrentRow);
    } else if (status != 0) {
        const QString line = QStringLiteral("Error #%1 %2").arg(status).arg(reason);
        if (OnDownloadFail)
            OnDownloadFail(fTransfer, fCurrentRow, line);
        ErrorLine(line);
    }
    if (status != 0 && Mode == mStart)
        NextItem();
}

// With three items AIndex goes 0, 1, 2, and the call after that closes the run. Following items
// begin with resume false, even when the current one was resumed.
void TDownloader::NextItem()
{
    if (AIndex < LocalFiles.size() - 1) {
        ++AIndex;
        Run(false);
        return;
    }
    // The run is over: the next one starts from the first item of its own list.
    Disconnect();
    IsWorking = false;
    AIndex = 0;
    if (OnFinish)
        OnFinish(nullptr);
}

void TDownloader::Pause()
{
    DropAccountRequest();
    IsWorking = false;
    Mode = mPuase;
    // Detached before the transfer is paused, so that its parting reports do not reach RequestDone
    // and advance the list. AIndex and the account stay as they are for Resume.
    Disconnect();
    fTransfer->Pause();
    if (OnPause)
        OnPause(nullptr);
}

// Unlike Pause, gives up the place in the list: the transfer is aborted and the index returns to
// the first item.
void TDownloader::Stop()
{
    DropAccountRequest();
    IsWorking = false;
    Mode = mStop;
    Disconnect();
    fTransfer->Abort();
    AIndex = 0;
    if (Progress)
        Progress->Clear();
    if (OnStop)
        OnStop(nullptr);
}

QString LocalFileInFolder(const QString &folder, const QString &name)
{
    const QString plain = name.trimmed();
    // Both kinds of slash and the colon are refused on every platform: "a.zip" passes, while
    // "../a.zip" and "C:a.zip" give an empty string.
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")
        || plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\'))
        || plain.contains(QLatin1Char(':')) || plain.contains(QChar(0)))
        return {};
    for (const QChar c : plain)
        if (c.category() == QChar::Other_Control)
            return {};
    return QDir(folder).filePath(plain);
}
