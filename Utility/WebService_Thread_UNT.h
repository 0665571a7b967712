#pragma once

#include "Utility/WebService_UNT.h"
#include "platform/jobs/Job.h"

#include <QObject>
#include <QWidget>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

enum TMethodType {
    mtDisplayMessage,
    mtGetFtpAccount,
    mtGetTemplete,
    mtGetLastVersion,
    mtGetLastAvalabileVersion,
    mtGetSupportTel
};

enum TRunType { rtManual, rtAutomatic };

// Makes one call of the maker's web service as a background job. The caller
// sets MethodType, calls Start and handles Terminated; then it reads the
// result of its method or Result_ErrorMsg.
//
// What the call needs (address, versions, the last message shown) is copied
// when the object is created, so the worker never reads state that the main
// thread may change; its results reach the fields below on the main thread.
// Cancel, or destroying the object, ends a running call at once: destruction
// returns without waiting for the network, and a cancelled call ends with an
// error text.
class TWebService_Checker : public QObject
{
    Q_OBJECT
public:
    explicit TWebService_Checker(QObject *parent = nullptr);
    ~TWebService_Checker() override;

    // Starts the call; false when it could not start because another job holds
    // the wait window (WaitMessage set), and then nothing runs.
    bool Start();
    void Cancel();
    bool IsRunning() const;

    // When set, asked on the worker before the call; false ends the job with
    // Offline set and no call made.
    std::function<bool()> CheckConnection;
    bool Offline = false;
    // The call ended because it was cancelled (Result_ErrorMsg says so too).
    bool Cancelled = false;
    // When not empty, the job runs behind the wait window showing this text,
    // over WaitForm: closing the wait window cancels it.
    QString WaitMessage;
    QPointer<QWidget> WaitForm;

    QThread::Priority Priority = QThread::NormalPriority;
    TRunType RunType = rtManual;
    bool ImDone = false;
    MessageStructure MessageInfo;
    UpdateStructureNew UpdateInfo;
    TMethodType MethodType = mtDisplayMessage;
    std::optional<FtpStructure> Result_ftpAccount;
    std::optional<ArrayOfString> Result_Templete;
    std::optional<QString> Result_SupportTel;
    QString Result_ErrorMsg;

    // Copies taken at creation; a caller may change them before Start.
    QString Address;
    QString NameSpace;
    int ApplicationType = 1;
    QString Version;      // short form, for the FTP account and the templates
    QString FullVersion;  // for the other calls
    QString LastShownMessageID;
    int TimeoutMs = 30000;

    // Shows a new server message on the main thread before Terminated; a modal
    // message window unless replaced.
    std::function<void(const MessageStructure &)> DisplayMessage;

    // The text of a call whose answer could not be read.
    static QString ParseErrorText();
    // Result_ErrorMsg of a cancelled call.
    static QString CancelledText();

signals:
    void Terminated();

private:
    struct Job;
    void Finished(const std::shared_ptr<Job> &job);

    QPointer<Tarkeen::Jobs::TJob> fJob;
};

// Shows one server message in the message window, modally (main thread).
void DisplayMessage(const MessageStructure &message);
