/*
 * Exercises the web service client, the window that shows its messages, the downloader that asks
 * it for an account, and the browser helpers. The suites that need HTTP start one local Python
 * server, whose first URL path segment picks how it answers and which logs accepted requests as
 * JSON lines. A typical test starts a checker, spins the event loop until ImDone is set, then
 * compares the result fields with the fixture's answer and the log with what should have been
 * sent. The window tests reuse that server and add a database and a catcher for links that leave
 * the program.
 */
#include <gtest/gtest.h>

#include "Utility/DisplayMessage_UNT.h"
#include "Utility/Downloader_UNT.h"
#include "DatabaseTestSupport.h"
#include "FormTestSupport.h"
#include "Utility/Library_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/WebBrowserWrapper_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Handed both to the server process and to the checkers, so the two ends agree on it.
const QString kNamespace = QStringLiteral("http://nirel.example/");

// The loopback web service of tests/fixtures/net/soap_server.py.
class SoapServer
{
public:
    // Waits up to 15 seconds for the server's first output line, which carries its port number.
    // With no line, or one that is not a number, port stays 0 and SetUp fails the tests before
    // they send anything.
    SoapServer()
    {
        log = dir.filePath(QStringLiteral("requests.jsonl"));
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TARKEEN_FIXTURES_DIR "/net/soap_server.py"), kNamespace, log});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~SoapServer()
    {
        // The server has no end of its own to wait for, so it is killed. Waiting afterwards lets
        // the process go before dir removes the folder holding its log.
        process.kill();
        process.waitForFinished(5000);
    }
    QString Address(const QString &mode) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2/WebService.asmx").arg(port).arg(mode);
    }
    // The requests the server accepted, oldest first.
    QList<QJsonObject> Requests() const
    {
        // Reads the whole log again on each call, so a test can poll it while the server is still
        // writing. A log that does not exist yet gives an empty list, and the empty piece after
        // the last newline is skipped.
        QList<QJsonObject> out;
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // Declared before process, so it is destroyed after it and the log's folder outlives the
    // server.
    QTemporaryDir dir;
    QString log;
    QProcess process;
    int port = 0;
};

// The server is static and shared by the tests of a suite, so its log keeps growing from test to
// test. Tests therefore look at the last request or compare counts before and after, and never
// expect an absolute number.
class WebServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new SoapServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // A fatal failure here keeps the test body from running without a server.
    void SetUp() override { ASSERT_GT(server->port, 0); }

    // Runs one call against the given server mode and waits for its end.
    std::unique_ptr<TWebService_Checker> Run(TMethodType method, const QString &mode, int timeoutMs = 10000,
                                             const QString &lastShown = QStringLiteral("7"))
    {
        auto checker = std::make_unique<TWebService_Checker>();
        checker->MethodType = method;
        checker->Address = server->Address(mode);
        checker->NameSpace = kNamespace;
        checker->Version = QStringLiteral("4.05");
        checker->FullVersion = QStringLiteral("4.05.7");
        checker->LastShownMessageID = lastShown;
        checker->TimeoutMs = timeoutMs;
        // Collects the messages so a test can count them. Run only appends, so a test that calls
        // it in a loop has to clear the list itself.
        checker->DisplayMessage = [this](const MessageStructure &m) { displayed << m; };
        int terminated = 0;
        // The counter is read right after ImDone is seen, so Terminated must have been emitted by
        // then, and exactly once, whether the call succeeded or failed.
        QObject::connect(checker.get(), &TWebService_Checker::Terminated, [&terminated] { ++terminated; });
        checker->Start();
        // The 20 second wait is longer than the default 10 second call timeout, so a silent server
        // ends in the checker's own timeout first. EXPECT is used because ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return checker->ImDone; }, 20000));
        EXPECT_EQ(terminated, 1);
        return checker;
    }

    static SoapServer *server;
    QList<MessageStructure> displayed;
};

SoapServer *WebServiceTest::server = nullptr;

TEST_F(WebServiceTest, EachMethodSendsItsEnvelopeAndReadsTheAnswer)
{
    struct Case {
        TMethodType method;
        const char *operation;
        QJsonObject params;
    };
    // Some operations send the short version and others the full one. The two values match Version
    // and FullVersion as Run sets them, so a mix-up shows in the parameters.
    const QJsonObject shortVersion{{"ApplicationType", "1"}, {"Version", "4.05"}};
    const QJsonObject fullVersion{{"ApplicationType", "1"}, {"Version", "4.05.7"}};
    // Two methods share the operation GetLastAvalabileVersion and differ in what they send only by
    // IsPublic. Data is expected as an empty parameter, not left out.
    QJsonObject privateVersion = fullVersion, publicVersion = fullVersion;
    privateVersion.insert("IsPublic", "false");
    privateVersion.insert("Data", "");
    publicVersion.insert("IsPublic", "true");
    publicVersion.insert("Data", "");
    const Case cases[] = {
        {mtDisplayMessage, "GetMessage", {{"ApplicationType", "1"}}},
        {mtGetFtpAccount, "GetDownloadFtpAccount", shortVersion},
        {mtGetTemplete, "GetChequeTemplete", shortVersion},
        {mtGetLastVersion, "GetLastAvalabileVersion", privateVersion},
        {mtGetLastAvalabileVersion, "GetLastAvalabileVersion", publicVersion},
        {mtGetSupportTel, "GetSupportTel", fullVersion},
    };
    for (const Case &c : cases) {
        const auto checker = Run(c.method, QStringLiteral("ok"));
        EXPECT_TRUE(checker->Result_ErrorMsg.isEmpty()) << c.operation << ": "
                                                        << checker->Result_ErrorMsg.toStdString();
        // Run has waited for the call to end, so the newest log entry belongs to it.
        const QJsonObject request = server->Requests().last();
        EXPECT_EQ(request.value("op").toString(), QLatin1String(c.operation));
        EXPECT_EQ(request.value("params").toObject(), c.params) << c.operation;

        switch (c.method) {
        case mtDisplayMessage:
            EXPECT_EQ(checker->MessageInfo.ID(), QStringLiteral("8"));
            EXPECT_EQ(checker->MessageInfo.Subject(), QStringLiteral("خبر تازه"));
            break;
        case mtGetFtpAccount:
            ASSERT_TRUE(checker->Result_ftpAccount);
            EXPECT_EQ(checker->Result_ftpAccount->HostName(), QStringLiteral("127.0.0.1"));
            // The characters <, & and > must be escaped inside XML, so this value matches only if
            // the answer was unescaped on reading.
            EXPECT_EQ(checker->Result_ftpAccount->Password(), QStringLiteral("pw<&>"));
            EXPECT_EQ(checker->Result_ftpAccount->Passive(), QStringLiteral("true"));
            break;
        case mtGetTemplete:
            ASSERT_TRUE(checker->Result_Templete);
            // Each template stays one string with its parts joined by ^; the checker does not
            // split them.
            EXPECT_EQ(*checker->Result_Templete,
                      (QStringList{QStringLiteral("100^بانک ملی^t100.zip"), QStringLiteral("101^Bank^t101.zip")}));
            break;
        case mtGetLastVersion:
        case mtGetLastAvalabileVersion:
            EXPECT_EQ(checker->UpdateInfo.Version(), QStringLiteral("4.06"));
            EXPECT_EQ(checker->UpdateInfo.Description(), QStringLiteral("نگارش تازه"));
            // The flag in the answer follows the IsPublic value that was sent, which tells the two
            // otherwise equal answers apart.
            EXPECT_EQ(checker->UpdateInfo.Feature(),
                      c.method == mtGetLastVersion ? QStringLiteral("false") : QStringLiteral("true"));
            break;
        case mtGetSupportTel:
            EXPECT_EQ(checker->Result_SupportTel, std::optional<QString>(QStringLiteral("021-1234;021-5678")));
            break;
        }
    }
}

TEST_F(WebServiceTest, AMessageIsShownOnlyWhenItsIdIsNewer)
{
    // The fixture's message has id 8, so a stored 7 lets it through while 8 and 9 hold it back. An
    // empty or unreadable stored id does not block a message. The modes "nullmsg" and "empty" show
    // nothing even with 0 stored, and are not errors.
    const struct {
        const char *mode;
        const char *stored;
        bool shown;
    } cases[] = {
        {"ok", "7", true},      {"ok", "8", false},     {"ok", "9", false},
        {"ok", "", true},       {"ok", "junk", true},   {"nullmsg", "0", false},
        {"empty", "0", false},
    };
    for (const auto &c : cases) {
        displayed.clear();
        const auto checker =
            Run(mtDisplayMessage, QString::fromLatin1(c.mode), 10000, QString::fromLatin1(c.stored));
        EXPECT_TRUE(checker->Result_ErrorMsg.isEmpty()) << c.mode;
        // Fatal, because the checks below index the first entry.
        ASSERT_EQ(displayed.size(), c.shown ? 1 : 0) << c.mode << " " << c.stored;
        if (c.shown) {
            EXPECT_EQ(displayed[0].ID(), QStringLiteral("8"));
            EXPECT_EQ(displayed[0].URL(), QStringLiteral("http://127.0.0.1:%1/page.html").arg(server->port));
        }
    }
}

TEST_F(WebServiceTest, MalformedAnswersAreReportedAndNothingIsKept)
{
    // Four different kinds of unusable answer must all end in the same error text, with no
    // half-filled account left behind.
    for (const char *mode : {"garbage", "truncated", "notsoap", "nested"}) {
        const auto checker = Run(mtGetFtpAccount, QString::fromLatin1(mode));
        EXPECT_EQ(checker->Result_ErrorMsg, TWebService_Checker::ParseErrorText()) << mode;
        EXPECT_FALSE(checker->Result_ftpAccount) << mode;
    }
    // A SOAP fault is a well-formed answer, so its own text is passed on instead of the parse
    // error.
    const auto fault = Run(mtGetTemplete, QStringLiteral("fault"));
    EXPECT_EQ(fault->Result_ErrorMsg, QStringLiteral("Server is busy"));
    EXPECT_FALSE(fault->Result_Templete);

    // An answer without a result is no error: there is simply nothing.
    const auto empty = Run(mtGetTemplete, QStringLiteral("empty"));
    EXPECT_TRUE(empty->Result_ErrorMsg.isEmpty());
    EXPECT_FALSE(empty->Result_Templete);
    const auto noTel = Run(mtGetSupportTel, QStringLiteral("empty"));
    EXPECT_TRUE(noTel->Result_ErrorMsg.isEmpty());
    EXPECT_FALSE(noTel->Result_SupportTel);
}

TEST_F(WebServiceTest, AServiceThatDoesNotAnswerTimesOut)
{
    QElapsedTimer clock;
    clock.start();
    // The server holds this call open, so only the 500 ms limit can end it. The bound of 10
    // seconds below leaves room for a slow machine, yet is shorter than the 20 seconds Run would
    // wait if the limit were ignored.
    const auto checker = Run(mtGetSupportTel, QStringLiteral("hang"), 500);
    EXPECT_EQ(checker->Result_ErrorMsg, QStringLiteral("The service did not answer in time"));
    EXPECT_FALSE(checker->Result_SupportTel);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(WebServiceTest, DestroyingARunningCallReturnsAtOnce)
{
    // Declared outside the block but started as its last statement, so it measures just the
    // checker's destructor.
    QElapsedTimer clock;
    {
        TWebService_Checker checker;
        checker.MethodType = mtGetTemplete;
        checker.Address = server->Address(QStringLiteral("hang"));
        checker.NameSpace = kNamespace;
        // Taken before Start, since the log still holds the requests of earlier tests; one more
        // entry means this call has reached the server.
        const int before = server->Requests().size();
        checker.Start();
        ASSERT_TRUE(WaitFor([&] { return server->Requests().size() > before; }));  // the service holds the call
        // Confirms that the call is still running, otherwise the destructor would have nothing to
        // interrupt and the timing would prove nothing.
        EXPECT_FALSE(checker.ImDone);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 50);
    // The worker's late end comes and finds nothing to touch.
    EXPECT_TRUE(WaitForIdleWorkers());
}

TEST_F(WebServiceTest, ACancelEndsAHangingCallWithinMoments)
{
    TWebService_Checker checker;
    checker.MethodType = mtGetSupportTel;
    checker.Address = server->Address(QStringLiteral("hang"));
    checker.NameSpace = kNamespace;
    const int before = server->Requests().size();
    checker.Start();
    ASSERT_TRUE(WaitFor([&] { return server->Requests().size() > before; }));  // the service holds the call
    QElapsedTimer clock;
    clock.start();
    // Cancel does not have to finish the call itself: the end is awaited through the event loop.
    // The wait allows 3 seconds, so a cancel that is merely slow is reported by the 500 ms check
    // below.
    checker.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.ImDone; }, 3000));
    EXPECT_LT(clock.elapsed(), 500);
    // The flag and a text of its own let a caller tell a cancelled call from one that timed out or
    // failed.
    EXPECT_TRUE(checker.Cancelled);
    EXPECT_FALSE(checker.Result_SupportTel.has_value());
    EXPECT_EQ(checker.Result_ErrorMsg, TWebService_Checker::CancelledText());
}

TEST_F(WebServiceTest, TheStoredIdComesFromTheSettingsRecord)
{
    // The setting is put back before the check, so "12" can come only from what the constructor
    // took. It also means a failing check leaves nothing changed for later tests.
    const QString saved = SettingOption.NirelNotificationLastMsg;
    SettingOption.NirelNotificationLastMsg = QStringLiteral("12");
    TWebService_Checker checker;
    SettingOption.NirelNotificationLastMsg = saved;
    EXPECT_EQ(checker.LastShownMessageID, QStringLiteral("12"));  // a copy, taken at creation
}

TEST_F(WebServiceTest, ANonWebAddressIsRefused)
{
    // A refused address must still lead to ImDone, or a caller waiting for the end would hang.
    TWebService_Checker checker;
    checker.MethodType = mtGetSupportTel;
    checker.Address = QStringLiteral("file:///etc/passwd");
    checker.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.ImDone; }, 5000));
    EXPECT_EQ(checker.Result_ErrorMsg, QStringLiteral("Invalid service address"));
}

TEST_F(WebServiceTest, TheDownloaderAsksTheServiceForItsAccount)
{
    // The downloader is given no address here. It has to find the service through the two registry
    // values, so the URL is written before each TDownloader is created.
    DataRootScope data;
    ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_Namespace"), kNamespace));
    for (const char *mode : {"ok", "garbage"}) {
        ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_URL"),
                                        server->Address(QString::fromLatin1(mode))));
        TDownloader d;
        QStringList texts;
        int prepared = 0, finished = 0;
        // Errors and progress texts go into one list, so the password check at the end covers both
        // ways a text can reach the user.
        d.OnAfterPreparation = [&](QObject *) { ++prepared; };
        d.OnError = [&](QObject *, const QString &m) { texts << m; };
        d.OnDisplay = [&](QObject *, const QString &m) { texts << m; };
        d.OnFinish = [&](QObject *) { ++finished; };
        d.ServerFiles = {{QStringLiteral("x.bin"), 1}};
        d.LocalFiles = {data.FilePath(QStringLiteral("Files/x.bin"))};
        d.Start();
        // Both modes must end in OnFinish, with or without an account.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 30000)) << mode;
        if (QLatin1String(mode) == QLatin1String("ok")) {
            // The account came; no FTP server listens on port 21 here.
            EXPECT_EQ(prepared, 1);
            EXPECT_EQ(d.Errors.size(), 1);
        } else {
            // Without an account the preparation never completes, and the checker's parse error
            // comes through as the text of an exception.
            EXPECT_EQ(prepared, 0);
            EXPECT_TRUE(texts.contains(QStringLiteral("Exception: ") + TWebService_Checker::ParseErrorText()));
        }
        // The account's password must not turn up in any text, not even in the error about the
        // failed connection.
        for (const QString &t : texts)
            EXPECT_FALSE(t.contains(QStringLiteral("pw<&>"))) << t.toStdString();
        // Reads as an implication: the folder for the local file has to exist only in the "ok"
        // mode, where the download got past its preparation.
        EXPECT_TRUE(QDir(data.FilePath(QStringLiteral("Files"))).exists() || QLatin1String(mode) != QLatin1String("ok"));
    }
}

// Catches the addresses the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name "Open" through the meta-object system, so it has to
    // stay a slot or invokable with one QUrl parameter. That is also why the class needs Q_OBJECT
    // and the .moc include at the end.
    void Open(const QUrl &url) { opened << url; }
};

// Adds to the server what the message window needs: a connected database for the seen message id,
// a scripted presenter, and URL handlers that record links instead of launching a desktop program.
class DisplayMessageTest : public WebServiceTest
{
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        // The order matters: the folder must exist before the template database is written into
        // it, and the database before the connection is made.
        ASSERT_TRUE(QDir().mkpath(GetDatabaseFolder()));
        ASSERT_TRUE(WriteTemplateDatabase(GetDatabaseFileName()));
        dm = std::make_unique<TDM>();
        ASSERT_TRUE(ConnectDatabase());
        // The schemes file and javascript are caught too, so that a link wrongly passed to the
        // desktop would show up in the list.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    void TearDown() override
    {
        // The handlers point at catcher, a member of this fixture, so they are removed before it
        // is destroyed.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        dm.reset();
    }
    // The last message marked as seen in the settings table.
    QString StoredMessageID()
    {
        // Loads the settings again, so the value is what was stored and not what the window left
        // in memory.
        LoadSettings();
        return SettingOption.NirelNotificationLastMsg;
    }
    DataRootScope root;
    TScriptedMessagePresenter presenter;
    std::unique_ptr<TDM> dm;
    UrlCatcher catcher;
};

TEST_F(DisplayMessageTest, ShowsThePageAndOpensOnlyWebLinksOutside)
{
    const QString page = QStringLiteral("http://127.0.0.1:%1/page.html").arg(server->port);
    TDisplayMessage_FRM form;
    // The parameter holds the id, subject and address, separated by semicolons.
    form.init(fmNone, QStringLiteral("8;خبر تازه;") + page, QString());
    Activate(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.loadComplete; }, 10000));
    EXPECT_EQ(form.Title_LBL->text(), QStringLiteral("خبر تازه"));
    // Plain text keeps markup in a subject from being rendered.
    EXPECT_EQ(form.Title_LBL->textFormat(), Qt::PlainText);
    const QString text = form.wbMain->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("پیام آزمایشی"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ran")));
    EXPECT_EQ(StoredMessageID(), QStringLiteral("8"));
    EXPECT_FALSE(form.StatusBar_CXGP->isVisible());
    EXPECT_EQ(form.Close_BTN->text(), QStringLiteral("خروج Esc"));

    // Walk the page's links with the keyboard and follow each: Enter stays in the page.
    form.wbMain->setFocus();
    // Tab moves to the next link and Return follows it. The focus check makes sure that Tab stays
    // within the page and does not move on to the button. Of the three links followed, only the
    // https one may reach the desktop.
    for (int link = 0; link < 3; ++link) {
        Key(Qt::Key_Tab);
        ASSERT_TRUE(form.wbMain->hasFocus());
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://nirel.example/news"))});

    // Esc is the close button's: the window closes with Cancel.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(mrCancel));
}

TEST_F(DisplayMessageTest, ParametersAndAddressesFromTheServerAreTakenAsTheyCome)
{
    struct Case {
        QString param;
        QString title;
        QString stored;
    };
    const QString page = QStringLiteral("http://127.0.0.1:%1/page.html").arg(server->port);
    const Case cases[] = {
        // A ";" in the subject shifts the address: the window shows no page.
        {QStringLiteral("9;a;b;") + page, QStringLiteral("a"), QStringLiteral("9")},
        {QStringLiteral("10;s;file:///etc/passwd"), QStringLiteral("s"), QStringLiteral("10")},
        // A message without an address: no page, and it is not shown again.
        {QStringLiteral("11;s;"), QStringLiteral("s"), QStringLiteral("11")},
    };
    for (const Case &c : cases) {
        TDisplayMessage_FRM form;
        form.init(fmNone, c.param, QString());
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.loadComplete; }, 10000)) << c.param.toStdString();
        EXPECT_EQ(form.Title_LBL->text(), c.title);
        EXPECT_EQ(StoredMessageID(), c.stored);
        const QString text = form.wbMain->toPlainText();
        // The first text would mean that the server's page was loaded, the second that the
        // contents of /etc/passwd were.
        EXPECT_FALSE(text.contains(QStringLiteral("پیام آزمایشی")) || text.contains(QStringLiteral("root:")))
            << text.toStdString();
    }

    // An empty parameter gives the default title and a notice that there is no message. The stored
    // id stays at 11 from the last case above, so an empty window marks nothing as seen.
    TDisplayMessage_FRM none;
    none.init(fmNone, QString());
    none.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return none.loadComplete; }, 10000));
    EXPECT_EQ(none.Title_LBL->text(), QStringLiteral("نمايش پيام"));
    EXPECT_EQ(none.wbMain->toPlainText(), QStringLiteral("کاربر گرامي پيامي براي نمايش وجود ندارد"));
    EXPECT_EQ(StoredMessageID(), QStringLiteral("11"));
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(DisplayMessageTest, TheWorkerShowsTheMessageModallyAndFreesTheWindow)
{
    MessageStructure message;
    message.SetID(QStringLiteral("12"));
    message.SetSubject(QStringLiteral("خبر <b>تازه</b>"));
    message.SetURL(QStringLiteral("http://127.0.0.1:%1/page.html").arg(server->port));
    QString title, text;
    bool modal = false;
    // Read the open window once its page is in, then close it with its button.
    QTimer poll;
    // DisplayMessage blocks until its window closes, so this runs from the window's own event
    // loop. What is to be checked is copied out here, because the window no longer exists once the
    // call returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!DisplayMessage_FRM || !DisplayMessage_FRM->loadComplete)
            return;
        // Stopped before the click, so the timer cannot fire again while the window is closing.
        poll.stop();
        modal = DisplayMessage_FRM->isModal();
        title = DisplayMessage_FRM->Title_LBL->text();
        text = DisplayMessage_FRM->wbMain->toPlainText();
        QTest::mouseClick(DisplayMessage_FRM->Close_BTN, Qt::LeftButton);
    });
    poll.start(20);
    // Should the window never load, it is closed so the test ends.
    QTimer::singleShot(20000, [] {
        // Works through the global pointer and captures no locals, because this timer can still be
        // pending after the test has returned.
        if (DisplayMessage_FRM)
            DisplayMessage_FRM->reject();
    });
    DisplayMessage(message);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("خبر <b>تازه</b>"));
    EXPECT_TRUE(text.contains(QStringLiteral("پیام آزمایشی"))) << text.toStdString();
    // The pointer is cleared along with the window, and the poll above relies on null meaning that
    // there is none.
    EXPECT_EQ(DisplayMessage_FRM, nullptr);
    EXPECT_EQ(StoredMessageID(), QStringLiteral("12"));
}

// Letters, digits and "-", "." and "_" stay as they are. Other characters become their code in
// hex, two digits up to FF and four above: "/" gives %2F, while alef, U+0627, gives %0627 and not
// its UTF-8 bytes.
TEST(URLEncode, KeepsOnlyPlainCharacters)
{
    EXPECT_EQ(URLEncode(QStringLiteral("a b")), QStringLiteral("a%20b"));
    EXPECT_EQ(URLEncode(QStringLiteral("-._az09AZ")), QStringLiteral("-._az09AZ"));
    EXPECT_EQ(URLEncode(QStringLiteral("ا/")), QStringLiteral("%0627%2F"));
    EXPECT_EQ(URLEncode(QStringLiteral("\n")), QStringLiteral("%0A"));
    // The third argument comes before the second in the result, "#23/PAGE"; without it the name
    // alone follows the "#".
    EXPECT_EQ(MakeResourceURL(QStringLiteral("my app.exe"), QStringLiteral("PAGE"), QStringLiteral("23")),
              QStringLiteral("res://my%20app.exe/#23/PAGE"));
    EXPECT_EQ(MakeResourceURL(QStringLiteral("m"), QStringLiteral("5")), QStringLiteral("res://m/#5"));
}

TEST(WebBrowserWrapper, APageSurvivesSavingAndLoadingInEachEncoding)
{
    TMessageBrowser browser;
    TWebBrowserWrapper wrapper(&browser);
    wrapper.LoadFromString(QStringLiteral("<p>سلام <b>world</b></p>"));
    for (const auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ASSERT_TRUE(wrapper.SaveToStream(buffer, encoding));
        // A second, blank browser reads the page back, so the text can come only from the stream.
        TMessageBrowser other;
        TWebBrowserWrapper reader(&other);
        // Writing left the position at the end, so reading has to start over from the beginning.
        // The reader is not told the encoding and must work it out from the stream itself.
        buffer.seek(0);
        reader.LoadFromStream(buffer);
        EXPECT_EQ(other.toPlainText(), QStringLiteral("سلام world")) << int(encoding);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(wrapper.SaveToFile(file, QStringConverter::Utf16LE));
    TMessageBrowser fromFile;
    TWebBrowserWrapper fileReader(&fromFile);
    EXPECT_TRUE(fileReader.NavigateToLocalFile(file));
    EXPECT_EQ(fromFile.toPlainText(), QStringLiteral("سلام world"));
    // A missing file is reported by the return value.
    EXPECT_FALSE(fileReader.NavigateToLocalFile(dir.filePath(QStringLiteral("missing.htm"))));
}

} // namespace

#include "WebServiceTest.moc"
