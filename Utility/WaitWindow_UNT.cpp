#include "Utility/WaitWindow_UNT.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <memory>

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

namespace {

void BringToFront(QWidget *Form)
{
    if (Form) {
        Form->show();
        Form->setFocus();
    }
    if (QWidget *front = Form ? Form->window() : QApplication::activeWindow()) {
        front->raise();
        front->activateWindow();
    }
}

}  // namespace

void CloseWaitWindow(QWidget *Form)
{
    if (QProcess *process = NewestRunning()) {
        Started().removeLast();
        Close(process);
    }
    BringToFront(Form);
}

namespace {

// Keeps the user's input away from this program's windows while a job runs
// behind the wait window.
class TInputRefusal : public QObject
{
public:
    explicit TInputRefusal(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    ~TInputRefusal() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return watched->isWidgetType() || watched->isWindowType();
        case QEvent::Close:
            if (event->spontaneous() && watched->isWidgetType()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

QPointer<Tarkeen::Jobs::TJob> &CurrentWaitJob()
{
    static QPointer<Tarkeen::Jobs::TJob> job;
    return job;
}

}  // namespace

Tarkeen::Jobs::TJob *RunBehindWaitWindow(const QString &Msg, QWidget *Form,
                                         std::function<void(Tarkeen::Jobs::TJobControl &)> Work,
                                         std::function<void(const Tarkeen::Jobs::TJobOutcome &)> Done)
{
    if (CurrentWaitJob())
        return nullptr;
    const qsizetype before = Started().size();
    ShowWaitWindow(Msg);
    // Only a window started for this job cancels it.
    QPointer<QProcess> window = Started().size() > before ? Started().constLast() : nullptr;
    const QPointer<QWidget> form(Form);
    auto ended = std::make_shared<bool>(false);
    auto refusal = std::make_shared<QPointer<QObject>>();
    Tarkeen::Jobs::TJob *job = Tarkeen::Jobs::StartJob(
        Form ? static_cast<QObject *>(Form) : QCoreApplication::instance(), std::move(Work),
        [form, window, ended, refusal, Done = std::move(Done)](const Tarkeen::Jobs::TJobOutcome &Outcome) {
            *ended = true;
            CurrentWaitJob().clear();
            // The answer may ask the user something: input is taken again first.
            delete refusal->data();
            if (window && window->state() != QProcess::NotRunning) {
                Started().removeAll(window);
                Close(window);
            }
            BringToFront(form);
            if (Done)
                Done(Outcome);
        });
    CurrentWaitJob() = job;
    // Gone with the job at the latest, should its form take it away.
    *refusal = new TInputRefusal(job);
    if (window)
        QObject::connect(window, &QProcess::finished, job, &Tarkeen::Jobs::TJob::Cancel);
    QObject::connect(job, &QObject::destroyed, [window, ended] {
        // A job taken away with its form leaves no wait window behind.
        if (!*ended && window && window->state() != QProcess::NotRunning) {
            Started().removeAll(window);
            Close(window);
        }
    });
    return job;
}

Tarkeen::Jobs::TJob *WaitJob()
{
    return CurrentWaitJob();
}

void CancelWaitJob()
{
    if (Tarkeen::Jobs::TJob *job = CurrentWaitJob())
        job->Cancel();
}
