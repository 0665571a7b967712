/*
 * Drives TDownloader against a local FTP test server and checks both the files that land on disk
 * and the events that fire. A test fills ServerFiles and LocalFiles as parallel lists, calls
 * Start, and runs the event loop through WaitFor until the Recorder or the progress bar shows the
 * awaited state. Serve supplies the server and the account answer. Unfinished data is kept in a
 * .part file and a state file, apart from the target, so an interrupted transfer can be resumed or
 * dropped without harming an earlier copy.
 */
#include <gtest/gtest.h>

#include "Utility/Downloader_UNT.h"
#include "Utility/Library_UNT.h"
#include "platform/net/SegmentProgressBar.h"
#include "support/FtpTestServer.h"
#include "support/HttpTestServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kUser = QStringLiteral("tarkeen");
const QString kPassword = QStringLiteral("S3cret-Pw!");

// Keeps processing events while it polls, which the timers and queued callbacks of this thread
// depend on. It returns false on timeout, so callers wrap it in ASSERT_TRUE.
bool WaitFor(const std::function<bool()> &done, int ms = 20000)
{
    return QTest::qWaitFor(done, ms);
}

// An unreadable file gives an empty array, whereas an empty file gives the 64 hex digits of its
// hash, so a missing download is not mistaken for empty.txt.
QByteArray Sha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Returns void because ASSERT_TRUE can only leave a void function, and it leaves just this helper,
// not the calling test. The folder must exist already; WriteOnly truncates, so nothing of a longer
// old file remains.
void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Random contents make swapped, shifted or repeated parts show up in the hash, which a regular
// pattern could hide.
QByteArray RandomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// Records every event so a test can check what the downloader reported.
struct Recorder {
    QStringList texts;  // every text any event carried
    // Row numbers as the downloader passed them, in order of arrival, so one comparison checks
    // both which items were reported and their sequence.
    QList<int> started, resumed, done, failed;
    int finished = 0, paused = 0, stopped = 0, before = 0, after = 0;
    QList<double> percents;
    qint64 lastReceived = 0;

    // The handlers capture this recorder's address, so it must not be moved once attached. Values
    // add up over several runs unless a test clears them.
    void Attach(TDownloader &d)
    {
        d.OnBeforPreparation = [this](QObject *) { ++before; };
        d.OnAfterPreparation = [this](QObject *) { ++after; };
        d.OnDisplay = [this](QObject *, const QString &m) { texts << m; };
        d.OnStart = [this](QObject *, int row) { started << row; };
        d.OnResume = [this](QObject *, int row) { resumed << row; };
        d.OnPause = [this](QObject *) { ++paused; };
        d.OnStop = [this](QObject *) { ++stopped; };
        d.OnProgress = [this](QObject *, qint64 received, qint64, double percent, double) {
            // The whole history is kept so a test can check that no step went over 100, not just
            // the last one.
            percents << percent;
            lastReceived = received;
        };
        d.OnDownloadDone = [this](QObject *, int row) { done << row; };
        d.OnDownloadFail = [this](QObject *, int row, const QString &m) {
            failed << row;
            // Failure texts join the display and error texts, so a search for a leaked password
            // covers all three sources.
            texts << m;
        };
        d.OnFinish = [this](QObject *) { ++finished; };
        d.OnError = [this](QObject *, const QString &m) { texts << m; };
    }
};

class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The downloader is given bare names and the server keeps the files under this sub-folder,
        // which is why Remote adds it to the path.
        ASSERT_TRUE(QDir(remote.path()).mkpath(QStringLiteral("files")));
        OverrideDataPath(local.path());
        d.Progress = &bar;
        r.Attach(d);
    }
    // The override is process-wide and would otherwise point later tests at a deleted temporary
    // folder.
    void TearDown() override { OverrideDataPath(QString()); }

    QString Remote(const QString &name) const { return remote.filePath(QStringLiteral("files/") + name); }
    // The local folder is spelled with a capital F, unlike the remote one; on a case-sensitive
    // file system the two are different names.
    QString Local(const QString &name) const { return local.filePath(QStringLiteral("Files/") + name); }

    // Starts a server and points the downloader at it, counting the account
    // requests.
    void Serve(int bytesPerSecond = 0, const QString &password = kPassword)
    {
        // The server is set up with kPassword whatever the caller passes. The password argument
        // only changes the account handed to the downloader, so a different value produces a
        // refused login.
        server = std::make_unique<FtpTestServer>(remote.path(), kUser, kPassword, bytesPerSecond);
        ASSERT_GT(server->port, 0);
        // The password is captured by value because Serve has returned by the time the account is
        // asked for.
        d.RequestAccount = [this, password](TDownloader::TAccountAnswer Answer) {
            ++accountRequests;
            Answer(true, server->Account(password), QString());
        };
    }

    QTemporaryDir remote, local;
    std::unique_ptr<FtpTestServer> server;
    TSegmentProgressBar bar;
    TDownloader d;
    Recorder r;
    int accountRequests = 0;
};

TEST_F(DownloaderTest, SeveralFilesArriveInPartsEqualToTheOriginals)
{
    // The sizes sit on the edges of splitting into four: 1048577 and 300001 both leave a remainder
    // of one byte, 2 is less than one byte for each part, and 0 has nothing to split.
    const QList<QPair<QString, int>> files{{QStringLiteral("a.bin"), 1048577},
                                           {QStringLiteral("two bytes.dat"), 2},
                                           {QStringLiteral("empty.txt"), 0},
                                           {QStringLiteral("b.bin"), 300001}};
    for (const auto &f : files)
        WriteFile(Remote(f.first), RandomBytes(f.second));
    // An older copy of one file is replaced by the complete new one.
    QDir().mkpath(local.filePath(QStringLiteral("Files")));
    WriteFile(Local(QStringLiteral("b.bin")), "old contents");

    Serve();
    // Rows start at 10 so that a list index reported in place of a row would be noticed.
    int row = 10;
    for (const auto &f : files) {
        d.ServerFiles.append({f.first, row++});
        d.LocalFiles.append(Local(f.first));
    }
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }));

    EXPECT_EQ(r.started, (QList<int>{10, 11, 12, 13}));
    EXPECT_EQ(r.done, (QList<int>{10, 11, 12, 13}));
    EXPECT_TRUE(r.failed.isEmpty()) << r.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(d.Errors.isEmpty());
    EXPECT_FALSE(d.IsWorking);
    // The index goes back to the start after a run; otherwise a later, shorter list could be
    // entered beyond its end.
    EXPECT_EQ(d.AIndex, 0);
    // Preparation is reported once for the whole run of four files, not once for each file.
    EXPECT_EQ(r.before, 1);
    EXPECT_EQ(r.after, 1);
    ASSERT_FALSE(r.percents.isEmpty());
    EXPECT_DOUBLE_EQ(r.percents.last(), 100.0);
    for (double p : r.percents)
        EXPECT_LE(p, 100.0);
    // The last file went in four parts that cover it exactly.
    ASSERT_EQ(bar.Segments().size(), 4);
    // Each part must begin where the earlier ones ended, so a gap or an overlap fails at once, and
    // Position equal to Span means the part is complete.
    qint64 covered = 0;
    for (const auto &s : bar.Segments()) {
        EXPECT_EQ(s.Start, covered);
        EXPECT_EQ(s.Position, s.Span);
        covered += s.Span;
    }
    EXPECT_EQ(covered, 300001);
    for (const auto &f : files) {
        EXPECT_EQ(Sha256(Local(f.first)), Sha256(Remote(f.first))) << f.first.toStdString();
        // The helper files have to disappear on success, or a later run could take them for an
        // unfinished download.
        EXPECT_FALSE(QFile::exists(Local(f.first) + QStringLiteral(".part")));
        EXPECT_FALSE(QFile::exists(TDownloader::StateFileName(Local(f.first))));
    }
    for (const QString &t : r.texts)
        EXPECT_FALSE(t.contains(kPassword));

    // A second, shorter run reuses the account and starts from its first item.
    WriteFile(Remote(QStringLiteral("c.bin")), RandomBytes(5000));
    d.ServerFiles = {{QStringLiteral("c.bin"), 1}};
    d.LocalFiles = {Local(QStringLiteral("c.bin"))};
    // The recorder still holds the first run's count, and without the reset the wait below would
    // end immediately.
    r.finished = 0;
    r.done.clear();
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }));
    EXPECT_EQ(r.done, (QList<int>{1}));
    EXPECT_EQ(Sha256(Local(QStringLiteral("c.bin"))), Sha256(Remote(QStringLiteral("c.bin"))));
    // One request over two runs shows that the account is kept after a successful answer.
    EXPECT_EQ(accountRequests, 1);
}

TEST_F(DownloaderTest, PauseAndResumeGiveTheSameBytes)
{
    const int size = 600000;
    WriteFile(Remote(QStringLiteral("big.bin")), RandomBytes(size));
    // The limit keeps the transfer running long enough to be caught midway: the pause comes once
    // just over 60000 of the 600000 bytes are in.
    Serve(40000);
    const QString target = Local(QStringLiteral("big.bin"));
    d.ServerFiles = {{QStringLiteral("big.bin"), 7}};
    d.LocalFiles = {target};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.lastReceived > 60000; }));
    // Pause takes effect before it returns, so the mode, the event and the state file are checked
    // without waiting.
    d.Pause();
    EXPECT_EQ(d.Mode, mPuase);
    EXPECT_FALSE(d.IsWorking);
    EXPECT_EQ(r.paused, 1);
    const QString state = TDownloader::StateFileName(target);
    ASSERT_TRUE(QFile::exists(state));
    EXPECT_FALSE(QFile::exists(target));  // a partial file is never taken for the file
    // The sum of the part positions is the amount already fetched, which the resumed transfer has
    // to build on.
    qint64 receivedBeforePause = 0;
    for (const auto &s : bar.Segments())
        receivedBeforePause += s.Position;
    ASSERT_GT(receivedBeforePause, 0);

    // Nothing arrives while paused: this thread's timer ticks on, and the
    // transfer's own timer, were it still running, would have fired meanwhile.
    GuiTickWatch paused;
    ASSERT_TRUE(WaitFor([&] { return paused.ticks >= 30; }));
    EXPECT_EQ(r.finished, 0);

    d.Resume();
    EXPECT_EQ(r.resumed, (QList<int>{7}));
    // The parts go on from where they stopped.
    ASSERT_TRUE(WaitFor([&] { return bar.Segments().size() == 4; }));
    qint64 resumedFrom = 0;
    for (const auto &s : bar.Segments())
        resumedFrom += s.Position;
    // At least, not exactly, because more bytes may have arrived between Resume and this reading.
    // A restart from zero would fall short.
    EXPECT_GE(resumedFrom, receivedBeforePause);
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }, 30000));
    EXPECT_EQ(r.done, (QList<int>{7}));
    // The hash shows that the joins between bytes from before and after the pause are right, which
    // a size check would miss.
    EXPECT_EQ(Sha256(target), Sha256(Remote(QStringLiteral("big.bin"))));
    EXPECT_FALSE(QFile::exists(state));
}

TEST_F(DownloaderTest, StopAfterPauseDropsThePartialFile)
{
    WriteFile(Remote(QStringLiteral("big.bin")), RandomBytes(400000));
    Serve(20000);
    const QString target = Local(QStringLiteral("big.bin"));
    d.ServerFiles = {{QStringLiteral("big.bin"), 1}};
    d.LocalFiles = {target};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.lastReceived > 10000; }));
    d.Pause();
    ASSERT_TRUE(QFile::exists(TDownloader::StateFileName(target)));
    // A stop is also valid from the paused state, where no transfer is running, and it gives up
    // the chance to resume by removing both helper files.
    d.Stop();
    EXPECT_FALSE(QFile::exists(TDownloader::StateFileName(target)));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(DownloaderTest, StopKeepsTheGoodFile)
{
    WriteFile(Remote(QStringLiteral("big.bin")), RandomBytes(400000));
    QDir().mkpath(local.filePath(QStringLiteral("Files")));
    const QString target = Local(QStringLiteral("big.bin"));
    // Stands for a copy fetched earlier. Data goes to the .part file while the transfer runs, so a
    // stop midway must leave these bytes as they are.
    WriteFile(target, "the good copy");
    Serve(20000);
    d.ServerFiles = {{QStringLiteral("big.bin"), 1}};
    d.LocalFiles = {target};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.lastReceived > 10000; }));
    d.Stop();
    EXPECT_EQ(d.Mode, mStop);
    // A stop is reported through OnStop alone; the check after the ticks makes sure that no late
    // OnFinish follows.
    EXPECT_EQ(r.stopped, 1);
    GuiTickWatch stopped;  // the transfer's timer, were it still running, fires meanwhile
    ASSERT_TRUE(WaitFor([&] { return stopped.ticks >= 30; }));
    EXPECT_EQ(r.finished, 0);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the good copy"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(DownloaderTest, MissingRemoteFileFailsAndTheNextItemRuns)
{
    WriteFile(Remote(QStringLiteral("ok.bin")), RandomBytes(1000));
    QDir().mkpath(local.filePath(QStringLiteral("Files")));
    WriteFile(Local(QStringLiteral("kept.bin")), "kept");
    Serve();
    // The first missing file has no local copy and the second has one, so the test covers both
    // creating nothing and destroying nothing. The third shows that the queue goes on after
    // failures.
    d.ServerFiles = {{QStringLiteral("missing.bin"), 3}, {QStringLiteral("also-missing.bin"), 4},
                     {QStringLiteral("ok.bin"), 5}};
    d.LocalFiles = {Local(QStringLiteral("missing.bin")), Local(QStringLiteral("kept.bin")),
                    Local(QStringLiteral("ok.bin"))};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }));
    EXPECT_EQ(r.failed, (QList<int>{3, 4}));
    EXPECT_EQ(r.done, (QList<int>{5}));
    ASSERT_EQ(d.Errors.size(), 2);
    // 550 is the FTP reply for a file that is unavailable; the server's code is passed on at the
    // front of the error text.
    EXPECT_TRUE(d.Errors[0].startsWith(QStringLiteral("Error #550 "))) << d.Errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("missing.bin"))));
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("missing.bin.part"))));
    QFile kept(Local(QStringLiteral("kept.bin")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_EQ(Sha256(Local(QStringLiteral("ok.bin"))), Sha256(Remote(QStringLiteral("ok.bin"))));
}

TEST_F(DownloaderTest, RefusedLoginNeverShowsThePassword)
{
    WriteFile(Remote(QStringLiteral("ok.bin")), RandomBytes(100));
    const QString wrong = QStringLiteral("Wrong-Pw-42");
    // The server still expects kPassword, so the login is refused with FTP reply 530.
    Serve(0, wrong);
    d.ServerFiles = {{QStringLiteral("ok.bin"), 1}};
    d.LocalFiles = {Local(QStringLiteral("ok.bin"))};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }));
    EXPECT_EQ(r.failed, (QList<int>{1}));
    ASSERT_EQ(d.Errors.size(), 1);
    EXPECT_TRUE(d.Errors[0].startsWith(QStringLiteral("Error #530 "))) << d.Errors[0].toStdString();
    // Neither the password that was sent nor the one the server expects may appear in a text that
    // could reach the user.
    for (const QString &t : r.texts) {
        EXPECT_FALSE(t.contains(wrong)) << t.toStdString();
        EXPECT_FALSE(t.contains(kPassword)) << t.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("ok.bin"))));
}

TEST_F(DownloaderTest, WithoutAnAccountEveryItemFailsToStart)
{
    int requests = 0;
    // This callback answers before it returns and no server is involved, so the whole run ends
    // inside Start and the checks need no wait.
    d.RequestAccount = [&](TDownloader::TAccountAnswer Answer) {
        ++requests;
        Answer(false, FtpStructure(), QStringLiteral("service down"));
    };
    d.ServerFiles = {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    d.LocalFiles = {Local(QStringLiteral("a")), Local(QStringLiteral("b"))};
    d.Start();
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(requests, 2);  // the second item asks again
    // Both rows count as started even though no transfer began, so a start event does not promise
    // that data will follow.
    EXPECT_EQ(r.started, (QList<int>{1, 2}));
    ASSERT_EQ(d.Errors.size(), 2);
    EXPECT_TRUE(d.Errors[0].startsWith(QStringLiteral("Unable to start download. ")));
    // The reason given with the refusal reaches the user through the event texts, apart from the
    // general wording in Errors.
    EXPECT_TRUE(r.texts.contains(QStringLiteral("Exception: service down")));
    EXPECT_FALSE(d.IsWorking);
}

TEST_F(DownloaderTest, FreedWhileAskingForTheAccount)
{
    // Created on the heap so the test decides when it dies, between the request and the answer.
    auto *doomed = new TDownloader;
    int finished = 0;
    TDownloader::TAccountAnswer later;
    doomed->OnFinish = [&](QObject *) { ++finished; };
    // Stores the answer function without calling it, which imitates a service that has not replied
    // yet.
    doomed->RequestAccount = [&later](TDownloader::TAccountAnswer Answer) { later = Answer; };
    doomed->ServerFiles = {{QStringLiteral("a"), 1}};
    doomed->LocalFiles = {Local(QStringLiteral("a"))};
    doomed->Start();
    ASSERT_TRUE(later);
    // The owner closes while the account is on its way; the late answer reaches nobody.
    delete doomed;
    // The stored function outlives the downloader, so it has to notice that its owner is gone
    // before touching any member.
    later(false, FtpStructure(), QStringLiteral("closed"));
    EXPECT_EQ(finished, 0);
}

TEST_F(DownloaderTest, AStopWhileAskingForTheAccountDropsTheAnswer)
{
    TDownloader::TAccountAnswer later;
    d.RequestAccount = [&later](TDownloader::TAccountAnswer Answer) { later = Answer; };
    d.ServerFiles = {{QStringLiteral("a"), 1}};
    d.LocalFiles = {Local(QStringLiteral("a"))};
    d.Start();
    EXPECT_TRUE(d.IsWorking);  // the start returned at once, the account still on its way
    ASSERT_TRUE(later);
    d.Stop();
    // The late answer reports success with a filled-in account, because a refusal would not show
    // whether the stop had really cancelled the start.
    FtpStructure account;
    account.SetHostName(QStringLiteral("127.0.0.1:1"));
    account.SetUserName(kUser);
    later(true, account, QString());
    // No row was started, so the answer was dropped before the first item and not merely cut short
    // afterwards.
    EXPECT_TRUE(r.started.isEmpty());
    EXPECT_FALSE(d.IsWorking);
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("a")) + QStringLiteral(".part")));
}

TEST(LocalFileInFolder, OnlyPlainNamesStayInside)
{
    const QString folder = QStringLiteral("/data/Files");
    // Spaces and non-Latin letters are ordinary file names and must pass unchanged.
    EXPECT_EQ(LocalFileInFolder(folder, QStringLiteral("t 100.zip")), QStringLiteral("/data/Files/t 100.zip"));
    EXPECT_EQ(LocalFileInFolder(folder, QStringLiteral("قالب.zip")), QStringLiteral("/data/Files/قالب.zip"));
    // An empty result means refusal. The list covers blank names, the dot folders, both kinds of
    // slash, a drive prefix and a line break; backslashes and drive prefixes are refused on every
    // platform, even where they are legal in names.
    for (const char *bad : {"", " ", ".", "..", "../x.zip", "/etc/passwd", "a/b.zip", "a\\b.zip", "..\\x",
                            "C:x.zip", "a\nb"})
        EXPECT_TRUE(LocalFileInFolder(folder, QString::fromUtf8(bad)).isEmpty()) << bad;
}

} // namespace

TEST_F(DownloaderTest, AFileOverTheSizeBoundFailsAndLeavesNothing)
{
    // One byte over the bound and exactly on it: with MaxFileSize at 5000 the first file fails and
    // the second is accepted, so the limit is inclusive.
    WriteFile(Remote(QStringLiteral("big.bin")), RandomBytes(5001));
    WriteFile(Remote(QStringLiteral("fits.bin")), RandomBytes(5000));
    // A copy fetched before stays as it was.
    QDir().mkpath(local.filePath(QStringLiteral("Files")));
    WriteFile(Local(QStringLiteral("big.bin")), "earlier copy");
    Serve();
    d.MaxFileSize = 5000;
    d.ServerFiles = {{QStringLiteral("big.bin"), 1}, {QStringLiteral("fits.bin"), 2}};
    d.LocalFiles = {Local(QStringLiteral("big.bin")), Local(QStringLiteral("fits.bin"))};
    d.Start();
    ASSERT_TRUE(WaitFor([&] { return r.finished > 0; }));
    EXPECT_EQ(r.failed, QList<int>{1});
    EXPECT_EQ(r.done, QList<int>{2});
    // The message names the bound itself, so the user can tell this failure from a network error.
    EXPECT_TRUE(r.texts.join(QLatin1Char('\n')).contains(QStringLiteral("larger than 5000 bytes")))
        << r.texts.join(QLatin1Char('\n')).toStdString();
    QFile kept(Local(QStringLiteral("big.bin")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier copy"));
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("big.bin")) + QStringLiteral(".part")));
    EXPECT_EQ(Sha256(Local(QStringLiteral("fits.bin"))), Sha256(Remote(QStringLiteral("fits.bin"))));
}

// Servers that take the connection and then stall: one never greets, one logs
// in and answers the size but never sends a byte of the file. Meanwhile this
// thread keeps its timers; a stop, or the downloader going away with its
// window, ends the transfer at once and leaves the earlier copy as it was.
TEST_F(DownloaderTest, AStalledServerKeepsThisThreadLiveAndAStopEndsItAtOnce)
{
    WriteFile(Remote(QStringLiteral("big.bin")), RandomBytes(400000));
    QDir().mkpath(local.filePath(QStringLiteral("Files")));
    const QString target = Local(QStringLiteral("big.bin"));
    // The Stalled value takes the place of the speed limit and makes the server hold each file
    // request unanswered.
    server = std::make_unique<FtpTestServer>(remote.path(), kUser, kPassword, FtpTestServer::Stalled);
    ASSERT_GT(server->port, 0);
    QTcpServer silent;  // connections wait in its backlog and never get a greeting
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

    // Crosses the two kinds of stall with the two ways of ending, since Stop and the destructor
    // both have to cut off a blocked transfer.
    const struct {
        const char *server;
        bool destroy;
    } cases[] = {{"never greets", false}, {"never greets", true}, {"holds the file", false}, {"holds the file", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.server) + (c.destroy ? ", destroyed" : ", stopped"));
        const bool greets = std::string(c.server) == "holds the file";
        WriteFile(target, "the good copy");
        // A new downloader for each case, held by pointer so that destroying it can be the action
        // under test.
        auto run = std::make_unique<TDownloader>();
        Recorder events;
        events.Attach(*run);
        run->RequestAccount = [&](TDownloader::TAccountAnswer Answer) {
            // The account is valid in both cases; only the host is swapped, which sends the
            // connection to the silent listener.
            FtpStructure account = server->Account();
            if (!greets)
                account.SetHostName(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
            Answer(true, account, QString());
        };
        run->ServerFiles = {{QStringLiteral("big.bin"), 1}};
        run->LocalFiles = {target};
        GuiTickWatch watch;
        // The server is shared by the cases and its count carries over, so the wait below looks
        // for four more than before, one for each part of the file.
        const int held = server->HeldRetrievals();
        run->Start();
        // The server has the requests and holds them.
        if (greets)
            ASSERT_TRUE(WaitFor([&] { return server->HeldRetrievals() >= held + 4; }, 10000));
        else
            ASSERT_TRUE(WaitFor([&] { return silent.hasPendingConnections(); }, 10000));
        // Thirty further ticks during the stall show that the wait for the server does not block
        // this thread.
        const int ticks = watch.ticks;
        ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 30; }, 5000));
        EXPECT_TRUE(run->IsWorking);
        EXPECT_EQ(events.finished, 0);

        QElapsedTimer clock;
        clock.start();
        if (c.destroy)
            run.reset();
        else
            run->Stop();
        // Ending must not wait for a network timeout: the call gets half a second, and no gap
        // between ticks may reach 100 ms over the whole case.
        EXPECT_LT(clock.elapsed(), 500);
        EXPECT_LT(watch.LongestPauseMs(), 100);
        // After reset the pointer is null, so the downloader's own state can only be checked in
        // the stopped cases.
        if (run) {
            EXPECT_FALSE(run->IsWorking);
            EXPECT_EQ(events.stopped, 1);
        }
        EXPECT_EQ(events.finished, 0);
        EXPECT_TRUE(events.failed.isEmpty());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the good copy"));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
        EXPECT_FALSE(QFile::exists(TDownloader::StateFileName(target)));
        // Empties the backlog so that the next case waits for its own connection and is not
        // satisfied by one left over from this case.
        while (silent.hasPendingConnections())
            delete silent.nextPendingConnection();
    }
}
