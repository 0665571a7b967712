/*
 * Each job is a TJob on the starter's side and a TJobState shared with the worker, so either side
 * can end first. StartJob registers the job under a number and queues its work on the pool; the
 * worker sets atomics and posts calls to the hub, which look the number up and find nothing once
 * the job is deleted. The registry and the number counter have no lock, so jobs must be created,
 * ended and deleted on the GUI thread alone.
 */
#include "platform/jobs/Job.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <stdexcept>

namespace Tarkeen::Jobs {

struct TJobState
{
    quint64 id = 0;
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // True while a progress call is queued and not yet delivered.
    std::atomic<bool> progressPending{false};
};

namespace {

// Lives on the GUI thread for the whole run and is never deleted, so a worker
// can always post to it; it finds the job by its number, which a deleted job
// has given up.
QObject *Hub()
{
    static QObject *hub = [] {
        auto *h = new QObject;
        if (QCoreApplication *app = QCoreApplication::instance())
            h->moveToThread(app->thread());
        return h;
    }();
    return hub;
}

QHash<quint64, TJob *> &Registry()
{
    static QHash<quint64, TJob *> jobs;
    return jobs;
}

QThreadPool *Pool()
{
    // Never deleted, so no pool destructor waits at exit for a worker that ignores its cancel.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(8);
        p->setExpiryTimeout(10000);
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, Hub(), [p] {
                CancelAllJobs();
                // Cancelled work ends within moments; what does not is left behind.
                p->waitForDone(1000);
            });
        return p;
    }();
    return pool;
}

thread_local const TJobControl *tCurrent = nullptr;

quint64 NextId()
{
    static quint64 next = 0;
    return ++next;
}

}  // namespace

bool TJobControl::Cancelled() const
{
    return fState->cancel.load();
}

const std::atomic<bool> &TJobControl::CancelFlag() const
{
    return fState->cancel;
}

void TJobControl::Progress(qint64 Done, qint64 Total) const
{
    fState->done = Done;
    fState->total = Total;
    // One queued call at a time: reports of 10, 20 and 30 made before the GUI thread gets to run
    // end as one OnProgress with 30.
    if (fState->progressPending.exchange(true))
        return;
    const quint64 id = fState->id;
    QMetaObject::invokeMethod(
        Hub(),
        [id] {
            if (TJob *job = Registry().value(id))
                job->DeliverProgress();
        },
        Qt::QueuedConnection);
}

TJob::TJob(QObject *Context) : QObject(Context), fState(std::make_shared<TJobState>())
{
    fState->id = NextId();
    Registry().insert(fState->id, this);
}

TJob::~TJob()
{
    fState->cancel = true;
    Registry().remove(fState->id);
}

void TJob::Cancel()
{
    fState->cancel = true;
}

bool TJob::IsCancelled() const
{
    return fState->cancel.load();
}

void TJob::DeliverProgress()
{
    // Cleared before the values are read, so a report made from here on queues a new call and the
    // last values are not lost.
    fState->progressPending = false;
    if (fRunning && OnProgress)
        OnProgress(fState->done.load(), fState->total.load());
}

void TJob::Finish(const TJobOutcome &Outcome)
{
    // Taken out first, so that RunningJobs no longer counts this job while its end handler runs.
    Registry().remove(fState->id);
    fRunning = false;
    TJobOutcome outcome = Outcome;
    outcome.Cancelled = fState->cancel.load();
    // The end handler may delete the job; self then turns null and no member is touched after it.
    const QPointer<TJob> self(this);
    if (const auto done = std::move(fDone))
        done(outcome);
    if (self)
        emit Ended();
}

TJob *StartJob(QObject *Context, std::function<void(TJobControl &)> Work,
               std::function<void(const TJobOutcome &)> Done)
{
    auto *job = new TJob(Context);
    job->fDone = std::move(Done);
    QObject::connect(job, &TJob::Ended, job, &QObject::deleteLater);
    const std::shared_ptr<TJobState> state = job->fState;
    // Creates the hub on this thread before a worker can need it.
    Hub();
    Pool()->start([state, work = std::move(Work)] {
        TJobOutcome outcome;
        try {
            TJobControl control(state);
            tCurrent = &control;
            // Runs before control is destroyed; the pool keeps its threads for later work, and a
            // pointer left behind would dangle there.
            const auto leave = qScopeGuard([] { tCurrent = nullptr; });
            if (work)
                work(control);
        } catch (const EJobError &e) {
            outcome.Error = e.Message();
        } catch (const std::exception &e) {
            outcome.Error = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.Error = QStringLiteral("Unknown error");
        }
        const quint64 id = state->id;
        // Posted to the same hub as the progress calls, so those queued earlier are delivered
        // before Finish.
        QMetaObject::invokeMethod(
            Hub(),
            [id, outcome] {
                if (TJob *job = Registry().value(id))
                    job->Finish(outcome);
            },
            Qt::QueuedConnection);
    });
    return job;
}

const TJobControl *CurrentJob()
{
    return tCurrent;
}

bool CurrentJobCancelled()
{
    return tCurrent && tCurrent->Cancelled();
}

int RunningJobs()
{
    return int(Registry().size());
}

int BusyWorkers()
{
    return Pool()->activeThreadCount();
}

void CancelAllJobs()
{
    for (TJob *job : std::as_const(Registry()))
        job->Cancel();
}

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RequireWorkerThread(const char *What)
{
    if (OnGuiThread())
        throw std::logic_error(std::string(What) + " would wait on the GUI thread; run it as a job");
}

}  // namespace Tarkeen::Jobs
