/*
 * Drives the wait window against a real X11 display, where the window belongs to a separate
 * Holvane process. The tests find windows by title and tell them apart by process id, because
 * another program may use the same title. Closing is asynchronous, so they poll with a time limit,
 * and before claiming that a window stayed open they make sure it has handled its earlier
 * messages. The later tests run a job behind the window and follow cancellation, errors and a
 * program that cannot start.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <thread>

#include "Utility/WaitWindow_UNT.h"
#include "support/X11TestSupport.h"

namespace {

using X11Test::HolvaneCaption;

// Shows a wait window and answers the process behind it.
qint64 ShowAndFind(const QString &message, size_t windowsExpected = 1)
{
    // windowsExpected counts the windows already open as well as the new one. The last window
    // found is taken as the new one; a different count gives 0, which callers reject with
    // ASSERT_GT.
    ShowWaitWindow(message);
    const auto windows = X11Test::WaitForWindows(HolvaneCaption, windowsExpected);
    if (windows.size() != windowsExpected)
        return 0;
    return Tarkeen::X11::WindowProcessId(windows.back());
}

// How long a closed wait window may take to go.
constexpr int ClosingMs = 5000;

// Another program's window with the wait window's title: Holvane started directly.
class OtherProgram
{
public:
    // Started directly and not through ShowWaitWindow, so the code under test has not launched
    // this process itself. The xcb platform is forced so that its window exists on the X server
    // that the searches query.
    OtherProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Holvane"), {QStringLiteral("other")});
    }
    ~OtherProgram()
    {
        // Waiting after the kill keeps this window from lingering into the next test, where it
        // would upset the window counts.
        process.kill();
        process.waitForFinished(5000);
    }
    qint64 Pid() const { return process.processId(); }
    // Once it has handled whatever was sent to its window so far.
    bool HandledEarlierMessages() const
    {
        // The title is shared, so the process id picks the right window. The answer is also false
        // when the process has no window.
        for (const auto window : Tarkeen::X11::FindWindowsByTitle(HolvaneCaption))
            if (Tarkeen::X11::WindowProcessId(window) == Pid())
                return X11Test::HandledEarlierMessages(window);
        return false;
    }
    // Polled by the tests before they act, since the process needs time to put its window up.
    bool HasWindow() const
    {
        for (const auto window : Tarkeen::X11::FindWindowsByTitle(HolvaneCaption))
            if (Tarkeen::X11::WindowProcessId(window) == Pid())
                return true;
        return false;
    }

private:
    QProcess process;
};

using WaitWindowTest = WaitWindowX11Test;

TEST_F(WaitWindowTest, MessageIsOneArgumentAndCloseEndsTheProgram)
{
    // Quotes, a semicolon, && and $HOME would be split or expanded if the text passed through a
    // shell. The command line read back must hold it as one unchanged argument.
    const QString message = QStringLiteral(u"\u0630\u062E\u06CC\u0631\u0647 \"\u0686\u06A9\" ; rm -rf ~ && echo '$HOME'");
    const qint64 pid = ShowAndFind(message);
    ASSERT_GT(pid, 0) << "no wait window appeared";
    EXPECT_EQ(X11Test::CommandLine(pid), QStringList({QCoreApplication::applicationDirPath() + "/Holvane", message}));

    // The test does not show this form, so its being visible at the end is the work of
    // CloseWaitWindow.
    QWidget form;
    CloseWaitWindow(&form);
    EXPECT_TRUE(X11Test::WaitUntil([pid] { return X11Test::ProcessEnded(pid); }, ClosingMs));
    EXPECT_TRUE(Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WaitWindowTest, TwoWaitWindowsOneCloseClosesOne)
{
    const qint64 first = ShowAndFind(QStringLiteral("first"), 1);
    const qint64 second = ShowAndFind(QStringLiteral("second"), 2);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    CloseWaitWindow();
    // Either window may be the one that closes; the test only requires that one of the two
    // processes ends.
    ASSERT_TRUE(X11Test::WaitUntil([&] { return X11Test::ProcessEnded(first) || X11Test::ProcessEnded(second); },
                                   ClosingMs));
    // The other one has handled whatever reached it with the close, and stays.
    const qint64 other = X11Test::ProcessEnded(first) ? second : first;
    const auto left = Tarkeen::X11::FindWindowsByTitle(HolvaneCaption);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Tarkeen::X11::WindowProcessId(left.front()), other);
    // Acts as a barrier: a close request that had also been sent to this window would have been
    // handled by now, so the two checks after it cannot pass merely by being early.
    EXPECT_TRUE(X11Test::HandledEarlierMessages(left.front()));
    EXPECT_FALSE(X11Test::ProcessEnded(other));
    EXPECT_EQ(Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).size(), 1u);
}

TEST_F(WaitWindowTest, WithoutAWaitWindowOfOursCloseReturnsAtOnceAndClosesNothing)
{
    OtherProgram other;
    ASSERT_TRUE(X11Test::WaitUntil([&] { return other.HasWindow(); }, 10000));
    QWidget form;
    QElapsedTimer clock;
    clock.start();
    CloseWaitWindow(&form);
    // No search for a window that may still come: well below the old 3-second bound.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    // Makes sure a wrongly sent close would already have taken effect before the window is looked
    // for.
    EXPECT_TRUE(other.HandledEarlierMessages());
    EXPECT_TRUE(other.HasWindow());
}

TEST_F(WaitWindowTest, ASecondProgramsWindowWithTheSameTitleStaysOpen)
{
    OtherProgram other;
    ASSERT_TRUE(X11Test::WaitUntil([&] { return other.HasWindow(); }, 10000));
    const qint64 ours = ShowAndFind(QStringLiteral("ours"), 2);
    ASSERT_GT(ours, 0);
    // Both windows carry the same title, so this confirms that the one picked really belongs to
    // the process just started.
    ASSERT_NE(ours, other.Pid());

    CloseWaitWindow();
    EXPECT_TRUE(X11Test::WaitUntil([ours] { return X11Test::ProcessEnded(ours); }, ClosingMs));
    EXPECT_TRUE(other.HandledEarlierMessages());
    EXPECT_TRUE(other.HasWindow());
    EXPECT_EQ(Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).size(), 1u);
}

TEST_F(WaitWindowTest, ClosedWhileStartingItStillGoes)
{
    // The wait that follows runs the event loop, which QProcess needs in order to notice that its
    // program has ended. An application without QProcess children means that the process object
    // was released too.
    ShowWaitWindow(QStringLiteral("short step"));
    CloseWaitWindow();  // before its window can be up
    // Its process ends (and is let go), with or without having shown its window.
    EXPECT_TRUE(QTest::qWaitFor([] { return qApp->findChildren<QProcess *>().isEmpty(); }, 10000));
    EXPECT_TRUE(Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).empty());
}

TEST_F(WaitWindowTest, AJobRunsOffThisThreadAndClosingTheWindowCancelsIt)
{
    QWidget form;
    form.show();
    int keys = 0;
    // Counts key presses that get as far as the form. It returns false, so it observes events
    // without holding them back.
    struct KeyCounter : QObject {
        int &count;
        explicit KeyCounter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++count;
            return false;
        }
    } counter(keys);
    form.installEventFilter(&counter);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    std::thread::id workThread;
    Tarkeen::Jobs::TJobOutcome outcome;
    bool ended = false;
    Tarkeen::Jobs::TJob *job = RunBehindWaitWindow(
        QStringLiteral("long step"), &form,
        [&](Tarkeen::Jobs::TJobControl &Control) {
            workThread = std::this_thread::get_id();
            // Ends the loop after 20 seconds even if no cancellation arrives, so a broken cancel
            // fails the test and does not hang it.
            const QDeadlineTimer bound(20000);
            while (!Control.Cancelled() && !bound.hasExpired())
                QThread::msleep(10);
        },
        [&](const Tarkeen::Jobs::TJobOutcome &Outcome) {
            outcome = Outcome;
            ended = true;
        });
    ASSERT_TRUE(job);
    EXPECT_EQ(WaitJob(), job);
    const auto windows = X11Test::WaitForWindows(HolvaneCaption, 1);
    ASSERT_EQ(windows.size(), 1u);
    // Read while the window still exists; once it has closed, the id could no longer be looked up.
    const qint64 pid = Tarkeen::X11::WindowProcessId(windows.back());

    // Meanwhile the program's own windows take no keys, and no second job starts.
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(keys, 0);
    bool secondRan = false;
    // A refused job gives nullptr and its work must not run, which secondRan confirms once the
    // first job has ended.
    EXPECT_EQ(RunBehindWaitWindow(QStringLiteral("second"), &form, [&](Tarkeen::Jobs::TJobControl &) { secondRan = true; },
                                  {}),
              nullptr);

    // This thread goes on running its timers while the job runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000));
    EXPECT_FALSE(ended);

    // The user closes the wait window with its close button.
    QElapsedTimer clock;
    clock.start();
    Tarkeen::X11::RequestClose(windows.back());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // The job looks for cancellation every 10 ms and would otherwise run for 20 seconds, so an end
    // within 1.5 seconds can only come from the close request.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_FALSE(secondRan);
    // The slot is free again after the job has ended, so another job could start.
    EXPECT_EQ(WaitJob(), nullptr);
    EXPECT_TRUE(X11Test::WaitUntil([pid] { return X11Test::ProcessEnded(pid); }, ClosingMs));

    // Input reaches the window again.
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(keys, 1);
}

TEST_F(WaitWindowTest, WhatTheJobThrowsArrivesAsItsErrorAndTheWindowCloses)
{
    Tarkeen::Jobs::TJobOutcome outcome;
    bool ended = false;
    // Also covers a call without a form, where there is no window to bring back.
    ASSERT_TRUE(RunBehindWaitWindow(
        QStringLiteral("failing step"), nullptr,
        [](Tarkeen::Jobs::TJobControl &) { throw std::runtime_error("step failed"); },
        [&](const Tarkeen::Jobs::TJobOutcome &Outcome) {
            outcome = Outcome;
            ended = true;
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // An exception is not a cancellation: the flag stays false and the text from what() arrives in
    // Error.
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_EQ(outcome.Error, QStringLiteral("step failed"));
    EXPECT_TRUE(X11Test::WaitUntil([] { return Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).empty(); }, ClosingMs));
}

TEST_F(WaitWindowTest, ProgramThatCannotStartShowsNothing)
{
    QTemporaryDir emptyFolder;
    ASSERT_TRUE(emptyFolder.isValid());
    // Points the launcher at a folder without the program, so the start itself fails.
    SetWaitWindowFolder(emptyFolder.path());
    ShowWaitWindow(QStringLiteral("message"));
    // Undone before the check below, so the override is lifted whether or not that check passes.
    SetWaitWindowFolder(QString());
    // Waits the full 1.5 seconds in the good case, giving a window that should not exist time to
    // appear.
    EXPECT_TRUE(X11Test::WaitForWindows(HolvaneCaption, 1, 1500).empty());
}

}  // namespace
