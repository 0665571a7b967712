/*
 * Tests the form that downloads a signed program update, checks it and starts it. A local FTP
 * server serves the file from a temporary folder, and the form's downloader saves it in the Update
 * folder of a test data root. Starting the new program and quitting the old one are replaced by
 * functions that only record the call. Most tests press keys on the form, while others fire the
 * downloader's events or call the run handler directly. Messages go to a scripted presenter, so an
 * answer must be queued before the step that asks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/Downloader_UNT.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Library_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "forms/InternetUpdate_UNT.h"
#include "support/FtpTestServer.h"
#include "support/ScriptedMessagePresenter.h"
#include "support/SignTestSupport.h"
#include "support/WaitFor.h"

namespace {

const QString kUser = QStringLiteral("tarkeen");
const QString kPassword = QStringLiteral("Upd4te-Pw");

class UpdateForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(signer.Ready());
        // The server shares the remote folder, and the update is expected below it under "files".
        ASSERT_TRUE(QDir(remote.path()).mkpath(QStringLiteral("files")));
        form = std::make_unique<TInternetUpdate_FRM>();
        form->FileName = QStringLiteral("setup.bin");
        form->Version = QStringLiteral("4.06");
        form->publishedDate = QStringLiteral("1403/11/01");
        // The runner checks signatures with the key of the test's signer, so only what this signer
        // signed passes.
        form->Runner.Key = signer.Key;
        form->Runner.PrivateParent = privateParent.path();
        // Reads the program at the moment it would be started, so a test can compare the exact
        // bytes without running anything.
        form->Runner.Launch = [this](const QString &Program, const QStringList &) {
            launched << ReadBytes(Program);
            return true;
        };
        form->QuitProgram = [this] { ++quits; };
        // Init comes last, when the file name, version and date are already set.
        form->init(fmNone, QString());
    }
    void TearDown() override
    {
        // The form goes while the server and the presenter still exist. After that the working
        // folder is restored, before the temporary folder a test may have entered is removed.
        form.reset();
        QDir::setCurrent(startFolder);
    }
    // Serves Bytes as files/setup.bin, at BytesPerSecond when given.
    void Serve(const QByteArray &Bytes, int BytesPerSecond = 0)
    {
        ASSERT_TRUE(WriteBytes(remote.filePath(QStringLiteral("files/setup.bin")), Bytes));
        server = std::make_unique<FtpTestServer>(remote.path(), kUser, kPassword, BytesPerSecond);
        ASSERT_GT(server->port, 0);
        // Takes the place of the request for a server account and answers at once with the test
        // server's own. The count lets a test show that no account was asked for.
        form->Downloader->RequestAccount = [this](TDownloader::TAccountAnswer Answer) {
            ++accountRequests;
            Answer(true, server->Account(), QString());
        };
    }
    QStringList Report() const { return form->Report_MEM->toPlainText().split(QLatin1Char('\n')); }
    QString UpdateFile() const { return root.Root() + QStringLiteral("Update/setup.bin"); }
    // A key where the keyboard sends it: the focused control of the form.
    void Press(int KeyCode)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != form.get())
            target = form.get();
        QTest::keyClick(target, Qt::Key(KeyCode));
    }

    DataRootScope root;
    TScriptedMessagePresenter presenter;
    TTestSigner signer;
    QTemporaryDir remote, privateParent, elsewhere;
    // Noted when the fixture is built, before any test changes the working folder.
    QString startFolder = QDir::currentPath();
    std::unique_ptr<FtpTestServer> server;
    std::unique_ptr<TInternetUpdate_FRM> form;
    QList<QByteArray> launched;
    int quits = 0;
    int accountRequests = 0;
    // A short script padded to more than 200,000 bytes.
    const QByteArray program = QByteArray("#!/bin/sh\necho new version\n") + QByteArray(200000, 'u');
};

}  // namespace

TEST_F(UpdateForm, ASignedUpdateLandsInTheUpdateFolderAndStartsAsItsCheckedBytes)
{
    const QByteArray signedFile = signer.Signed(program);
    Serve(signedFile);
    // The working folder is moved away from the data root. A path built relative to it would
    // create an Update folder there, which is checked for below.
    QDir::setCurrent(elsewhere.path());
    Activate(*form);
    EXPECT_EQ(form->FileInfo_LBL->text(), QStringLiteral("نگارش : 4.06 - تاریخ ارائه : 1403/11/01"));
    EXPECT_FALSE(form->Run_BTN->isVisible());
    Press(Qt::Key_F2);
    ASSERT_TRUE(WaitFor([&] { return form->Run_BTN->isVisible(); }, 20000)) << Report().join('\n').toStdString();
    // What is stored is the signed file as served, signature included. What is started further
    // down is the bare program, without the signature.
    EXPECT_EQ(ReadBytes(UpdateFile()), signedFile);
    EXPECT_TRUE(Report().contains(QStringLiteral("فایل در مسیر [%1] ذخیره گردید.").arg(UpdateFile())));
    EXPECT_FALSE(form->Start_Stop_BTN->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("Update"))));

    presenter.Answer(mrYes);
    form->Run_BTN->click();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("اجرای بروزرسان"));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], program);
    EXPECT_EQ(quits, 1);
}

TEST_F(UpdateForm, AFileThatFailsTheCheckIsRemovedWithItsStateAndNothingStarts)
{
    QByteArray flipped = signer.Signed(program);
    // Changes a single bit, which is enough to make the signature invalid.
    flipped[3] = char(flipped[3] ^ 0x20);
    // The second case is an empty file, which carries no signature at all.
    for (const QByteArray &bytes : {flipped, QByteArray()}) {
        presenter.Shown.clear();
        ASSERT_TRUE(QDir().mkpath(root.Root() + QStringLiteral("Update")));
        ASSERT_TRUE(WriteBytes(UpdateFile(), bytes));
        ASSERT_TRUE(WriteBytes(TDownloader::StateFileName(UpdateFile()), "state"));
        // Points the form at a prepared file, so the check runs without a download.
        form->LocalFileName = UpdateFile();
        presenter.Answer(mrYes);
        form->Run_BTNClick();
        // The first message asks whether to start the update, the second reports the failed check.
        // File and state must both be gone afterwards.
        ASSERT_EQ(presenter.Shown.size(), 2);
        EXPECT_EQ(presenter.Shown[1].Request.Kind, mkError);
        EXPECT_FALSE(QFileInfo::exists(UpdateFile()));
        EXPECT_FALSE(QFileInfo::exists(TDownloader::StateFileName(UpdateFile())));
    }
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(quits, 0);

    // A file that is gone is told, not silently ignored.
    presenter.Shown.clear();
    // The loop has removed the file, but the form still holds its name. Now a single warning
    // comes, with no question before it.
    form->Run_BTNClick();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UpdateForm, EachDownloaderEventReportsAndSetsTheControls)
{
    Activate(*form);
    // The events are called by hand, so no server is needed and each effect can be seen alone.
    TDownloader &d = *form->Downloader;
    struct Row
    {
        const char *event;
        std::function<void()> fire;
        QStringList lines;
        QString startCaption;  // empty: unchanged
        int pauseEnabled;      // -1 unchanged
    };
    const Row rows[] = {
        {"before", [&] { d.OnBeforPreparation(nullptr); }, {"در حال آماده سازي اتصال به سرور ..."}, {}, -1},
        {"after", [&] { d.OnAfterPreparation(nullptr); }, {"شروع دريافت فايل ..."}, {}, -1},
        {"start", [&] { d.OnStart(nullptr, 0); }, {"در حال دريافت فايل [setup.bin] ."}, "انصراف", 1},
        {"pause", [&] { d.OnPause(nullptr); }, {"توقف دریافت فایل [setup.bin]"}, {}, -1},
        {"resume", [&] { d.OnResume(nullptr, 0); }, {"دریافت مجدد فایل [setup.bin]"}, {}, -1},
        {"stop", [&] { d.OnStop(nullptr); }, {"انصراف از دریافت فایل [setup.bin]"}, "شروع", 0},
        {"fail", [&] { d.OnDownloadFail(nullptr, 0, QStringLiteral("Error #550 gone")); },
         {"دانلود [setup.bin] با مشکل مواجه شد. [دلیل : Error #550 gone]"}, {}, -1},
        {"error", [&] { d.OnError(nullptr, QStringLiteral("Exception: refused")); },
         {"بروز خطا ، جزئیات  بیشتر : Exception: refused", "عملیات ناموفق به اتمام رسید."}, "شروع", 0},
        {"finish", [&] { d.OnFinish(nullptr); }, {"عملیات به پایان رسید."}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.event);
        // Noted before the event, because a row with no caption must leave the old one in place.
        // The rows build on each other: "stop" switches off the pause button that "start" switched
        // on.
        const QString before = form->Start_Stop_BTN->TextCaption();
        row.fire();
        const QStringList report = Report();
        ASSERT_GE(report.size(), row.lines.size());
        // Only the end of the report is compared, as earlier rows have left their lines above. The
        // "error" row expects two lines, in this order.
        EXPECT_EQ(report.mid(report.size() - row.lines.size()), row.lines);
        EXPECT_EQ(form->Start_Stop_BTN->TextCaption(), row.startCaption.isEmpty() ? before : row.startCaption);
        if (row.pauseEnabled >= 0) {
            EXPECT_EQ(form->Pause_Resume_BTN->isEnabled(), bool(row.pauseEnabled));
        }
    }
    // TextCaption leaves out the shortcut, while the visible text of the button includes it.
    EXPECT_EQ(form->Start_Stop_BTN->text(), QStringLiteral("شروع F2"));

    // Progress: a size without a percentage is a marquee, then a real one a normal bar.
    d.OnProgress(nullptr, 0, 0, 0, 0);
    // A Qt progress bar whose minimum and maximum are both 0 shows a busy movement in place of a
    // percentage.
    EXPECT_EQ(form->ItemDownload_PB->maximum(), 0);
    EXPECT_EQ(form->DownloadStatus_LBL->text(), QStringLiteral("......"));
    EXPECT_EQ(form->FileSize_LBL->text(), QStringLiteral("......"));
    // 2048 of 4096 bytes are 50 percent and are shown as 2 KB and 4 KB.
    d.OnProgress(nullptr, 2048, 4096, 50, 0);
    EXPECT_EQ(form->ItemDownload_PB->maximum(), 100);
    EXPECT_EQ(form->ItemDownload_PB->value(), 50);
    EXPECT_EQ(form->DownloadStatus_LBL->text(), QStringLiteral(" 2 KB دریافت شده  ( 50% ) "));
    EXPECT_EQ(form->FileSize_LBL->text(), QStringLiteral("4 KB"));
    EXPECT_TRUE(form->SegmentProgress_PNL->isVisible());
    d.OnPause(nullptr);
    EXPECT_EQ(form->Pause_Resume_BTN->TextCaption(), QStringLiteral("شروع مجدد"));
    d.OnResume(nullptr, 0);
    EXPECT_EQ(form->Pause_Resume_BTN->TextCaption(), QStringLiteral("توقف"));
    d.OnDownloadDone(nullptr, 0);
    EXPECT_TRUE(form->Run_BTN->isVisible());
    EXPECT_FALSE(form->Start_Stop_BTN->isEnabled());
}

TEST_F(UpdateForm, KeysAskPauseAndResumeAndClosingWithNoKeepsTheDownloadGoing)
{
    const QByteArray signedFile = signer.Signed(QByteArray(600000, 'p'));
    // 600,000 bytes at 50,000 per second take about 12 seconds, enough to press the keys while the
    // download is running. The wait of 30 seconds at the end has to stay well above that.
    Serve(signedFile, 50000);
    Activate(*form);
    Press(Qt::Key_F2);
    ASSERT_TRUE(WaitFor([&] { return form->Downloader->Mode == mStart && form->Pause_Resume_BTN->isEnabled(); }));

    Press(Qt::Key_F2);  // answered No: the download goes on
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("تاییدیه"));
    EXPECT_EQ(form->Downloader->Mode, mStart);

    // The same key pauses and resumes, and the caption names what the next press will do.
    Press(Qt::Key_F3);
    EXPECT_EQ(form->Downloader->Mode, mPuase);
    EXPECT_EQ(form->Pause_Resume_BTN->TextCaption(), QStringLiteral("شروع مجدد"));
    Press(Qt::Key_F3);
    EXPECT_EQ(form->Downloader->Mode, mStart);
    EXPECT_EQ(form->Pause_Resume_BTN->TextCaption(), QStringLiteral("توقف"));

    form->close();  // answered No
    ASSERT_EQ(presenter.Shown.size(), 2);
    EXPECT_EQ(presenter.Shown[1].Request.Instruction, QStringLiteral("ادامه عمليات"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Downloader->IsWorking);

    ASSERT_TRUE(WaitFor([&] { return form->Run_BTN->isVisible(); }, 30000)) << Report().join('\n').toStdString();
    // Equal bytes show that pausing and resuming neither lost nor repeated a part of the file.
    EXPECT_EQ(ReadBytes(UpdateFile()), signedFile);
}

TEST_F(UpdateForm, TheReportKeepsTheNewest1001Lines)
{
    Activate(*form);
    for (int i = 1; i <= 1500; ++i)
        form->AddReport(QStringLiteral("line %1").arg(i));
    const QStringList report = Report();
    ASSERT_EQ(report.size(), 1001);
    EXPECT_EQ(report.first(), QStringLiteral("line 500"));
    EXPECT_EQ(report.last(), QStringLiteral("line 1500"));
}

TEST_F(UpdateForm, AServerNameThatIsNotPlainDownloadsNothing)
{
    // A working server is there, so if nothing is downloaded the reason is the file name and not a
    // failed connection.
    Serve(QByteArray("x"));
    form->FileName = QStringLiteral("../x");
    Activate(*form);
    Press(Qt::Key_F2);
    // Lets queued events run first, so a download that started late would still be noticed.
    ASSERT_TRUE(WaitForPostedEvents());
    EXPECT_EQ(form->Downloader->Mode, mStop);
    // The name is refused before the account is even requested.
    EXPECT_EQ(accountRequests, 0);
    EXPECT_TRUE(Report().last().contains(QStringLiteral("[../x]")));
    EXPECT_FALSE(QFileInfo::exists(root.Root() + QStringLiteral("Update")));
    // Seen from the Update folder, "../x" would land here, directly in the data root.
    EXPECT_FALSE(QFileInfo::exists(root.Root() + QStringLiteral("x")));
}
