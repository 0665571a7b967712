/*
 * Signs templates, an update and a helper tool with the maker's own script, serves them from local
 * SOAP, FTP and HTTP servers, and drives the program's real forms against the result. SetUp makes
 * two key pairs, starts the program on a private data root and waits for its first queries to end.
 * Publish then lays out a new numbered site for each case and switches the web service's answers
 * and the registry address to it. The servers read from the fixture's work folder, where the
 * script writes, so a signed file can be downloaded as soon as it exists. Programs are never
 * really started: hooks record the bytes that would have run.
 */
#include "ProgramTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeWidget>

#include "Utility/Downloader_UNT.h"
#include "Utility/FormTestSupport.h"
#include "Utility/ProductSignature.h"
#include "Utility/Setting_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "cheque/TemplateCatalogue_Texts.h"
#include "cheque/TemplatePackageSupport.h"
#include "cheque/Templete_Installer_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "forms/InternetUpdate_UNT.h"
#include "support/FtpTestServer.h"
#include "support/HttpTestServer.h"

// A maker publishes with scripts/tarkeen-sign onto a site laid out as the README
// says (web service, FTP folder, web folder), and the program takes from it only
// what the product key signed.
namespace {

using namespace PackageSupport;

// Given both to the server script and to the program's registry, which must agree on it.
const QString kNamespace = QStringLiteral("http://nirel.example/");
// The FTP server is created with this login, and the web service's "ftp" answer hands the same one
// to the program.
const QString kFtpUser = QStringLiteral("download");
const QString kFtpPassword = QStringLiteral("Dl-Pw");

// The maker's web service of tests/fixtures/net/soap_server.py, answering from a JSON file.
class WebService
{
public:
    // Starts the script with the namespace, the request log and the answer file. The answer file
    // does not exist yet at this point; SetUp writes it first and Publish replaces it for each
    // case.
    WebService()
    {
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TARKEEN_FIXTURES_DIR "/net/soap_server.py"), kNamespace,
                       dir.filePath(QStringLiteral("requests.jsonl")), Answers()});
        // The script's first output line is its port number. If nothing arrives in 15 seconds, or
        // the line is no number, port stays or becomes 0, which SetUp rejects.
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~WebService()
    {
        // The server has no end of its own here, so it is killed and waited for before its folder
        // is removed. The folder outlives the process because dir is declared before it.
        process.kill();
        process.waitForFinished(5000);
    }
    QString Answers() const { return dir.filePath(QStringLiteral("answers.json")); }

    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};

// One combination of signing keys. The keys are the names of the folders keygen made, so they
// serve both as a path and as the mark of what should be accepted.
struct TCase
{
    const char *name;
    const char *catalogueKey;  // "product", "other", or nullptr for a catalogue left unsigned
    const char *filesKey;      // the key of the packages, the update and the tool
};

// The members form a chain: servers and data root first, then the program that uses them, then the
// two forms the test opens. A test that stops at a failed ASSERT leaves the forms open, and
// TearDown closes them.
class Publishing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test closes the installer and the update window in each round, and by default Qt
        // quits the application when its last window closes.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        SetWaitWindowFolder(noWaitWindow.path());
        // Shell runs in the work folder, so the link lets commands name the script by the relative
        // path scripts/tarkeen-sign.
        ASSERT_TRUE(QFile::link(QStringLiteral(TARKEEN_SOURCE_DIR "/scripts"), work.filePath(QStringLiteral("scripts"))));
        QString out;
        ASSERT_EQ(Shell(QStringLiteral("scripts/tarkeen-sign keygen product && scripts/tarkeen-sign keygen other"), &out), 0)
            << out.toStdString();
        // Only the product key is kept, as the one the program must accept. The other key is only
        // checked for its length, so that a failed keygen is not taken for a correct refusal
        // later.
        product = PublicKey(QStringLiteral("product"));
        ASSERT_EQ(product.size(), 32);
        ASSERT_EQ(PublicKey(QStringLiteral("other")).size(), 32);
        // The program checks against the tool's product key, as if built with it.
        OverrideProductPublicKey(product);

        // Port 0 means that the server did not start, and without this check the cases would fail
        // later with misleading timeouts.
        ASSERT_GT(service.port, 0);
        ASSERT_GT(ftp.port, 0);
        ASSERT_GT(web.port, 0);
        // Has to come before the registry writes below, because it calls Apply, which puts the
        // offline address into WebService_URL. On its first use in a test run it also performs a
        // whole program start of its own.
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        // The program's web service is the loopback one; at showing it has no message and
        // no newer version.
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_URL"),
                            QStringLiteral("http://127.0.0.1:%1/WebService.asmx").arg(service.port));
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_Namespace"), kNamespace);
        WriteAll(service.Answers(), QJsonDocument(Answers({}, {}, QStringLiteral("4.05"))).toJson());
        program = std::make_unique<TTarkeenProgram>(QStringList());
        ASSERT_TRUE(program->Start());
        form = program->MainForm();
        // The log must hold three requests and no worker may be left. Otherwise a late query of
        // the first showing could read the answers that Publish writes for the first case.
        ASSERT_TRUE(WaitFor([&] { return Requests() >= 3 && form->RunningWorkers() == 0; }, 20000))
            << "the queries of the first showing";
        // Replaces the form's connection check, so the result does not depend on the network of
        // the machine running the test.
        form->InternetConnected = [](bool) { return true; };
    }
    void TearDown() override
    {
        // The forms go before the program, and the key and folder overrides are lifted only when
        // nothing that was started with them is left.
        update.reset();
        installer.reset();
        program.reset();
        OverrideProductPublicKey({});
        SetWaitWindowFolder(QString());
    }

    // Runs a bash command in the work folder and gives its exit code, or -1 when it crashed or did
    // not end within 60 seconds. Errors are merged into Output, so a failed assertion can print
    // what the script said.
    int Shell(const QString &Command, QString *Output = nullptr)
    {
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), Command});
        const bool ended = p.waitForFinished(60000);
        if (Output)
            *Output = QString::fromLocal8Bit(p.readAll());
        return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Requests the web service answered.
    int Requests() const
    {
        // Counts the line ends in the server's log, one for each request, so a line still being
        // written is not counted.
        return int(ReadAll(service.dir.filePath(QStringLiteral("requests.jsonl"))).count('\n'));
    }
    // The web service's answers: the catalogue's items, the FTP folder and the version offered.
    QJsonObject Answers(const QStringList &Catalogue, const QString &FtpFolder, const QString &Version) const
    {
        return {{QStringLiteral("message"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("Null")}}},
                {QStringLiteral("templates"), QJsonArray::fromStringList(Catalogue)},
                {QStringLiteral("ftp"), QJsonObject{{QStringLiteral("HostName"), QStringLiteral("127.0.0.1:%1").arg(ftp.port)},
                                                    {QStringLiteral("UserName"), kFtpUser},
                                                    {QStringLiteral("Password"), kFtpPassword},
                                                    {QStringLiteral("Directory"), FtpFolder},
                                                    {QStringLiteral("Passive"), QStringLiteral("true")}}},
                {QStringLiteral("update"), QJsonObject{{QStringLiteral("PublishedDate"), QStringLiteral("1403/11/01")},
                                                       {QStringLiteral("Version"), Version},
                                                       {QStringLiteral("DownloadLink"), QStringLiteral("https://download.example/Tarkeen-4.06")},
                                                       {QStringLiteral("Description"), QStringLiteral("نگارش تازه")},
                                                       {QStringLiteral("Feature"), QString()}}}};
    }
    // Converts the PEM file to DER and takes the last 32 bytes, where the raw key lies behind the
    // DER header. The exit code is not looked at; a failed conversion shows in the size checks of
    // SetUp.
    QByteArray PublicKey(const QString &Folder)
    {
        Shell(QStringLiteral("openssl pkey -pubin -in %1/product-public.pem -outform DER -out %1/public.der").arg(Folder));
        return ReadAll(work.filePath(Folder + QStringLiteral("/public.der"))).right(32);
    }
    QString Path(const QString &Name) const { return work.filePath(Name); }
    // Runs one signing command. A failure is reported with the script's output but does not stop
    // Publish, so the later steps still run.
    void Tool(const QString &Arguments)
    {
        QString out;
        EXPECT_EQ(Shell(QStringLiteral("scripts/tarkeen-sign ") + Arguments, &out), 0) << Arguments.toStdString() << "\n"
                                                                                       << out.toStdString();
    }

    // Publishes the site of case Number under site-N: the packages, the update and the
    // tool signed by FilesKey, the catalogue by CatalogueKey (unsigned without one), and
    // points the web service and the maker's address at it.
    void Publish(int Number, const char *CatalogueKey, const char *FilesKey)
    {
        // A folder and file names of its own for each case keep a file published earlier from
        // passing for one of this case.
        const QString site = QStringLiteral("site-%1").arg(Number);
        const QString secret = QLatin1String(FilesKey) + QStringLiteral("/product-secret.pem");
        // The inputs are made in the work folder with plain names, which the Tool commands below
        // refer to relative to that folder.
        MakeTemplateDatabase(Path(QStringLiteral("melli.tdb")), {{TemplateRow(QStringLiteral("ملی"))}});
        WriteAll(Path(QStringLiteral("deposit.fr3")), SlipTemplate(QStringLiteral("واگذاری")));
        WriteAll(Path(QStringLiteral("Tarkeen-4.06")), updateProgram);
        WriteAll(Path(QStringLiteral("RemoteSupport")), toolProgram);
        Tool(QStringLiteral("package %1 melli.tdb %2/ftp/templete/melli-%3.zip").arg(secret, site).arg(Number));
        Tool(QStringLiteral("package %1 deposit.fr3 %2/ftp/templete/deposit-%3.zip").arg(secret, site).arg(Number));
        Tool(QStringLiteral("program %1 Tarkeen-4.06 %2/ftp/Tarkeen-4.06").arg(secret, site));
        // Nirel_URL is set to the www folder at the end of Publish, so the tool is found at
        // Downloads/Tools/RemoteSupport.exe below that address.
        Tool(QStringLiteral("program %1 RemoteSupport %2/www/Downloads/Tools/RemoteSupport.exe").arg(secret, site));

        // In the order of the catalogue lines below, because the test compares the installer's
        // rows with this list position by position.
        served = {QStringLiteral("ملی %1").arg(Number), QStringLiteral("واگذاری %1").arg(Number)};
        // For case 1 the path field reads Download\templete\melli-1.zip, while the file lies at
        // site-1/ftp/templete/melli-1.zip. The FTP folder of the answer thus stands in the place
        // of the leading Download. %2 occurs twice in each line, so the number in the third field
        // and the one in the file name stay equal.
        const QStringList lines{
            QStringLiteral("1^%1^%2^%3^1.0^1403/01/02^Download\\templete\\melli-%2.zip^12")
                .arg(CatalogueTexts::ChequeGroup).arg(Number).arg(served[0]),
            QStringLiteral("2^%1^%2^%3^1.0^1403/01/02^Download\\templete\\deposit-%2.zip^3")
                .arg(CatalogueTexts::DepositSlipGroup).arg(Number).arg(served[1])};
        WriteAll(Path(QStringLiteral("catalogue.txt")), lines.join(QLatin1Char('\n')).toUtf8());
        const QString catalogue = site + QStringLiteral("/catalogue.txt");
        // The unsigned catalogue is copied as it is. QFile::copy creates no folders, so this
        // relies on the site folder made by the Tool calls above.
        if (CatalogueKey)
            Tool(QStringLiteral("catalogue %1/product-secret.pem catalogue.txt %2").arg(QLatin1String(CatalogueKey), catalogue));
        else
            ASSERT_TRUE(QFile::copy(Path(QStringLiteral("catalogue.txt")), Path(catalogue)));

        // The published file is read back instead of reusing lines, so that whatever the script
        // wrote into it reaches the program as items of the answer.
        const QStringList items = QString::fromUtf8(ReadAll(Path(catalogue))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // SetUp answered with version 4.05, which brought no offer; 4.06 makes the later update
        // check find one.
        WriteAll(service.Answers(),
                 QJsonDocument(Answers(items, QStringLiteral("/%1/ftp").arg(site), QStringLiteral("4.06"))).toJson());
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL"), web.Url(site + QStringLiteral("/www")));
    }

    // One entry for each non-empty line. Calling contains on this list asks for a whole line,
    // while joining it first asks for a part of the text.
    QStringList InstallerLog() const
    {
        return installer->Logs_MEM->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList RowNames() const
    {
        QStringList names;
        for (QTreeWidgetItem *item : installer->PackageRows())
            names << item->text(TTemplete_Installer_FRM::colName);
        return names;
    }
    // Ticks through the keyboard as a user would, with the name cell as the current one. It is
    // used once before the download and again before the installation.
    void TickEveryRow()
    {
        installer->Templete_GRD->setFocus();
        for (QTreeWidgetItem *item : installer->PackageRows()) {
            installer->Templete_GRD->setCurrentItem(item, TTemplete_Installer_FRM::colName);
            QTest::keyClick(installer->Templete_GRD, Qt::Key_Space);
        }
    }
    // Reads the program's database from outside the program. Empty lines and lines that are
    // exactly "ok" are dropped, so a NULL result gives an empty list and a query should not expect
    // "ok" as a value.
    QStringList Rows(const QString &Sql) const
    {
        const QString out = SqlcipherShell(root.Database(), Sql + QStringLiteral(";\n"));
        QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ok"));
        return lines;
    }

    // The order matters: ftp and web are initialised from work.path(), so work must be declared
    // before them, and destruction in reverse order removes the folders last.
    QTemporaryDir noWaitWindow, work, privateParent;
    ProgramRoot root;
    TScriptedMessagePresenter presenter;
    WebService service;
    FtpTestServer ftp{work.path(), kFtpUser, kFtpPassword};
    HttpTestServer web{work.path()};
    std::unique_ptr<TTarkeenProgram> program;
    // Borrowed from program and valid only as long as it lives.
    TMain_Tarkeen_FRM *form = nullptr;
    std::unique_ptr<TTemplete_Installer_FRM> installer;
    std::unique_ptr<TInternetUpdate_FRM> update;
    QByteArray product;
    // Names of the two templates of the current case, replaced by each Publish.
    QStringList served;
    // Neither script is ever run. The two contents differ, so comparing bytes shows that the right
    // file arrived whole.
    const QByteArray updateProgram = QByteArray("#!/bin/sh\necho update 4.06\n") + QByteArray(50000, 'u');
    const QByteArray toolProgram = QByteArray("#!/bin/sh\necho remote support\n") + QByteArray(3000, 's');
};

}  // namespace

// Takes each case through three separate checks: the catalogue with its packages, the update, and
// the remote-support tool. All cases share one program and one database, so what an earlier round
// installed or cached is still there in the next.
TEST_F(Publishing, WhatTheProductKeySignedIsShownInstalledAndStartedAndNothingElse)
{
    // The first case lets everything through. The second shows the catalogue but installs and
    // starts nothing. In the last two the catalogue is refused, yet the update and the tool still
    // start, because their own signatures are checked independently of it.
    const TCase cases[] = {
        {"everything signed by the product key", "product", "product"},
        {"files signed by another key", "product", "other"},
        {"catalogue signed by another key", "other", "product"},
        {"catalogue left unsigned", nullptr, "product"},
    };
    int number = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        Publish(number, c.catalogueKey, c.filesKey);
        // The null test comes first, so the unsigned case counts as bad without its key being
        // compared.
        const bool catalogueGood = c.catalogueKey && QLatin1String(c.catalogueKey) == QLatin1String("product");
        const bool filesGood = QLatin1String(c.filesKey) == QLatin1String("product");
        presenter.Shown.clear();

        // The catalogue: fetched when the cached one is old, shown only when it checks.
        const QByteArray cached = ReadAll(OfflineCatalogueFileName());
        // Set again in each round, so a date left by the previous round's fetch cannot keep the
        // form from asking the web service.
        SettingOption.LastTemplateUpdate = QDateTime::currentDateTime().addDays(-31);
        installer = std::make_unique<TTemplete_Installer_FRM>();
        // Replaced before init, so that no step of the form asks about the real network.
        installer->InternetConnected = [] { return true; };
        installer->init(fmNone, QString());
        Activate(*installer);
        ASSERT_TRUE(WaitFor([&] { return !installer->Fetching() && !installer->Templete_DS.isEmpty(); }, 30000));
        ASSERT_TRUE(WaitForPostedEvents());
        if (!catalogueGood) {
            ASSERT_EQ(presenter.Shown.size(), 1);
            EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("خطا"));
            EXPECT_EQ(presenter.Shown[0].Request.Content, CatalogueTexts::UnsignedCatalogue);
            EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
            // The numbered name tells the refused catalogue from the cached one: in case 3 the
            // rows may still be those of case 2, but never "ملی 3".
            EXPECT_FALSE(RowNames().contains(served[0]));
            EXPECT_FALSE(RowNames().isEmpty()) << "the offline catalogue is shown instead";
            // A refused catalogue must not overwrite the cached one. With the present order the
            // first two cases have already filled the cache; the guard matters if a refused case
            // is ever put first.
            if (!cached.isEmpty()) {
                EXPECT_EQ(ReadAll(OfflineCatalogueFileName()), cached);
            }
            EXPECT_TRUE(InstallerLog().join('\n').contains(CatalogueTexts::UnsignedCatalogue)) << InstallerLog().join('\n').toStdString();
        } else {
            EXPECT_TRUE(presenter.Shown.isEmpty());
            ASSERT_EQ(RowNames(), served);
            // This holds in the second case too, although the same key signed both catalogues,
            // because the numbers in the names and paths differ.
            EXPECT_NE(ReadAll(OfflineCatalogueFileName()), cached);

            // Both packages downloaded over FTP, then installed only when signed by the product key.
            TickEveryRow();
            QTest::mouseClick(installer->Download_BTN, Qt::LeftButton);
            // The download has to finish whichever key signed the packages, since their signature
            // decides only at installation.
            ASSERT_TRUE(WaitFor([&] { return InstallerLog().contains(QStringLiteral("دانلود قالب (ها) با اتمام رسيد.")); }, 60000))
                << InstallerLog().join('\n').toStdString();
            QTest::mouseClick(installer->Contiune_BTN, Qt::LeftButton);
            ASSERT_EQ(RowNames(), served) << InstallerLog().join('\n').toStdString();
            TickEveryRow();
            // The highest IDs before installing separate this round's rows from those of earlier
            // ones. If the table is empty, MAX gives NULL, Rows returns nothing and the value
            // becomes 0.
            const int maxTemplate = Rows(QStringLiteral("SELECT MAX(CHQ_ID) FROM Cheques_Print")).value(0).toInt();
            const int maxSlip = Rows(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM PrintFiles")).value(0).toInt();
            QTest::mouseClick(installer->Install_BTN, Qt::LeftButton);
            EXPECT_TRUE(InstallerLog().contains(QStringLiteral("نصب قالب (ها) به اتمام رسيد.")));
            // The stored name is expected to be the one from the catalogue, with the case number.
            // With the other key no row may be added, even though case 1 has left its own there.
            EXPECT_EQ(Rows(QStringLiteral("SELECT CHQ_Name FROM Cheques_Print WHERE CHQ_ID > %1").arg(maxTemplate)),
                      filesGood ? QStringList{served[0]} : QStringList());
            EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM PrintFiles WHERE ID > %1").arg(maxSlip)),
                      filesGood ? QStringList{served[1]} : QStringList());
            // One refusal is logged for each of the two packages, so neither stops the other from
            // being tried.
            if (!filesGood) {
                EXPECT_EQ(InstallerLog().filter(QStringLiteral("امضا")).size(), 2) << InstallerLog().join('\n').toStdString();
            }
        }
        installer->close();
        installer.reset();
        presenter.Shown.clear();

        // The update: offered by the web service, downloaded over FTP into the Update folder,
        // started only when it checks.
        QDir(root.Root() + QStringLiteral("Update")).removeRecursively();
        // The hooks below hold launched and quits by reference, so they are good for this round
        // only and each round sets them anew.
        QList<QByteArray> launched;
        int quits = 0;
        // Stands in for the main form's way of opening the update window, so the test can put its
        // key and hooks into the window before init. It runs once the offer has been answered with
        // Yes.
        form->OpenUpdateForm = [&](const UpdateStructureNew &Offer) {
            update = std::make_unique<TInternetUpdate_FRM>();
            update->FileName = Offer.DownloadLink().section(QLatin1Char('/'), -1);
            update->Version = Offer.Version();
            update->publishedDate = Offer.PublishedDate();
            // Programs are checked against the key built in; here that is the tool's product key.
            std::copy(product.begin(), product.end(), update->Runner.Key.begin());
            update->Runner.PrivateParent = privateParent.path();
            // Reads the file at the moment it would be started, so the comparison covers exactly
            // what would have run. Returning true reports a successful start, after which the form
            // is expected to quit the program.
            update->Runner.Launch = [&](const QString &Program, const QStringList &) {
                launched << ReadAll(Program);
                return true;
            };
            // Counts the request instead of ending the test process.
            update->QuitProgram = [&] { ++quits; };
            update->init(fmNone, QString());
        };
        // The answer is queued beforehand, because the question appears while the event loop runs
        // inside WaitFor.
        presenter.Answer(mrYes);
        form->CheckForUpdate(false);
        ASSERT_TRUE(WaitFor([&] { return form->RunningWorkers() == 0 && update; }, 20000));
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("بروزرسانی"));
        Activate(*update);
        update->Start_Stop_BTN->click();
        // Run_BTN has to appear with either key: the download itself succeeds, and the signature
        // decides only when the button is pressed.
        ASSERT_TRUE(WaitFor([&] { return update->Run_BTN->isVisible(); }, 30000))
            << update->Report_MEM->toPlainText().toStdString();
        presenter.Shown.clear();
        presenter.Answer(mrYes);
        update->Run_BTN->click();
        EXPECT_EQ(launched, filesGood ? QList<QByteArray>{updateProgram} : QList<QByteArray>());
        EXPECT_EQ(quits, filesGood ? 1 : 0);
        if (!filesGood) {
            // The first message is the question answered with Yes above, the second the refusal.
            // The rejected download must also be gone from the disk.
            ASSERT_EQ(presenter.Shown.size(), 2);
            EXPECT_EQ(presenter.Shown[1].Request.Kind, mkError);
            EXPECT_FALSE(QFileInfo::exists(update->LocalFileName));
        }
        update->close();
        update.reset();
        presenter.Shown.clear();

        // The remote-support tool: fetched from the maker's site when missing, started when it checks.
        QTemporaryDir tools;
        // The tools folder is new in each round, so the tool is always missing and has to be
        // fetched again.
        QList<QByteArray> started;
        form->ToolsFolder = tools.filePath(QStringLiteral("Tools/"));
        std::copy(product.begin(), product.end(), form->RemoteSupportRunner.Key.begin());
        form->RemoteSupportRunner.PrivateParent = privateParent.path();
        form->RemoteSupportRunner.Launch = [&](const QString &Program, const QStringList &) {
            started << ReadAll(Program);
            return true;
        };
        form->RunCommand(504);
        // RunCommand only begins the work. Once no wait job is left, the download, the check and
        // the launch are over and started can be compared.
        ASSERT_TRUE(WaitFor([] { return !WaitJob(); }, 30000));
        EXPECT_EQ(started, filesGood ? QList<QByteArray>{toolProgram} : QList<QByteArray>());
        if (filesGood) {
            EXPECT_TRUE(presenter.Shown.isEmpty());
        } else {
            // Unlike the update there is no question first, so the error is the only message.
            ASSERT_EQ(presenter.Shown.size(), 1);
            EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
            EXPECT_FALSE(QFileInfo::exists(form->RemoteSupportFile()));
        }
    }
}
