/*
 * Runs the report system from its script functions through templates, printing, preview and
 * designer to mail, and checks the PDF text, the messages shown and the order of the outside
 * steps. ReportForm gives a TReport_FRM callbacks that note their call in events and print into
 * the file named by pdf. Typically a test installs a template, runs Call_Print in one of its modes
 * and then reads pdf, events and presenter.Shown; the last two keep growing, so they are cleared
 * between cases. Mail goes to a local SMTP server as a background job, which the tests wait for
 * with WaitFor.
 */
#include <gtest/gtest.h>

#include "support/HttpTestServer.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QTimer>

#include "DatabaseTestSupport.h"
#include "platform/ReportTestSupport.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTest>

#include "Utility/Application_Info_UNT.h"
#include "Utility/FastReport_Function_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

namespace {

const QString CannotPrint = QStringLiteral("امکان چاپ وجود ندارد");
const QString NotInResources = QStringLiteral("قالب چاپ در منابع نرم افزار پیدا نشد");
const QString NotInDatabase = QStringLiteral("قالب چاپ در پایگاه داده پیدا نشد");
const QString PreparingText = QStringLiteral("در حال آماده سازی قالب چاپ ...");
const QString SendingText = QStringLiteral("سيستم درحال ارسال پست الکترونيک مي باشد.");

QByteArray FileBytes(const QString &Path)
{
    // A file that cannot be opened gives an empty array, just as an empty file does. Where the
    // difference matters, the tests ask QFileInfo::exists or ReportFileExists.
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    // QFile creates no folders, so the parent has to exist; InstallTemplate calls mkpath first for
    // that reason. The file is flushed and closed when f goes out of scope, before a caller can
    // read it.
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

QByteArray Fixture(const QString &Name)
{
    // TARKEEN_FIXTURES_DIR has to be defined as a string literal, because it is joined to the path
    // while compiling.
    return FileBytes(QStringLiteral(TARKEEN_FIXTURES_DIR "/reportsys/") + Name);
}

QByteArray SampleResource()
{
    // These are the shipped template's bytes, which Call_Print is expected to copy unchanged into
    // the prints folder.
    return FileBytes(QStringLiteral(":/report/SampleList_FR"));
}

// Rows 1..Count of the sample list's fields, amounts with quarters.
QString ListSql(int Count)
{
    // The recursion makes the rows without a table; a Count below 1 still gives one row. Row 1 has
    // the amount 7919 % 100000 + 0.25 = 7919.25, and row 13 has 102947 % 100000 + 0.25 = 2947.25.
    // Quarters are exact in binary, so sums of them can be compared without a tolerance.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT i AS Row, printf('Item-%03d', i) AS Title, (i * 7919) % 100000 + (i % 4) * 0.25 AS Amount FROM n")
        .arg(Count);
}

// A report form whose every outside step is recorded instead of run: the wait
// window, the preview and designer loops, the printer (a PDF file) and the mail.
// The wait window behind a mail's job is not started either: only the tests that
// take turns on the X server show real wait windows.
class ReportForm : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        SetWaitWindowFolder(noWaitWindow.path());
        pdf = out.filePath(QStringLiteral("printed.pdf"));
        // Each callback adds an entry to events, so a test can compare the whole course of a call
        // in order. The entry for the wait window also carries its text.
        frm.ShowWait = [this](const QString &Msg) { events << QStringLiteral("show:") + Msg; };
        frm.CloseWait = [this] { events << QStringLiteral("close"); };
        // onPreview plays the user: it runs where the window's loop would run, and Call_Print goes
        // on as soon as it returns. It is tested first because calling an empty std::function
        // throws.
        frm.RunPreview = [this](ReportPreview &Preview) {
            events << QStringLiteral("preview");
            if (onPreview)
                onPreview(Preview);
        };
        frm.RunDesigner = [this](ReportDesigner &Designer) {
            events << QStringLiteral("designer");
            if (onDesigner)
                onDesigner(Designer);
        };
        frm.PrintDirect = [this](const PreparedReport &Report, QString *Error) {
            events << QStringLiteral("print");
            QPrinter printer(QPrinter::HighResolution);
            SetUpPrinter(Report, printer);
            // Format and file name are set after SetUpPrinter so that they have the last word, and
            // the pages go to the PDF whatever printer the report asks for. The next print
            // replaces the file.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return PrintReport(Report, printer, Error);
        };
    }

    QList<QPair<QString, QString>> Boxes() const
    {
        // Only messages shown as boxes are kept, as pairs of content and details. A notice, such
        // as the one after a sent mail, is left out, so tests that expect no message at all look
        // at presenter.Shown.
        QList<QPair<QString, QString>> boxes;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Box)
                boxes << qMakePair(m.Request.Content, m.Request.Details);
        return boxes;
    }
    QStringList Contents() const
    {
        QStringList contents;
        for (const auto &box : Boxes())
            contents << box.first;
        return contents;
    }
    void InstallTemplate(const QString &Name, const QByteArray &Bytes)
    {
        // ASSERT_TRUE leaves only this function when it fails: the test is marked as failed, but
        // its body goes on.
        ASSERT_TRUE(QDir().mkpath(GetPrintsFolder()));
        ASSERT_TRUE(WriteBytes(GetReportFileName(Name), Bytes));
    }
    std::unique_ptr<Db::Query> ListQuery(int Count)
    {
        // The caller owns the open query and has to keep it until Call_Print returns, since that
        // gets only a raw pointer.
        auto q = std::make_unique<Db::Query>(&dm->ADOConnection);
        q->SetSQL(ListSql(Count));
        q->Open();
        return q;
    }
    void SetCompany(const QString &Name, const QString &Tel, const QString &Address, const QString &Logo = QString())
    {
        // This changes the row already in Info; once the table has been emptied it would have no
        // effect.
        dm->ADOConnection.Exec(QStringLiteral("UPDATE Info SET Name = ?, Tel = ?, Address = ?, ImageAddress = ?"),
                               {Name, Tel, Address, Logo});
    }

    void TearDown() override
    {
        // gtest calls TearDown before the members are destroyed, so the setting is taken back
        // while the temporary folder still exists.
        SetWaitWindowFolder(QString());
        ProgramDatabase::TearDown();
    }

    QTemporaryDir noWaitWindow;
    TReport_FRM frm;
    QTemporaryDir out;
    QString pdf;
    QStringList events;
    std::function<void(ReportPreview &)> onPreview;
    std::function<void(ReportDesigner &)> onDesigner;
};

}  // namespace

// ---- Script functions

TEST(ReportFunctions, EveryFunctionGivesItsResult)
{
    TFunctions::Register();
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(WriteBytes(existing, "x"));

    // Arguments can be texts or numbers. ConvertDate, Convert, GetDenotaion, StrToCurr and
    // CurrToStr give an empty text for input they cannot use, whereas StandardDate gives a
    // message. A two-digit year falls in the 1300s, so 85-11-30 becomes 1385/11/30. CurrToStr
    // rounds to four decimals: 12.34567 becomes 12.3457. GetDenotaion reads through thousands
    // separators, which StrToCurr refuses.
    const struct { QString expression, result; } cases[] = {
        {QStringLiteral("NowShamsiDate()"), GetTodayPersianDate(QStringLiteral("/"))},
        {QStringLiteral("ConvertDate('1402/12/23')"), QStringLiteral(" بيست و سوم اسفند ماه يک هزار و چهارصد و دو")},
        {QStringLiteral("ConvertDate('1402/13/01')"), QString()},
        {QStringLiteral("AddComma('1234567.25')"), QStringLiteral("1,234,567.25")},
        {QStringLiteral("AddComma(-1234)"), QStringLiteral("-1,234")},
        {QStringLiteral("DeleteComma('1,234,567')"), QStringLiteral("1234567")},
        {QStringLiteral("FileExists('%1')").arg(existing), QStringLiteral("True")},
        {QStringLiteral("FileExists('%1')").arg(dir.path()), QStringLiteral("False")},
        {QStringLiteral("FileExists('')"), QStringLiteral("False")},
        {QStringLiteral("Convert('2500000')"), QStringLiteral("دو ميليون و پانصد هزار")},
        {QStringLiteral("Convert(1001)"), QStringLiteral("يک هزار و يک")},
        {QStringLiteral("Convert('-5')"), QString()},
        {QStringLiteral("StandardDate('1402/1/5')"), QStringLiteral("1402/01/05")},
        {QStringLiteral("StandardDate('85-11-30')"), QStringLiteral("1385/11/30")},
        {QStringLiteral("StandardDate('1402/13/01')"), QStringLiteral("تاریخ نامعتبر")},
        {QStringLiteral("StandardDate('not a date')"), QStringLiteral("تاریخ نامعتبر")},
        {QStringLiteral("GetDenotaion(1500)"), QStringLiteral("بستانکار")},
        {QStringLiteral("GetDenotaion('-1,500.5')"), QStringLiteral("بدهکار")},
        {QStringLiteral("GetDenotaion(0)"), QStringLiteral("بي حساب")},
        {QStringLiteral("GetDenotaion('abc')"), QString()},
        {QStringLiteral("StrToCurr('1234.5')"), QStringLiteral("1234.5")},
        {QStringLiteral("StrToCurr(' 12 ')"), QStringLiteral("12")},
        {QStringLiteral("StrToCurr('1,234')"), QString()},
        {QStringLiteral("StrToCurr('12a')"), QString()},
        {QStringLiteral("CurrToStr(1234.50)"), QStringLiteral("1234.5")},
        {QStringLiteral("CurrToStr('12.34567')"), QStringLiteral("12.3457")},
        {QStringLiteral("CurrToStr('1e400')"), QString()},
        {QStringLiteral("AddComma(CurrToStr(StrToCurr('9876543.21')))"), QStringLiteral("9,876,543.21")},
        {QStringLiteral("ReadProperty('Main', 'Name', 'default')"), QString()},
        {QStringLiteral("readproperty('', '', '')"), QString()},
    };
    // The scope is used as constructed, so it finds the functions that Register() added without
    // being given a registry. The next test names its own registry instead.
    const ReportScope scope;
    for (const auto &c : cases) {
        QStringList errors;
        const ReportText text = ReportText::compile(QLatin1Char('[') + c.expression + QLatin1Char(']'), scope, true, &errors);
        // The error list is checked apart from the result, because an expression that does not
        // compile also evaluates to an empty text, which several rows expect.
        EXPECT_TRUE(errors.isEmpty()) << c.expression.toStdString() << ": " << errors.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(text.evaluate({}), c.result) << c.expression.toStdString();
    }
}

TEST(ReportFunctions, RegisteredInTheirCategoryWithTheirArgumentCounts)
{
    // A registry of its own contains just what Register adds, so names() can be compared as a
    // whole, in alphabetical order.
    ReportFunctionRegistry registry;
    TFunctions::Register(registry);
    const QStringList names{"AddComma", "Convert", "ConvertDate", "CurrToStr", "DeleteComma", "FileExists",
                            "GetDenotaion", "NowShamsiDate", "ReadProperty", "StandardDate", "StrToCurr"};
    EXPECT_EQ(registry.names(), names);
    for (const QString &name : names) {
        // The lookup in upper case must find the same function, since names in expressions may be
        // written in any case, as readproperty is in the test above.
        const ReportFunction *f = registry.find(name.toUpper());
        ASSERT_NE(f, nullptr) << name.toStdString();
        EXPECT_EQ(f->category, QStringLiteral("توابع نیرل"));
        EXPECT_TRUE(f->declaration.startsWith(QStringLiteral("function ") + name)) << f->declaration.toStdString();
    }
    EXPECT_EQ(registry.find(QStringLiteral("StandardDate"))->description, QStringLiteral("استاندارد کردن فرمت تاریخ شمسی"));

    // A wrong argument count or an unknown function is an error, and prints nothing.
    ReportScope scope;
    // The scope holds only a pointer, so the registry has to outlive the texts compiled and
    // evaluated with it.
    scope.functions = &registry;
    for (const char *bad : {"[ReadProperty('a', 'b')]", "[NowShamsiDate(1)]", "[Shell('rm')]"}) {
        QStringList errors;
        const ReportText text = ReportText::compile(QLatin1String(bad), scope, true, &errors);
        EXPECT_EQ(errors.size(), 1) << bad;
        EXPECT_EQ(text.evaluate({}), QString()) << bad;
    }
    TFunctions::Unregister(registry);
    EXPECT_TRUE(registry.names().isEmpty());
}

// ---- Templates in the prints folder

class ReportFiles : public ReportForm {};

TEST_F(ReportFiles, AMissingTemplateIsWrittenFromTheResourcesAndThenKeptAsEdited)
{
    const QString file = GetReportFileName(QStringLiteral("SampleList_FR"));
    // The prints folder itself is missing at first, so the call has to create it before it can
    // write the template.
    ASSERT_FALSE(QFileInfo::exists(GetPrintsFolder()));
    EXPECT_TRUE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPrint, QStringList{"1402/05/01"}, {}));
    EXPECT_EQ(FileBytes(file), SampleResource());
    EXPECT_TRUE(Contents().isEmpty());

    // An edited template is used as it is, never written over.
    QByteArray edited = SampleResource();
    // If the searched title were not in the template, replace would change nothing, and the search
    // for EditedTitle in the PDF would fail.
    edited.replace("فهرست چک های دریافتی", "EditedTitle");
    ASSERT_TRUE(WriteBytes(file, edited));
    EXPECT_TRUE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPrint, QStringList{"1402/05/01"}, {}));
    EXPECT_EQ(FileBytes(file), edited);
    EXPECT_TRUE(ReportTest::PdfText(pdf).contains(QStringLiteral("EditedTitle")));

    // Moved away to a backup, the next print writes the shipped one again.
    EXPECT_TRUE(BackupReportFile(QStringLiteral("SampleList_FR")));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("SampleList_FR")));
    EXPECT_TRUE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPrint, QStringList{"1402/05/01"}, {}));
    EXPECT_EQ(FileBytes(file), SampleResource());
    // The backup holds the edited bytes, so the user's work is still there after the shipped
    // template has returned.
    EXPECT_EQ(FileBytes(GetPrintsFolder() + QStringLiteral("SampleList_FR_1.fr3")), edited);
}

TEST_F(ReportFiles, TemplatesThatCannotBeHadAreReportedAndNothingIsPrinted)
{
    // The present field is written as the template beforehand, unless it is empty. An unknown
    // plain name gives two messages, one that the resources lack it and one that printing is
    // impossible. An empty name or one that climbs out of the folder gives only the second. So
    // does a template that is there but is cut off or contains a script.
    const struct { QString name; QByteArray present; QStringList messages; } cases[] = {
        {QStringLiteral("NoSuch_FR"), {}, {NotInResources, CannotPrint}},
        {QStringLiteral("../SampleList_FR"), {}, {CannotPrint}},
        {QStringLiteral(""), {}, {CannotPrint}},
        {QStringLiteral("Broken_FR"), "<Report version=\"1\"><Page>", {CannotPrint}},
        {QStringLiteral("Scripted_FR"), "<Report version=\"1\"><Script>Shell('rm -rf ~')</Script><Page/></Report>", {CannotPrint}},
    };
    for (const auto &c : cases) {
        presenter.Shown.clear();
        events.clear();
        if (!c.present.isEmpty())
            InstallTemplate(c.name, c.present);
        for (TOpenReportMode mode : {ormPrint, ormPerview, ormDesign})
            EXPECT_FALSE(frm.Call_Print(nullptr, c.name, 0, mode, std::nullopt, {})) << c.name.toStdString();
        QStringList expected;
        for (int i = 0; i < 3; ++i)
            expected << c.messages;
        // The three modes fail in the same way, so the messages of a case are expected three times
        // in a row.
        EXPECT_EQ(Contents(), expected) << c.name.toStdString();
        // An empty list shows that the refusal comes before the wait window, the preview, the
        // designer or the printer is reached.
        EXPECT_TRUE(events.isEmpty()) << c.name.toStdString() << ": " << events.join(QLatin1Char(',')).toStdString();
        if (!c.present.isEmpty()) {
            EXPECT_EQ(FileBytes(GetReportFileName(c.name)), c.present) << "a faulty template is left for the user to mend";
        }
    }
    // The name with "../" in it must not have left a template outside the prints folder.
    EXPECT_FALSE(QFileInfo::exists(GetDataPath() + QStringLiteral("SampleList_FR.fr3")));
}

TEST_F(ReportFiles, PrintFilesRowsAreWrittenAgainOnlyWhenTheRowChanged)
{
    const QByteArray slip = Fixture(QStringLiteral("Voucher_FR.fr3"));
    dm->ADOConnection.Exec(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (?, ?, ?, ?, ?)"),
                           {7, QStringLiteral("Slip"), QStringLiteral("DP_7"), slip, 0});
    QString name;
    // The template's name comes back in the second argument. It is taken from the FileName column,
    // so it is DP_7 and not Slip.
    ASSERT_TRUE(ExtractPrintFile(7, name));
    EXPECT_EQ(name, QStringLiteral("DP_7"));
    EXPECT_EQ(FileBytes(GetReportFileName(QStringLiteral("DP_7"))), slip);

    // The designer's edits survive while the row stays as it was.
    QByteArray edited = slip;
    // An XML comment makes the bytes differ but keeps the report valid, so the edited file can be
    // recognised and still be printed.
    edited.replace("</Report>", "<!-- edited --></Report>");
    {
        // The inner block closes the file, so the bytes are on disk before ExtractPrintFile looks
        // at them.
        QFile file(GetReportFileName(QStringLiteral("DP_7")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(edited);
    }
    // The row is compared with the note kept in the .row file beside the template, not with the
    // template itself. An unchanged row therefore leaves the differing file alone.
    ASSERT_TRUE(ExtractPrintFile(7, name));
    EXPECT_EQ(FileBytes(GetReportFileName(QStringLiteral("DP_7"))), edited);
    EXPECT_TRUE(frm.Call_Print(nullptr, name, 0, ormPrint, QStringList{"1402/1/2", "1500"}, {}));
    EXPECT_TRUE(Contents().isEmpty());

    // A changed row is written again; the old file is kept as a backup.
    QByteArray changed = slip;
    changed.replace("</Report>", "<!-- version 2 --></Report>");
    dm->ADOConnection.Exec(QStringLiteral("UPDATE PrintFiles SET File = ? WHERE ID = 7"), {changed});
    ASSERT_TRUE(ExtractPrintFile(7, name));
    EXPECT_EQ(FileBytes(GetReportFileName(QStringLiteral("DP_7"))), changed);
    EXPECT_EQ(FileBytes(GetReportFileName(QStringLiteral("DP_7_1"))), edited);
    // A file left by an older program (no note of its row) that is not the row's is replaced too.
    QFile::remove(GetReportFileName(QStringLiteral("DP_7")) + QStringLiteral(".row"));
    {
        QFile file(GetReportFileName(QStringLiteral("DP_7")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(slip);
    }
    ASSERT_TRUE(ExtractPrintFile(7, name));
    EXPECT_EQ(FileBytes(GetReportFileName(QStringLiteral("DP_7"))), changed);

    // Rows that cannot give a template: none, a name that leaves the folder, no bytes.
    dm->ADOConnection.Exec(QStringLiteral("INSERT INTO PrintFiles (ID, FileName, File) VALUES (8, '../../Evil', ?), (9, 'CP_9', NULL)"),
                           {slip});
    for (int id : {99, 8, 9}) {
        presenter.Shown.clear();
        EXPECT_FALSE(ExtractPrintFile(id, name)) << id;
        EXPECT_EQ(Contents(), QStringList{NotInDatabase}) << id;
    }
    EXPECT_FALSE(QFileInfo::exists(GetPrintsFolder() + QStringLiteral("../../Evil.fr3")));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("CP_9")));
}

TEST_F(ReportFiles, BackupsTakeTheNextFreeNumber)
{
    const QString prints = GetPrintsFolder();
    // The number given is where the search for a free name begins. With no backups it is used as
    // it is; after the two backups below, the same call gives 3.
    EXPECT_EQ(GetBackupFileName(QStringLiteral("Indorse_FR"), 1), prints + QStringLiteral("Indorse_FR_1.fr3"));
    // Having no file to back up counts as success, so a caller need not ask first whether the
    // template exists.
    EXPECT_TRUE(BackupReportFile(QStringLiteral("Indorse_FR"))) << "nothing to back up";

    InstallTemplate(QStringLiteral("Indorse_FR"), "first");
    EXPECT_TRUE(ReportFileExists(QStringLiteral("Indorse_FR")));
    EXPECT_TRUE(BackupReportFile(QStringLiteral("Indorse_FR")));
    InstallTemplate(QStringLiteral("Indorse_FR"), "second");
    EXPECT_TRUE(BackupReportFile(QStringLiteral("Indorse_FR")));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("Indorse_FR")));
    // Numbers rise with age in reverse: the lowest belongs to the oldest backup, and existing
    // backups are not renamed.
    EXPECT_EQ(FileBytes(prints + QStringLiteral("Indorse_FR_1.fr3")), "first");
    EXPECT_EQ(FileBytes(prints + QStringLiteral("Indorse_FR_2.fr3")), "second");
    EXPECT_EQ(GetBackupFileName(QStringLiteral("Indorse_FR"), 1), prints + QStringLiteral("Indorse_FR_3.fr3"));

    // A file named by its path goes to the prints folder under its own name.
    const QString elsewhere = out.filePath(QStringLiteral("Custom.fr3"));
    ASSERT_TRUE(WriteBytes(elsewhere, "custom"));
    // The folder is dropped and the number goes before the extension, so Custom.fr3 becomes
    // Custom_1.fr3. The original is moved, not copied.
    EXPECT_TRUE(BackupReportFile(elsewhere));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(FileBytes(prints + QStringLiteral("Custom_1.fr3")), "custom");
}

TEST_F(ReportFiles, DescriptionLinesOfATemplate)
{
    InstallTemplate(QStringLiteral("Voucher_FR"), Fixture(QStringLiteral("Voucher_FR.fr3")));
    InstallTemplate(QStringLiteral("Broken_FR"), "<Report");
    // A missing or unreadable template gives std::nullopt without a message, unlike Call_Print,
    // which tells the user that printing is impossible.
    EXPECT_EQ(GetReportDescription(QStringLiteral("Voucher_FR")), (QStringList{"1400/1/1", "0"}));
    EXPECT_EQ(GetReportDescription(QStringLiteral("Broken_FR")), std::nullopt);
    EXPECT_EQ(GetReportDescription(QStringLiteral("Missing_FR")), std::nullopt);
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

// ---- Data, description lines and copies in print

class ReportPrint : public ReportForm {};

TEST_F(ReportPrint, DescriptionLinesCompanyAndFunctionsReachThePage)
{
    const QString logo = out.filePath(QStringLiteral("logo.png"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(logo));
    SetCompany(QStringLiteral("شرکت نمونه"), QStringLiteral("021-5555"), QStringLiteral("تهران"), logo);
    InstallTemplate(QStringLiteral("Voucher_FR"), Fixture(QStringLiteral("Voucher_FR.fr3")));

    ASSERT_TRUE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormPrint,
                               QStringList{"1402/7/9", "2500000", "CopiesCount=1"}, {}));
    // The template asks for two copies; the CopiesCount=1 at the end of the lines brings that down
    // to a single page.
    EXPECT_EQ(ReportTest::PdfPageCount(pdf), 1);
    const QString text = ReportTest::PdfText(pdf);
    // The lines are passed in raw and formatted by the template: 1402/7/9 appears as 1402/07/09,
    // and 2500000 appears both grouped and in words.
    for (const QString &expected : {QStringLiteral("شرکت نمونه"), QStringLiteral("Tel: 021-5555"), QStringLiteral("Date: 1402/07/09"),
                                    QStringLiteral("Amount: 2,500,000"), QStringLiteral("دو ميليون و پانصد هزار"),
                                    QStringLiteral("Note:end")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // pdfimages -list prints a row with a type for each picture, so counting the word "image"
    // counts the pictures in the PDF.
    EXPECT_EQ(ReportTest::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).count(QStringLiteral("image")), 1);

    // Without the company's logo file the picture is left out.
    QFile::remove(logo);
    ASSERT_TRUE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormPrint, QStringList{"1402/7/9", "1", "CopiesCount=1"}, {}));
    EXPECT_EQ(ReportTest::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).count(QStringLiteral("image")), 0);
    // The template's own lines serve when the caller gives none.
    ASSERT_TRUE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormPrint, std::nullopt, {}));
    // Passing std::nullopt makes the template's own first line serve, 1400/1/1, which is printed
    // as 1400/01/01.
    EXPECT_TRUE(ReportTest::PdfText(pdf).contains(QStringLiteral("Date: 1400/01/01")));
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(ReportPrint, CopiesCountSetsTheCopiesAndABadOneIsRefused)
{
    InstallTemplate(QStringLiteral("Voucher_FR"), Fixture(QStringLiteral("Voucher_FR.fr3")));   // two copies of one page
    // The page count equals the number of copies, because the template has one page. An empty
    // value keeps the template's two copies, and blanks around the name and the number are
    // ignored.
    const struct { QStringList lines; int pages; } good[] = {
        {{"1402/1/1", "5"}, 2},
        {{"1402/1/1", "5", "CopiesCount="}, 2},
        {{"1402/1/1", "5", "CopiesCount=1"}, 1},
        {{"CopiesCount=3", "1402/1/1", "5"}, 2},  // only the last line counts: a typed value is text
        {{"1402/1/1", "5", " CopiesCount = 4 "}, 4},
    };
    for (const auto &c : good) {
        // Without removing the old PDF, a call that printed nothing could pass on the pages of the
        // case before.
        QFile::remove(pdf);
        EXPECT_TRUE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormPrint, c.lines, {})) << c.lines.join(',').toStdString();
        EXPECT_EQ(ReportTest::PdfPageCount(pdf), c.pages) << c.lines.join(',').toStdString();
    }
    EXPECT_TRUE(presenter.Shown.isEmpty());

    // The value has to be a whole number from 1 up to some limit below 1000. The last text does
    // not even fit into a 32-bit integer.
    for (const char *bad : {"abc", "0", "-1", "1000", "2.5", "99999999999"}) {
        presenter.Shown.clear();
        events.clear();
        const QStringList lines{"1402/1/1", "5", QStringLiteral("CopiesCount=") + QLatin1String(bad)};
        for (TOpenReportMode mode : {ormPrint, ormPerview})
            EXPECT_FALSE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, mode, lines, {})) << bad;
        EXPECT_EQ(Contents(), (QStringList{CannotPrint, CannotPrint})) << bad;
        // The box has the general message as its content; the line at fault is named in the
        // details, the second half of the pair.
        EXPECT_TRUE(Boxes().front().second.contains(QStringLiteral("CopiesCount"))) << bad;
        // The copies are checked before anything opens, so a bad value stops the preview as well
        // as the print.
        EXPECT_TRUE(events.isEmpty()) << bad;
    }
}

TEST_F(ReportPrint, AListOfRowsFromTheDatabaseWithItsSum)
{
    SetCompany(QStringLiteral("شرکت نمونه"), {}, {});
    const auto rows = ListQuery(120);
    ASSERT_EQ(rows->RecordCount(), 120);
    ASSERT_TRUE(frm.Call_Print(rows.get(), QStringLiteral("SampleList_FR"), 0, ormPrint, QStringList{"1402/05/01"},
                               QStringLiteral("Row DESC")));
    const int pages = ReportTest::PdfPageCount(pdf);
    EXPECT_GT(pages, 2);
    const QString text = ReportTest::PdfText(pdf);
    // The page number and the total are both %1, so this looks for the last page's own line; with
    // four pages it is "Page 4 of 4".
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("شرکت نمونه")));
    // The expected total is summed by SQL over the same list and then written with
    // ReportValueText, to match the form it has on the page.
    const double sum = dm->ADOConnection.Scalar(QStringLiteral("SELECT SUM(Amount) FROM (%1)").arg(ListSql(120))).toDouble();
    EXPECT_TRUE(text.contains(ReportValueText(sum))) << sum;
    // Sorted as the caller asked: the last row comes first.
    EXPECT_LT(text.indexOf(QStringLiteral("Item-120")), text.indexOf(QStringLiteral("Item-001")));
}

TEST_F(ReportPrint, ACurrencyColumnPrintsAsAmountsWithAnExactSum)
{
    // The labels in the Text make each value easy to find in the PDF. Price is a stored amount, P2
    // is computed from it and DayNum is a plain number, so the three kinds of formatting stand
    // side by side.
    InstallTemplate(QStringLiteral("Amounts_FR"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1" name="Amounts" copies="1">
  <Page name="Page1" width="210" height="297" orientation="portrait" left="10" top="10" right="10" bottom="10">
    <Band type="MasterData" name="Rows" height="8" dataset="frxQuery">
      <Text name="Row" left="0" top="0" width="190" height="7" font="DejaVu Sans,0,-16777208,9,0">[frxQuery.Comment]=[frxQuery.Price];days=[frxQuery.DayNum];plain=[CurrToStr(frxQuery.Price)];twice=[frxQuery.P2]</Text>
    </Band>
    <Band type="Summary" name="Summary" height="8">
      <Text name="Total" left="0" top="0" width="190" height="7" font="DejaVu Sans,0,-16777208,9,0">Total=[Sum(frxQuery.Price)];twice=[Sum(frxQuery.P2)]</Text>
    </Band>
  </Page>
</Report>
)");
    // A very large amount and the smallest possible one share a column: 12500.25 - 3000.5 +
    // 400000000000000 + 0.0001 = 400000000009499.7501. Rounding at any step would show in the last
    // decimals.
    const struct { const char *comment, *amount; int days; } rows[] = {
        {"a", "12500.25", 1000}, {"b", "-3000.5", 2}, {"c", "400000000000000", 3}, {"d", "0.0001", 4},
    };
    for (const auto &r : rows)
        dm->ADOConnection.Exec(QStringLiteral("INSERT INTO ChequeAverage (Comment, DayNum, Price) VALUES (?, ?, ?)"),
                               {QLatin1String(r.comment), r.days, *Db::Currency::Parse(QLatin1String(r.amount))});
    Db::Query q(&dm->ADOConnection);
    q.SetSQL(QStringLiteral("SELECT Comment, DayNum, Price, Price * 2 AS P2 FROM ChequeAverage ORDER BY ID"));
    // SQLite gives an expression such as Price * 2 no declared type, so the query has to be told
    // that P2 is an amount. Row a is stored as 125002500 ten-thousandths; doubled, that is
    // 250005000, which has to print as 25,000.5. The field is named before Open so that it holds
    // for the rows read.
    q.SetAmountFields({QStringLiteral("P2")});
    q.Open();
    ASSERT_TRUE(frm.Call_Print(&q, QStringLiteral("Amounts_FR"), 0, ormPrint, std::nullopt, {}));
    const QString text = ReportTest::PdfText(pdf);
    // The sums as the sqlcipher shell computes them, in ten-thousandths.
    const QStringList sums = SqlcipherShell(GetDatabaseFileName(),
                                            QStringLiteral("SELECT SUM(Price) || ';' || SUM(Price * 2) FROM ChequeAverage;\n"))
                                 .trimmed().split(QLatin1Char(';'));
    ASSERT_EQ(sums.size(), 2) << sums.join(QLatin1Char('|')).toStdString();
    const QString total = QStringLiteral("Total=%1;twice=%2")
                              .arg(Db::Currency::FromRaw(sums.at(0).toLongLong()).ToDisplayString(),
                                   Db::Currency::FromRaw(sums.at(1).toLongLong()).ToDisplayString());
    // 19 significant digits: a sum in binary floating point would lose the last ones.
    EXPECT_EQ(total, QStringLiteral("Total=400,000,000,009,499.7501;twice=800,000,000,018,999.5002"));
    // A column computed from amounts prints as an amount, as a stored one does.
    for (const QString &line : {QStringLiteral("a=12,500.25;days=1000;plain=12500.25;twice=25,000.5"),
                                QStringLiteral("b=-3,000.5;days=2;plain=-3000.5;twice=-6,001"),
                                QStringLiteral("c=400,000,000,000,000;days=3;plain=400000000000000;twice=800,000,000,000,000"),
                                QStringLiteral("d=0.0001;days=4;plain=0.0001;twice=0.0002"), total})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

// ---- Preview, wait window and designer

class ReportModes : public ReportForm {};

TEST_F(ReportModes, TheWaitWindowCoversPreparingMoreThan500Rows)
{
    // The limit lies between these two counts. With 501 rows the wait window is closed again
    // before the preview opens, so it does not cover the finished report.
    const struct { int rows; QStringList events; } cases[] = {
        {500, {"preview"}},
        {501, {QStringLiteral("show:") + PreparingText, "close", "preview"}},
    };
    for (const auto &c : cases) {
        events.clear();
        int shownPages = 0;
        onPreview = [&](ReportPreview &Preview) { shownPages = Preview.pageCount(); };
        const auto rows = ListQuery(c.rows);
        // False is no failure here: in preview mode the result says whether the user printed, and
        // the callback does not print.
        EXPECT_FALSE(frm.Call_Print(rows.get(), QStringLiteral("SampleList_FR"), 0, ormPerview, QStringList{"x"}, {}));
        EXPECT_EQ(events, c.events) << c.rows;
        EXPECT_GT(shownPages, 10) << "the prepared report reaches the preview";
    }
    events.clear();
    frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPerview, QStringList{"x"}, {});
    EXPECT_EQ(events, QStringList{"preview"});
}

TEST_F(ReportModes, ThePreviewTellsWhetherTheUserPrinted)
{
    bool askedPrinter = false;
    onPreview = [&](ReportPreview &Preview) {
        // askPrinter replaces the print dialog: returning true accepts it, and the PDF settings
        // made in it send the pages to a file.
        Preview.askPrinter = [&](QPrinter &Printer) {
            askedPrinter = true;
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(pdf);
            return true;
        };
        EXPECT_EQ(Preview.windowTitle(), GetAppTitle());
        EXPECT_TRUE(Preview.print());
    };
    EXPECT_TRUE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPerview, QStringList{"1402/05/01"}, {}));
    EXPECT_TRUE(askedPrinter) << "the preview prints through the print dialog";
    EXPECT_TRUE(ReportTest::PdfText(pdf).contains(QStringLiteral("Date: 1402/05/01")));

    // A cancelled print dialog, and an export that fails: told through the message routines.
    onPreview = [&](ReportPreview &Preview) {
        Preview.askPrinter = [](QPrinter &) { return false; };
        Preview.print();
        // The folder does not exist, so the export starts and fails on writing. The action is
        // triggered as a click on it would do.
        Preview.askExportFile = [&](ReportExportFormat) { return out.filePath(QStringLiteral("no/such/folder/x.pdf")); };
        Preview.findChild<QAction *>(QStringLiteral("exportPDF"))->trigger();
    };
    EXPECT_FALSE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPerview, QStringList{"1402/05/01"}, {}));
    // PrintDirect adds "print" to events, so a count of zero shows that the preview printed
    // through its own dialog and not through that callback.
    EXPECT_EQ(events.count(QStringLiteral("print")), 0) << "the preview never prints at once";
    // Two things went wrong for the user but there is one box: the cancelled dialog is passed over
    // in silence, and only the failed export gives a warning.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));
}

TEST_F(ReportModes, TheDesignerEditsTheStoredTemplateAfterTheWarning)
{
    InstallTemplate(QStringLiteral("Voucher_FR"), Fixture(QStringLiteral("Voucher_FR.fr3")));
    // This runs while Call_Print is still at work, so the warning counted here must have been
    // shown before the designer opened.
    onDesigner = [&](ReportDesigner &Designer) {
        EXPECT_EQ(presenter.Shown.size(), 1) << "the warning comes first";
        EXPECT_EQ(Designer.filePath(), GetReportFileName(QStringLiteral("Voucher_FR")));
        EXPECT_EQ(Designer.report().description, (QStringList{"1400/1/1", "0"})) << "the caller's lines stay out of the template";
        // CopiesCount=1 is passed to the call, yet the template keeps its own two copies.
        // Otherwise saving would write the caller's value into the file.
        EXPECT_EQ(Designer.report().copies, 2);
        EXPECT_TRUE(Designer.expressionErrors().isEmpty()) << Designer.expressionErrors().join(' ').toStdString();
        Designer.select(0, 0, 2);
        // The new text joins a valid field to an unknown function, and the new left edge can be
        // measured in the printed page further down.
        Designer.changeSelectedObject([](ReportObject &o) {
            o.text = QStringLiteral("Dated [Description[0]] [Nowhere(1)]");
            o.left = 30;
        });
        EXPECT_EQ(Designer.expressionErrors().size(), 1) << "an unknown function is an error in the designer";
        // An expression error does not prevent saving. In print the unknown function gives nothing
        // and the text before it remains.
        EXPECT_TRUE(Designer.save());
    };
    // Saving in the designer does not count as printing, so the result is false.
    EXPECT_FALSE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormDesign, QStringList{"1402/1/1", "7", "CopiesCount=1"}, {}));
    EXPECT_EQ(events, QStringList{"designer"});
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));

    ASSERT_TRUE(frm.Call_Print(nullptr, QStringLiteral("Voucher_FR"), 0, ormPrint, QStringList{"1402/1/1", "7", "CopiesCount=1"}, {}));
    const auto words = ReportTest::PdfWords(pdf);
    const auto dated = std::find_if(words.begin(), words.end(), [](const ReportTest::PdfWord &w) { return w.text == QStringLiteral("Dated"); });
    ASSERT_NE(dated, words.end());
    // The word starts at the page margin of 10, plus the object's new left edge of 30, plus the
    // gap a text keeps inside its frame. A deviation of up to 1.0 is allowed.
    EXPECT_NEAR(dated->left, 10 + 30 + kTextGapX, 1.0);
    EXPECT_TRUE(ReportTest::PdfText(pdf).contains(QStringLiteral("Dated 1402/1/1")));
}

TEST_F(ReportModes, CtrlHeldOpensTheDesigner)
{
    // QTest sends key events to a widget, so one has to be shown. keyPress leaves Ctrl held until
    // keyRelease, which also keeps the key from staying down for later tests.
    QWidget button;
    button.show();
    QTest::keyPress(&button, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(PreviewOrDesignMode(), ormDesign);
    QTest::keyRelease(&button, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(PreviewOrDesignMode(), ormPerview);
}

TEST_F(ReportModes, OpenReportUsesTheOneReportForm)
{
    TReport_FRM *instance = TReport_FRM::Instance();
    EXPECT_EQ(instance, TReport_FRM::Instance());
    // OpenReport works on the shared instance and not on the fixture's frm, so that instance needs
    // the recording callback as well; otherwise nothing would reach events.
    instance->PrintDirect = frm.PrintDirect;
    EXPECT_TRUE(OpenReport(nullptr, QStringLiteral("SampleList_FR"), 0, ormPrint, QStringList{"1402/05/01"}));
    EXPECT_EQ(events, QStringList{"print"});
}

// ---- Company header and grid lists

class CompanyHeader : public ReportForm {};

TEST_F(CompanyHeader, NameAddressAndTelephone)
{
    // Name, address and telephone are trimmed, and an empty part disappears together with its
    // label. An empty name is replaced by a fixed text. The break is a line feed followed by a
    // carriage return, in that order, even when nothing follows it.
    const struct { QString name, tel, address, header; } cases[] = {
        {QStringLiteral("  نیرل  "), QStringLiteral(" 021-1 "), QStringLiteral(" تهران "),
         QStringLiteral("نیرل\n\r آدرس : تهران  تلفن : 021-1 ")},
        {QStringLiteral("نیرل"), {}, {}, QStringLiteral("نیرل\n\r")},
        {{}, QStringLiteral("021-1"), {}, QStringLiteral("..: نام شرکت ثبت نشده :..\n\r تلفن : 021-1 ")},
    };
    for (const auto &c : cases) {
        SetCompany(c.name, c.tel, c.address);
        EXPECT_EQ(GetCompanyHeader(), c.header);
    }
    dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Info"));
    // With no row in Info the header is the same as with a row whose fields are all empty.
    EXPECT_EQ(GetCompanyHeader(), QStringLiteral("..: نام شرکت ثبت نشده :..\n\r"));
}

TEST_F(CompanyHeader, GridListsCarryTheHeaderAndTheDate)
{
    SetCompany(QStringLiteral("Nirel Co"), QStringLiteral("021-1"), {});
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    for (int r = 0; r < 3; ++r) {
        // The model takes ownership of the items, so they are not deleted here.
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("Row%1").arg(r + 1)));
    }
    GridPrintOptions options;
    // The hook is called directly to see the texts it puts into the options before they are laid
    // out on pages.
    frm.PrintDBGridEh1BeforePrint(options);
    EXPECT_EQ(options.headerText, GetCompanyHeader());
    EXPECT_TRUE(options.footerText.startsWith(GetTodayPersianDate(QStringLiteral("/")) + QStringLiteral(" - ")));

    // The grid list ends in the same RunPreview callback as a report, so it can be exported from
    // there and read back. Exporting is not printing, which is why PrintGridList answers false.
    onPreview = [&](ReportPreview &Preview) { EXPECT_TRUE(Preview.exportTo(ReportExportFormat::Pdf, pdf)); };
    EXPECT_FALSE(frm.PrintGridList(model));
    const QString text = ReportTest::PdfText(pdf);
    for (const QString &expected : {QStringLiteral("Nirel Co"), QStringLiteral("تلفن"), QStringLiteral("Row3"),
                                    GetTodayPersianDate(QStringLiteral("/"))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// ---- Mail

class ReportMailing : public ReportForm {};

TEST_F(ReportMailing, AnExportedReportArrivesAndTheUserIsTold)
{
    bool behindWaitWindow = false;
    // The sink is a local server that wants this login, which matches the one in BaseMail. A port
    // of 0 would mean that it is not listening.
    ReportTest::SmtpSink sink(QStringLiteral("nirel"), QStringLiteral("s3cret-Pa55"));
    ASSERT_GT(sink.port, 0);
    onPreview = [&](ReportPreview &Preview) {
        // askMail takes the place of the mail dialog: it gets the default fields and returns the
        // mail to send. The recipient's server is the local sink.
        Preview.askMail = [&](const ReportMail &Defaults) {
            EXPECT_EQ(Defaults.port, 25);
            EXPECT_EQ(Defaults.timeoutSeconds, 60);
            ReportMail mail = ReportTest::BaseMail(sink.port);
            mail.subject = QStringLiteral("فهرست چک ها");
            mail.text = QStringLiteral("پیوست");
            return std::optional<ReportMail>(mail);
        };
        Preview.findChild<QAction *>(QStringLiteral("mail"))->trigger();
        // This is read as soon as the action returns, when the mail must still be on its way as a
        // job. Had it been sent within the click, no job would be left to see.
        behindWaitWindow = WaitJob() != nullptr;
    };
    EXPECT_FALSE(frm.Call_Print(nullptr, QStringLiteral("SampleList_FR"), 0, ormPerview, QStringList{"1402/05/01"}, {}));
    EXPECT_EQ(events, QStringList{"preview"});
    EXPECT_TRUE(behindWaitWindow);
    // Call_Print can return before the mail is delivered, so both the end of the job and its
    // message are awaited. The events loop has to run meanwhile for either to happen.
    ASSERT_TRUE(WaitFor([&] { return !WaitJob() && !presenter.Shown.isEmpty(); }, 30000));
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Form, TShownMessage::TForm::Notice);
    EXPECT_EQ(presenter.Shown[0].Notice, QStringLiteral("ارسال پست الکترونيک با موفقیت انجام شد."));

    const QJsonObject got = sink.waitForMail();
    EXPECT_EQ(got[QStringLiteral("subject")].toString(), QStringLiteral("فهرست چک ها"));
    // A mail body can gain a line end on its way, so the text is trimmed before it is compared.
    EXPECT_EQ(got[QStringLiteral("text")].toString().trimmed(), QStringLiteral("پیوست"));
    const QJsonArray files = got[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].toObject()[QStringLiteral("name")].toString().endsWith(QStringLiteral(".pdf")));
    // The next mail dialog starts with the same fields, but without the password.
    EXPECT_EQ(frm.MailDefaults.server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(frm.MailDefaults.password, QString());
}

TEST_F(ReportMailing, AFailedSendingIsShownWithoutThePassword)
{
    // The sink expects a different password from the one BaseMail sends, so the login is refused.
    ReportTest::SmtpSink sink(QStringLiteral("nirel"), QStringLiteral("other"));
    ASSERT_GT(sink.port, 0);
    const QString attachment = out.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(WriteBytes(attachment, "%PDF-1.4"));
    ReportMail mail = ReportTest::BaseMail(sink.port);
    mail.attachments = {attachment};
    mail.timeoutSeconds = 3;
    // The server holds back its answer to the bad login for a while; meanwhile
    // this thread keeps running its timers (and so painting its windows).
    GuiTickWatch watch;
    bool finished = false;
    // The result says only that the job was started. The callback marks its end and also runs when
    // sending fails, as here, or is cancelled, as in the next test.
    EXPECT_TRUE(frm.frxMailExport1SendMail(mail, [&] { finished = true; }));
    EXPECT_NE(WaitJob(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return finished; }, 30000));
    // The watch records the gaps between timer ticks on this thread. A blocking network call made
    // here would show up as one long gap.
    EXPECT_LT(watch.LongestPauseMs(), 100);
    // The job has its own wait window and does not go through ShowWait, so nothing is added to
    // events.
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));
    EXPECT_EQ(Boxes()[0].first, QStringLiteral("ارسال پست الکترونیک با مشکل مواجه شد."));
    EXPECT_FALSE(Boxes()[0].second.isEmpty());
    // Only the first part of the password is searched for, so a shortened copy would be found too.
    // The log file is held to the same rule as the box.
    EXPECT_FALSE(Boxes()[0].second.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(FileBytes(LogFileName()).contains("s3cret"));
}

TEST_F(ReportMailing, AStalledServerKeepsTheWindowsLiveAndClosingTheWaitWindowCancels)
{
    // The last argument makes the sink stop answering during the exchange; stalled() tells when it
    // has reached that point.
    ReportTest::SmtpSink sink(QStringLiteral("nirel"), QStringLiteral("s3cret-Pa55"), true);
    ASSERT_GT(sink.port, 0);
    const QString attachment = out.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(WriteBytes(attachment, "%PDF-1.4"));
    ReportMail mail = ReportTest::BaseMail(sink.port);
    mail.attachments = {attachment};
    GuiTickWatch watch;
    bool finished = false;
    ASSERT_TRUE(frm.frxMailExport1SendMail(mail, [&] { finished = true; }));
    // Waiting for the stall makes sure that the cancel below interrupts a mail in progress and not
    // one that is still starting.
    ASSERT_TRUE(WaitFor([&] { return sink.stalled(); }, 20000));
    const int ticks = watch.ticks;
    ASSERT_TRUE(WaitFor([&] { return watch.ticks >= ticks + 50; }));  // half a second and more of the stall
    ASSERT_FALSE(finished) << "the stalled server answered";
    // A second mail while the first one waits is not started inside it.
    EXPECT_FALSE(frm.frxMailExport1SendMail(mail));
    // Emptied here so that a message from the refused second mail is not taken for one caused by
    // the cancel.
    presenter.Shown.clear();
    QElapsedTimer clock;
    clock.start();
    // The end of the job is reported through the callback, so the test waits for it. Half a second
    // is far below a mail's timeout, which shows that the cancel does not wait for the server.
    CancelWaitJob();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 3000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_LT(watch.LongestPauseMs(), 100);
    EXPECT_TRUE(presenter.Shown.isEmpty());  // a cancel is quiet
    // The user is told nothing, but the cancel leaves a line in the log.
    EXPECT_TRUE(FileBytes(LogFileName()).contains("mail sending cancelled"));
}
