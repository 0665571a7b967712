#include "Utility/WaitWindow_UNT.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <exception>

#include "platform/x11/X11Window.h"

namespace {

// The title by which the wait window is recognised; Holvane sets it.
const QString WaitWindowCaption = QStringLiteral("NirelHolvane");

// How long a wait window may take to go after it was asked to close before it is ended.
constexpr int CloseGraceMs = 3000;

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

// The wait windows this program started, oldest first.
QList<QPointer<QProcess>> &Started()
{
    static QList<QPointer<QProcess>> started;
    return started;
}

// The newest wait window of ours that still runs; finished ones are dropped.
QProcess *NewestRunning()
{
    QList<QPointer<QProcess>> &started = Started();
    while (!started.isEmpty()) {
        QProcess *process = started.constLast();
        if (process && process->state() != QProcess::NotRunning)
            return process;
        started.removeLast();
    }
    return nullptr;
}

void Close(QProcess *process)
{
    // Its own window is asked to close, as its close button would; until that window
    // is up, the process is ended instead.
    bool asked = false;
    const qint64 pid = process->processId();
    for (const Tarkeen::X11::WindowId window : Tarkeen::X11::FindWindowsByTitle(WaitWindowCaption))
        if (Tarkeen::X11::WindowProcessId(window) == pid)
            asked = Tarkeen::X11::RequestClose(window) || asked;
    if (!asked)
        process->terminate();
    QTimer::singleShot(CloseGraceMs, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

}  // namespace

QString WaitWindowFolder()
{
    return FolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : FolderOverride();
}

void SetWaitWindowFolder(const QString &folder)
{
    FolderOverride() = folder;
}

void ShowWaitWindow(const QString &Msg)
{
    // Without an X server the window could not come up, and nothing could close it.
    if (!Tarkeen::X11::DisplayAvailable())
        return;
    // Started from the program's own installed folder, never from a folder that users
    // or other programs can write into, and with the message as one argument of a
    // list, so no shell ever reads it.
    const QString folder = WaitWindowFolder();
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QDir(folder).filePath(QStringLiteral("Holvane")));
    process->setArguments({Msg});
    process->setWorkingDirectory(folder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The window is found on the X server, whatever platform this program uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process->setProcessEnvironment(environment);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    Started().append(process);
    process->start();
}

void CloseWaitWindow(QWidget *Form)
{
    if (QProcess *process = NewestRunning()) {
        Started().removeLast();
        Close(process);
    }

    if (Form) {
        Form->show();
        Form->setFocus();
    }
    if (QWidget *front = Form ? Form->window() : QApplication::activeWindow()) {
        front->raise();
        front->activateWindow();
    }
}

bool RunWhileWaiting(const std::function<void(const std::atomic<bool> &Cancelled)> &Work)
{
    std::atomic<bool> cancelled{false};
    QMetaObject::Connection closedByUser;
    if (QProcess *window = NewestRunning())
        closedByUser = QObject::connect(window, &QProcess::finished, [&cancelled] { cancelled = true; });

    std::exception_ptr failure;
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        try {
            Work(cancelled);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    QObject::disconnect(closedByUser);
    if (failure)
        std::rethrow_exception(failure);
    return cancelled;
}
