/*
 * Runs the template installer form against a loopback web service and FTP server: reading or
 * fetching the catalogue, searching and ticking rows, downloading packages and installing them.
 * Tests write the service's next answer to a file and read its request log from another, so they
 * can tell whether the form asked at all. The fixture replaces the form's clock, connection check
 * and worker settings, and puts its own key in place of the product key so that its signatures
 * count. An FTP server has to be started before the answer is written, since the answer carries
 * its account. Most work runs off the GUI thread, so results are awaited with time limits.
 */
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include "support/HttpTestServer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/Downloader_UNT.h"
#include "Utility/FormTestSupport.h"
#include "Utility/ProductSignature.h"
#include "Utility/Setting_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "cheque/TemplatePackageSupport.h"
#include "cheque/TemplateCatalogue_Texts.h"
#include "cheque/Templete_Installer_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "support/FtpTestServer.h"
#include "support/WaitFor.h"

using namespace PackageSupport;

namespace {

// Used for both the service's start arguments and the worker's settings; the two have to agree.
const QString kNamespace = QStringLiteral("http://nirel.example/");
const QString kFtpUser = QStringLiteral("templates");
const QString kFtpPassword = QStringLiteral("Tmpl-Pw");
// Taken from the program's own texts, because the group names in a server line are also the
// headings expected in the grid.
const QString kCheque = CatalogueTexts::ChequeGroup;
const QString kDeposit = CatalogueTexts::DepositSlipGroup;
const QString kCash = CatalogueTexts::CashSlipGroup;

// The loopback web service, which prints its port first.
class Loopback
{
public:
    explicit Loopback(const QStringList &Args)
    {
        process.start(QStringLiteral("/usr/bin/python3"), Args);
        // Waits up to 15 seconds for the first output. On failure the port stays 0, which the
        // fixture's set-up treats as fatal.
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~Loopback()
    {
        // The wait after the kill collects the process; destroying a QProcess that is still
        // running would block and warn.
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    int port = 0;
};

// A server line: group, its name, id, name, version, date, URL, capacity.
QString Line(int Group, const QString &Name, const QString &Url, int Id = 1, const QString &Date = QStringLiteral("1403/01/02"))
{
    // Group 1 is cheques, 2 deposit slips, and any other number falls to cash slips.
    const QString group = Group == 1 ? kCheque : Group == 2 ? kDeposit : kCash;
    return QStringList{QString::number(Group), group, QString::number(Id), Name, QStringLiteral("1.0"), Date,
                       QStringLiteral("Download\\") + Url, QStringLiteral("120")}
        .join(QLatin1Char('^'));
}

// Fixture holding the servers, the key and the form. A typical test calls Answer, sets how old the
// last update is, calls Show and then works on the grid.
class InstallerForm : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // Points the wait window at an empty folder for the test; TearDown restores the default
        // with an empty name.
        SetWaitWindowFolder(noWaitWindow.path());
        // This tree is the FTP server's root, and packages are served from files/templete in it.
        ASSERT_TRUE(QDir(remote.path()).mkpath(QStringLiteral("files/templete")));
        // The service is told which file to log requests to and which to take answers from. Answer
        // rewrites the latter while the service is running.
        soap = std::make_unique<Loopback>(QStringList{QStringLiteral(TARKEEN_FIXTURES_DIR "/net/soap_server.py"), kNamespace,
                                                      service.filePath(QStringLiteral("requests.jsonl")),
                                                      service.filePath(QStringLiteral("answers.json"))});
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a service.
        ASSERT_GT(soap->port, 0);
        // One day is well inside the thirty-day limit, so by default the first opening lists from
        // a file. Tests that want a fetch set an older date after this.
        SettingOption.LastTemplateUpdate = now.addDays(-1);
        OverrideProductPublicKey(product.PublicKey);
        MakeForm();
    }
    void TearDown() override
    {
        // The form goes first: its hooks point into this fixture. The key and the folder after it
        // are global overrides that would otherwise carry over to other tests.
        form.reset();
        OverrideProductPublicKey({});
        SetWaitWindowFolder(QString());
        ProgramDatabase::TearDown();
    }

    // A new form on the loopback servers, its clock and its connection.
    void MakeForm()
    {
        form = std::make_unique<TTemplete_Installer_FRM>();
        // The hooks read the members at each call, so a test can change the time or the connection
        // while the form is open.
        form->Now = [this] { return now; };
        form->InternetConnected = [this] { return online; };
        const QString address = QStringLiteral("http://127.0.0.1:%1/ok/WebService.asmx").arg(soap->port);
        // Takes the address by value, because the local is gone by the time a worker is prepared.
        form->PrepareWorker = [address](TWebService_Checker &Worker) {
            Worker.Address = address;
            Worker.NameSpace = kNamespace;
            Worker.TimeoutMs = 8000;
        };
        // Comes after the hooks, so whatever init does already sees the test's clock and
        // connection.
        form->init(fmNone, QString());
    }

    // The web service answers Lines for the catalogue, signed by the product key; the FTP account
    // names the server when one runs.
    void Answer(const QStringList &Lines)
    {
        // The signature covers each line in UTF-8 followed by a newline, in order: lines "a" and
        // "b" are signed as "a\nb\n". The signature itself travels as one extra last line, a
        // marker followed by Base64, and is not part of the signed data.
        QByteArray data;
        for (const QString &line : Lines)
            data += line.toUtf8() + '\n';
        const QStringList answer = Lines + QStringList{QStringLiteral("TRKSIG01") + QString::fromLatin1(product.Sign(data).toBase64())};
        QJsonObject answers{{QStringLiteral("templates"), QJsonArray::fromStringList(answer)}};
        // Without a running FTP server the answer simply has no account, which is enough for tests
        // that never download.
        if (ftp) {
            const FtpStructure a = ftp->Account();
            answers[QStringLiteral("ftp")] = QJsonObject{{QStringLiteral("HostName"), a.HostName()},
                                                         {QStringLiteral("UserName"), a.UserName()},
                                                         {QStringLiteral("Password"), a.Password()},
                                                         {QStringLiteral("Directory"), a.Directory()},
                                                         {QStringLiteral("Passive"), a.Passive()}};
        }
        WriteAll(service.filePath(QStringLiteral("answers.json")), QJsonDocument(answers).toJson());
    }
    void StartFtp(int BytesPerSecond = 0)
    {
        ftp = std::make_unique<FtpTestServer>(remote.path(), kFtpUser, kFtpPassword, BytesPerSecond);
        // A fatal assertion here leaves just this helper; the calling test goes on.
        ASSERT_GT(ftp->port, 0);
    }
    // Calls of the catalogue the web service answered.
    int CatalogueCalls() const
    {
        // Counts log entries by the quoted method name, so other calls to the service, such as the
        // one for the FTP account, are not included.
        return ReadAll(service.filePath(QStringLiteral("requests.jsonl"))).count("\"GetChequeTemplete\"");
    }
    // Shows the form and waits for its first list.
    void Show()
    {
        Activate(*form);
        // Opening ends either with rows or with a log message. An empty text document still has
        // one block, so more than one means something was logged.
        ASSERT_TRUE(WaitFor([&] { return !form->Templete_DS.isEmpty() || form->Logs_MEM->document()->blockCount() > 1; }, 20000));
        // Rows may be there while a fetch is still running, so its end is awaited as well, and
        // then the events it has posted.
        ASSERT_TRUE(WaitFor([&] { return !form->Fetching(); }, 20000));
        ASSERT_TRUE(WaitForPostedEvents());
    }
    // Empty lines are skipped, so an untouched log gives an empty list and not one blank entry.
    QStringList Log() const { return form->Logs_MEM->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Presses the update button and waits for the fetch behind it to end.
    void ClickUpdate()
    {
        QTest::mouseClick(form->Update_BTN, Qt::LeftButton);
        // Ends at once if the click started no fetch, as happens without a connection.
        EXPECT_TRUE(WaitFor([&] { return !form->Fetching(); }, 20000));
    }
    // Names follow the grid's order, group by group, and not the order of the server's lines.
    QStringList Names() const
    {
        QStringList names;
        for (QTreeWidgetItem *item : form->PackageRows())
            names << item->text(TTemplete_Installer_FRM::colName);
        return names;
    }
    QTreeWidgetItem *RowNamed(const QString &Name) const
    {
        // Gives the first match or null. Callers that are not sure of the row check it before use.
        for (QTreeWidgetItem *item : form->PackageRows())
            if (item->text(TTemplete_Installer_FRM::colName) == Name)
                return item;
        return nullptr;
    }
    QStringList Groups() const
    {
        QStringList groups;
        for (int i = 0; i < form->Templete_GRD->topLevelItemCount(); ++i)
            groups << form->Templete_GRD->topLevelItem(i)->text(0);
        return groups;
    }
    // The tick sits in the name column, so that column's check state is the one read.
    QStringList Checked() const
    {
        QStringList names;
        for (QTreeWidgetItem *item : form->PackageRows())
            if (item->checkState(TTemplete_Installer_FRM::colName) == Qt::Checked)
                names << item->text(TTemplete_Installer_FRM::colName);
        return names;
    }
    // Ticks a row's box with the keyboard, as a user does.
    void Tick(const QString &Name)
    {
        QTreeWidgetItem *item = RowNamed(Name);
        ASSERT_NE(item, nullptr) << Name.toStdString();
        // The space key acts on the current cell of the focused grid, so focus, row and name
        // column all have to be set first. The key toggles: a second Tick on the same row clears
        // it.
        form->Templete_GRD->setFocus();
        form->Templete_GRD->setCurrentItem(item, TTemplete_Installer_FRM::colName);
        QTest::keyClick(form->Templete_GRD, Qt::Key_Space);
    }
    QString Package(const QString &File) const { return root.Root() + QStringLiteral("Files/templete/") + File; }
    QStringList PartialFiles() const
    {
        QStringList found;
        // Looks through the whole program folder for both kinds of file a download leaves behind
        // while unfinished, wherever they are put.
        QDirIterator it(root.Root(), {QStringLiteral("*.part"), QStringLiteral("*.Status")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // A fixed time makes the stored fetch time predictable and keeps the day counts exact.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    bool online = true;
    // Declared ahead of the servers, and members are destroyed in reverse, so the servers stop
    // before their folders are removed.
    QTemporaryDir noWaitWindow, remote, service;
    SigningKey product;
    std::unique_ptr<Loopback> soap;
    std::unique_ptr<FtpTestServer> ftp;
    std::unique_ptr<TTemplete_Installer_FRM> form;
};

// Comparing digests keeps a failure readable: it prints 32 bytes a side and not two whole
// packages.
QByteArray Sha256(const QByteArray &Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256);
}

}  // namespace

TEST_F(InstallerForm, TheThirtyDayRuleDecidesWhetherTheServerIsAsked)
{
    // Quotes, an ampersand and angle brackets in a name would break the saved XML if they were
    // written unescaped.
    const QStringList lines{Line(1, QStringLiteral("ملی \"۱\" & <سپه>"), QStringLiteral("templete\\melli.zip"), 7),
                            Line(2, QStringLiteral("فیش ملت"), QStringLiteral("templete\\mellat.zip"), 9),
                            Line(3, QStringLiteral("نقدی"), QStringLiteral("templete\\cash.zip"), 11)};
    Answer(lines);
    const QByteArray cached = ReadAll(QStringLiteral(TARKEEN_FIXTURES_DIR "/catalogue/Offline.dat"));
    struct Case
    {
        int Days;
        bool Online;
        int Calls;
        QStringList Names;
    };
    // At 29 days the saved file is used although there is a connection. At 31 days the server is
    // asked, but only when online; offline the old file still serves.
    const Case cases[] = {{29, true, 0, {QStringLiteral("بانک ملی & سپه"), QStringLiteral("فیش \"ملت\"")}},
                          {31, false, 0, {QStringLiteral("بانک ملی & سپه"), QStringLiteral("فیش \"ملت\"")}},
                          {31, true, 1, {QStringLiteral("ملی \"۱\" & <سپه>"), QStringLiteral("فیش ملت"), QStringLiteral("نقدی")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Days);
        // The previous form is closed before its files are replaced, so it cannot write over the
        // new state.
        form.reset();
        // Clears the request log, so each case counts its calls from zero.
        QFile::remove(service.filePath(QStringLiteral("requests.jsonl")));
        WriteAll(OfflineCatalogueFileName(), cached);
        SettingOption.LastTemplateUpdate = now.addDays(-c.Days);
        online = c.Online;
        MakeForm();
        Show();
        EXPECT_EQ(CatalogueCalls(), c.Calls);
        EXPECT_EQ(Names(), c.Names);
        // The file may change exactly when the server was asked; in the other cases it must stay
        // byte for byte the same.
        EXPECT_EQ(ReadAll(OfflineCatalogueFileName()) == cached, c.Calls == 0);
    }
    // The fetch wrote the catalogue and the time of the fetch.
    EXPECT_EQ(ShellRows(QStringLiteral("SELECT Value3 FROM Settings WHERE Category = 8 AND Code = 3")),
              QStringList{QStringLiteral("2026/12/17 10:00:00")});
    QProcess python;
    // Reads the saved catalogue with another XML parser, so a mistake shared by the program's
    // writer and reader would still show. It prints the fields in the server's order for a direct
    // comparison.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "for r in ET.parse(sys.argv[1]).getroot().iter('ROW'):\n"
                                 "    print('^'.join(r.get(k) for k in ['GroupID', 'GroupName', 'ID', 'Name', 'Version',"
                                 " 'LastUpdate', 'URL', 'Capacity']))\n"),
                  OfflineCatalogueFileName()});
    ASSERT_TRUE(python.waitForFinished(30000));
    QStringList expected = lines;
    // The program strips the server's folder prefix before saving, so the expected lines lose it
    // too.
    expected.replaceInStrings(QStringLiteral("Download\\"), QString());
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

TEST_F(InstallerForm, WithoutACatalogueFileOrInternetTheCarriedOneIsWrittenAndListed)
{
    online = false;
    // Far past thirty days, so it is the missing connection and not a recent update that prevents
    // the call.
    SettingOption.LastTemplateUpdate = now.addDays(-400);
    Show();
    EXPECT_EQ(CatalogueCalls(), 0);
    // The built-in list is also written out as the catalogue file, unchanged.
    EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), ReadAll(QStringLiteral(":/OfflineTemplate")));
    QList<TCatalogueRow> carried;
    QString reason;
    ASSERT_TRUE(CatalogueFromPacket(ReadAll(QStringLiteral(":/OfflineTemplate")), carried, reason));
    // The expected count comes from parsing the resource itself, so updating the built-in list
    // does not break this check.
    EXPECT_EQ(form->PackageRows().size(), carried.size());
    EXPECT_EQ(Groups(), (QStringList{kCheque, kDeposit, kCash}));
    // Each row has to sit under the heading of the group it names.
    for (QTreeWidgetItem *item : form->PackageRows())
        EXPECT_EQ(item->parent()->text(0), item->text(TTemplete_Installer_FRM::colGroupName));
    EXPECT_EQ(form->Step(), 1);
    EXPECT_TRUE(form->Download_BTN->isVisible());
    // The button shows in step 1 but stays disabled while no row is ticked.
    EXPECT_FALSE(form->Download_BTN->isEnabled());
    EXPECT_FALSE(form->Install_BTN->isVisible());
}

TEST_F(InstallerForm, AHandWrittenFileIsReadAndAMalformedOneGivesTheCarriedList)
{
    WriteAll(OfflineCatalogueFileName(), ReadAll(QStringLiteral(TARKEEN_FIXTURES_DIR "/catalogue/Offline.dat")));
    Show();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("بانک ملی & سپه"), QStringLiteral("فیش \"ملت\"")}));
    EXPECT_EQ(RowNamed(QStringLiteral("بانک ملی & سپه"))->text(TTemplete_Installer_FRM::colCapacity),
              QStringLiteral("120 کيلوبايت"));
    // Its two unsafe rows are left out with their reasons.
    EXPECT_EQ(Log().size(), 2);

    form.reset();
    // Cut off in the middle of an element, so it cannot be parsed as XML.
    const QByteArray broken("<DATAPACKET Version=\"2.0\"><ROWDATA><ROW Row=\"1\"");
    WriteAll(OfflineCatalogueFileName(), broken);
    MakeForm();
    Show();
    // The carried list stands in for the unreadable file: six rows in all three groups.
    EXPECT_EQ(form->PackageRows().size(), 6);
    EXPECT_EQ(Groups(), (QStringList{kCheque, kDeposit, kCash}));
    ASSERT_EQ(Log().size(), 1);
    EXPECT_TRUE(Log()[0].startsWith(QStringLiteral("فایل [%1] خوانده نشد").arg(OfflineCatalogueFileName()))) << Log()[0].toStdString();
    // Unlike a missing file, a damaged one is not overwritten; it stays as found and the log names
    // it.
    EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), broken);
}

TEST_F(InstallerForm, ServerLinesAreCheckedAndTheBadOnesLogged)
{
    // Opens from the file first, as the last update is a day old. The call counted later is then
    // the update button's alone.
    Show();
    // One good line and three bad ones: the second has seven fields, the third a group that is not
    // a number, the fourth a path leading out of the folder. The second also has a non-numeric id,
    // but the field count is what gets reported.
    Answer({Line(2, QStringLiteral("فیش ملت"), QStringLiteral("templete\\a.zip"), 17),
            QStringLiteral("1^g^17^seven^1.0^1403/01/02^templete\\b.zip"),
            QStringLiteral("x^g^17^not a group^1.0^1403/01/02^templete\\c.zip^1"),
            Line(1, QStringLiteral("leaves"), QStringLiteral("..\\x"))});
    ClickUpdate();
    ASSERT_EQ(CatalogueCalls(), 1);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("فیش ملت")});
    EXPECT_EQ(Groups(), QStringList{kDeposit});
    QTreeWidgetItem *row = RowNamed(QStringLiteral("فیش ملت"));
    EXPECT_EQ(row->text(TTemplete_Installer_FRM::colURL), QStringLiteral("templete\\a.zip"));
    EXPECT_EQ(row->text(TTemplete_Installer_FRM::colGroupID), QStringLiteral("2"));
    EXPECT_EQ(row->text(TTemplete_Installer_FRM::colCapacity), QStringLiteral("120 کيلوبايت"));
    // The package is not on disk, so a freshly listed row starts as missing, in red.
    EXPECT_EQ(row->text(TTemplete_Installer_FRM::colStatus), CatalogueTexts::FileMissing);
    EXPECT_EQ(row->foreground(TTemplete_Installer_FRM::colStatus).color(), QColor(Qt::red));
    const QStringList log = Log();
    // One message for each rejected line, in the order of the lines.
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("7 fields"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("not a number"))) << log[1].toStdString();
    EXPECT_TRUE(log[2].contains(QStringLiteral("..\\x"))) << log[2].toStdString();

    // An answer without one usable row is a failed fetch: the list and the file stay.
    const QByteArray saved = ReadAll(OfflineCatalogueFileName());
    // Correctly signed but without a usable row. Accepting it would empty the list and overwrite a
    // good catalogue.
    Answer({QStringLiteral("1^g^17^seven^1.0^1403/01/02^templete\\b.zip")});
    ClickUpdate();
    // The server was asked again, so the unchanged list is due to the refusal and not to a skipped
    // call.
    EXPECT_EQ(CatalogueCalls(), 2);
    EXPECT_EQ(Instructions().last(), QStringLiteral("خطا"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("فیش ملت")});
    EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), saved);
}

TEST_F(InstallerForm, TheCatalogueShownOnlineIsShownTheSameOffline)
{
    Show();
    // Direction marks, joiners, tabs and line breaks, noncharacters, characters outside the 16-bit
    // range and a 2000-letter name. Several of these are altered or forbidden in plain XML, so
    // they test whether the saved form gives back the same text.
    const QStringList names{QStringLiteral("بانک\u200Fملت"), QStringLiteral("\u202Bملت\u202C \u2067صادرات\u2069"),
                            QStringLiteral("Mellat\u200DBank"), QStringLiteral("tab\tline\nfeed\rreturn"),
                            QStringLiteral("\uFDD0 \U0001FFFE \U0001F600"), QString(2000, QChar(0x0628))};
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << Line(1 + i % 3, names[i], QStringLiteral("templete\\p%1\u200F.zip").arg(i), 10 + i);
    Answer(lines);
    ClickUpdate();
    ASSERT_EQ(CatalogueCalls(), 1);
    // Every column of every row, as the grid shows it.
    const auto shown = [&] {
        QStringList rows;
        for (QTreeWidgetItem *item : form->PackageRows()) {
            QStringList cells;
            for (int c = 0; c < form->Templete_GRD->columnCount(); ++c)
                cells << item->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QStringList online = shown();
    ASSERT_EQ(online.size(), names.size());
    // The six names are spread over three groups and the grid shows them by group, so both lists
    // are sorted before comparing.
    QStringList shownNames = Names();
    QStringList expected = names;
    shownNames.sort();
    expected.sort();
    EXPECT_EQ(shownNames, expected);

    // The next opening within thirty days reads Offline.dat and shows the same.
    form.reset();
    MakeForm();
    Show();
    // Still one call: the second form took its list from the file.
    EXPECT_EQ(CatalogueCalls(), 1);
    EXPECT_EQ(shown(), online);
    // An empty log shows that reading the file back rejected no row.
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(InstallerForm, TheSearchFiltersOnEveryTextAndFieldChange)
{
    Answer({Line(1, QStringLiteral("Melli 100%"), QStringLiteral("templete\\a.zip"), 1, QStringLiteral("1403/01/02")),
            Line(1, QStringLiteral("Mellat_2"), QStringLiteral("templete\\b.zip"), 2, QStringLiteral("1402/11/30")),
            Line(2, QStringLiteral("Sepah 'x'"), QStringLiteral("templete\\c.zip"), 3, QStringLiteral("1403/05/05"))});
    // Old enough for Show to fetch the three lines from the service.
    SettingOption.LastTemplateUpdate = now.addDays(-60);
    Show();
    ASSERT_TRUE(form->Search_EXP->Expanded());
    ASSERT_EQ(QApplication::focusWidget(), form->General_Search_EDT);
    const QStringList all{QStringLiteral("Melli 100%"), QStringLiteral("Mellat_2"), QStringLiteral("Sepah 'x'")};
    struct Case
    {
        const char *Text;
        QStringList Names;
    };
    // Capital M is found by a typed m, so case does not count. "mella" separates Mellat_2 from
    // Melli, and %, _ and ' are matched as plain characters, not as wildcards or quotes.
    const Case cases[] = {{"", all},
                          {"m", {QStringLiteral("Melli 100%"), QStringLiteral("Mellat_2")}},
                          {"me", {QStringLiteral("Melli 100%"), QStringLiteral("Mellat_2")}},
                          {"mel", {QStringLiteral("Melli 100%"), QStringLiteral("Mellat_2")}},
                          {"mella", {QStringLiteral("Mellat_2")}},
                          {"se", {QStringLiteral("Sepah 'x'")}},
                          {"%", {QStringLiteral("Melli 100%")}},
                          {"_", {QStringLiteral("Mellat_2")}},
                          {"'", {QStringLiteral("Sepah 'x'")}}};
    for (const Case &c : cases) {
        // Clearing first brings back the full list; the keys are then typed one by one, so the
        // filter runs at each step.
        form->General_Search_EDT->clear();
        QTest::keyClicks(form->General_Search_EDT, QString::fromUtf8(c.Text));
        EXPECT_EQ(Names(), c.Names) << "'" << c.Text << "'";
    }
    // Another field empties the text, which shows every row; its own text then filters.
    form->General_Search_CMB->SetItemIndex(1);
    EXPECT_TRUE(form->General_Search_EDT->text().isEmpty());
    EXPECT_EQ(Names(), all);
    // With the second field chosen the text is matched against the dates: only 1402/11/30 contains
    // /11/.
    QTest::keyClicks(form->General_Search_EDT, QStringLiteral("/11/"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Mellat_2")});
    // F10 brings the search back from the grid.
    form->Templete_GRD->setFocus();
    QTest::keyClick(form->Templete_GRD, Qt::Key_F10);
    // The search box has to have the focus again, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), form->General_Search_EDT);
}

TEST_F(InstallerForm, TheLogKeepsTheNewest1001Lines)
{
    Show();
    for (int i = 1; i <= 1500; ++i)
        form->AddLog(QStringLiteral("line %1").arg(i));
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1001);
    EXPECT_EQ(log.first(), QStringLiteral("line 500"));
    EXPECT_EQ(log.last(), QStringLiteral("line 1500"));
}

TEST_F(InstallerForm, PopupCommandsTickTheirRowsAndUpdateOfflineChangesNothing)
{
    Answer({Line(1, QStringLiteral("c1"), QStringLiteral("templete\\c1.zip")), Line(2, QStringLiteral("d1"), QStringLiteral("templete\\d1.zip")),
            Line(1, QStringLiteral("c2"), QStringLiteral("templete\\c2.zip")), Line(3, QStringLiteral("k1"), QStringLiteral("templete\\k1.zip"))});
    SettingOption.LastTemplateUpdate = now.addDays(-60);
    Show();
    // The server sent c1, d1, c2, k1; the grid gathers the groups, so c2 moves ahead of d1.
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("d1"), QStringLiteral("k1")}));
    Tick(QStringLiteral("d1"));
    ASSERT_EQ(Checked(), QStringList{QStringLiteral("d1")});
    EXPECT_TRUE(form->Download_BTN->isEnabled());
    Tick(QStringLiteral("d1"));
    EXPECT_FALSE(form->Download_BTN->isEnabled());
    // Leaves one row ticked, so the first case below can show that it changes nothing.
    Tick(QStringLiteral("k1"));

    struct Case
    {
        QAction *Command;
        QStringList Checked;
    };
    // One sequence on one form: each command has a mark that its use flips, and ticks carry over
    // from case to case. Reordering the entries changes their expected results.
    const Case cases[] = {
        {form->SelectNone_MNU, {QStringLiteral("k1")}},  // first use only clears its mark
        {form->SelectCheque_MNU, {QStringLiteral("c1"), QStringLiteral("c2")}},
        {form->SelectDepositSlip_MNU, {QStringLiteral("d1")}},
        {form->SelectCashSlip_MNU, {QStringLiteral("k1")}},
        {form->SelectAll_MNU, {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("d1"), QStringLiteral("k1")}},
        {form->SelectNone_MNU, {}},
        {form->SelectCheque_MNU, {}},  // its mark was set: this use clears it
        {form->SelectCheque_MNU, {QStringLiteral("c1"), QStringLiteral("c2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Command->text().toStdString());
        // Collapsed before each command, so an open group afterwards is the command's doing.
        form->Templete_GRD->collapseAll();
        c.Command->trigger();
        EXPECT_EQ(Checked(), c.Checked);
        EXPECT_TRUE(form->Templete_GRD->topLevelItem(0)->isExpanded());
        EXPECT_EQ(form->Download_BTN->isEnabled(), !c.Checked.isEmpty());
    }
    EXPECT_EQ(form->pm1->actions().size(), 5);

    const QByteArray saved = ReadAll(OfflineCatalogueFileName());
    const int calls = CatalogueCalls();
    online = false;
    // A different catalogue waits at the service, so a fetch that should not happen would change
    // the list and the file.
    Answer({Line(1, QStringLiteral("other"), QStringLiteral("templete\\o.zip"))});
    ClickUpdate();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("عدم دسترسي به اينترنت"));
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
    EXPECT_EQ(CatalogueCalls(), calls);
    EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), saved);
    // The ticks of the last command survive, so the refused update did not rebuild the list.
    EXPECT_EQ(Checked(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
}

TEST_F(InstallerForm, APackageFromAnEarlierRunIsListedInStepTwo)
{
    Answer({Line(1, QStringLiteral("here"), QStringLiteral("templete\\here.zip")), Line(1, QStringLiteral("away"), QStringLiteral("templete\\away.zip"))});
    SettingOption.LastTemplateUpdate = now.addDays(-60);
    ASSERT_TRUE(QDir().mkpath(root.Root() + QStringLiteral("Files/templete")));
    // The content is not even a zip file: the status depends on the file being there, not on what
    // is in it.
    WriteAll(Package(QStringLiteral("here.zip")), "earlier");
    Show();
    EXPECT_EQ(RowNamed(QStringLiteral("here"))->text(TTemplete_Installer_FRM::colStatus), CatalogueTexts::FilePresent);
    EXPECT_EQ(RowNamed(QStringLiteral("away"))->text(TTemplete_Installer_FRM::colStatus), CatalogueTexts::FileMissing);
    QTest::mouseClick(form->Step2_LBL, Qt::LeftButton);
    EXPECT_EQ(form->Step(), 2);
    // Step 2 offers just the rows whose package is on disk.
    EXPECT_EQ(Names(), QStringList{QStringLiteral("here")});
    EXPECT_TRUE(form->Install_BTN->isVisible());
    EXPECT_TRUE(form->Back_BTN->isVisible());
    EXPECT_FALSE(form->Download_BTN->isVisible());
    // Nothing is ticked yet, so there is nothing to install.
    EXPECT_FALSE(form->Install_BTN->isEnabled());
    QTest::mouseClick(form->Step1_LBL, Qt::LeftButton);
    EXPECT_EQ(form->Step(), 1);
    // Going back brings the full list again, including the row without a file.
    EXPECT_EQ(Names().size(), 2);
    EXPECT_TRUE(form->ViewReport_DPNL->Expanded());
}

TEST_F(InstallerForm, DownloadsAndInstallsSignedPackagesAndRefusesTheRest)
{
    // A second key, used to sign one package so that its signature is well formed but not the
    // product's.
    SigningKey other;
    QTemporaryDir staging;
    const QString served = remote.filePath(QStringLiteral("files/templete/"));
    // Builds a package as the program expects it: a template database and, beside it, a signature
    // over exactly those bytes, both under the package's name.
    const auto chequePackage = [&](const QString &Name, int Templates) {
        PackageSpec spec;
        for (int i = 0; i < Templates; ++i)
            spec.Rows << TemplateRow(QStringLiteral("package name %1").arg(i), i);
        MakeTemplateDatabase(staging.filePath(Name + QStringLiteral(".tdb")), spec);
        const QByteArray bytes = ReadAll(staging.filePath(Name + QStringLiteral(".tdb")));
        MakeZip(served + Name + QStringLiteral(".zip"),
                {{Name + QStringLiteral(".tdb"), bytes}, {Name + QStringLiteral(".sig"), product.Sign(bytes)}});
    };
    chequePackage(QStringLiteral("one"), 1);
    chequePackage(QStringLiteral("two"), 2);
    const QByteArray slip = SlipTemplate(QStringLiteral("slip"));
    MakeZip(served + QStringLiteral("dep.zip"), {{QStringLiteral("dep.fr3"), slip}, {QStringLiteral("dep.sig"), product.Sign(slip)}});
    // Goes through the download like the others and is refused at installation, where the
    // signature is checked.
    MakeZip(served + QStringLiteral("cash.zip"), {{QStringLiteral("cash.fr3"), slip}, {QStringLiteral("cash.sig"), other.Sign(slip)}});
    {
        QFile big(served + QStringLiteral("big.zip"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over 32 MiB, that is 33554433 bytes. Resizing gives the file its length without
        // writing the content.
        ASSERT_TRUE(big.resize(qint64(32) * 1024 * 1024 + 1));
    }
    // Has to come before Answer, which adds the FTP account only when a server exists.
    StartFtp();
    Answer({Line(1, QStringLiteral("ملی"), QStringLiteral("templete\\one.zip")), Line(1, QStringLiteral("ملت"), QStringLiteral("templete\\two.zip")),
            Line(1, QStringLiteral("گمشده"), QStringLiteral("templete\\gone.zip")), Line(2, QStringLiteral("واگذاری"), QStringLiteral("templete\\dep.zip")),
            Line(3, QStringLiteral("نقدی"), QStringLiteral("templete\\cash.zip")), Line(3, QStringLiteral("بزرگ"), QStringLiteral("templete\\big.zip"))});
    SettingOption.LastTemplateUpdate = now.addDays(-60);
    Show();
    ASSERT_EQ(Names().size(), 6);

    form->SelectAll_MNU->trigger();
    QTest::mouseClick(form->Download_BTN, Qt::LeftButton);
    // The download starts once the connection check has answered off this thread.
    EXPECT_TRUE(WaitFor([&] { return form->ViewReport_DPNL->Expanded(); }, 20000));
    // The closing log line marks the end of the whole run, including the files that failed. The
    // form's state is checked after it.
    ASSERT_TRUE(WaitFor([&] { return Log().contains(QStringLiteral("دانلود قالب (ها) با اتمام رسيد.")); }, 60000)) << Log().join('\n').toStdString();
    EXPECT_FALSE(form->Downloader->IsWorking);
    EXPECT_FALSE(form->ItemDownload_PB->isVisible());
    EXPECT_TRUE(form->DownloadStatus_LBL->text().isEmpty());
    EXPECT_TRUE(form->Download_BTN->isEnabled());
    EXPECT_TRUE(form->Contiune_BTN->isEnabled());

    // Four of six arrive: gone.zip is not on the server and big.zip exceeds the size limit. The
    // wrongly signed package counts as present here.
    const QStringList present{QStringLiteral("ملی"), QStringLiteral("ملت"), QStringLiteral("واگذاری"), QStringLiteral("نقدی")};
    for (QTreeWidgetItem *item : form->PackageRows()) {
        const QString name = item->text(TTemplete_Installer_FRM::colName);
        const bool here = present.contains(name);
        EXPECT_EQ(item->text(TTemplete_Installer_FRM::colStatus), here ? CatalogueTexts::FilePresent : CatalogueTexts::FileMissing) << name.toStdString();
        EXPECT_EQ(item->foreground(TTemplete_Installer_FRM::colStatus).color(), here ? QColor(0, 128, 0) : QColor(Qt::red)) << name.toStdString();
    }
    for (const char *file : {"one.zip", "two.zip", "dep.zip", "cash.zip"})
        EXPECT_EQ(Sha256(ReadAll(Package(QLatin1String(file)))), Sha256(ReadAll(served + QLatin1String(file)))) << file;
    EXPECT_FALSE(QFileInfo::exists(Package(QStringLiteral("gone.zip"))));
    EXPECT_FALSE(QFileInfo::exists(Package(QStringLiteral("big.zip"))));
    // The two failed downloads must not leave their temporary files either.
    EXPECT_EQ(PartialFiles(), QStringList());
    const QStringList log = Log();
    EXPECT_EQ(log.first(), QStringLiteral("در حال آماده سازي اتصال به سرور ..."));
    EXPECT_TRUE(log.contains(QStringLiteral("شروع دريافت فايل (ها) ...")));
    for (const QString &name : present) {
        EXPECT_TRUE(log.contains(QStringLiteral("در حال دريافت فايل [%1] .").arg(name))) << name.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("دانلود [%1] با موفقيت به اتمام رسيد.").arg(name))) << name.toStdString();
    }
    // Finds a row's failure message, or gives an empty string when there is none, so the checks on
    // its reason then fail.
    const auto failLine = [&](const QString &Name) {
        for (const QString &l : log)
            if (l.startsWith(QStringLiteral("دانلود [%1] با مشکل مواجه شد. [دلیل : ").arg(Name)))
                return l;
        return QString();
    };
    EXPECT_TRUE(failLine(QStringLiteral("گمشده")).contains(QStringLiteral("Error #"))) << log.join('\n').toStdString();
    EXPECT_TRUE(failLine(QStringLiteral("بزرگ")).contains(QStringLiteral("larger than"))) << log.join('\n').toStdString();

    // Step 2: only the complete packages, ticked by hand.
    QTest::mouseClick(form->Contiune_BTN, Qt::LeftButton);
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("ملی"), QStringLiteral("ملت"), QStringLiteral("واگذاری"), QStringLiteral("نقدی")}));
    EXPECT_FALSE(form->ViewReport_DPNL->Expanded());
    // A loop over a copy of the names: ticking acts on the grid, not on the list being walked.
    for (const QString &name : Names())
        Tick(name);
    ASSERT_TRUE(form->Install_BTN->isEnabled());
    // The highest ids before the installation; everything above them is new. The print files table
    // may be empty, where MAX gives NULL, hence the 0.
    const int maxTemplate = Scalar(QStringLiteral("SELECT MAX(CHQ_ID) FROM Cheques_Print")).toInt();
    const int maxSlip = Scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM PrintFiles")).toInt();
    // Installation runs within the click, so its results are checked straight away without
    // waiting.
    QTest::mouseClick(form->Install_BTN, Qt::LeftButton);
    EXPECT_TRUE(form->Install_BTN->isEnabled());
    EXPECT_TRUE(form->ViewReport_DPNL->Expanded());
    // Stored names come from the catalogue and not from the package, whose rows are called
    // "package name 0" and so on. With two templates in the second package, its catalogue name
    // appears twice, at +2 and +3.
    EXPECT_EQ(ShellRows(QStringLiteral("SELECT CHQ_ID, CHQ_Name FROM Cheques_Print WHERE CHQ_ID > %1 ORDER BY CHQ_ID").arg(maxTemplate)),
              (QStringList{QStringLiteral("%1|ملی").arg(maxTemplate + 1), QStringLiteral("%1|ملت").arg(maxTemplate + 2),
                           QStringLiteral("%1|ملت").arg(maxTemplate + 3)}));
    // One deposit slip is added; the cash slip with the other key's signature leaves no row.
    EXPECT_EQ(ShellRows(QStringLiteral("SELECT ID, Name FROM PrintFiles WHERE ID > %1 ORDER BY ID").arg(maxSlip)),
              QStringList{QStringLiteral("%1|واگذاری").arg(maxSlip + 1)});
    const QStringList installed = Log();
    // Four packages and the closing line make five, so the download's messages are no longer in
    // the log. The refused one is fourth, as it was last in the grid.
    ASSERT_EQ(installed.size(), 5) << installed.join('\n').toStdString();
    EXPECT_TRUE(installed[3].startsWith(QStringLiteral("نصب [نقدی] با خطا مواجه شد. "))) << installed[3].toStdString();
    EXPECT_TRUE(installed[3].contains(QStringLiteral("امضا"))) << installed[3].toStdString();
    EXPECT_EQ(installed[4], QStringLiteral("نصب قالب (ها) به اتمام رسيد."));
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.last().Notice, QStringLiteral("نصب قالب (ها) به اتمام رسيد."));
}

TEST_F(InstallerForm, ClosingDuringADownloadAsksAndYesLeavesNoPartialFile)
{
    WriteAll(remote.filePath(QStringLiteral("files/templete/slow.zip")), QByteArray(600000, 's'));
    // 600000 bytes at 20000 a second take about 30 seconds, long enough for the transfer to be
    // running through all the checks below.
    StartFtp(20000);
    Answer({Line(1, QStringLiteral("کند"), QStringLiteral("templete\\slow.zip"))});
    SettingOption.LastTemplateUpdate = now.addDays(-60);
    Show();
    Tick(QStringLiteral("کند"));
    // One snapshot of templates, print files and settings, with a letter marking the source, taken
    // before the download and compared after closing.
    const QString rowsQuery = QStringLiteral("SELECT 'c', CHQ_ID, CHQ_Name FROM Cheques_Print UNION ALL SELECT 'p', ID, Name FROM PrintFiles "
                                             "UNION ALL SELECT 's', Category || '/' || Code, Value3 FROM Settings ORDER BY 1, 2");
    const QStringList rows = ShellRows(rowsQuery);
    GuiTickWatch watch;
    QTest::mouseClick(form->Download_BTN, Qt::LeftButton);
    // Waits for both a partial file and visible progress, so the cancellation hits a transfer that
    // has begun to write.
    ASSERT_TRUE(WaitFor([&] { return !PartialFiles().isEmpty() && form->ItemDownload_PB->value() > 0; }, 20000)) << Log().join('\n').toStdString();
    const int ticks = watch.ticks;
    // Lets 50 more ticks pass during the transfer, so that the longest pause is measured over real
    // download time.
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));
    EXPECT_LT(watch.LongestPauseMs(), 100);  // the transfer never holds up this thread
    EXPECT_TRUE(form->DownloadStatus_LBL->text().contains(QStringLiteral("دریافت شده")));
    EXPECT_FALSE(form->Download_BTN->isEnabled());

    // Continue is refused while the download runs.
    QTest::mouseClick(form->Contiune_BTN, Qt::LeftButton);
    // Step 2 lists finished packages, so moving there has to wait until the transfer is over.
    EXPECT_EQ(form->Step(), 1);

    presenter.Shown.clear();
    form->close();  // no scripted answer: No
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("ادامه عمليات"));
    EXPECT_EQ(presenter.Shown[0].Request.Content, QStringLiteral("شما در حال دريافت اطلاعات هستيد، ايا از ادامه عمليات انصراف مي دهيد؟"));
    // After No the form stays and the download goes on, undisturbed by the question.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Downloader->IsWorking);

    presenter.Answer(mrYes);
    QElapsedTimer clock;
    clock.start();
    form->close();
    // Closing has to abort the transfer: waiting for the rest of the file would take many seconds.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Downloader->IsWorking);
    // Checked right after close returns, so the clean-up is finished by then and not left to a
    // later event.
    EXPECT_EQ(PartialFiles(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Package(QStringLiteral("slow.zip"))));
    EXPECT_EQ(ShellRows(rowsQuery), rows);
}

namespace {

// Same fixture, but the form talks to the service's hanging address, where a call is accepted and
// gets no answer while the test looks.
class InstallerHangingService : public InstallerForm
{
protected:
    void SetUp() override
    {
        InstallerForm::SetUp();
        // The form made by the base set-up uses the answering address, so it is replaced before it
        // is ever shown.
        form.reset();
        const QString address = QStringLiteral("http://127.0.0.1:%1/hang/WebService.asmx").arg(soap->port);
        form = std::make_unique<TTemplete_Installer_FRM>();
        form->Now = [this] { return now; };
        form->InternetConnected = [] { return true; };
        // Unlike MakeForm, this sets no time limit; the fetch in the test has to end through
        // cancelling.
        form->PrepareWorker = [address](TWebService_Checker &Worker) {
            Worker.Address = address;
            Worker.NameSpace = kNamespace;
        };
        form->init(fmNone, QString());
    }
};

}  // namespace

TEST_F(InstallerHangingService, TheCatalogueFetchKeepsTheWindowLiveAndClosingTheWaitWindowCancelsIt)
{
    WriteAll(OfflineCatalogueFileName(), ReadAll(QStringLiteral(TARKEEN_FIXTURES_DIR "/catalogue/Offline.dat")));
    const QByteArray cached = ReadAll(OfflineCatalogueFileName());
    const QStringList settings = ShellRows(QStringLiteral("SELECT Category, Code, Value3 FROM Settings ORDER BY 1, 2"));
    // Forty days with a connection makes opening the form start a fetch by itself.
    SettingOption.LastTemplateUpdate = now.addDays(-40);
    const int calls = CatalogueCalls();
    // Show cannot be used here, since it waits for the fetch to end.
    Activate(*form);
    ASSERT_TRUE(WaitFor([&] { return form->Fetching(); }, 5000));
    GuiTickWatch watch;
    // The request has reached the service, so the fetch is waiting for a reply and not still
    // connecting.
    ASSERT_TRUE(WaitFor([&] { return CatalogueCalls() > calls; }));  // the service holds the call
    const int ticks = watch.ticks;
    // The window keeps handling events for 50 ticks while the call hangs; a blocking call would
    // stop the ticks.
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));
    EXPECT_TRUE(form->Fetching());
    EXPECT_NE(WaitJob(), nullptr);

    // A second command meanwhile does not run inside the fetch.
    QTest::mouseClick(form->Update_BTN, Qt::LeftButton);
    // Escape must not close the form under a running fetch.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    // A single worker shows that the extra click on update did not start a second fetch.
    EXPECT_EQ(form->findChildren<TWebService_Checker *>().size(), 1);

    QElapsedTimer clock;
    clock.start();
    CancelWaitJob();
    ASSERT_TRUE(WaitFor([&] { return !form->Fetching(); }, 3000));
    // Cancelling ends the wait at once; it does not hold out for a reply or a timeout.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_LT(watch.LongestPauseMs(), 100);
    // Back where it was: the cached catalogue, no message, nothing written.
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("بانک ملی & سپه"), QStringLiteral("فیش \"ملت\"")}));
    EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), cached);
    EXPECT_EQ(ShellRows(QStringLiteral("SELECT Category, Code, Value3 FROM Settings ORDER BY 1, 2")), settings);
    // The date is left at forty days, so an abandoned fetch does not count as an update and the
    // next opening is due to ask again.
    EXPECT_EQ(SettingOption.LastTemplateUpdate, now.addDays(-40));
    EXPECT_EQ(PartialFiles(), QStringList());
    EXPECT_TRUE(form->isVisible());
}
