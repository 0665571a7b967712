#pragma once

#include "Utility/WebService_UNT.h"

#include <QObject>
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

// Makes one call of the maker's web service on a worker thread. The caller
// sets MethodType, calls Start, and either handles Terminated or waits with
// WaitDone; then it reads the result of its method or Result_ErrorMsg.
//
// What the call needs (address, versions, the last message shown) is copied
// when the object is created, so the worker never reads state that the main
// thread may change; its results reach the fields below on the main thread.
// Destroying the object cancels a running call and does not wait for the
// network.
class TWebService_Checker : public QObject
{
    Q_OBJECT
public:
    explicit TWebService_Checker(QObject *parent = nullptr);
    ~TWebService_Checker() override;

    void Start();
    // Processes events until the call has ended or ms have passed.
    bool WaitDone(int ms);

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

    // Shows a new server message on the main thread while the worker waits;
    // a modal message window unless replaced.
    std::function<void(const MessageStructure &)> DisplayMessage;

    // The text of a call whose answer could not be read.
    static QString ParseErrorText();

signals:
    void Terminated();

private:
    struct Job;
    void Finished(const std::shared_ptr<Job> &job);

    std::shared_ptr<Job> fJob;
    QThread *fThread = nullptr;
};

// Shows one server message in the message window, modally (main thread).
void DisplayMessage(const MessageStructure &message);
