/*
 * Tests the cheque deposit list: importing workbooks, keeping print templates, and printing slips.
 * Workbooks are built from JSON by a Python script and read back through it, so an import is
 * compared with a second reader's result. The DepositPrint fixture adds cheques, opens the list
 * and answers its file questions from two members, which must be set before the key or click that
 * asks. Modal dialogs are driven by a ModalStep created before they open, message boxes are
 * collected by presenter, and printed pages land in the PDF named in report.Pdf, also set
 * beforehand.
 */
#include "BaseDataTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPrinter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include "Utility/INI_Utility.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/String_Utility_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "forms/DepositPrint_GetTemplete_UNT.h"
#include "forms/DepositPrint_Get_UNT.h"
#include "forms/DepositPrint_List_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/report/ReportPreview.h"

namespace {

const QString kXlsTool = QStringLiteral(TARKEEN_SOURCE_DIR "/tests/forms/xls_tool.py");
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kShippedSlip = QStringLiteral("DP_2101");
// This order is shared by Shown and ExpectedFromXlrd, so in a row of texts index 5 is the account
// and index 6 the amount.
const QStringList kSeven = {QStringLiteral("ID"),       QStringLiteral("ChequeDate"), QStringLiteral("Serial"),
                            QStringLiteral("BankName"), QStringLiteral("BankBranch"), QStringLiteral("BankAccount"),
                            QStringLiteral("Price")};

// Wraps the day in an object so that the script can tell a real date cell from a text cell that
// merely looks like a date.
QJsonValue Date(const char *Day)
{
    return QJsonObject{{QStringLiteral("date"), QLatin1String(Day)}};
}

// Writes the sheets (name, rows) with xlwt, or with openpyxl as .xlsx; the first
// sheet is the one read.
QString MakeXls(const QString &Folder, const QString &Name, const QList<std::pair<QString, QJsonArray>> &Sheets,
                const QString &Extension = QStringLiteral("xls"))
{
    QJsonArray sheets;
    for (const auto &[name, rows] : Sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("rows"), rows}});
    // The spec takes the workbook's name without its extension, so an .xls and an .xlsx of one
    // name share it; the second call overwrites it after the first workbook is done.
    const QString spec = Folder + QLatin1Char('/') + Name + QStringLiteral(".json");
    QFile f(spec);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheets}}).toJson());
    // Closing flushes the JSON to disk before the script opens it.
    f.close();
    const QString out = Folder + QLatin1Char('/') + Name + QLatin1Char('.') + Extension;
    QProcess p;
    p.start(kPython, {kXlsTool, Extension == QLatin1String("xls") ? QStringLiteral("write") : QStringLiteral("writex"), out, spec});
    p.waitForFinished(60000);
    // The file must exist too, because the exit code says nothing if the process did not start.
    // Failure gives an empty string, which callers can assert on.
    return p.exitCode() == 0 && QFile::exists(out) ? out : QString();
}

// What xlrd reads from the first sheet: its rows of {kind, value}.
QJsonArray XlrdRows(const QString &Path)
{
    QProcess p;
    p.start(kPython, {kXlsTool, QStringLiteral("read"), Path});
    p.waitForFinished(60000);
    // Output that is no JSON ends as an empty array rather than an error, so a caller has to check
    // the number of rows before trusting a comparison.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("rows")).toArray();
}

// Goes through an integer to avoid the exponent form: 12345678901.0 becomes "12345678901", not
// "1.23457e+10". A fraction is cut off, so 12.5 gives "12".
QString WholeText(double Value)
{
    return QString::number(qint64(Value));
}

// The rows xlrd reads, as the list shows them: ID above 0, each column found by
// its name, the display rules applied.
QList<QStringList> ExpectedFromXlrd(const QJsonArray &Rows)
{
    // Headings are keyed in lower case, which lets "SERIAL" and "bankname" be found under the
    // names used here.
    QHash<QString, int> at;
    const QJsonArray names = Rows.at(0).toArray();
    for (int c = 0; c < names.size(); ++c)
        at.insert(names.at(c).toObject().value(QStringLiteral("value")).toString().toLower(), c);
    QList<QStringList> shown;
    for (int r = 1; r < Rows.size(); ++r) {
        const QJsonArray row = Rows.at(r).toArray();
        // The name must be among the headings, since a lookup that misses yields column 0.
        auto cell = [&](const QString &name) { return row.at(at.value(name.toLower())).toObject(); };
        // Turns a cell into plain text: an empty cell gives an empty string, a number its whole
        // part, and another kind its value as read. A serial typed as the number 889900 thus
        // equals the text "889900".
        auto text = [&](const QString &name) {
            const QJsonObject c = cell(name);
            const QString kind = c.value(QStringLiteral("kind")).toString();
            if (kind == QLatin1String("empty"))
                return QString();
            return kind == QLatin1String("number") ? WholeText(c.value(QStringLiteral("value")).toDouble())
                                                   : c.value(QStringLiteral("value")).toString();
        };
        // A row counts only with a numeric ID above zero; an empty or text ID, 0 and -4 are passed
        // over.
        if (cell(QStringLiteral("ID")).value(QStringLiteral("kind")).toString() != QLatin1String("number")
            || cell(QStringLiteral("ID")).value(QStringLiteral("value")).toDouble() <= 0)
            continue;
        const QString date = text(QStringLiteral("ChequeDate"));
        const QString price = text(QStringLiteral("Price"));
        // An empty date turns into the invalid-date text and an empty amount into "0". Otherwise
        // the date is normalized and the amount grouped, as 1234567 to "1,234,567".
        shown << QStringList{text(QStringLiteral("ID")),
                             date.isEmpty() ? QStringLiteral("تاريخ نامعتبر") : NormalizePersianDate(date),
                             text(QStringLiteral("Serial")),
                             text(QStringLiteral("BankName")),
                             text(QStringLiteral("BankBranch")),
                             text(QStringLiteral("BankAccount")),
                             price.isEmpty() ? QStringLiteral("0") : FormatThousands(price)};
    }
    return shown;
}

// The peak of this process's resident memory, in kilobytes, since the last reset.
qint64 PeakKb()
{
    // The kernel's line has the form "VmHWM:   1234 kB". Cutting the six characters of the label
    // and trimming leaves the number first, before the unit. The result is -1 when the file or the
    // line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// On Linux, writing 5 here sets the peak back to the memory in use now. Without it the peak would
// cover the whole life of the process and hide what a single import needs.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// An unreadable file and an empty one both give an empty array.
QByteArray Bytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// A template of our format whose title says Title, with the serials and amounts.
QByteArray TitledTemplate(const QString &Title)
{
    // The title is printed on the page, so the text of a PDF tells which template produced it. It
    // goes into the XML as it is and must hold no markup characters.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report version=\"1\" name=\"T\" copies=\"1\">"
               "<Page name=\"P\" width=\"210\" height=\"297\" orientation=\"portrait\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\">"
               "<Band type=\"ReportTitle\" name=\"Title\" height=\"10\"><Text name=\"TitleText\" left=\"0\" top=\"0\" width=\"190\" "
               "height=\"10\" font=\"Tahoma,0,-16777208,10,0\" align=\"left\" valign=\"center\">%1</Text></Band>"
               "<Band type=\"MasterData\" name=\"Rows\" height=\"7\" dataset=\"frxQuery\"><Text name=\"S\" left=\"0\" top=\"0\" "
               "width=\"60\" height=\"7\" font=\"Tahoma,0,-16777208,9,0\" align=\"left\" valign=\"center\">[frxQuery.Serial]</Text>"
               "</Band></Page></Report>\n")
        .arg(Title)
        .toUtf8();
}

class DepositPrint : public BaseDataDatabase
{
protected:
    void SetUp() override
    {
        BaseDataDatabase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Takes the amount in rials and stores it times 10000: 500 becomes 5000000 in Price. Checks on
    // the table use the stored figure, checks on printed pages the plain one.
    void AddCheque(const QString &Date, const QString &Serial, const QString &Bank, qint64 Rials)
    {
        ASSERT_EQ(ExecSQL(QStringLiteral("INSERT INTO DepositCheques (ChequeID, ChequeDate, BankName, BankBranch, BankAccount, "
                                         "Serial, Price, IsSleep) VALUES (0, ?, ?, ?, ?, ?, ?, 0)"),
                          {Date, Bank, QStringLiteral("مرکزی"), QStringLiteral("0101-55"), Serial, Rials * 10000}),
                  1);
    }

    // Shows the list on Form with the workbook question answering Workbook.
    void Show(TDepositPrint_List_FRM &Form)
    {
        // Both answers are set before the form is initialised and read their member at the moment
        // of asking, so a test can change the file while the list is open.
        Form.AskWorkbookFile = [this] { return Workbook; };
        Form.AskTemplateFile = [this] { return TemplateFile; };
        Form.init(fmList, QString());
        Activate(Form);
    }

    // Finds the entry by the row's ID, kept as item data, so the order of the chooser does not
    // matter. Index 0 is the line for no choice, hence a real template has to be at 1 or above.
    void ChooseTemplate(TDepositPrint_List_FRM &Form, const QString &FileName)
    {
        const QString id = Scalar(QStringLiteral("SELECT ID FROM PrintFiles WHERE FileName = '%1'").arg(FileName));
        const int index = Form.Bank_CMB->findData(id);
        ASSERT_GE(index, 1) << FileName.toStdString();
        Form.Bank_CMB->SetItemIndex(index);
    }

    // The path is set before the key that asks for it, and the grid takes the focus because Key
    // names no widget. If tab 1 is already current, setting it again switches nothing, so a second
    // import meets the rows of the first still on show.
    void Import(TDepositPrint_List_FRM &Form, const QString &Path)
    {
        Workbook = Path;
        Form.OperationType_CXTC->setCurrentIndex(1);
        Form.DepositPrint_GRD->setFocus();
        Key(Qt::Key_F4, Qt::ControlModifier);
    }

    // The shown rows, the seven columns' texts each.
    QList<QStringList> Shown(TDepositPrint_List_FRM &Form)
    {
        QList<QStringList> rows;
        // Reads what the grid displays, from whichever query is shown at the moment. Columns are
        // looked up by field name, so the result has the order of kSeven for database rows and for
        // workbook rows alike.
        Tarkeen::Db::QueryModel *model = Form.DepositPrint_GRD->DataModel();
        Tarkeen::Db::Query *q = Form.ShownDataSet();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (const QString &field : kSeven)
                row << model->index(r, q->FieldIndex(field)).data().toString();
            rows << row;
        }
        return rows;
    }


    QTemporaryDir dir;
    QString Workbook;
    QString TemplateFile;
};

QJsonArray Row(std::initializer_list<QJsonValue> Cells)
{
    return QJsonArray(Cells);
}

// Names in another order and case, and a column of notes between them.
const QJsonArray kNames = Row({QStringLiteral("Price"), QStringLiteral("Notes"), QStringLiteral("bankname"), QStringLiteral("id"),
                               QStringLiteral("ChequeDate"), QStringLiteral("SERIAL"), QStringLiteral("BankBranch"),
                               QStringLiteral("BankAccount")});

// Three valid rows that differ in form: dates with and without leading zeros and with a short
// year, serials as text and as a number, and an account number too large for 32 bits. The amounts
// add up to 1,234,567 + 9,876,543 + 2,500,000 = 13,611,110. Tests change copies of these rows by
// index, where 0 is the headings.
QJsonArray GoodRows()
{
    return {kNames,
            Row({1234567, QStringLiteral("یادداشت"), QStringLiteral("ملت"), 1, QStringLiteral("1403/1/5"), QStringLiteral("556677"),
                 QStringLiteral("ونک"), QStringLiteral("0101-22")}),
            Row({9876543, QJsonValue(), QStringLiteral("صادرات"), 2, QStringLiteral("1403/02/30"), 889900, QStringLiteral("مرکزی"),
                 12345678901.0}),
            Row({2500000, QJsonValue(), QStringLiteral("تجارت"), 3, QStringLiteral("03/12/1"), QStringLiteral("A-17"),
                 QStringLiteral("بازار"), QStringLiteral("77")})};
}

}  // namespace

TEST_F(DepositPrint, AGoodWorkbookShowsWhatXlrdReadsAfterTheDisplayRules)
{
    // One database row that must outlive the import; it reappears in the last check as 1 row and
    // 500 * 10000 = 5000000.
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("111"), QStringLiteral("سپه"), 500);
    // The second sheet holds ID 99, which would show up among the rows if more than the first
    // sheet were read.
    const QString path = MakeXls(dir.path(), QStringLiteral("good"),
                                 {{QStringLiteral("چک ها"), GoodRows()},
                                  {QStringLiteral("دوم"), QJsonArray{Row({QStringLiteral("ID")}), Row({99})}}});
    ASSERT_FALSE(path.isEmpty());
    TDepositPrint_List_FRM list;
    Show(list);
    Import(list, path);
    EXPECT_TRUE(Boxes().isEmpty());
    // Fatal, because the checks below read Excel_QRY and mean nothing if the database rows are
    // still shown.
    ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
    const QList<QStringList> expected = ExpectedFromXlrd(XlrdRows(path));
    // Keeps two empty lists from passing as equal when the script failed.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(Shown(list), expected);
    EXPECT_EQ(expected[0][6], QStringLiteral("1,234,567"));
    // The account was entered as a number and must come out in full digits, without an exponent.
    EXPECT_EQ(expected[1][5], QStringLiteral("12345678901"));
    // The footer sums the amounts; the print button and the import work on tab 1.
    EXPECT_EQ(list.DepositPrint_GRD->FooterText(list.Excel_QRY->FieldIndex(QStringLiteral("Price"))),
              QStringLiteral("13,611,110"));
    EXPECT_TRUE(list.Perview_BTN->isEnabled());
    EXPECT_TRUE(list.ExcelImport_BTN->isVisible());
    EXPECT_FALSE(list.NewRecord_BTN->isVisible());
    // The database rows are never touched by an import.
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*), SUM(Price) FROM DepositCheques;")), QStringLiteral("1|5000000\n"));
}

TEST_F(DepositPrint, ABadWorkbookIsRefusedWithItsBoxAndTheDatabaseRowsShowAgain)
{
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("111"), QStringLiteral("سپه"), 500);
    AddCheque(QStringLiteral("1403/05/02"), QStringLiteral("222"), QStringLiteral("ملی"), 700);
    const QString badFormat = QStringLiteral("قالب فايل انتخابي معتبر نيست، از صحت قالب فايل ورودي اطمينان حاصل نماييد");
    const QString badTypes = QStringLiteral("نام و نوع ستون هاي فايل انتخابي با فرمت تعيين شده سازگار نيست");

    // Each bad sheet is a copy of the good rows with one change, so a refusal can have no other
    // cause. Arrays taken out of a QJsonArray are copies, which is why a changed row has to be put
    // back.
    QJsonArray noSerial = GoodRows();
    QJsonArray names = kNames;
    names[5] = QStringLiteral("SerialNo");
    noSerial[0] = names;
    QJsonArray twice = GoodRows();
    names = kNames;
    // Takes over the notes column, so the headings hold "bankNAME" and "bankname": a duplicate
    // once case is ignored.
    names[1] = QStringLiteral("bankNAME");
    twice[0] = names;
    QJsonArray idText = GoodRows();
    QJsonArray row = idText[2].toArray();
    // Index 3 is the id column of kNames, and row 2 is the second data row. The first row keeps a
    // numeric ID, so the check has to look further than that.
    row[3] = QStringLiteral("دو");
    idText[2] = row;
    QJsonArray priceText = GoodRows();
    row = priceText[3].toArray();
    // Persian digits in a text cell: it reads as an amount, yet the type of the cell decides and
    // the box reports [Text].
    row[0] = QStringLiteral("۲۵۰۰");
    priceText[3] = row;
    QJsonArray priceDate = GoodRows();
    row = priceDate[1].toArray();
    row[0] = Date("2024-03-01");
    priceDate[1] = row;

    const QString good = MakeXls(dir.path(), QStringLiteral("good"), {{QStringLiteral("a"), GoodRows()}});
    ASSERT_FALSE(good.isEmpty());
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    // Plain text under an .xls name. Its headings are the right ones, so the refusal comes from
    // the file not being a workbook.
    ASSERT_TRUE(WriteFile(text, QByteArray("ID,ChequeDate,Serial,BankName,BankBranch,BankAccount,Price\n1,1403/01/01,1,a,b,c,5\n")
                                    .repeated(40)));
    const QString truncated = dir.filePath(QStringLiteral("truncated.xls"));
    const QByteArray goodBytes = Bytes(good);
    // Half of a good workbook: it starts like a real one and breaks off.
    ASSERT_TRUE(WriteFile(truncated, goodBytes.left(goodBytes.size() / 2)));

    // Empty Details means the wording is left open, and the loop then only asks that the box gives
    // some.
    struct Case
    {
        const char *Name;
        QString Path;
        QString Instruction, Content, Details;
    };
    const Case cases[] = {
        {"missing column", MakeXls(dir.path(), QStringLiteral("missing"), {{QStringLiteral("a"), noSerial}}),
         QStringLiteral("ناسازگاري فايل"), badFormat,
         QStringLiteral("ستون هاي فايل انتخابي صحيح تعريف نشده است") + QStringLiteral("\n\r") + QStringLiteral("Serial")},
        {"duplicated column", MakeXls(dir.path(), QStringLiteral("twice"), {{QStringLiteral("a"), twice}}),
         QStringLiteral("ناسازگاري فايل"), badFormat, QStringLiteral("تعداد ستون هاي فايل انتخابي صحيح نيست")},
        {"ID as text", MakeXls(dir.path(), QStringLiteral("idtext"), {{QStringLiteral("a"), idText}}), QStringLiteral("ناسازگاري فايل"),
         badTypes, QStringLiteral("فرمت ستون ID می بایست از نوع Number باشد. [Text]")},
        {"Price as text", MakeXls(dir.path(), QStringLiteral("pricetext"), {{QStringLiteral("a"), priceText}}),
         QStringLiteral("ناسازگاري فايل"), badTypes, QStringLiteral("فرمت ستون Price می بایست از نوع Number باشد. [Text]")},
        {"Price as a date", MakeXls(dir.path(), QStringLiteral("pricedate"), {{QStringLiteral("a"), priceDate}}),
         QStringLiteral("ناسازگاري فايل"), badTypes, QStringLiteral("فرمت ستون Price می بایست از نوع Number باشد. [Date]")},
        {"text file", text, QStringLiteral("پيغام"), QStringLiteral("امکان خواندن اطلاعات از فايل انتخابي وجود ندارد"), QString()},
        {"truncated", truncated, QStringLiteral("پيغام"), QStringLiteral("امکان خواندن اطلاعات از فايل انتخابي وجود ندارد"), QString()},
    };
    TDepositPrint_List_FRM list;
    Show(list);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Path.isEmpty());
        // A good import first, so a refusal must also drop what was shown.
        presenter.Shown.clear();
        // The boxes are cleared before this import and counted after the next, so the single box
        // also shows that the good file raised none.
        Import(list, good);
        ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
        Import(list, c.Path);
        const QList<TShownMessage> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].Request.Instruction, c.Instruction);
        EXPECT_EQ(boxes[0].Request.Content, c.Content);
        if (!c.Details.isEmpty())
            EXPECT_EQ(boxes[0].Request.Details, c.Details);
        else
            EXPECT_FALSE(boxes[0].Request.Details.isEmpty());
        // The list falls back to the database query and its two cheques, and the workbook query is
        // closed so that no imported rows linger.
        EXPECT_EQ(list.ShownDataSet(), data->DepositCheque_QRY);
        EXPECT_FALSE(list.Excel_QRY->Active());
        EXPECT_EQ(list.DepositPrint_GRD->model()->rowCount(), 2);
        // Tab 1 without a workbook: nothing to print there.
        EXPECT_FALSE(list.Perview_BTN->isEnabled());
    }
    // (500 + 700) * 10000 = 12000000: seven refusals and seven good imports left the table as it
    // was.
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*), SUM(Price) FROM DepositCheques;")), QStringLiteral("2|12000000\n"));
}

TEST_F(DepositPrint, RowsWithoutAnIdAreHiddenAndListedAndCellsFollowTheDisplayRules)
{
    // The headings are sheet row 1, so an entry at index i is sheet row i + 1. Row 2 lacks a date,
    // row 3 has no ID, row 4 has ID 0, row 5 has -4, row 6 holds just a note, row 7 has a date
    // cell, row 8 month 13, and row 9 is valid.
    const QJsonArray rows = {
        kNames,
        Row({1000, QJsonValue(), QStringLiteral("ملت"), 1, QJsonValue(), QStringLiteral("1"), QStringLiteral("ونک"), QStringLiteral("a")}),
        Row({2000, QJsonValue(), QStringLiteral("ملی"), QJsonValue(), QStringLiteral("1403/01/01"), QStringLiteral("2"), QJsonValue(), QJsonValue()}),
        Row({3000, QJsonValue(), QStringLiteral("سپه"), 0, QStringLiteral("1403/01/01"), QStringLiteral("3"), QJsonValue(), QJsonValue()}),
        Row({4000, QJsonValue(), QStringLiteral("رفاه"), -4, QStringLiteral("1403/01/01"), QStringLiteral("4"), QJsonValue(), QJsonValue()}),
        Row({QJsonValue(), QStringLiteral("فقط یادداشت"), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}),
        Row({QJsonValue(), QJsonValue(), QStringLiteral("تجارت"), 5, Date("2024-01-05"), QStringLiteral("5"), QJsonValue(), QJsonValue()}),
        Row({1234567, QJsonValue(), QStringLiteral("کشاورزی"), 6, QStringLiteral("1403/13/01"), QStringLiteral("6"), QJsonValue(), QJsonValue()}),
        Row({7, QJsonValue(), QStringLiteral("مسکن"), 7, QStringLiteral("1403/7/7"), QStringLiteral("7"), QJsonValue(), QJsonValue()}),
    };
    const QString path = MakeXls(dir.path(), QStringLiteral("rules"), {{QStringLiteral("a"), rows}});
    ASSERT_FALSE(path.isEmpty());
    TDepositPrint_List_FRM list;
    Show(list);
    Import(list, path);
    ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
    const QString invalid = QStringLiteral("تاريخ نامعتبر");
    // IDs 1, 5, 6 and 7 remain. A missing date, a real date cell and month 13 end in the same
    // invalid-date text; the missing amount of ID 5 shows as "0", and 1403/7/7 is padded.
    const QList<QStringList> expected = {
        {QStringLiteral("1"), invalid, QStringLiteral("1"), QStringLiteral("ملت"), QStringLiteral("ونک"), QStringLiteral("a"), QStringLiteral("1,000")},
        {QStringLiteral("5"), invalid, QStringLiteral("5"), QStringLiteral("تجارت"), QString(), QString(), QStringLiteral("0")},
        {QStringLiteral("6"), invalid, QStringLiteral("6"), QStringLiteral("کشاورزی"), QString(), QString(), QStringLiteral("1,234,567")},
        {QStringLiteral("7"), QStringLiteral("1403/07/07"), QStringLiteral("7"), QStringLiteral("مسکن"), QString(), QString(), QStringLiteral("7")},
    };
    EXPECT_EQ(Shown(list), expected);
    // One message lists by sheet row what was left out and what could not be read;
    // the empty date of row 2 is only shown as invalid, the empty row 6 is passed over.
    const QList<TShownMessage> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Request.Instruction, QStringLiteral("پيغام"));
    const QStringList lines = boxes[0].Request.Details.split(QLatin1Char('\n'));
    // Fatal, because the loop below indexes rowsListed, which has five entries, by the same
    // counter.
    ASSERT_EQ(lines.size(), 5) << boxes[0].Request.Details.toStdString();
    const QStringList rowsListed = {QStringLiteral("سطر 3:"), QStringLiteral("سطر 4:"), QStringLiteral("سطر 5:"),
                                    QStringLiteral("سطر 7:"), QStringLiteral("سطر 8:")};
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(rowsListed[i])) << lines[i].toStdString();
    // Row 7 is listed for its date although the row itself is shown, unlike rows 3 to 5, which are
    // left out.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("تاریخ"))) << lines[3].toStdString();
}

TEST_F(DepositPrint, ANewTemplateTakesTheNextIdAndItsFileByteForByte)
{
    // With no templates left the IDs start at 1, so both rounds have a known outcome.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QByteArray bytes = TitledTemplate(QStringLiteral("Round%1").arg(round));
        // The space and the semicolon in the chosen name must not reach the database, where the
        // file is named after its ID.
        TemplateFile = dir.filePath(QStringLiteral("bank %1;x.fr3").arg(round));
        ASSERT_TRUE(WriteFile(TemplateFile, bytes));
        // Read before the dialog stores anything. COALESCE turns the empty table's null into 0,
        // which gives ID 1 in the first round and 2 in the second.
        const QString max = Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PrintFiles"));
        TDepositPrint_List_FRM list;
        Show(list);
        presenter.Shown.clear();
        // The step has to exist before the click, because the modal dialog holds the click until
        // it closes. If some other window comes up, the step hides it, so the test fails on its
        // checks instead of waiting for an answer.
        ModalStep step([](QWidget &Modal) {
            auto *dialog = qobject_cast<TDepositPrint_GetTemplete_FRM *>(&Modal);
            if (!dialog)
                return Modal.hide();
            TypeText(dialog->Name_EDT, QStringLiteral("بانک ملت"));
            Key(Qt::Key_F3);
        });
        list.New_BTN->click();
        ASSERT_TRUE(step.Ran());
        const int id = max.toInt() + 1;
        EXPECT_EQ(id, round + 1);
        // SQLite's hex() writes capital letters, hence toUpper. The first arg(id) fills both
        // places marked %1, and the bytes then go to %2.
        EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, FileName, PartCode, hex(File) FROM PrintFiles WHERE ID = %1;").arg(id)),
                  QStringLiteral("%1|بانک ملت|DP_%1|210|%2\n").arg(id).arg(QString::fromLatin1(bytes.toHex().toUpper())));
        // The new template comes last in the chooser and is selected at once, ready to print.
        EXPECT_EQ(list.Bank_CMB->ItemIndex(), list.Bank_CMB->count() - 1);
        EXPECT_EQ(list.ChosenTemplate(), id);
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

TEST_F(DepositPrint, TemplatesThatCannotBeStoredAreRefusedAndNothingIsStored)
{
    const QString before = Dump();
    // The next ID is worked out beforehand because the name of the stored file, DP_ and the ID, is
    // needed to put an obstacle in its place.
    const int next = Scalar(QStringLiteral("SELECT MAX(ID) + 1 FROM PrintFiles")).toInt();
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        bool FolderInTheWay;
    };
    const Case cases[] = {
        {"not a template", QByteArray("<html><body>not a report</body></html>"), false},
        {"empty file", QByteArray(), false},
        {"leftover that cannot be removed", TitledTemplate(QStringLiteral("Fine")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TemplateFile = dir.filePath(QStringLiteral("t.fr3"));
        ASSERT_TRUE(WriteFile(TemplateFile, c.Bytes));
        const QString inTheWay = GetReportFileName(QStringLiteral("DP_%1").arg(next));
        if (c.FolderInTheWay)
            ASSERT_TRUE(QDir().mkpath(inTheWay + QStringLiteral("/inside")));
        TDepositPrint_List_FRM list;
        Show(list);
        presenter.Shown.clear();
        presenter.Answers.clear();
        presenter.Answer(mrOk);
        // Answers are queued in the order of the boxes: the error first, then the question about
        // the name that was typed but not saved.
        presenter.Answer(mrNo);  // the unsaved name is given up
        bool stayedOpen = false;
        ModalStep step([&](QWidget &Modal) {
            auto *dialog = qobject_cast<TDepositPrint_GetTemplete_FRM *>(&Modal);
            if (!dialog)
                return Modal.hide();
            TypeText(dialog->Name_EDT, QStringLiteral("بانک"));
            Key(Qt::Key_F3);
            // Taken right after the save key: a failed save has to leave the dialog open. The
            // reject that follows is needed to end the modal loop and let the click return.
            stayedOpen = dialog->isVisible();
            dialog->reject();
        });
        list.New_BTN->click();
        EXPECT_EQ(step.Ran(), c.FolderInTheWay);  // a file that is no template asks for no name
        EXPECT_EQ(stayedOpen, c.FolderInTheWay);
        ASSERT_GE(Boxes().size(), 1);
        // The error has to be the first box; with the folder in the way, a question about the
        // unsaved name may follow it.
        EXPECT_EQ(Boxes()[0].Request.Kind, mkError);
        EXPECT_EQ(Boxes()[0].Request.Instruction, QStringLiteral("پيام"));
        // The line for no choice and the one template that was there before.
        EXPECT_EQ(list.Bank_CMB->count(), 2);
        EXPECT_EQ(Dump(), before);
        if (c.FolderInTheWay)
            QDir(inTheWay).removeRecursively();
    }
}

TEST_F(DepositPrint, DeletingATemplateNeverExtractedIsSilentAndTheReusedIdPrintsTheNewLayout)
{
    // Leaves ID 4 as the single template. Later it is the ID whose old file is still lying in the
    // report folder.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles"));
    ASSERT_EQ(ExecSQL(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (4, 'کهنه', 'DP_4', ?, 210)"),
                      {TitledTemplate(QStringLiteral("OldLayout"))}),
              1);
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("9911"), QStringLiteral("سپه"), 500);
    // Set up before the first print; report.Pdf is then changed ahead of each print, so the old
    // and the new output stay apart.
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    // Printed once: its file is in the report folder.
    ChooseTemplate(list, QStringLiteral("DP_4"));
    report.Pdf = dir.filePath(QStringLiteral("old.pdf"));
    list.Perview_BTN->click();
    // Proves that the old layout was really in use, without which its absence at the end would
    // mean little.
    ASSERT_TRUE(ReportTest::PdfText(report.Pdf).contains(QStringLiteral("OldLayout")));
    // The row goes by another way than this form (an older version, a package tool)
    // and leaves its file behind.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles"));
    ASSERT_TRUE(ReportFileExists(QStringLiteral("DP_4")));
    ExecSQL(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (3, 'سه', 'DP_3', ?, 210)"),
            {TitledTemplate(QStringLiteral("Three"))});

    // A new list is opened because the templates were changed by SQL behind the first one.
    TDepositPrint_List_FRM again;
    Show(again);
    // A template never printed is deleted with the question alone.
    ChooseTemplate(again, QStringLiteral("DP_3"));
    ASSERT_FALSE(ReportFileExists(QStringLiteral("DP_3")));
    presenter.Shown.clear();
    presenter.Answer(mrYes);
    again.Delete_BTN->click();
    // One box, the question itself: the missing file of DP_3 must not lead to a second one with an
    // error.
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("حذف قالب"));
    EXPECT_EQ(presenter.Shown[0].Request.Content, QStringLiteral("آيا مايل به حذف قالب انتخابي هستيد؟"));
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*) FROM PrintFiles;")), QStringLiteral("0\n"));
    EXPECT_EQ(again.Bank_CMB->count(), 1);
    EXPECT_EQ(again.Bank_CMB->ItemIndex(), 0);

    // The next template gets id 1; then 2, 3 and 4, where the old file waits.
    for (int id = 1; id <= 4; ++id) {
        TemplateFile = dir.filePath(QStringLiteral("new%1.fr3").arg(id));
        ASSERT_TRUE(WriteFile(TemplateFile, TitledTemplate(QStringLiteral("NewLayout%1").arg(id))));
        ModalStep step([](QWidget &Modal) {
            auto *dialog = qobject_cast<TDepositPrint_GetTemplete_FRM *>(&Modal);
            if (!dialog)
                return Modal.hide();
            TypeText(dialog->Name_EDT, QStringLiteral("تازه"));
            Key(Qt::Key_F3);
        });
        again.New_BTN->click();
        // Checked in each round, so that the last pass ends with template 4 selected for the print
        // below.
        ASSERT_EQ(again.ChosenTemplate(), id);
    }
    report.Pdf = dir.filePath(QStringLiteral("new.pdf"));
    again.Perview_BTN->click();
    const QString text = ReportTest::PdfText(report.Pdf);
    // Both checks are needed: the new title shows that the stored template was used, and the
    // missing old one that the leftover file was replaced.
    EXPECT_TRUE(text.contains(QStringLiteral("NewLayout4"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OldLayout")));
}

TEST_F(DepositPrint, TheShippedSlipPrintsEachRowInItsPlaceAndTheSum)
{
    // Amounts of different lengths, from 120 to 9999999, test the grouping and the fit in the
    // amount's box. The serials are distinct, so each can be found on the page by its text.
    const struct
    {
        const char *Date, *Serial, *Bank;
        qint64 Rials;
    } cheques[] = {{"1403/05/01", "330011", "سپه", 1500000},
                   {"1403/06/11", "330012", "ملی", 2750000},
                   {"1403/07/21", "330013", "ملت", 9999999},
                   {"1403/08/30", "330014", "تجارت", 120}};
    for (const auto &c : cheques)
        AddCheque(QLatin1String(c.Date), QLatin1String(c.Serial), QString::fromUtf8(c.Bank), c.Rials);
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    ChooseTemplate(list, kShippedSlip);
    report.Pdf = dir.filePath(QStringLiteral("db.pdf"));
    list.DepositPrint_GRD->setFocus();
    Key(Qt::Key_F8);
    // A single preview and nothing else, so the key did not start a second report.
    ASSERT_EQ(report.Steps, QStringList{QStringLiteral("preview")});
    ASSERT_EQ(ReportTest::PdfPageCount(report.Pdf), 1);

    // Where the template puts a row's serial and amount.
    const auto slip = Tarkeen::ReportTemplate::loadFile(GetReportFileName(kShippedSlip));
    ASSERT_TRUE(slip);
    // Gives a null rectangle for an unknown name, so a renamed object stops the test at the
    // assertion below instead of comparing against zeros.
    auto boxOf = [&](const QString &Name) {
        for (const Tarkeen::ReportObject *o : slip->allObjects())
            if (o->name == Name)
                return o->rect();
        return QRectF();
    };
    const QRectF serialBox = boxOf(QStringLiteral("SerialValue")), priceBox = boxOf(QStringLiteral("PriceValue"));
    ASSERT_FALSE(serialBox.isNull());
    const auto words = ReportTest::PdfWords(report.Pdf);
    // Returns the first word with exactly this text, or words.end() if there is none.
    auto find = [&](const QString &Text) {
        return std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text == Text; });
    };
    // Template boxes are measured from the page margin and the words of the PDF from the edge of
    // the paper, so the margin is added before comparing.
    const double left = slip->pages.at(0).margins.left();
    double previousTop = 0;
    for (const auto &c : cheques) {
        const auto serial = find(QLatin1String(c.Serial));
        const auto price = find(FormatThousands(QString::number(c.Rials)));
        ASSERT_NE(serial, words.end()) << c.Serial;
        ASSERT_NE(price, words.end()) << c.Rials;
        EXPECT_GE(serial->left, left + serialBox.left() - 0.5);
        EXPECT_LE(serial->right, left + serialBox.right() + 0.5);
        EXPECT_GE(price->left, left + priceBox.left() - 0.5);
        EXPECT_LE(price->right, left + priceBox.right() + 0.5);
        // One row under the other, on the serial's line.
        EXPECT_NEAR(price->top, serial->top, 1.0);
        // Zero stands for no previous row. From the second cheque on, the distance between lines
        // must equal the height of the serial's box, which means the rows follow without gap or
        // overlap.
        if (previousTop > 0)
            EXPECT_NEAR(serial->top - previousTop, boxOf(QStringLiteral("SerialValue")).height(), 0.5);
        previousTop = serial->top;
    }
    // Dividing by 10000 undoes the scaling of AddCheque: 1500000 + 2750000 + 9999999 + 120 =
    // 14250119, printed as "14,250,119".
    const QString sum = Shell(QStringLiteral("SELECT SUM(Price) / 10000 FROM DepositCheques;")).trimmed();
    EXPECT_NE(find(FormatThousands(sum)), words.end()) << sum.toStdString();
    // The chooser's line, word by word (the extraction may order right-to-left words either way).
    const QString text = ReportTest::PdfText(report.Pdf);
    // Brackets are taken off the expected word, so the check does not depend on how the extraction
    // attaches them.
    for (const QString &word : list.Bank_CMB->currentText().split(QLatin1Char(' ')))
        EXPECT_TRUE(text.contains(QString(word).remove(QLatin1Char('(')).remove(QLatin1Char(')')))) << word.toStdString();
}

TEST_F(DepositPrint, AWorkbookPrintsItsRowsAndXlrdsSum)
{
    const QString path = MakeXls(dir.path(), QStringLiteral("good"), {{QStringLiteral("a"), GoodRows()}});
    ASSERT_FALSE(path.isEmpty());
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    // The template is chosen before the import and has to stay chosen when the tab changes.
    ChooseTemplate(list, kShippedSlip);
    Import(list, path);
    report.Pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    list.Perview_BTN->click();
    ASSERT_EQ(ReportTest::PdfPageCount(report.Pdf), 1);
    // Adds the amounts as the script reads them, column 0 being Price in kNames and row 0 the
    // headings. The expected text is "13,611,110".
    double sum = 0;
    const QJsonArray rows = XlrdRows(path);
    for (int r = 1; r < rows.size(); ++r)
        sum += rows.at(r).toArray().at(0).toObject().value(QStringLiteral("value")).toDouble();
    const auto words = ReportTest::PdfWords(report.Pdf);
    QStringList texts;
    for (const auto &w : words)
        texts << w.text;
    EXPECT_TRUE(texts.contains(FormatThousands(WholeText(sum)))) << texts.join(QLatin1Char(' ')).toStdString();
    for (const QString &serial : {QStringLiteral("556677"), QStringLiteral("889900"), QStringLiteral("A-17")})
        EXPECT_TRUE(texts.contains(serial)) << serial.toStdString();
}

TEST_F(DepositPrint, ChosenRowsPrintExactlyThoseRows)
{
    // Serials 700001 to 700006 with amounts 1000 to 6000, so the serials and the sum together tell
    // which rows were printed.
    for (int i = 1; i <= 6; ++i)
        AddCheque(QStringLiteral("1403/05/0%1").arg(i), QStringLiteral("70000%1").arg(i), QStringLiteral("سپه"), i * 1000);
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    ChooseTemplate(list, kShippedSlip);
    auto printedSerials = [&](const QString &Name) {
        report.Pdf = dir.filePath(Name);
        // Removes an earlier PDF of this name, so a print that produces nothing cannot pass on old
        // output.
        QFile::remove(report.Pdf);
        list.DepositPrint_GRD->setFocus();
        Key(Qt::Key_F8, Qt::ShiftModifier);
        QStringList serials;
        for (const auto &w : ReportTest::PdfWords(report.Pdf))
            if (w.text.startsWith(QLatin1String("70000")))
                serials << w.text;
        return serials;
    };
    // Ticks on the second and fifth rows.
    list.DepositPrint_GRD->SetRowMarked(1, true);
    list.DepositPrint_GRD->SetRowMarked(4, true);
    EXPECT_EQ(printedSerials(QStringLiteral("ticked.pdf")), (QStringList{QStringLiteral("700002"), QStringLiteral("700005")}));
    EXPECT_TRUE(ReportTest::PdfText(report.Pdf).contains(QStringLiteral("7,000")));  // their sum
    // No tick: the current row alone.
    list.DepositPrint_GRD->MarkAll(false);
    // Record numbers start at 0 as well, so 2 is the third cheque. The ticks were cleared first
    // because they would take precedence over the current row.
    data->DepositCheque_QRY->SetRecNo(2);
    EXPECT_EQ(printedSerials(QStringLiteral("current.pdf")), QStringList{QStringLiteral("700003")});
    // An empty list: the warning and no report.
    ExecSQL(QStringLiteral("DELETE FROM DepositCheques"));
    // The rows were deleted by SQL; going to the other tab and back makes the list show the empty
    // table.
    list.OperationType_CXTC->setCurrentIndex(1);
    list.OperationType_CXTC->setCurrentIndex(0);
    presenter.Shown.clear();
    report.Steps.clear();
    list.DepositPrint_GRD->setFocus();
    Key(Qt::Key_F8, Qt::ShiftModifier);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Instruction, QStringLiteral("اعتبارسنجي"));
    EXPECT_EQ(Boxes()[0].Request.Content, QStringLiteral("سطر يا سطر هاي مورد نظر را انتخاب نماييد"));
    EXPECT_EQ(Boxes()[0].Request.Kind, mkWarning);
    EXPECT_TRUE(report.Steps.isEmpty());
}

// The four rows share ID 7 and differ in serial and amount. Choosing rows by ID would print four,
// so the ticks have to be carried by position: rows 0 and 2 are serials 800001 and 800003.
TEST_F(DepositPrint, DuplicateWorkbookIdsPrintOnlyTheTickedRows)
{
    QJsonArray rows = {kNames};
    for (int i = 1; i <= 4; ++i)
        rows.append(Row({i * 100, QJsonValue(), QStringLiteral("ملت"), 7, QStringLiteral("1403/01/01"),
                         QStringLiteral("80000%1").arg(i), QJsonValue(), QJsonValue()}));
    const QString path = MakeXls(dir.path(), QStringLiteral("dup"), {{QStringLiteral("a"), rows}});
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    ChooseTemplate(list, kShippedSlip);
    Import(list, path);
    ASSERT_EQ(list.DepositPrint_GRD->model()->rowCount(), 4);
    list.DepositPrint_GRD->SetRowMarked(0, true);
    list.DepositPrint_GRD->SetRowMarked(2, true);
    report.Pdf = dir.filePath(QStringLiteral("dup.pdf"));
    list.DepositPrint_GRD->setFocus();
    Key(Qt::Key_F8, Qt::ShiftModifier);
    QStringList serials;
    for (const auto &w : ReportTest::PdfWords(report.Pdf))
        if (w.text.startsWith(QLatin1String("80000")))
            serials << w.text;
    EXPECT_EQ(serials, (QStringList{QStringLiteral("800001"), QStringLiteral("800003")}));
}

TEST_F(DepositPrint, TheCopiesLineMultipliesThePagesAndCopiesSurviveAReopen)
{
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("1"), QStringLiteral("سپه"), 1000);
    ReportSteps report;
    report.ThroughPrinter = true;
    {
        // Held in its own block so that the first list is closed and destroyed before the second
        // one reads the saved number.
        TDepositPrint_List_FRM list;
        Show(list);
        EXPECT_EQ(list.CopiesCount_EDT->text(), QStringLiteral("1"));
        ChooseTemplate(list, kShippedSlip);
        // One cheque fills one page, so three copies make a PDF of three pages.
        list.CopiesCount_EDT->setText(QStringLiteral("3"));
        EXPECT_EQ(list.findChild<TSmartButton_NRL *>(QStringLiteral("Perview_BTN")), list.Perview_BTN);
        report.Pdf = dir.filePath(QStringLiteral("three.pdf"));
        list.Perview_BTN->click();
        EXPECT_EQ(ReportTest::PdfPageCount(report.Pdf), 3);
        // Changed once more without printing, which shows that closing the list saves the number.
        list.CopiesCount_EDT->setText(QStringLiteral("7"));
        // A cheque is still in the table, so closing asks whether to delete it; No lets the form
        // close and keeps the row.
        presenter.Answer(mrNo);
        list.close();
    }
    // The default 0 differs from 7 and from the initial 1, so a missing entry cannot pass for a
    // saved one.
    EXPECT_EQ(TSmartINI(QStringLiteral("Configuration.ini")).ReadInteger(QStringLiteral("General"), QStringLiteral("DepositPrintCopiesCount"), 0), 7);
    TDepositPrint_List_FRM again;
    Show(again);
    EXPECT_EQ(again.CopiesCount_EDT->text(), QStringLiteral("7"));
}

TEST_F(DepositPrint, ClosingAsksOnlyWithRowsAndYesEmptiesTheList)
{
    // Answer is queued in the case without rows too, where the count of zero boxes shows that no
    // question was put. Left is the row count in the shell's format, with its newline.
    struct Case
    {
        const char *Name;
        int Rows;
        int Answer;
        int Questions;
        QString Left;
    } cases[] = {{"rows, No", 2, mrNo, 1, QStringLiteral("2\n")},
                 {"rows, Yes", 2, mrYes, 1, QStringLiteral("0\n")},
                 {"empty", 0, mrYes, 0, QStringLiteral("0\n")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ExecSQL(QStringLiteral("DELETE FROM DepositCheques"));
        for (int i = 0; i < c.Rows; ++i)
            AddCheque(QStringLiteral("1403/05/01"), QString::number(i), QStringLiteral("سپه"), 1000);
        TDepositPrint_List_FRM list;
        Show(list);
        presenter.Shown.clear();
        // Drops what an earlier case left in the queue, such as the unused answer of a case that
        // asked nothing.
        presenter.Answers.clear();
        presenter.Answer(c.Answer);
        list.DepositPrint_GRD->setFocus();
        Key(Qt::Key_Escape);
        EXPECT_FALSE(list.isVisible());
        ASSERT_EQ(Boxes().size(), c.Questions);
        if (c.Questions) {
            EXPECT_EQ(Boxes()[0].Request.Instruction, QStringLiteral("سوال"));
            EXPECT_EQ(Boxes()[0].Request.Content, QStringLiteral("مایل به حذف اطلاعات چک های ثبت شده هستید؟"));
        }
        EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*) FROM DepositCheques;")), c.Left);
    }
}

TEST_F(DepositPrint, ATabSwitchDropsTheImportAndEachTabShowsItsButtons)
{
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("1"), QStringLiteral("سپه"), 1000);
    const QString path = MakeXls(dir.path(), QStringLiteral("good"), {{QStringLiteral("a"), GoodRows()}});
    TDepositPrint_List_FRM list;
    Show(list);
    EXPECT_EQ(list.OperationType_CXTC->currentIndex(), 0);
    // Lists just the visible actions, since the menu keeps the entries of both tabs and hides
    // those that do not belong to the current one.
    auto menuTexts = [&] {
        QStringList texts;
        for (QAction *a : list.Grid_PUM->actions())
            if (a->isVisible())
                texts << a->text();
        return texts;
    };
    EXPECT_EQ(menuTexts(), (QStringList{list.NewRecord_BTN->text(), list.DeleteRecord_BTN->text(), list.DeleteAll_BTN->text()}));
    EXPECT_EQ(list.NewRecord_BTN->text(), QStringLiteral("چک جدید F4"));
    EXPECT_EQ(list.DeleteAll_BTN->text(), QStringLiteral("حذف کلیه سطرها Ctrl+F6"));
    Import(list, path);
    ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
    EXPECT_EQ(menuTexts(), QStringList{list.ExcelImport_BTN->text()});
    EXPECT_EQ(list.ExcelImport_BTN->text(), QStringLiteral("خواندن از فایل اکسل Ctrl+F4"));
    list.OperationType_CXTC->setCurrentIndex(0);
    // Leaving tab 1 goes back to the database rows, and the return to it below must not bring the
    // workbook up again: the import is gone, not merely hidden.
    EXPECT_EQ(list.ShownDataSet(), data->DepositCheque_QRY);
    list.OperationType_CXTC->setCurrentIndex(1);
    EXPECT_EQ(list.ShownDataSet(), data->DepositCheque_QRY);
    EXPECT_FALSE(list.Excel_QRY->Active());
    EXPECT_EQ(list.DepositPrint_GRD->model()->rowCount(), 1);
    // F4 and F6 belong to tab 0: nothing happens on tab 1.
    presenter.Shown.clear();
    list.DepositPrint_GRD->setFocus();
    // With a cheque in the table both keys would have something to delete, so the absence of a
    // question and the unchanged count show that they are ignored here.
    Key(Qt::Key_F6);
    Key(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*) FROM DepositCheques;")), QStringLiteral("1\n"));
}

TEST_F(DepositPrint, TheChequeDialogChecksAndAddsARowThatBecomesCurrent)
{
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("1"), QStringLiteral("سپه"), 1000);
    TDepositPrint_List_FRM list;
    Show(list);
    QStringList balloons;
    // The save key is pressed three times in one dialog: without a bank, without an amount, and
    // complete. The first two must leave it open with a balloon; the third closes it.
    ModalStep step([&](QWidget &Modal) {
        auto *dialog = qobject_cast<TDepositPrint_Get_FRM *>(&Modal);
        if (!dialog)
            return Modal.hide();
        EXPECT_EQ(dialog->ChequeDate_EDT->Text(), GetTodayPersianDate(QStringLiteral("/")));
        Key(Qt::Key_F3);  // no bank name
        dialog->BankName_EDT->setFocus();
        TypeText(dialog->BankName_EDT, QStringLiteral("ملت"));
        Key(Qt::Key_F3);  // no amount
        // Collected while the dialog is still open and before the save that succeeds, so the list
        // holds the two complaints in their order.
        balloons = Balloons();
        dialog->Serial_EDT->setFocus();
        QTest::keyClicks(dialog->Serial_EDT, QStringLiteral("4455"));
        dialog->Price_EDT->setFocus();
        QTest::keyClicks(dialog->Price_EDT, QStringLiteral("2500000"));
        Key(Qt::Key_F3);
    });
    list.DepositPrint_GRD->setFocus();
    Key(Qt::Key_F4);
    ASSERT_TRUE(step.Ran());
    EXPECT_EQ(balloons, (QStringList{QStringLiteral("لطفا نام بانک را مشخص نمایید"), QStringLiteral("لطفا مبلغ چک را مشخص نمایید")}));
    EXPECT_EQ(Shell(QStringLiteral("SELECT ChequeID, ChequeDate, BankName, Serial, Price, IsSleep FROM DepositCheques ORDER BY ID;")),
              QStringLiteral("0|1403/05/01|سپه|1|10000000|0\n0|%1|ملت|4455|25000000000|0\n").arg(GetTodayPersianDate(QStringLiteral("/"))));
    // Records count from 0, so 1 is the new cheque; the query and the grid must agree on it.
    EXPECT_EQ(data->DepositCheque_QRY->RecNo(), 1);
    EXPECT_EQ(list.DepositPrint_GRD->currentIndex().row(), 1);
}

TEST_F(DepositPrint, TheChooserAsksForABankBeforeAnyPrintOrDelete)
{
    // Without templates the chooser has just its line for no choice, so no print or delete can
    // have a target.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles"));
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("1"), QStringLiteral("سپه"), 1000);
    ReportSteps report;
    report.ThroughPrinter = true;
    TDepositPrint_List_FRM list;
    Show(list);
    ASSERT_EQ(list.Bank_CMB->count(), 1);
    EXPECT_EQ(list.Bank_CMB->currentText(), QStringLiteral("انتخاب نشده"));
    list.DepositPrint_GRD->setFocus();
    Key(Qt::Key_F8);
    Key(Qt::Key_F8, Qt::ShiftModifier);
    Key(Qt::Key_F8, Qt::ControlModifier);
    list.Delete_BTN->click();
    // The three print keys and the delete button each give the same balloon, hence four equal
    // texts, and no report is started.
    EXPECT_EQ(Balloons(), QStringList(4, QStringLiteral("لطفا نام بانک را مشخص نمایید")));
    EXPECT_TRUE(report.Steps.isEmpty());
}

TEST_F(DepositPrint, AnXlsxWorkbookImportsTheSameRowsAndNotesAsTheSameSheetSavedAsXls)
{
    // Cells the two file formats store in different ways: an empty date, a real date, a fraction,
    // a serial entered as a number and a long account number. The row with ID -4 makes sure there
    // is also a note to compare.
    const QJsonArray rules = {
        kNames,
        Row({1000, QJsonValue(), QStringLiteral("ملت"), 1, QJsonValue(), QStringLiteral("1"), QStringLiteral("ونک"), QStringLiteral("a")}),
        Row({4000, QJsonValue(), QStringLiteral("رفاه"), -4, QStringLiteral("1403/01/01"), QStringLiteral("4"), QJsonValue(), QJsonValue()}),
        Row({QJsonValue(), QJsonValue(), QStringLiteral("تجارت"), 5, Date("2024-01-05"), QStringLiteral("5"), QJsonValue(), QJsonValue()}),
        Row({12.5, QJsonValue(), QStringLiteral("مسکن"), 7, QStringLiteral("1403/7/7"), 7, QJsonValue(), 12345678901.0}),
    };
    TDepositPrint_List_FRM list;
    Show(list);
    for (const auto &[name, rows] : {std::pair{QStringLiteral("good"), GoodRows()}, std::pair{QStringLiteral("rules"), rules}}) {
        SCOPED_TRACE(name.toStdString());
        const QString xls = MakeXls(dir.path(), name, {{QStringLiteral("چک ها"), rows}});
        const QString xlsx = MakeXls(dir.path(), name, {{QStringLiteral("چک ها"), rows}}, QStringLiteral("xlsx"));
        ASSERT_FALSE(xls.isEmpty());
        ASSERT_FALSE(xlsx.isEmpty());
        presenter.Shown.clear();
        Import(list, xls);
        ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
        const QList<QStringList> fromXls = Shown(list);
        // Kept before the boxes are cleared for the second import, since both lists are compared
        // afterwards.
        const QList<TShownMessage> xlsBoxes = Boxes();
        presenter.Shown.clear();
        Import(list, xlsx);
        ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
        // Stops two empty results from counting as a match.
        EXPECT_FALSE(fromXls.isEmpty());
        EXPECT_EQ(Shown(list), fromXls);
        const QList<TShownMessage> xlsxBoxes = Boxes();
        // Equal sizes are required first because the loop uses one index for both lists.
        ASSERT_EQ(xlsxBoxes.size(), xlsBoxes.size());
        for (int i = 0; i < xlsBoxes.size(); ++i)
            EXPECT_EQ(xlsxBoxes[i].Request.Details, xlsBoxes[i].Request.Details);
    }
}

TEST_F(DepositPrint, HostileWorkbooksGiveTheMessageImportNothingAndANormalOneImportsRightAfter)
{
    AddCheque(QStringLiteral("1403/05/01"), QStringLiteral("111"), QStringLiteral("سپه"), 500);
    QProcess hostile;
    // The script writes its workbooks into the test's folder, where they are collected along with
    // the fixture files.
    hostile.start(kPython, {QStringLiteral(TARKEEN_SOURCE_DIR "/tests/forms/xlsx_hostile.py"), dir.path()});
    ASSERT_TRUE(hostile.waitForFinished(120000));
    ASSERT_EQ(hostile.exitCode(), 0);
    QStringList files;
    for (const QFileInfo &f : QDir(QStringLiteral(TARKEEN_FIXTURES_DIR "/hostile")).entryInfoList(QDir::Files))
        files << f.absoluteFilePath();
    for (const QFileInfo &f : QDir(dir.path()).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files))
        files << f.absoluteFilePath();
    // Guards against an empty folder or a script that wrote nothing, in which case the loop would
    // pass without trying enough files.
    ASSERT_GE(files.size(), 18);
    const QString good = MakeXls(dir.path(), QStringLiteral("good"), {{QStringLiteral("a"), GoodRows()}});
    ASSERT_FALSE(good.isEmpty());
    const QString before = Shell(QStringLiteral("SELECT COUNT(*), SUM(Price) FROM DepositCheques;"));
    TDepositPrint_List_FRM list;
    Show(list);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        presenter.Shown.clear();
        // The peak is reset for each file, so the difference measured below belongs to that import
        // and not to an earlier, larger one.
        ResetPeak();
        const qint64 base = PeakKb();
        Import(list, file);
        // Both figures are in kilobytes, so the bound is 300 MB above the level before the import.
        EXPECT_LT(PeakKb() - base, 300 * 1024);
        const QList<TShownMessage> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].Request.Instruction, QStringLiteral("پيغام"));
        EXPECT_EQ(boxes[0].Request.Content, QStringLiteral("امکان خواندن اطلاعات از فايل انتخابي وجود ندارد"));
        EXPECT_FALSE(boxes[0].Request.Details.isEmpty());
        EXPECT_EQ(list.ShownDataSet(), data->DepositCheque_QRY);
        EXPECT_FALSE(list.Excel_QRY->Active());
        // A normal workbook right after imports as ever.
        presenter.Shown.clear();
        // Repeated after each refused file, so a reader left in a bad state shows up next to the
        // file that caused it.
        Import(list, good);
        EXPECT_TRUE(Boxes().isEmpty());
        ASSERT_EQ(list.ShownDataSet(), list.Excel_QRY);
        EXPECT_EQ(Shown(list).size(), 3);
    }
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*), SUM(Price) FROM DepositCheques;")), before);
    // The reader processes stayed under the bound too.
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes and gives the largest child waited for so far, not a sum.
    // The Python helpers started by this process count as well.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300 * 1024);
}
