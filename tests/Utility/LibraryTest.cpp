/*
 * Checks the helper functions of the Utility library, mostly by running tables of inputs against
 * exact results: font texts, lengths, file sizes, addresses, picture placement and keyboard
 * layouts. The tests that write files work inside a QTemporaryDir, which removes them at the end.
 * The download test joins two helpers: OneReplyServer answers on the test's own thread, while
 * Download runs DownloadFile in a job and keeps the event loop turning until it ends. Both are
 * needed, since DownloadFile throws when called on the GUI thread.
 */
#include <gtest/gtest.h>
#include <QTest>

#include "platform/jobs/Job.h"

#include <QLabel>
#include <QPixmap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "Utility/Library_UNT.h"
#include "platform/report/ReportTemplate.h"
#include "support/ScriptedMessagePresenter.h"

namespace {

TEST(FontText, StoredTextsSurviveLoadAndSave)
{
    for (const char *text : {"Nirel,178,-16777208,10,1", "Tahoma,0,255,8,0", "B Titr,178,-16777211,14,15",
                             "Nirelk,1,16777215,12,6", "IranNastaliq,178,0,20,8"}) {
        // The text holds name, charset, colour, size and style, parted by commas. Comparing the
        // whole text after a round trip catches a part that is dropped, moved or written in
        // another form.
        EXPECT_EQ(FontToString(StringToFont(QString::fromLatin1(text))), QString::fromLatin1(text));
    }
    const TStoredFont font = StringToFont("Nirel,178,-16777208,10,1");
    EXPECT_EQ(font.Name, "Nirel");
    EXPECT_EQ(font.Charset, 178);
    // The colour is stored as a signed number: -16777208 is 0xFF000008 read as a signed 32-bit
    // value.
    EXPECT_EQ(font.Color, clWindowText);
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Style, fsBold);
    EXPECT_TRUE(font.ToQFont().bold());
    EXPECT_EQ(font.ToQFont().pointSize(), 10);
}

TEST(FontText, NamesWithPercentDigitsCommasAndQuotesSurviveSavingAndLoading)
{
    // Written back as read: a "%n" in a name is text, never a place for a number.
    for (const char *text : {"Tahoma%2,178,-16777208,10,1", "%0,178,255,12,2", "%1%2%3%4%5,0,0,9,0", "100%,178,-16777208,10,1",
                             "Font 2024,178,16777215,14,15", "12345,0,-16777211,8,4", "\"Quoted\" Face,178,0,10,1",
                             "O'Neil's,178,0,10,8", "%L1 %n,178,0,10,0"}) {
        const TStoredFont font = StringToFont(QString::fromLatin1(text));
        EXPECT_EQ(font.Name, QString::fromLatin1(text).section(QLatin1Char(','), 0, 0)) << text;
        EXPECT_EQ(FontToString(font), QString::fromLatin1(text)) << text;
        // ReportFont reads and writes the same text separately from TStoredFont, so both must
        // agree on these names or a font saved through one would change in the other.
        const auto report = Tarkeen::ReportFont::fromText(QString::fromLatin1(text));
        ASSERT_TRUE(report) << text;
        EXPECT_EQ(report->toText(), QString::fromLatin1(text)) << text;
    }
    // A comma cannot stand in a name: it is written as a blank, and every later part keeps its place.
    const struct { TStoredFont font; const char *text; } commas[] = {
        {{"Ta,homa", 178, 255, 12, fsBold}, "Ta homa,178,255,12,1"},
        {{",", 0, -16777208, 10, 0}, " ,0,-16777208,10,0"},
        {{"%1,%2", 178, 0, 9, fsItalic}, "%1 %2,178,0,9,2"},
    };
    for (const auto &c : commas) {
        EXPECT_EQ(FontToString(c.font), QString::fromLatin1(c.text)) << c.text;
        TStoredFont back = c.font;
        // Builds the font expected after reloading: the blank that replaced a comma is trimmed at
        // the ends, and an empty name becomes the default. So "Ta,homa" comes back as "Ta homa",
        // while "," is saved as " " and comes back with the default name.
        back.Name = QString(back.Name).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed();
        if (back.Name.isEmpty())
            back.Name = TStoredFont().Name;
        EXPECT_EQ(StringToFont(FontToString(c.font)), back) << c.text;
    }
}

TEST(FontText, PartsAndDefaults)
{
    const TStoredFont defaults;
    struct Case { const char *text; TStoredFont expected; };
    const Case cases[] = {
        // The charset has no comma behind it: the name only.
        {"Arial,178", {"Arial", defaults.Charset, defaults.Color, defaults.Size, defaults.Style}},
        {",,,,", defaults},
        {" Nazli ,x,,12,", {"Nazli", defaults.Charset, defaults.Color, 12, defaults.Style}},
        {"Nirel,178,-16777208,10", {"Nirel", 178, clWindowText, defaults.Size, defaults.Style}},
        {"Nirel,999,255,10,1,2", {"Nirel", defaults.Charset, 255, 10, defaults.Style}},
    };
    // A bad or missing part falls back by itself and leaves its neighbours alone: charset "x" or
    // 999 gives the default charset, yet the size after it is still read. The first four parts
    // need a comma behind them, so the 10 ending "Nirel,178,-16777208,10" is not taken as a size.
    // A sixth part sends the style to its default.
    for (const Case &c : cases)
        EXPECT_EQ(StringToFont(QString::fromLatin1(c.text)), c.expected) << c.text;

    // No comma at all, or nothing: the main window's font.
    EXPECT_EQ(StringToFont(""), MainWindowFont());
    // A single comma is enough to avoid this fallback: ",,,," above gives the TStoredFont
    // defaults, not the main window's font.
    EXPECT_EQ(StringToFont("Nirel"), MainWindowFont());
    EXPECT_EQ(MainWindowFont().Name, QApplication::font().family());
}

TEST(MillimetreLengths, NinetySixPixelsPerInch)
{
    EXPECT_DOUBLE_EQ(MMToPixel(25.4), 96.0);
    EXPECT_DOUBLE_EQ(PixelToMM(96.0), 25.4);
    // 175 mm is about 661.42 pixels. Rounding to 661 would come back as about 174.89 mm, so the
    // conversion has to keep its fraction.
    EXPECT_DOUBLE_EQ(PixelToMM(MMToPixel(175.0)), 175.0);
}

TEST(FileSize, Patterns)
{
    struct Case { qint64 bytes; const char *text; };
    // A unit changes just above its limit: 1024 is still bytes and 1025 is the first KB. At most
    // two decimals are kept and trailing zeros dropped, so 1300 / 1024 = 1.2695 gives "1.27" and
    // 1025 / 1024 gives "1". Zero leaves the number out but keeps the blank before "bytes".
    for (const Case c : {Case{0, " bytes"}, Case{1, "1 bytes"}, Case{1024, "1024 bytes"}, Case{1025, "1 KB"},
                         Case{1536, "1.5 KB"}, Case{1300, "1.27 KB"}, Case{1048576, "1024 KB"},
                         Case{1048577, "1 MB"}, Case{5 * 1048576 + 524288, "5.5 MB"},
                         Case{1073741824, "1024 MB"}, Case{1073741825, "1 GB"},
                         Case{3LL * 1073741824, "3 GB"}}) {
        EXPECT_EQ(FormatFileSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    }
}

TEST(Addresses, SchemeIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(UrlWithScheme("HTTPS://WWW.EXAMPLE.COM/a"), "HTTPS://WWW.EXAMPLE.COM/a");
    EXPECT_EQ(UrlWithScheme("http://example.com"), "http://example.com");
    EXPECT_EQ(UrlWithScheme("www.example.com"), "http://www.example.com");
    EXPECT_EQ(UrlWithScheme("ftp://example.com"), "http://ftp://example.com");
}

TEST(PictureFit, FitsTheBoxKeepingItsShape)
{
    struct Case { QSize picture; QRect expected; };
    // Box: top 10, left 20, height 100, width 200.
    for (const Case &c : {Case{{50, 100}, {20 + 75, 10, 50, 100}}, Case{{400, 100}, {20, 10 + 25, 200, 50}},
                          Case{{200, 100}, {20, 10, 200, 100}}, Case{{30, 7}, {20, 10 + 27, 200, 46}}}) {
        QWidget parent;
        QLabel &image = *new QLabel(&parent);
        image.setPixmap(QPixmap(c.picture));
        // The arguments run height, width, top, left. The smaller of the two ratios sets the
        // scale, for enlarging as well: 30x7 allows 200/30 = 6.67 across and 100/7 = 14.29 down,
        // so it becomes 200 wide and 46 high (46.67 cut down), and centring adds (100 - 46) / 2 =
        // 27 to the top.
        FitImageInBox(&image, 100, 200, 10, 20);
        EXPECT_EQ(image.geometry(), c.expected) << c.picture.width() << "x" << c.picture.height();
        EXPECT_TRUE(image.hasScaledContents());
    }
    QLabel empty;
    empty.setGeometry(1, 2, 3, 4);
    // A label without a picture has no shape to keep, so its geometry stays as it was.
    FitImageInBox(&empty, 100, 200, 10, 20);
    EXPECT_EQ(empty.geometry(), QRect(1, 2, 3, 4));
}

TEST(KeyboardLayout, LayoutGroupFromRuleNames)
{
    // The length is passed because the text contains zero bytes; without it QByteArray would stop
    // after "evdev". The layouts are the third zero-ended part, and the result is a zero-based
    // place in that list: 0 looks for "us" and 1 for "ir", so "de,ir,us" gives 2 for 0. A layout
    // not in the list, an unknown number or empty data gives -1.
    const QByteArray names("evdev\0pc105\0us,ir\0,\0grp:alt_shift_toggle\0", 37);
    EXPECT_EQ(KeyboardLayoutGroup(names, 0), 0);
    EXPECT_EQ(KeyboardLayoutGroup(names, 1), 1);
    EXPECT_EQ(KeyboardLayoutGroup(names, 2), -1);
    EXPECT_EQ(KeyboardLayoutGroup(QByteArray("evdev\0pc105\0de,ir,us\0\0\0", 24), 0), 2);
    EXPECT_EQ(KeyboardLayoutGroup(QByteArray("evdev\0pc105\0us\0\0\0", 18), 1), -1);
    EXPECT_EQ(KeyboardLayoutGroup(QByteArray(), 0), -1);
}

TEST(ResourceFiles, SavedToFileOwnerOnly)
{
    QTemporaryDir dir;
    // This picture comes with Qt's own widgets library, so the test needs no resource of the
    // program.
    const QString logo = ":/qt-project.org/qmessagebox/images/qtlogo-64.png";
    ASSERT_TRUE(QFile::exists(logo));
    const QString target = dir.filePath("logo.png");
    ASSERT_TRUE(SaveResourceToFile(target, logo));
    QFile saved(target), original(logo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), original.readAll());
    EXPECT_EQ(saved.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_FALSE(SaveResourceToFile(dir.filePath("x"), "NoSuchResource"));
    // A failed save must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_FALSE(SaveResourceToFile(dir.filePath("none/x"), logo));
}

TEST(RecycleBin, MovesFilesAndFoldersIntoTheUsersTrash)
{
    QTemporaryDir dir;
    // The environment and the current folder belong to the whole process, so both are remembered
    // for the tests that follow. A null value means the variable was not set, which differs from
    // set but empty.
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    const QString oldCurrent = QDir::currentPath();
    // A user data folder that does not exist yet, as for a new account.
    qputenv("XDG_DATA_HOME", dir.filePath("share").toUtf8());
    QDir().mkpath(dir.filePath("work"));
    QDir::setCurrent(dir.filePath("work"));
    QDir(dir.path()).mkpath("folder/inner");
    QFile file(dir.filePath("folder/inner/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(DeleteToRecycleBin(dir.filePath("folder")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("folder")));
    // The desktop trash keeps the moved items under Trash/files in the user's data folder, with a
    // folder's contents intact.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("share/Trash/files/folder/inner/a.txt")));
    // The current folder is an empty one made for this test, so anything written there by mistake
    // would show.
    EXPECT_TRUE(QDir(dir.filePath("work")).isEmpty());
    EXPECT_FALSE(DeleteToRecycleBin(dir.filePath("folder")));

    // Leave the temporary folder before it is removed at the end of the test.
    QDir::setCurrent(oldCurrent);
    if (oldHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldHome);
}


// A loopback web server answering every request with one fixed reply.
class OneReplyServer
{
public:
    explicit OneReplyServer(QByteArray reply) : FReply(std::move(reply))
    {
        // No port is given, so the system picks a free one and Url asks the server which it was.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The blank line ends the request's headers; until it arrives there is nothing to
                // answer.
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write(FReply);
                // Pending data is still sent before the connection closes, so the reply is not cut
                // short.
                socket->disconnectFromHost();
            });
        });
    }
    QString Url(const QString &path) const
    {
        // The path goes in last, so a percent sign in it is not taken for a place to fill.
        return QString("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

private:
    QTcpServer server;
    QByteArray FReply;
};

// DownloadFile as the program runs it: inside a job, its end awaited here.
bool Download(const QString &url, const QString &file, QString *error = nullptr)
{
    QObject context;
    bool ended = false, done = false;
    QString reason;
    Tarkeen::Jobs::StartJob(
        &context, [&](Tarkeen::Jobs::TJobControl &) { done = DownloadFile(url, file, &reason); },
        [&](const Tarkeen::Jobs::TJobOutcome &) { ended = true; });
    // The job writes to local variables by reference, so the function has to wait for its end.
    // qWaitFor handles events meanwhile, which lets a OneReplyServer on this thread answer; a
    // blocking wait would stall the download.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    if (error)
        *error = reason;
    return done;
}

TEST(UrlDownload, WritesTheFileOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Offline.dat");
    OneReplyServer ok("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    ASSERT_TRUE(Download(ok.Url("/Offline.dat"), target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "hello");
    file.close();

    OneReplyServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!");
    QString error;
    // The reply has a body, "no!", which must not replace the file from the first download. The
    // error has to name the path, the host and the status.
    EXPECT_FALSE(Download(missing.Url("/Offline.dat"), target, &error));
    EXPECT_TRUE(error.contains("/Offline.dat") && error.contains("127.0.0.1") && error.contains("404"))
        << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "hello");  // the earlier file is kept

    // The source exists, so this is refused for its file scheme. The next call has a working
    // server but a target folder that does not exist.
    EXPECT_FALSE(Download("file://" + target, dir.filePath("copy")));
    EXPECT_FALSE(Download(ok.Url("/x"), dir.filePath("none/x")));
    EXPECT_FALSE(QFile::exists(dir.filePath("copy")));
    EXPECT_FALSE(QFile::exists(target + ".part"));

    // On the GUI thread it refuses to wait at all.
    EXPECT_THROW(DownloadFile(ok.Url("/Offline.dat"), target), std::logic_error);
    // Both are called directly here, not through Download, so they run on the test's GUI thread.
    EXPECT_THROW(IsInternetConnected(), std::logic_error);
}

}  // namespace
