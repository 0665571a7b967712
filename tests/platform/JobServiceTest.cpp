/*
 * Checks that work given to StartJob runs on another thread and that its end, error or cancel
 * comes back to the thread that started it, then puts real downloads from a local HttpTestServer
 * through the same path. The end callbacks run on the test's thread while it sits in WaitFor, so a
 * test starts a job, waits for a flag the callback sets, and only then reads the results. The
 * lambdas hold references to locals, which therefore have to outlive the job. Other tests check
 * that blocking calls refuse the GUI thread, both by calling them and by searching the sources.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include "support/HttpTestServer.h"
#include "support/WaitFor.h"
#include "platform/jobs/Job.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/SoapClient.h"

using namespace Tarkeen;
using namespace Tarkeen::Jobs;

namespace {

// Runs a download as a job and waits (as a test may) for its end.
struct DownloadRun {
    // The two flags differ: ended is set by the end callback on the test's thread, while done is
    // the download's own result, written on the worker. Read done only once ended is true; a
    // failed download ends with done still false.
    bool ended = false, done = false;
    QString error;
    TJobOutcome outcome;
    // A QPointer turns null when the job object is deleted, so it does not dangle after the end.
    QPointer<TJob> job;
    qint64 progressBytes = 0;

    // The callbacks capture this, so the run must stay in place until the job has ended. The url
    // and file are captured by value for the worker. The download is not handed the control, so a
    // cancel has to reach it through the current job.
    void Start(QObject *context, const QString &url, const QString &file, qint64 bound)
    {
        job = StartJob(
            context, [this, url, file, bound](TJobControl &) { done = Net::DownloadToFile(url, file, bound, &error); },
            [this](const TJobOutcome &o) {
                outcome = o;
                ended = true;
            });
        job->OnProgress = [this](qint64 d, qint64) { progressBytes = d; };
    }
};

// Reads one figure from Linux's process status. The field is given with its colon: for "VmRSS:
// 51200 kB" the name is cut off, the rest trimmed, and the part before the space gives 51200.
// Returns -1 if the file does not open or has no such line.
qint64 StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

TEST(JobService, WorkRunsOffThisThreadAndItsEndArrivesHere)
{
    QObject context;
    std::thread::id workThread, doneThread;
    QStringList seen;
    TJob *job = StartJob(
        &context,
        [&](TJobControl &control) {
            workThread = std::this_thread::get_id();
            control.Progress(5, 10);
        },
        [&](const TJobOutcome &o) {
            doneThread = std::this_thread::get_id();
            seen << (o.Ok() ? QStringLiteral("ok") : o.Error);
        });
    QList<qint64> progress;
    // The handler is set after the job has started, yet the test expects the report of 5 out of
    // 10, so a report has to wait until this thread gets round to handling it.
    job->OnProgress = [&](qint64 d, qint64 t) { progress << d << t; };
    ASSERT_TRUE(WaitFor([&] { return !seen.isEmpty(); }));
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(doneThread, std::this_thread::get_id());
    EXPECT_EQ(seen, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(progress, (QList<qint64>{5, 10}));
    EXPECT_EQ(RunningJobs(), 0);
}

TEST(JobService, WhatTheWorkThrowsArrivesAsTheError)
{
    QObject context;
    TJobOutcome got;
    bool ended = false;
    // The text of an EJobError must arrive unchanged, and a failure must not be mistaken for a
    // cancel.
    StartJob(
        &context, [](TJobControl &) { throw EJobError(QStringLiteral("host x: file y: refused")); },
        [&](const TJobOutcome &o) {
            got = o;
            ended = true;
        });
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    EXPECT_FALSE(got.Cancelled);
    EXPECT_EQ(got.Error, QStringLiteral("host x: file y: refused"));
}

TEST(JobService, ACancelEndsTheJobAsCancelled)
{
    QObject context;
    TJobOutcome got;
    bool ended = false;
    // Atomic because the worker sets it while this thread polls it in WaitFor.
    std::atomic<bool> working{false};
    TJob *job = StartJob(
        &context,
        [&working](TJobControl &control) {
            // Lower layers see the cancel without being handed the job.
            EXPECT_EQ(CurrentJob(), &control);
            working = true;
            // Work that looks at its cancel at its own pace, as a transfer does.
            const QDeadlineTimer bound(20000);
            // The deadline of 20 seconds lets the worker finish even if the cancel never reaches
            // it, so a failing test does not hang.
            while (!CurrentJobCancelled() && !bound.hasExpired())
                QThread::msleep(5);
        },
        [&](const TJobOutcome &o) {
            got = o;
            ended = true;
        });
    // Waits until the work is really running; otherwise the cancel could hit a job that has not
    // started, which is a different case.
    ASSERT_TRUE(WaitFor([&] { return working.load(); }));
    QElapsedTimer clock;
    clock.start();
    job->Cancel();
    // The wait allows 2000 ms but the check below only 500, so a slow cancel is reported with its
    // measured time and not just as a timeout.
    ASSERT_TRUE(WaitFor([&] { return ended; }, 2000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_TRUE(got.Cancelled);
}

TEST(JobService, ItsOwnerGoingAwayCancelsAtOnceAndHearsNothing)
{
    std::atomic<bool> working{false}, workEnded{false};
    bool delivered = false;
    // On the heap, so that the test can delete the owner while the work is still running.
    auto *context = new QObject;
    StartJob(
        context,
        [&](TJobControl &control) {
            working = true;
            const QDeadlineTimer bound(20000);
            while (!control.Cancelled() && !bound.hasExpired())
                QThread::msleep(5);
            workEnded = true;
        },
        [&](const TJobOutcome &) { delivered = true; });
    ASSERT_TRUE(WaitFor([&] { return working.load(); }));
    QElapsedTimer clock;
    clock.start();
    delete context;
    EXPECT_LT(clock.elapsed(), 50);  // no wait for the worker
    // The work writes to locals of this test by reference, so the test must not return before it
    // has finished.
    ASSERT_TRUE(WaitFor([&] { return workEnded.load(); }, 2000));
    // The worker's end has been posted and handled, and reached nobody.
    ASSERT_TRUE(WaitForIdleWorkers());
    EXPECT_FALSE(delivered);
    EXPECT_EQ(RunningJobs(), 0);
}

TEST(JobService, AWaitOnTheGuiThreadIsRefusedAndOnAWorkerAllowed)
{
    EXPECT_TRUE(OnGuiThread());
    EXPECT_THROW(RequireWorkerThread("A test step"), std::logic_error);
    bool allowed = false;
    std::thread worker([&] {
        allowed = !OnGuiThread();
        // If this threw, the exception would leave the thread function and std::terminate would
        // end the whole test program.
        RequireWorkerThread("A test step");
    });
    worker.join();
    EXPECT_TRUE(allowed);
    // Asked on the test's own thread, which runs no job: there is no current job, and so none that
    // is cancelled.
    EXPECT_FALSE(CurrentJobCancelled());
    EXPECT_EQ(CurrentJob(), nullptr);
}

TEST(JobService, BlockingNetworkStepsRefuseTheGuiThread)
{
    QTemporaryDir dir;
    TSoapClient client(QUrl(QStringLiteral("http://127.0.0.1:1/x")), QStringLiteral("urn:x"));
    // Nothing has to listen on this port. A std::logic_error is the refusal of the thread, as in
    // RequireWorkerThread, so a mere connection failure would not pass.
    EXPECT_THROW(client.Call(QStringLiteral("Op"), {}), std::logic_error);
    QString error;
    EXPECT_THROW(Net::DownloadToFile(QStringLiteral("http://127.0.0.1:1/x"), dir.filePath(QStringLiteral("x")), 0, &error),
                 std::logic_error);
}

// No nested event loop, pumping loop or blocking transfer waits on the GUI
// thread outside the job service: every file of the program that holds one is
// the job service itself or refuses the GUI thread before it waits.
TEST(JobService, NoWaitOnTheGuiThreadOutsideTheJobService)
{
    const QDir source(QStringLiteral(TARKEEN_SOURCE_DIR));
    const QStringList folders{QStringLiteral("platform"), QStringLiteral("controls"), QStringLiteral("Utility"),
                              QStringLiteral("cheque"), QStringLiteral("forms"), QStringLiteral("waitwindow")};
    // The job service's pool; the wait window a job runs behind waits on nothing either.
    const QStringList service{QStringLiteral("platform/jobs/Job.cpp")};
    // The pattern is matched against the raw text of a file, so a mention in a comment or an
    // include counts as well. A file that matches has to contain a RequireWorkerThread( call or be
    // listed as part of the service.
    const QRegularExpression waits(
        QStringLiteral(R"(QEventLoop\b|processEvents\s*\(|curl_easy_perform\s*\(|\.exec\(\s*QEventLoop)"));
    QStringList offenders;
    int scanned = 0;
    for (const QString &folder : folders) {
        QDirIterator it(source.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = source.relativeFilePath(path);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            ++scanned;
            if (!waits.match(text).hasMatch() || service.contains(name))
                continue;
            if (!text.contains(QLatin1String("RequireWorkerThread(")))
                offenders << name;
        }
    }
    // A wrong source directory would give the iterators nothing to read and leave the offenders
    // empty; the count keeps that from passing.
    EXPECT_GT(scanned, 100);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

class HttpDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<HttpTestServer>(dir.path());
        ASSERT_GT(server->port, 0);
        // The server serves files from the top of the directory, so the target lies in a folder of
        // its own and does not collide with a served file of the same name.
        target = dir.filePath(QStringLiteral("out/tool.bin"));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
    }
    bool NoPart() const { return !QFile::exists(target + QStringLiteral(".part")); }

    QTemporaryDir dir;
    std::unique_ptr<HttpTestServer> server;
    QString target;
    // Declared last and so destroyed first: a job it still owns is cancelled before the server
    // stops and the directory is removed.
    QObject context;
};

TEST_F(HttpDownloadTest, AStalledServerLeavesTheGuiThreadFreeAndACancelEndsItAtOnce)
{
    for (const char *path : {"stall", "slow/10000000"}) {
        SCOPED_TRACE(path);
        GuiTickWatch watch;
        DownloadRun run;
        run.Start(&context, server->Url(QString::fromLatin1(path)), target, 0);
        // The server has the request; then at least half a second of ticks go by.
        ASSERT_TRUE(WaitFor([&] { return server->Took(QString::fromLatin1(path)) == 1; }));
        // Counting starts once the server has the request, so the 50 further ticks all fall while
        // the transfer is open.
        const int ticks = watch.ticks;
        ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));
        EXPECT_FALSE(run.ended);
        QElapsedTimer clock;
        clock.start();
        run.job->Cancel();
        ASSERT_TRUE(WaitFor([&] { return run.ended; }, 3000));
        EXPECT_LT(clock.elapsed(), 500);
        EXPECT_LT(watch.LongestPauseMs(), 100);
        EXPECT_TRUE(run.outcome.Cancelled);
        EXPECT_FALSE(run.done);
        EXPECT_TRUE(NoPart());
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(HttpDownloadTest, AFileArrivesWholeUnderItsNameAndFailuresNameHostFileAndCause)
{
    QFile served(dir.filePath(QStringLiteral("tool.bin")));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(QByteArray(300000, 'k'));
    served.close();
    DownloadRun ok;
    ok.Start(&context, server->Url(QStringLiteral("tool.bin")), target, 1 << 20);
    ASSERT_TRUE(WaitFor([&] { return ok.ended; }, 10000));
    EXPECT_TRUE(ok.done) << ok.error.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), 300000);
    EXPECT_TRUE(NoPart());
    // The finished file must be readable by neither the group nor others.
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Each cause is a part of the expected error, which must also name the host and the path. Both
    // oversized bodies have 3000000 bytes against a bound of 1000000.
    struct Case {
        const char *path;
        qint64 bound;
        const char *cause;
    } cases[] = {
        {"missing.bin", 0, "404"},
        {"big/3000000", 1000000, "bound of 1000000 bytes"},       // announced size above the bound
        {"unsized/3000000", 1000000, "bound of 1000000 bytes"},   // found out while it arrives
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        DownloadRun run;
        run.Start(&context, server->Url(QString::fromLatin1(c.path)), target, c.bound);
        ASSERT_TRUE(WaitFor([&] { return run.ended; }, 10000));
        EXPECT_FALSE(run.done);
        EXPECT_TRUE(run.error.contains(QLatin1String(c.cause))) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QStringLiteral("127.0.0.1"))) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QLatin1String(c.path))) << run.error.toStdString();
        EXPECT_TRUE(NoPart());
        // The good file from before stays as it was.
        EXPECT_EQ(QFileInfo(target).size(), 300000);
    }
}

TEST_F(HttpDownloadTest, ALargeBodyIsNeverHeldInMemory)
{
    constexpr qint64 size = 200LL * 1024 * 1024;
    // Resets the peak of this process, so the peak below is the download's.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    clear.write("5");
    clear.close();
    // After the reset the peak starts from the memory in use now, so this figure is the base for
    // the growth measured below.
    const qint64 before = StatusKb("VmRSS:");
    DownloadRun run;
    // A bound of 0 sets no limit: all 209715200 bytes have to arrive.
    run.Start(&context, server->Url(QStringLiteral("big/%1").arg(size)), target, 0);
    ASSERT_TRUE(WaitFor([&] { return run.ended; }, 120000));
    ASSERT_TRUE(run.done) << run.error.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), size);
    EXPECT_GT(run.progressBytes, size / 2);  // progress reached the owner on the way
    // Both figures are in kB: a peak of 153600 over a base of 102400 gives 51200 / 1024 = 50 MB.
    // Holding the 200 MB body would go far beyond the 60 allowed.
    const qint64 peakGrowthMb = (StatusKb("VmHWM:") - before) / 1024;
    EXPECT_LT(peakGrowthMb, 60);
}
