#pragma once

#include "Utility/WebService_UNT.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TFtpSegmentedDownload;
class TWebService_Checker;
class TSegmentProgressBar;

enum TMode { mStop, mStart, mPuase };

// One file of a download list: its path on the server and the caller's row
// number, which the events hand back.
struct TServerFile {
    QString Path;
    int Row = 0;
};

// Downloads a list of files one after the other from the maker's FTP server,
// each in parallel parts that can be paused and resumed. The FTP account is
// asked from the web service when first needed and kept in memory only.
class TDownloader : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using TRowEvent = std::function<void(QObject *Sender, int ARow)>;
    using TMessageEvent = std::function<void(QObject *Sender, const QString &Msg)>;
    using TFailEvent = std::function<void(QObject *Sender, int ARow, const QString &AMsg)>;
    using TProgressEvent =
        std::function<void(QObject *Sender, qint64 Copacity, qint64 ContentLength, double Percent, double CurSpeed)>;
    // The answer to an account request: false with a message when the service failed.
    using TAccountAnswer = std::function<void(bool Answered, const FtpStructure &Account, const QString &Error)>;
    // Asks for the FTP account and calls the answer later on this thread (or at once).
    using TAccountRequest = std::function<void(TAccountAnswer Answer)>;

    explicit TDownloader(QObject *parent = nullptr);
    ~TDownloader() override;

    void Start();
    void Resume();
    void Pause();
    void Stop();

    QList<TServerFile> ServerFiles;
    QStringList LocalFiles;
    int AIndex = 0;
    QStringList Errors;
    TMode Mode = mStop;
    bool IsWorking = false;
    TSegmentProgressBar *Progress = nullptr;
    // Bytes a file may have; a larger one fails its item and nothing of it
    // is kept. 0: no bound.
    qint64 MaxFileSize = 0;

    TNotifyEvent OnBeforPreparation;
    TNotifyEvent OnAfterPreparation;
    TMessageEvent OnDisplay;
    TRowEvent OnStart;
    TRowEvent OnResume;
    TNotifyEvent OnPause;
    TNotifyEvent OnStop;
    TProgressEvent OnProgress;
    TRowEvent OnDownloadDone;
    TFailEvent OnDownloadFail;
    TNotifyEvent OnFinish;
    TMessageEvent OnError;

    // How the account is obtained; a web-service call (a background job that a
    // pause or stop cancels) unless replaced.
    TAccountRequest RequestAccount;
    // Called on the default request's worker before it starts.
    std::function<void(TWebService_Checker &)> PrepareWorker;

    // The state file that keeps a paused item's parts.
    static QString StateFileName(const QString &localFile) { return localFile.trimmed() + QStringLiteral(".Status"); }

private:
    void Run(bool resume);
    void Prepare(bool resume);
    void Prepared(bool answered, const FtpStructure &account, const QString &error, bool resume);
    void Transfer(bool resume);
    void DropAccountRequest();
    void Connect();
    void Disconnect();
    void RequestDone(int status, const QString &reason);
    void NextItem();
    void ErrorLine(const QString &text);
    void RaiseError(const QString &text);

    TFtpSegmentedDownload *fTransfer = nullptr;
    FtpStructure fAccount;
    quint64 fAccountRequest = 0;
    QPointer<QObject> fAccountWorker;
    int fCurrentRow = 0;
};

// The local path for a file name that came from outside (a server list):
// only a plain name is accepted, so the file always lands inside folder.
// Empty when the name is not a plain name.
QString LocalFileInFolder(const QString &folder, const QString &name);
