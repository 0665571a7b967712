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
constexpr int kAccountWaitMarginMs = 5000;
const QString kErrorClass = QStringLiteral("Exception");
} // namespace

TDownloader::TDownloader(QObject *parent) : QObject(parent), fTransfer(new TFtpSegmentedDownload(this))
{
    fTransfer->setObjectName(QStringLiteral("FtpDownloader"));
    fTransfer->SetTimeoutMs(kTransferTimeoutMs);
    RequestAccount = [](FtpStructure &account, QString &error) {
        TWebService_Checker checker;
        checker.MethodType = mtGetFtpAccount;
        checker.Start();
        if (!checker.WaitDone(checker.TimeoutMs + kAccountWaitMarginMs)) {
            error = QStringLiteral("The web service did not answer in time");
            return false;
        }
        if (!checker.Result_ErrorMsg.isEmpty()) {
            error = checker.Result_ErrorMsg;
            return false;
        }
        account = checker.Result_ftpAccount.value_or(FtpStructure());
        return true;
    };
}

TDownloader::~TDownloader()
{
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

bool TDownloader::Prepare()
{
    if (OnBeforPreparation)
        OnBeforPreparation(nullptr);
    FtpStructure account;
    QString error;
    // The request runs the event loop, in which the owner may free us.
    const QPointer<TDownloader> self(this);
    const TAccountRequest request = RequestAccount;
    const bool answered = request && request(account, error);
    if (!self)
        return false;
    if (!answered) {
        RaiseError(error.isEmpty() ? QStringLiteral("No FTP account") : error);
        return true;
    }
    if (account.UserName().trimmed().isEmpty()) {
        RaiseError(QStringLiteral("The web service gave no FTP account"));
        return true;
    }
    if (!QDir().mkpath(GetDataPath() + QStringLiteral("Files"))) {
        RaiseError(QStringLiteral("Cannot create the folder Files"));
        return true;
    }
    fAccount = account;
    TFtpSegmentedDownload::Account settings;
    settings.Host = account.HostName().trimmed();
    settings.UserName = account.UserName().trimmed();
    settings.Password = account.Password().trimmed();
    settings.Directory = account.Directory().trimmed();
    settings.Passive = account.Passive().trimmed() == QLatin1String("true");
    fTransfer->SetAccount(settings);
    fTransfer->SetParts(kParts);
    if (OnAfterPreparation)
        OnAfterPreparation(nullptr);
    return true;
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
        if (!Prepare())
            return;  // freed while the account was asked for
        if (Mode != mStart)
            return;  // paused or stopped while the account was asked for
    }
    if (ServerFiles.size() != LocalFiles.size() || AIndex < 0 || AIndex >= ServerFiles.size()) {
        Disconnect();
        RaiseError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return;
    }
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
    IsWorking = false;
    Mode = mPuase;
    Disconnect();
    fTransfer->Pause();
    if (OnPause)
        OnPause(nullptr);
}

void TDownloader::Stop()
{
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
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")
        || plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\'))
        || plain.contains(QLatin1Char(':')) || plain.contains(QChar(0)))
        return {};
    for (const QChar c : plain)
        if (c.category() == QChar::Other_Control)
            return {};
    return QDir(folder).filePath(plain);
}
