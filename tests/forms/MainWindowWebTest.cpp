/*
 * Exercises the main window's dealings with the network: the update check, the support telephone
 * query and the fetching of the remote support tool, all against servers on the loopback address.
 * The fixture starts the whole program, lets the window's own first queries end, and only then
 * leaves the form to the test. A test picks the service's behaviour with UseService, which takes
 * hold through the form's PrepareWorker hook, then drives the form and reads the outcome from the
 * scripted presenter, the noted offers, the registry or the files. The tests on stalled servers
 * also time how soon a cancelled or abandoned call ends.
 */
#include "ProgramTestSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include "support/HttpTestServer.h"
#include "Utility/Library_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "support/SignTestSupport.h"

namespace {

// Given both to the server script and, in UseService, to the workers, so the two ends agree on it.
const QString kNamespace = QStringLiteral("http://nirel.example/");

// A loopback server: the web service of tests/fixtures/net/soap_server.py, or
// Python's file server over Folder.
class LoopbackServer
{
public:
    // The server names its port on its first output line. Without a line within 15 seconds, or
    // with one that is no number, port is 0, which is why the tests assert a port above 0 first.
    LoopbackServer()
    {
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TARKEEN_FIXTURES_DIR "/net/soap_server.py"), kNamespace,
                       dir.filePath(QStringLiteral("requests.jsonl"))});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    explicit LoopbackServer(const QString &Folder)
    {
        // Python's SimpleHTTPRequestHandler serves the directory its process runs in, so the
        // folder has to be set before the start.
        process.setWorkingDirectory(Folder);
        // Port 0 lets the system pick a free port, so parallel runs do not collide; the script
        // prints the chosen one and flushes it at once, since the constructor waits for that line.
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-u"), QStringLiteral("-c"),
                       QStringLiteral("import http.server as h, functools\n"
                                      "s = h.ThreadingHTTPServer(('127.0.0.1', 0), h.SimpleHTTPRequestHandler)\n"
                                      "print(s.server_address[1], flush=True)\n"
                                      "s.serve_forever()\n")});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~LoopbackServer()
    {
        // The servers loop until they are killed; the wait lets the process end before its
        // QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
    }
    QString Url(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(Path); }

    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};

class MainWindowWeb : public ::testing::Test
{
protected:
    // The order matters: the database is placed before the program starts, and the hook that notes
    // the first queries is set before the event loop gets a chance to start them.
    void SetUp() override
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        SetWaitWindowFolder(noWaitWindow.path());
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        program = std::make_unique<TTarkeenProgram>(QStringList());
        ASSERT_TRUE(program->Start());
        // Owned by the program: the pointer is dead after program.reset(), so a test that resets
        // the program must not use the form afterwards.
        form = program->MainForm();
        // The queries of the first showing start once the window's event loop
        // runs; they go to a closed port and end at once, before a test sets its
        // service.
        form->PrepareWorker = [this](TWebService_Checker &Worker) { firstQueries << Worker.MethodType; };
        // No running workers alone would also be true before the queries have started, so both
        // kinds must have been noted as well.
        ASSERT_TRUE(WaitFor(
            [&] {
                return firstQueries.contains(mtDisplayMessage) && firstQueries.contains(mtGetSupportTel)
                       && form->RunningWorkers() == 0;
            },
            20000));
        form->PrepareWorker = nullptr;
        // Messages from the start are dropped here, so that a test counts just its own.
        presenter.Shown.clear();
        form->OpenUpdateForm = [this](const UpdateStructureNew &Offer) { offers << Offer.Version(); };
    }
    void TearDown() override
    {
        // Some tests have already reset the program; a second reset of an empty pointer does
        // nothing. The hooks refer to members of the fixture, so the program goes before they do.
        program.reset();
        SetWaitWindowFolder(QString());
    }
    // Mode becomes the first part of the path, as in /fault/WebService.asmx, and the server
    // answers by it. The hook acts on workers prepared from now on; one already running keeps the
    // address it was given.
    void UseService(const QString &Mode)
    {
        const QString address = soap.Url(Mode + QStringLiteral("/WebService.asmx"));
        form->PrepareWorker = [this, address](TWebService_Checker &Worker) {
            Worker.Address = address;
            Worker.NameSpace = kNamespace;
            // Well above the 2500 ms that quitting may take, so a prompt end there cannot come
            // from the timeout.
            Worker.TimeoutMs = 8000;
            // A server message would open the modal message window: noted instead.
            Worker.DisplayMessage = [this](const MessageStructure &Message) { serverMessages << Message.ID(); };
        };
    }
    // Once the service has taken a call of Operation (it logs a call before it answers or stalls).
    bool ServiceCalled(const char *Operation)
    {
        return WaitFor(
            [&] {
                // The log is opened afresh on each poll, and a file that does not exist yet just
                // counts as no call so far. It covers the whole test, so an earlier call of the
                // same operation matches too.
                QFile log(soap.dir.filePath(QStringLiteral("requests.jsonl")));
                return log.open(QIODevice::ReadOnly)
                       && log.readAll().contains(QByteArray("\"op\": \"") + Operation + '"');
            },
            10000);
    }
    // Waits longer than the 8 seconds a worker may take, so one that runs into its timeout still
    // ends within the wait.
    bool WorkersDone() { return WaitFor([&] { return form->RunningWorkers() == 0; }, 20000); }
    // Runs a command and waits for the job it may have left behind the wait window.
    void RunAndWait(int Id)
    {
        form->RunCommand(Id);
        EXPECT_TRUE(WaitFor([] { return !WaitJob(); }, 20000));
    }

    QTemporaryDir noWaitWindow;
    ProgramRoot root;
    TScriptedMessagePresenter presenter;
    LoopbackServer soap;
    std::unique_ptr<TTarkeenProgram> program;
    TMain_Tarkeen_FRM *form = nullptr;
    QList<int> firstQueries;
    QStringList offers;
    QStringList serverMessages;
};

}  // namespace

// Each row sets the connection, the kind of check, the service's mode and the user's answer, and
// names the message and the opening it expects. An automatic check stays silent unless there is a
// newer version; a manual one reports every outcome.
TEST_F(MainWindowWeb, UpdateCheckDecisions)
{
    ASSERT_GT(soap.port, 0);
    // The rows rest on this version: 4.05 from the service is nothing new, while 4.06 is an offer.
    ASSERT_EQ(GetAppVersion(true), QStringLiteral("4.05"));
    enum Said { Nothing, NoInternet, ServerError, Latest, Offer };
    struct Case
    {
        bool connected, automatic;
        const char *mode;
        bool accept;
        Said said;
        bool opened;
    };
    const Case cases[] = {
        {false, true, "offer-4.06", false, Nothing, false},
        {false, false, "offer-4.06", false, NoInternet, false},
        {true, true, "fault", false, Nothing, false},
        {true, false, "fault", false, ServerError, false},
        {true, true, "offer-4.05", false, Nothing, false},
        {true, false, "offer-4.05", false, Latest, false},
        {true, true, "offer-4.06", true, Offer, true},
        {true, false, "offer-4.06", true, Offer, true},
        {true, false, "offer-4.06", false, Offer, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.connected).arg(c.automatic).arg(c.mode).arg(c.accept).toStdString());
        presenter.Shown.clear();
        offers.clear();
        form->InternetConnected = [&c](bool) { return c.connected; };
        UseService(QLatin1String(c.mode));
        // The last row queues no answer to the offer and expects the update form to stay closed.
        if (c.accept)
            presenter.Answer(mrYes);
        form->CheckForUpdate(c.automatic);
        ASSERT_TRUE(WorkersDone());
        QStringList said;
        for (const TShownMessage &m : presenter.Shown)
            said << m.Request.Instruction;
        switch (c.said) {
        case Nothing:
            EXPECT_EQ(said, QStringList());
            break;
        case NoInternet:
            // A fatal assertion, since the next line reads the first message and must not run on
            // an empty list.
            ASSERT_EQ(said, QStringList{QStringLiteral("عدم دسترسي به اينترنت")});
            EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
            break;
        case ServerError:
            ASSERT_EQ(said, QStringList{QStringLiteral("خطا")});
            EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
            EXPECT_FALSE(presenter.Shown[0].Request.Details.isEmpty());
            break;
        case Latest:
            ASSERT_EQ(said, QStringList{QStringLiteral("پیام")});
            EXPECT_EQ(presenter.Shown[0].Request.Kind, mkInformation);
            break;
        case Offer:
            ASSERT_EQ(said, QStringList{QStringLiteral("بروزرسانی")});
            EXPECT_EQ(presenter.Shown[0].Request.Content,
                      QStringLiteral("نگارش 4.06 در تاریخ 1403/11/01 ارائه شده است، آیا مایل به دریافت فایل بروزرسانی هستید؟"));
            EXPECT_EQ(presenter.Shown[0].Request.Details, QStringLiteral("نگارش تازه"));
            break;
        }
        // The list is emptied for each row, so this also catches an update form opened twice.
        EXPECT_EQ(offers, c.opened ? QStringList{QStringLiteral("4.06")} : QStringList());
    }
}

// The failing query comes first, while nothing is stored yet: had it written anything, the
// registry value would no longer be empty.
TEST_F(MainWindowWeb, AServedSupportTelephoneIsStoredAndShownAndAnErrorKeepsIt)
{
    ASSERT_GT(soap.port, 0);
    const QString before = form->Tel1_LBL->text();
    UseService(QStringLiteral("fault"));
    form->QuerySupportTel();
    ASSERT_TRUE(WorkersDone());
    EXPECT_EQ(form->Tel1_LBL->text(), before);
    EXPECT_EQ(ReadRegistryString(TarkeenRegistryKey, QStringLiteral("SupportTel")), QString());

    UseService(QStringLiteral("ok"));
    form->QuerySupportTel();
    ASSERT_TRUE(WorkersDone());
    // The registry keeps the numbers as served, parted by semicolons; only the label shows them
    // with dashes.
    EXPECT_EQ(ReadRegistryString(TarkeenRegistryKey, QStringLiteral("SupportTel")), QStringLiteral("021-1234;021-5678"));
    EXPECT_EQ(form->Tel1_LBL->text(), ReadSupportTel(QStringLiteral(" - ")));
    EXPECT_EQ(form->Tel1_LBL->text(), QStringLiteral("021-1234 - 021-5678"));
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(MainWindowWeb, RemoteSupportStartsOnlyASignedToolAndSaysWhyNot)
{
    TTestSigner signer;
    ASSERT_TRUE(signer.Ready());
    QTemporaryDir served, tools, privateParent;
    LoopbackServer files(served.path());
    ASSERT_GT(files.port, 0);
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("RemoteSupport_URL"), files.Url(QStringLiteral("RemoteSupport.exe")));
    // 23 bytes of script and 3000 of padding, 3023 in all before signing.
    const QByteArray tool = QByteArray("#!/bin/sh\necho support\n") + QByteArray(3000, 's');
    QList<QByteArray> started;
    form->ToolsFolder = tools.filePath(QStringLiteral("Tools/"));
    // The runner checks against the test's own key, so files signed here can pass.
    form->RemoteSupportRunner.Key = signer.Key;
    form->RemoteSupportRunner.PrivateParent = privateParent.path();
    // Nothing is really run: the bytes of the program are noted at the moment of launch, and
    // success is reported.
    form->RemoteSupportRunner.Launch = [&](const QString &Program, const QStringList &) {
        started << ReadBytes(Program);
        return true;
    };
    const QString local = form->RemoteSupportFile();
    bool connected = true;
    form->InternetConnected = [&](bool) { return connected; };

    // Offline and missing: a warning, nothing downloaded.
    connected = false;
    RunAndWait(504);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("عدم دسترسي به اينترنت"));
    EXPECT_FALSE(QFileInfo::exists(local));
    connected = true;

    // A served file with a bad signature is removed and the download reported failed.
    QByteArray bad = signer.Signed(tool);
    // The change comes after the signing, so the signature no longer fits the content.
    bad[1] = 'X';
    ASSERT_TRUE(WriteBytes(served.filePath(QStringLiteral("RemoteSupport.exe")), bad));
    presenter.Shown.clear();
    RunAndWait(504);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("خطای دانلود فایل"));
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_TRUE(started.isEmpty());

    // Missing: downloaded, checked and started.
    ASSERT_TRUE(WriteBytes(served.filePath(QStringLiteral("RemoteSupport.exe")), signer.Signed(tool)));
    presenter.Shown.clear();
    RunAndWait(504);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    ASSERT_EQ(started.size(), 1);
    // What is launched holds the bare tool, while the file kept in the tools folder still carries
    // its signature, so it can be checked again on the next run.
    EXPECT_EQ(started[0], tool);
    EXPECT_EQ(ReadBytes(local), signer.Signed(tool));

    // An installed tool that fails the check is removed and told, so the next run fetches it again.
    ASSERT_TRUE(WriteBytes(local, tool));
    RunAndWait(504);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_EQ(started.size(), 1);
    // The file is gone, so this run downloads the signed one that is still served and launches it.
    RunAndWait(504);
    EXPECT_EQ(started.size(), 2);
}

TEST_F(MainWindowWeb, QuittingWhileQueriesRunEndsPromptly)
{
    ASSERT_GT(soap.port, 0);
    UseService(QStringLiteral("hang"));
    form->QuerySupportTel();
    form->CheckForUpdate(true);
    EXPECT_EQ(form->RunningWorkers(), 2);
    QElapsedTimer clock;
    clock.start();
    // Destroying the program has to end both stalled calls without waiting for their 8 second
    // timeouts.
    program.reset();
    EXPECT_LT(clock.elapsed(), 2500);
}

TEST_F(MainWindowWeb, AManualUpdateCheckOnAStalledServiceIsCancelledByClosingTheWaitWindow)
{
    ASSERT_GT(soap.port, 0);
    form->InternetConnected = [](bool) { return true; };
    UseService(QStringLiteral("hang"));
    form->CheckForUpdate(false);
    ASSERT_NE(WaitJob(), nullptr);
    // Its ticks come from the GUI's event loop, so their count shows the window is alive during
    // the stall and the longest pause shows that no step blocked it.
    GuiTickWatch watch;
    ASSERT_TRUE(ServiceCalled("GetLastAvalabileVersion"));
    const int ticks = watch.ticks;
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));  // half a second and more of the stall
    EXPECT_EQ(form->RunningWorkers(), 1);
    // A second check meanwhile is not started inside the first.
    form->CheckForUpdate(false);
    EXPECT_EQ(form->RunningWorkers(), 1);
    QElapsedTimer clock;
    clock.start();
    CancelWaitJob();
    // The wait allows 3 seconds so that a slow end is still measured; the real limit is the half
    // second below.
    ASSERT_TRUE(WaitFor([&] { return form->RunningWorkers() == 0; }, 3000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_LT(watch.LongestPauseMs(), 100);
    // Cancelling is the user's own doing, so neither an error nor an offer may follow.
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_TRUE(offers.isEmpty());
}

TEST_F(MainWindowWeb, ASupportTelephoneQueryOnAStalledServiceWritesNothingAndEndsWithTheWindow)
{
    ASSERT_GT(soap.port, 0);
    UseService(QStringLiteral("hang"));
    const QString before = form->Tel1_LBL->text();
    GuiTickWatch watch;
    form->QuerySupportTel();
    ASSERT_TRUE(ServiceCalled("GetSupportTel"));
    const int ticks = watch.ticks;
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));  // half a second and more of the stall
    EXPECT_EQ(form->RunningWorkers(), 1);
    EXPECT_LT(watch.LongestPauseMs(), 100);
    EXPECT_EQ(form->Tel1_LBL->text(), before);
    QElapsedTimer clock;
    clock.start();
    program.reset();  // the window goes, and its query with it
    EXPECT_LT(clock.elapsed(), 500);
    // Read after the window is gone, so a late write by the ending query would show as well.
    EXPECT_EQ(ReadRegistryString(TarkeenRegistryKey, QStringLiteral("SupportTel")), QString());
}

TEST_F(MainWindowWeb, ARemoteSupportDownloadOnAStalledServerTakesNoCommandsAndClosingTheWaitWindowCancelsIt)
{
    QTemporaryDir served, tools;
    HttpTestServer files(served.path());
    ASSERT_GT(files.port, 0);
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("RemoteSupport_URL"), files.Url(QStringLiteral("stall")));
    form->ToolsFolder = tools.filePath(QStringLiteral("Tools/"));
    form->InternetConnected = [](bool) { return true; };
    QList<int> ran;
    // With this table a command that slips through is only noted in ran, while 504 still starts
    // the real download.
    TMain_Tarkeen_FRM::TCommandTable table;
    table[504] = [this] { form->StartRemoteSupport(); };
    table[302] = [&ran] { ran << 302; };
    form->SetCommandTable(table);
    form->activateWindow();
    const QString local = form->RemoteSupportFile();

    form->RunCommand(504);
    ASSERT_NE(WaitJob(), nullptr);
    GuiTickWatch watch;
    ASSERT_TRUE(WaitFor([&] { return files.Took(QStringLiteral("stall")) == 1; }));  // the server holds it
    const int ticks = watch.ticks;
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));
    // A key of the window meanwhile runs nothing, neither now nor later.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F3);
    // Posted events are delivered before the look at ran, here and again after the cancel, so a
    // key held back and replayed later would be found.
    ASSERT_TRUE(WaitForPostedEvents());
    EXPECT_TRUE(ran.isEmpty());
    QElapsedTimer clock;
    clock.start();
    CancelWaitJob();
    ASSERT_TRUE(WaitFor([] { return !WaitJob(); }, 3000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_LT(watch.LongestPauseMs(), 100);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(local));
    // The unfinished download is kept under this name, and cancelling must remove it too.
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral(".part")));
    ASSERT_TRUE(WaitForPostedEvents());
    EXPECT_TRUE(ran.isEmpty());

    // A tool above the bound fails with a message that names the bound.
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("RemoteSupport_URL"),
                        files.Url(QStringLiteral("big/%1").arg(DownloadBoundBytes + 1)));
    RunAndWait(504);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("خطای دانلود فایل"));
    EXPECT_TRUE(presenter.Shown[0].Request.Details.contains(QString::number(DownloadBoundBytes)))
        << presenter.Shown[0].Request.Details.toStdString();
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral(".part")));
}
