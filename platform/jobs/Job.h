#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

// The program's one place for work that waits on the network or a mail server:
// the work runs on a small pool of worker threads, reports progress, can be
// cancelled, and its end arrives as a call on the thread that started it (the
// GUI thread). Nothing here waits on the calling thread.
namespace Tarkeen::Jobs {

struct TJobState;

// What the work of a job sees on its worker thread.
class TJobControl
{
public:
    explicit TJobControl(std::shared_ptr<TJobState> state) : fState(std::move(state)) {}

    // True once the job was cancelled; the work should stop soon after (it is
    // asked to look at least every 100 ms).
    bool Cancelled() const;
    // The flag behind Cancelled, for lower layers that poll it themselves.
    const std::atomic<bool> &CancelFlag() const;
    // Reports progress; the starter's OnProgress sees the latest values on its
    // own thread (reports in between may be merged).
    void Progress(qint64 Done, qint64 Total) const;

private:
    std::shared_ptr<TJobState> fState;
};

// How a job ended. Error holds what the work threw (or set); a cancelled job
// has Cancelled set whatever the work did after the cancel.
struct TJobOutcome
{
    bool Cancelled = false;
    QString Error;
    bool Ok() const { return !Cancelled && Error.isEmpty(); }
};

// A running job, owned by the object that started it (its context), and gone
// soon after its end (hold it in a QPointer). Deleting it cancels the work and
// returns at once; the worker then ends on its own and its end reaches nobody.
class TJob : public QObject
{
    Q_OBJECT
public:
    ~TJob() override;

    void Cancel();
    bool IsRunning() const { return fRunning; }
    bool IsCancelled() const;

    std::function<void(qint64 Done, qint64 Total)> OnProgress;

    // Called by the pool on this job's thread.
    void DeliverProgress();
    void Finish(const TJobOutcome &Outcome);

signals:
    // After the job's end handler has run.
    void Ended();

private:
    friend TJob *StartJob(QObject *, std::function<void(TJobControl &)>, std::function<void(const TJobOutcome &)>);
    explicit TJob(QObject *Context);

    std::shared_ptr<TJobState> fState;
    std::function<void(const TJobOutcome &)> fDone;
    bool fRunning = true;
};

// The text a work throws or sets to end as an error; any std::exception does too.
class EJobError : public std::runtime_error
{
public:
    explicit EJobError(const QString &Message) : std::runtime_error(Message.toStdString()), fMessage(Message) {}
    QString Message() const { return fMessage; }

private:
    QString fMessage;
};

// Runs Work on the job pool. Done runs on Context's thread once Work has
// returned (or thrown), unless the job was deleted before (Context gone).
// The job is a child of Context.
TJob *StartJob(QObject *Context, std::function<void(TJobControl &)> Work,
               std::function<void(const TJobOutcome &)> Done);

// Jobs that have started and not yet delivered their end.
int RunningJobs();
// Workers still inside a job's work, ended and deleted jobs' included; a
// worker's end has been posted to its starter before it stops counting.
int BusyWorkers();
// Cancels every running job (the program is closing).
void CancelAllJobs();

// The job whose work runs on this thread (null elsewhere), so that lower
// layers can see a cancel and report progress without being handed it.
const TJobControl *CurrentJob();
// CurrentJob's cancel, false outside a job.
bool CurrentJobCancelled();

// True on the thread of the application object.
bool OnGuiThread();
// Blocking network steps call this first: on the GUI thread it throws, so a
// wait that would freeze the windows fails loudly in tests instead.
void RequireWorkerThread(const char *What);

}  // namespace Tarkeen::Jobs
