#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "Utility/WaitWindow_UNT.h"
#include "support/X11TestSupport.h"

namespace {

using X11Test::HolvaneCaption;

// Shows a wait window and answers the process behind it.
qint64 ShowAndFind(const QString &message, size_t windowsExpected = 1)
{
    ShowWaitWindow(message);
    const auto windows = X11Test::WaitForWindows(HolvaneCaption, windowsExpected);
    if (windows.size() != windowsExpected)
        return 0;
    return Tarkeen::X11::WindowProcessId(windows.back());
}

using WaitWindowTest = WaitWindowX11Test;

TEST_F(WaitWindowTest, ProgramComesFromTheRunningProgramsFolder)
{
    EXPECT_EQ(WaitWindowFolder(), QCoreApplication::applicationDirPath());
}

TEST_F(WaitWindowTest, MessageIsOneArgumentAndCloseEndsTheProgram)
{
    const QString message = QStringLiteral(u"\u0630\u062E\u06CC\u0631\u0647 \"\u0686\u06A9\" ; rm -rf ~ && echo '$HOME'");
    const qint64 pid = ShowAndFind(message);
    ASSERT_GT(pid, 0) << "no wait window appeared";
    EXPECT_EQ(X11Test::CommandLine(pid), QStringList({QCoreApplication::applicationDirPath() + "/Holvane", message}));

    QWidget form;
    CloseWaitWindow(&form);
    EXPECT_TRUE(X11Test::WaitUntil([pid] { return X11Test::ProcessEnded(pid); }, WaitWindowSearchBoundMs));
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
    ASSERT_TRUE(X11Test::WaitUntil([&] { return X11Test::ProcessEnded(first) || X11Test::ProcessEnded(second); },
                                   WaitWindowSearchBoundMs));
    QTest::qWait(300);  // a second close would have arrived by now
    EXPECT_NE(X11Test::ProcessEnded(first), X11Test::ProcessEnded(second));
    EXPECT_EQ(Tarkeen::X11::FindWindowsByTitle(HolvaneCaption).size(), 1u);
}

TEST_F(WaitWindowTest, WithoutAWaitWindowCloseGivesUpAtItsBoundAndStillShowsTheForm)
{
    QWidget form;
    QElapsedTimer clock;
    clock.start();
    CloseWaitWindow(&form);
    EXPECT_GE(clock.elapsed(), WaitWindowSearchBoundMs);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

TEST_F(WaitWindowTest, ProgramThatCannotStartShowsNothing)
{
    QTemporaryDir emptyFolder;
    ASSERT_TRUE(emptyFolder.isValid());
    SetWaitWindowFolder(emptyFolder.path());
    ShowWaitWindow(QStringLiteral("message"));
    SetWaitWindowFolder(QString());
    EXPECT_TRUE(X11Test::WaitForWindows(HolvaneCaption, 1, 1500).empty());
}

}  // namespace
