/*
 * Checks how a scanned text becomes a TFenwaChequeInfo and how bank and payee codes turn into
 * titles through the index file. Parsing validates the text first and throws if it is malformed;
 * then the two lookups run and the result arrives through a callback. A lookup that finds no file,
 * no such code or too new a file downloads the index and tries once more, so waiting tests have to
 * keep processing events. The fixture supplies a private data root, a loopback server in the role
 * of the site, and a record of the messages shown.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "cheque/Fenwa_Texts.h"
#include "cheque/Fenwa_UNT.h"
#include "support/HttpTestServer.h"
#include "support/WaitFor.h"

#include <memory>
#include <optional>

namespace {

const QString kFixtureIndex = QStringLiteral(TARKEEN_FIXTURES_DIR "/fenwa/Index.xml");

// A file that cannot be opened gives the same empty bytes as an empty file, so a missing fixture
// shows up in the comparisons and not here.
QByteArray ReadAll(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder is created first because opening a file for writing does not do that. True means that
// the file opened and took the full length; it is closed when f goes out of scope.
bool WriteAll(const QString &File, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(File).absolutePath());
    QFile f(File);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

// The fields of a scanned cheque in the record's order, for whole comparisons.
QStringList Fields(const TFenwaChequeInfo &I)
{
    // Price goes in as its ToString() text, so 18203000 appears without separators. A field added
    // to the record needs a place here, or the checks that a failed read changes nothing will miss
    // it.
    return {I.BankCode,   I.BankName,   I.BankBranch,   I.BankAccount, I.Serial,    I.PreSerial,
            I.Date,       I.Price.ToString(), I.ToNameCode, I.ToName,  I.NationalCode, I.FullName,
            I.AgentCode,  I.ReceptionNo, I.ControlNo};
}

// The parameters become fields one, three, four and five. The fixed ones come back in the first
// parser test, for example 0452 as BankBranch and 92/11 as PreSerial.
QString Scan(const QString &Bank, const QString &Date, const QString &Amount, const QString &Payee)
{
    return QStringList{Bank, QStringLiteral("7654321"), Date, Amount, Payee, QStringLiteral("0452"),
                       QStringLiteral("92/11"), QStringLiteral("0105123456001"), QStringLiteral("0061234567"),
                       QStringLiteral("A17"), QStringLiteral("R-55"), QStringLiteral("CTRL123456789")}
        .join(QLatin1Char('#'));
}

// A loopback web server that answers every request with Body and counts them.
class IndexServer
{
public:
    // Without a port argument listen() takes a free port from the system, which Url() then
    // reports. The handlers run in the test's own thread, so the server answers while the test
    // processes events and not during a blocking call.
    IndexServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // Counting comes before the stall check, so a test can see that a request has
                // arrived even though it will get no answer.
                ++requests;
                if (stall)
                    return;
                // Content-Length is taken from the current Body, so a test may change Body between
                // requests. disconnectFromHost() still sends the bytes waiting to be written
                // before it closes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Body.size()) +
                              "\r\nConnection: close\r\n\r\n" + Body);
                socket->disconnectFromHost();
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QByteArray Body;
    int requests = 0;
    bool stall = false;  // takes requests and never answers

private:
    // Declared last and therefore destroyed first, while Body and the counters that its handlers
    // use still exist.
    QTcpServer server;
};

// A private data root and registry, no wait window, messages scripted and the
// machine online unless a test says otherwise.
class Fenwa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWaitWindowFolder(noWaitWindow.path());
        // The hook reads the flag when it is called, so a test can go offline or online halfway
        // through. It captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        FenwaInternetCheck() = [this] { return online; };
        // The server is a member and already listens by the time SetUp runs, so its port is
        // settled when it is written here.
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL"), server.Url());
    }
    void TearDown() override
    {
        SetWaitWindowFolder(QString());
        FenwaInternetCheck() = [] { return IsInternetConnected(); };
    }
    void UseIndex(const QByteArray &Bytes) { ASSERT_TRUE(WriteAll(FenwaIndexFileName(), Bytes)); }
    // A scan read with its lookups, once they (and their downloads) have answered.
    TFenwaChequeInfo Parse(const QString &Text)
    {
        // The callback shares ownership of this slot, so an answer that comes after the wait has
        // given up still has a valid place to go. The optional tells "no answer yet" from an
        // answer whose names are empty.
        auto got = std::make_shared<std::optional<TFenwaChequeInfo>>();
        // A malformed text throws from this call, before any waiting, and the exception passes on
        // to the test.
        ParseFenwaChequeString(Text, nullptr, [got](const TFenwaChequeInfo &Info) { *got = Info; });
        EXPECT_TRUE(WaitFor([got] { return got->has_value(); }, 20000));
        return got->value_or(TFenwaChequeInfo());
    }
    // One lookup's answer, Passed being the title as passed.
    QString Title(const QString &List, const QString &Code, const QString &Passed)
    {
        auto got = std::make_shared<std::optional<QString>>();
        GetFenwaIndexTitle(List, Code, Passed, nullptr, [got](const QString &Title) { *got = Title; });
        EXPECT_TRUE(WaitFor([got] { return got->has_value(); }, 20000));
        // An empty title can be a real answer, so a timeout returns a text of its own that cannot
        // be mistaken for one.
        return got->value_or(QStringLiteral("no answer"));
    }
    // Gives the instruction lines in the order shown, so one comparison covers both how many boxes
    // appeared and which ones.
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const TShownMessage &m : presenter.Shown)
            boxes << m.Request.Instruction;
        return boxes;
    }

    DataRootScope root;
    TScriptedMessagePresenter presenter;
    QTemporaryDir noWaitWindow;
    IndexServer server;
    bool online = true;
};

// ---- The parser

TEST_F(Fenwa, ParserFillsEveryFieldOfAGoodScanAndLeavesInfoAsItWasOnABadOne)
{
    UseIndex(ReadAll(kFixtureIndex));
    const QString bank = QStringLiteral("B017"), payee = QStringLiteral("P2001");
    const QString good = Scan(bank, QStringLiteral("13940115"), QStringLiteral("18203000"), payee);

    const TFenwaChequeInfo info = Parse(good);
    // The twelve scanned fields and the two looked-up names fill fourteen of the fifteen values;
    // FullName has no source in the scan and stays empty. The date gains its slashes on the way,
    // from 13940115 to 1394/01/15.
    EXPECT_EQ(Fields(info), (QStringList{"B017", "بانک ملی ایران", "0452", "0105123456001", "7654321", "92/11",
                                         "1394/01/15", "18203000", "P2001", "شرکت پخش فنوا", "0061234567", "",
                                         "A17", "R-55", "CTRL123456789"}));
    EXPECT_TRUE(presenter.Shown.isEmpty());  // both codes are in the file: no download
    EXPECT_EQ(server.requests, 0);

    struct Case
    {
        const char *what;
        QString text;
        bool valid;
        QString date;
    };
    const auto withDate = [&](const char *d) { return Scan(bank, QString::fromUtf8(d), QStringLiteral("5000"), payee); };
    // The amounts go up to the exact bound: 922337203685477 passes and 922337203685478 fails. Both
    // have fifteen digits, so a limit on length alone would let the second one through.
    const auto withAmount = [&](const char *a) { return Scan(bank, QStringLiteral("14020523"), QString::fromUtf8(a), payee); };
    QStringList eleven = good.split(QLatin1Char('#'));
    eleven.removeLast();
    // A trailing "#" yields a thirteenth, empty piece and is accepted, while "#X" fills that piece
    // and is refused. Day 30 of month 12 exists in 1399 but not in 1400. "07010502" has eight
    // digits and a real month and day, so the leading zero of its year is what gets it refused.
    const Case cases[] = {
        {"a trailing #", good + QLatin1Char('#'), true, "1394/01/15"},
        {"1399 is a leap year", withDate("13991230"), true, "1399/12/30"},
        {"surrounding blanks", QStringLiteral(" ") + QString(good).replace(QStringLiteral("#13940115#"), QStringLiteral("# 13940115 #")), true, "1394/01/15"},
        {"eleven fields", eleven.join(QLatin1Char('#')), false, {}},
        {"thirteen fields", good + QStringLiteral("#X"), false, {}},
        {"no # at all", QStringLiteral("13940115"), false, {}},
        {"amount 12a", withAmount("12a"), false, {}},
        {"amount 0", withAmount("0"), false, {}},
        {"amount -5", withAmount("-5"), false, {}},
        {"amount 1.5", withAmount("1.5"), false, {}},
        {"amount of sixteen digits", withAmount("1234567890123456"), false, {}},
        // Around the largest amount an amount field holds: one past it would wrap negative.
        {"the largest amount", withAmount("922337203685477"), true, "1402/05/23"},
        {"one past the largest amount", withAmount("922337203685478"), false, {}},
        {"fifteen nines", withAmount("999999999999999"), false, {}},
        {"amount empty", withAmount(""), false, {}},
        {"date of six digits", withDate("139401"), false, {}},
        {"month 13", withDate("14021301"), false, {}},
        {"1400 is no leap year", withDate("14001230"), false, {}},
        {"date with separators", withDate("1394/01/15"), false, {}},
        {"year with a leading zero", withDate("07010502"), false, {}},
    };
    // These marker values would give away a failed read that had cleared or partly filled the
    // record.
    TFenwaChequeInfo before;
    before.BankCode = QStringLiteral("earlier");
    before.ToName = QStringLiteral("earlier payee");
    before.Date = QStringLiteral("1400/01/01");
    before.Price = Tarkeen::Db::Currency::FromInt(77);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFenwaChequeInfo out = before;
        if (c.valid) {
            ASSERT_NO_THROW(out = Parse(c.text));
            EXPECT_EQ(out.Date, c.date);
            EXPECT_GT(out.Price.Raw(), 0);
            EXPECT_EQ(out.ToName, QStringLiteral("شرکت پخش فنوا"));
        } else {
            // The field reader is tried on its own first, then the full parser on the same text.
            // That one too has to throw to its caller and must not report through the callback.
            EXPECT_THROW(ReadFenwaChequeFields(c.text, out), EFenwaChequeError);
            EXPECT_EQ(Fields(out), Fields(before));
            bool answered = false;
            EXPECT_THROW(ParseFenwaChequeString(c.text, nullptr, [&](const TFenwaChequeInfo &) { answered = true; }),
                         EFenwaChequeError);
            EXPECT_FALSE(answered);
        }
    }
    EXPECT_EQ(server.requests, 0);  // a malformed scan looks nothing up

    TFenwaChequeInfo untouched = before;
    // An empty text is not treated as an error: the reader returns false without throwing and
    // leaves the record alone.
    EXPECT_FALSE(ReadFenwaChequeFields(QString(), untouched));
    EXPECT_EQ(Fields(untouched), Fields(before));
}

// ---- Lookups in the file as it is

TEST_F(Fenwa, EachShapeOfTheIndexFileGivesItsWord)
{
    const QByteArray fixture = ReadAll(kFixtureIndex);
    // The variants depend on the exact text ver="4.05" in the fixture. If the fixture's version
    // changes, replace() finds nothing and they silently equal the original.
    QByteArray newer = fixture;
    newer.replace("ver=\"4.05\"", "ver=\"9.0\"");
    QByteArray ordinal = fixture;
    ordinal.replace("ver=\"4.05\"", "ver=\"10.0\"");  // "10.0" sorts before "4.05"
    QByteArray noVer = fixture;
    noVer.replace(" ver=\"4.05\"", "");
    struct Case
    {
        const char *what;
        // No value means that no file is on disk, which differs from an existing file without
        // content: the first gives FILE_NOT_FOUND, the second ERROR.
        std::optional<QByteArray> file;
        QString list, code, title;
    };
    // Failures come back as words in the title and not as exceptions. Versions are compared as
    // text: "9.0" sorts after "4.05" and gives VERSION, while "10.0" sorts before it and the file
    // is used.
    const Case cases[] = {
        {"missing file", std::nullopt, "TBankName", "B017", "FILE_NOT_FOUND"},
        {"no root", "<?xml version=\"1.0\"?>\n<!-- nothing here -->\n", "TBankName", "B017", "ERROR"},
        {"empty file", "", "TBankName", "B017", "ERROR"},
        {"ver 9.0 against 4.05", newer, "TBankName", "B017", "VERSION"},
        {"ver compared as text", ordinal, "TBankName", "B017", "بانک ملی ایران"},
        {"no ver reads as 1.0", noVer, "TToName", "P2002", "فروشگاه نمونه"},
        {"list missing", fixture, "TOther", "B017", "INVALID"},
        {"code missing", fixture, "TBankName", "B999", "NOT_FOUND"},
        {"code of the other list", fixture, "TBankName", "P2001", "NOT_FOUND"},
        {"entry without a title", fixture, "TToName", "P2003", ""},
        {"malformed XML", "<FenwaIndex><TBankName><Bank Code=\"B017\" Title=\"x\"></FenwaIndex>", "TBankName", "B017",
         "EXCEPTION"},
        {"no XML at all", "just text", "TBankName", "B017", "EXCEPTION"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the previous round's file keeps the missing-file case true wherever it stands
        // in the table.
        QFile::remove(FenwaIndexFileName());
        if (c.file)
            UseIndex(*c.file);
        // The marker shows that the title is overwritten on failure too, even when the outcome is
        // an empty title.
        QString title = QStringLiteral("before");
        FindFenwaIndexTitle(c.list, c.code, title);
        EXPECT_EQ(title, c.title);
    }
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(server.requests, 0);
}

// ---- Lookups with the download

TEST_F(Fenwa, AFailingLookupDownloadsOnceThenGivesTheTitleOrUnidentified)
{
    server.Body = ReadAll(kFixtureIndex);
    ASSERT_FALSE(QFile::exists(FenwaIndexFileName()));
    // The bank finds no file: one download, then its name. The payee is not in the
    // new file either: one more download, then "unidentified".
    const TFenwaChequeInfo info =
        Parse(Scan(QStringLiteral("B012"), QStringLiteral("14020523"), QStringLiteral("5000"), QStringLiteral("P9999")));
    EXPECT_EQ(server.requests, 2);
    EXPECT_EQ(info.BankName, QStringLiteral("بانک ملت"));
    EXPECT_EQ(info.ToName, FenwaTexts::Unidentified);
    // The downloaded index is stored byte for byte as served.
    EXPECT_EQ(ReadAll(FenwaIndexFileName()), server.Body);
    EXPECT_TRUE(presenter.Shown.isEmpty());

    // A file newer than the program is fetched again and stays unusable.
    QByteArray newer = server.Body;
    newer.replace("ver=\"4.05\"", "ver=\"9.0\"");
    UseIndex(newer);
    server.Body = newer;
    // The file fails the version check both before and after the download. The count goes from 2
    // to 3 and no further, so a lookup does not keep fetching.
    EXPECT_EQ(Title(QStringLiteral("TBankName"), QStringLiteral("B012"), QString()), FenwaTexts::Unidentified);
    EXPECT_EQ(server.requests, 3);

    // Words that a new file cannot cure start no download.
    UseIndex("<FenwaIndex><broken></FenwaIndex>");
    // The outcome word itself is handed on as the title here. The count stays at 3, so a lookup
    // does not replace a file that it cannot parse.
    EXPECT_EQ(Title(QStringLiteral("TBankName"), QStringLiteral("B012"), QString()), QStringLiteral("EXCEPTION"));
    EXPECT_EQ(server.requests, 3);
}

TEST_F(Fenwa, AnUnreachableSiteGivesOneBoxPerLookupAndEmptyNames)
{
    const QString scan = Scan(QStringLiteral("B012"), QStringLiteral("14020523"), QStringLiteral("5000"),
                              QStringLiteral("P2001"));
    online = false;
    // No index exists in the private data root, so both lookups need the site. Their failure does
    // not fail the scan: the callback still delivers what was read from the text, such as the
    // date.
    const TFenwaChequeInfo info = Parse(scan);
    EXPECT_EQ(info.BankName, QString());
    EXPECT_EQ(info.ToName, QString());
    EXPECT_EQ(info.Date, QStringLiteral("1402/05/23"));
    // Two boxes are expected, one for the bank and one for the payee, because the second lookup
    // makes its own attempt.
    ASSERT_EQ(Boxes(), QStringList(2, FenwaTexts::NoInternetInstruction));
    EXPECT_EQ(presenter.Shown[0].Request.Content, FenwaTexts::NoInternetContent);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, int(mkWarning));

    // Online, but nothing listens at the site.
    presenter.Shown.clear();
    online = true;
    // Listening briefly and closing again yields a port that has just been free, so a connection
    // there finds no listener.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The second scan has to use the new address at once, so the setting must be read when the
    // download starts and not kept from before.
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    const TFenwaChequeInfo second = Parse(scan);
    EXPECT_EQ(second.BankName, QString());
    EXPECT_EQ(second.ToName, QString());
    ASSERT_EQ(Boxes(), QStringList(2, FenwaTexts::DownloadErrorInstruction));
    // The box names the complete address tried: the stored base followed by the path that the
    // download appends.
    EXPECT_EQ(presenter.Shown[0].Request.Content,
              FenwaTexts::DownloadErrorContent + QLatin1Char('\n') +
                  QStringLiteral("http://127.0.0.1:%1/Downloads/Fenwa/Index.xml").arg(port));
    EXPECT_EQ(presenter.Shown[0].Request.Kind, int(mkError));
    EXPECT_FALSE(QFile::exists(FenwaIndexFileName()));
}

TEST_F(Fenwa, AStalledDownloadKeepsThisThreadLiveAndItsCancelEndsTheScanQuietly)
{
    const QByteArray old = ReadAll(kFixtureIndex);
    // This index is usable and merely lacks B999, so the download starts because of the code and
    // there is an old file to preserve.
    UseIndex(old);
    server.stall = true;
    GuiTickWatch watch;
    auto answered = std::make_shared<bool>(false);
    // The bank is not in the file: the index is asked for, and the site never answers.
    ParseFenwaChequeString(Scan(QStringLiteral("B999"), QStringLiteral("14020523"), QStringLiteral("5000"),
                                QStringLiteral("P2001")),
                           nullptr, [answered](const TFenwaChequeInfo &) { *answered = true; });
    // The parser has returned while its job is still running, so the call itself does not wait for
    // the download.
    ASSERT_NE(WaitJob(), nullptr);
    // Waiting for the request to arrive makes the cancel hit a download in progress and not one
    // that is still to be sent.
    ASSERT_TRUE(WaitFor([&] { return server.requests == 1; }, 10000));
    QElapsedTimer clock;
    clock.start();
    CancelWaitJob();
    ASSERT_TRUE(WaitFor([] { return !WaitJob(); }, 3000));
    // The wait above allows 3000 ms, so a slow cancel still gets this far and fails here against
    // the limit of 500 ms.
    EXPECT_LT(clock.elapsed(), 500);
    // The pause is measured from before the parser was called, so starting the download, waiting
    // and cancelling are all covered by the limit of 100 ms.
    EXPECT_LT(watch.LongestPauseMs(), 100);
    // No answer, no payee lookup, no message; the file as it was and nothing beside it.
    EXPECT_FALSE(*answered);
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(ReadAll(FenwaIndexFileName()), old);
    EXPECT_EQ(QDir(QFileInfo(FenwaIndexFileName()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("Index.xml")});
}

TEST_F(Fenwa, AServedFileThatIsNoUsableIndexLeavesTheOldFileByteEqual)
{
    const QByteArray old = ReadAll(kFixtureIndex);
    // This body is well-formed XML and even contains B999, so its size is the one reason to refuse
    // it. The padding alone is FenwaIndexMaxBytes long and the tags around it push the total past
    // the bound. If it were accepted, the lookup would return "x".
    QByteArray oversized = "<FenwaIndex ver=\"4.05\"><TBankName><Bank Code=\"B999\" Title=\"x\"/></TBankName><!--";
    oversized += QByteArray(FenwaIndexMaxBytes, 'x') + "--></FenwaIndex>";
    const struct {
        const char *what;
        QByteArray body;
    } served[] = {
        {"no XML", "<html><body>Not here</body>"},
        {"plain text", "Service temporarily unavailable"},
        {"no root", "<?xml version=\"1.0\"?>"},
        {"larger than the bound", oversized},
    };
    for (const auto &s : served) {
        SCOPED_TRACE(s.what);
        // Writing the index anew gives each round the same starting file, whatever the previous
        // body did to it.
        UseIndex(old);
        presenter.Shown.clear();
        server.Body = s.body;
        // The server keeps counting across the rounds, so the check is for one more request than
        // before.
        const int before = server.requests;
        // After a failed download the caller gets back the title it passed in, neither an outcome
        // word nor the text for an unidentified code.
        EXPECT_EQ(Title(QStringLiteral("TBankName"), QStringLiteral("B999"), QStringLiteral("as passed")),
                  QStringLiteral("as passed"));
        EXPECT_EQ(server.requests, before + 1);
        EXPECT_EQ(ReadAll(FenwaIndexFileName()), old);
        EXPECT_EQ(Boxes(), QStringList{FenwaTexts::DownloadErrorInstruction});
        // No partial download is left beside the index.
        EXPECT_EQ(QDir(QFileInfo(FenwaIndexFileName()).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("Index.xml")});
    }
}

}  // namespace
