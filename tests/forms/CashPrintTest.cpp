/*
 * Drives the cash slip form through its widgets and checks visible rows, the saved history,
 * messages, database rows and the lines handed to the report. The fixture puts templates into the
 * database, opens the form, picks a template by id and fills the editors; tests then read the
 * result from the form, from the history file or from a recorder. The first description line of a
 * template decides which optional fields are offered. The history file is shared by all forms
 * within a test, so the order of choosing, filling and closing matters. The last test prints two
 * templates to PDF and compares the words found in each box with the typed values.
 */
#include "BaseDataTestSupport.h"
#include "ReportRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "forms/CashPrint_GetTemplete_UNT.h"
#include "forms/CashPrint_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportTemplate.h"

namespace {

// The text expected whenever a template gives no usable first description line. All eight optional
// names are set to 1, so every optional row and field is offered.
const QString kDefaultSetting =
    QStringLiteral("Address=1,NationalCode=1,Tel=1,PostalCode=1,PaymentID=1,BrithDate=1,BrithDayPlace=1,Description=1");
constexpr int kRow = 34;  // the height of one optional row

QString Today()
{
    // The slash matters: the result is compared as text with what the date editors return, and one
    // test sets it as a birth date.
    return GetTodayPersianDate(QStringLiteral("/"));
}

// A small template of our format with these description lines (none for an empty list).
QByteArray SlipTemplate(const QStringList &Description, const QString &Title = QStringLiteral("CashTest"))
{
    // The description lines are escaped because they become XML text. Title is inserted as it is,
    // so it must already be valid inside an element.
    QString lines;
    for (const QString &line : Description)
        lines += QStringLiteral("<Line>%1</Line>").arg(line.toHtmlEscaped());
    // Both values go into one arg call, which replaces the two markers in a single pass, so a "%2"
    // inside a description line is not taken for the title. On the landscape page the long side is
    // 210 and the side margins are 10 each, which gives the text its width of 190.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report version=\"1\" name=\"T\" copies=\"1\">%1"
               "<Page name=\"P\" width=\"148\" height=\"210\" orientation=\"landscape\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\">"
               "<Band type=\"ReportTitle\" name=\"Title\" height=\"10\"><Text name=\"TitleText\" left=\"0\" top=\"0\" width=\"190\" "
               "height=\"10\" font=\"Tahoma,0,-16777208,10,0\" align=\"left\" valign=\"center\">%2</Text></Band></Page></Report>\n")
        .arg(Description.isEmpty() ? QString() : QStringLiteral("<Description>%1</Description>").arg(lines), Title)
        .toUtf8();
}

// A file that can't be opened gives the same empty result as an empty file. Tests that compare two
// readings therefore first assert that the content isn't empty.
QByteArray Bytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content by keyboard, so the editor handles the input as it does a user's. An
// empty Text just clears the editor, which is how the missing-value test spoils a field.
void Type(QWidget *Edit, const QString &Text)
{
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit, Qt::Key_Delete);
    TypeText(Edit, Text);
}

// Every value of the form but the date and the amount, in the history file's key order.
struct TSlipValues
{
    QString Copies, BankName, BranchName, Account, PayerName, AccountOwner, Address, NationalCode, Tel, PostalCode,
        PaymentID, BrithDate, BrithDayPlace, Description;
    // The default comparison covers all fourteen members, so a member added here takes part in
    // every equality check without further work.
    bool operator==(const TSlipValues &) const = default;
};

// The list is matched to the members by position, and all of them are strings, so the compiler
// won't notice two swapped entries. Keep the order equal to that of TSlipValues.
TSlipValues ValuesOf(const TCashPrint_FRM &f)
{
    return {f.CopiesCount_EDT->text(),  f.BankName_EDT->text(),     f.BranchName_EDT->text(), f.Account_EDT->text(),
            f.PayerName_EDT->text(),    f.AccountOwner_EDT->text(), f.Address_EDT->text(),    f.NationalCode_EDT->text(),
            f.Tel_EDT->text(),          f.PostalCode_EDT->text(),   f.PaymentID_EDT->text(),  f.BrithDate_EDT->Text(),
            f.BrithDayPlace_EDT->text(), f.Description_EDT->text()};
}

// GoogleTest finds this function by its name and argument type and uses it in failure messages.
// Without it a failed comparison would not show the values in readable form.
void PrintTo(const TSlipValues &v, std::ostream *os)
{
    *os << QStringList{v.Copies, v.BankName, v.BranchName, v.Account, v.PayerName, v.AccountOwner, v.Address,
                       v.NationalCode, v.Tel, v.PostalCode, v.PaymentID, v.BrithDate, v.BrithDayPlace, v.Description}
               .join(QLatin1Char('|'))
               .toStdString();
}

// The birth date starts empty, not at today's date.
const TSlipValues kEmpty{QStringLiteral("1"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// Owns what each test needs besides the database: the feature module, a temporary directory and
// the path handed out when the form asks for a template file. GoogleTest builds a new object for
// each test, so these members carry nothing over.
class CashPrint : public BaseDataDatabase
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the feature module exists only
        // while the base fixture is set up.
        BaseDataDatabase::SetUp();
        feature = std::make_unique<TFeature_DM>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works with
        // paths in a directory that doesn't exist.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        feature.reset();
        BaseDataDatabase::TearDown();
    }

    // A cash-slip template row whose file has these description lines.
    void AddTemplate(int Id, const QString &Name, const QByteArray &File)
    {
        // Template 31 gets the file name CP_31, the name later used for its extracted file and its
        // history section. The part code is fixed at 212. A failed assertion ends only this
        // helper, not the calling test.
        ASSERT_EQ(ExecSQL(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (?, ?, ?, ?, 212)"),
                          {Id, Name, QStringLiteral("CP_%1").arg(Id), File}),
                  1);
    }
    // Builds the file from description lines and derives the display name from the id. Use the
    // other overload when the file content itself matters, as for an unreadable template.
    void AddTemplate(int Id, const QStringList &Description)
    {
        AddTemplate(Id, QStringLiteral("قالب %1").arg(Id), SlipTemplate(Description));
    }

    void Show(TCashPrint_FRM &Form)
    {
        // The callback reads TemplateFile when it is called, not here, so a test may set the path
        // after Show. It holds the fixture's pointer, so the form must not outlive the fixture.
        Form.AskTemplateFile = [this] { return TemplateFile; };
        Form.init(fmList, QString());
        Activate(Form);
    }
    void Choose(TCashPrint_FRM &Form, int Id)
    {
        // The item data is the id as text, hence the conversion. Id 0 stands for the item without
        // a template. An unknown id gives -1, and the assertion stops the helper before that index
        // reaches the combo box.
        const int index = Form.Template_CMB->findData(QString::number(Id));
        ASSERT_GE(index, 0) << Id;
        Form.Template_CMB->SetItemIndex(index);
    }
    // Types a value into every editor of the form.
    void Fill(TCashPrint_FRM &f, const QString &Tag)
    {
        // Tag should be one digit, because it also ends the birth date: "1" gives 1370/05/11 and
        // three copies, "7" gives 1370/05/17 and nine copies. Different tags thus give different
        // values in every history field. The date and the amount don't depend on it.
        f.Date_EDT->SetText(QStringLiteral("1403/09/26"));
        Type(f.BankName_EDT, QStringLiteral("ملت") + Tag);
        Type(f.BranchName_EDT, QStringLiteral("ونک") + Tag);
        Type(f.Account_EDT, QStringLiteral("0101-55") + Tag);
        Type(f.AccountOwner_EDT, QStringLiteral("رضایی") + Tag);
        Type(f.Price_EDT, QStringLiteral("1000"));
        Type(f.PayerName_EDT, QStringLiteral("کریمی") + Tag);
        Type(f.Address_EDT, QStringLiteral("تهران") + Tag);
        Type(f.NationalCode_EDT, QStringLiteral("001234567") + Tag);
        Type(f.Tel_EDT, QStringLiteral("0218877") + Tag);
        Type(f.PostalCode_EDT, QStringLiteral("12345678") + Tag);
        Type(f.PaymentID_EDT, QStringLiteral("9876") + Tag);
        f.BrithDate_EDT->SetText(QStringLiteral("1370/05/1") + Tag);
        Type(f.BrithDayPlace_EDT, QStringLiteral("شیراز") + Tag);
        Type(f.Description_EDT, QStringLiteral("اجاره") + Tag);
        f.CopiesCount_EDT->SetValue(Tag.toInt() + 2);
    }
    QString HistoryPath() const { return GetDataPath() + QStringLiteral("CashHistory.dat"); }
    // Returns one template's part of the history file, header included, or an empty string when
    // there is none. It reads the file anew on each call, so it shows what is saved and not what
    // the form holds.
    QString Section(int Id) const
    {
        const QStringList lines = QString::fromUtf8(Bytes(HistoryPath())).split(QLatin1Char('\n'));
        // The whole line has to match, so looking for [CP6] does not find [CP61].
        const qsizetype at = lines.indexOf(QStringLiteral("[CP%1]").arg(Id));
        if (at < 0)
            return {};
        QStringList section;
        // The header itself starts with a bracket, so the test for the next section must let the
        // line at the start index through.
        for (qsizetype i = at; i < lines.size() && (i == at || !lines[i].startsWith(QLatin1Char('['))); ++i)
            section << lines[i];
        return section.join(QLatin1Char('\n')).trimmed();
    }

    std::unique_ptr<TFeature_DM> feature;
    QTemporaryDir dir;
    // Set this before clicking the button for a new template; it is what the form receives as the
    // chosen file.
    QString TemplateFile;
};

// The x of a widget on its form, right-to-left: the distance from the form's right edge.
int RightEdgeDistance(QWidget *W)
{
    // Measuring from the right makes fields of different widths comparable. On a form 600 wide, an
    // editor at x 400 with width 150 gives 600 - (400 + 150) = 50.
    return W->window()->width() - (W->mapTo(W->window(), QPoint(0, 0)).x() + W->width());
}

}  // namespace

TEST(CashSlipFields, ParsingKeepsTheNormalisedTextAndOffersOnlyOnes)
{
    // The input mixes the edge cases. Blanks around items and the empty item disappear, while the
    // blank inside "PostalCode= 1" stays in the text and is still read as 1. "01" is not the text
    // "1", so Description is off, and the bare "x" is kept without switching anything on.
    const TCashSlipFields f = ParseCashSlipFields(QStringLiteral("  Address=1 ,tel=1,, Tel=0 , PostalCode= 1 ,Description=01,x"));
    EXPECT_EQ(f.Setting, QStringLiteral("Address=1,tel=1,Tel=0,PostalCode= 1,Description=01,x"));
    EXPECT_TRUE(f.Address);
    EXPECT_TRUE(f.Tel);  // the first item of a name counts, matched without case
    EXPECT_TRUE(f.PostalCode);
    EXPECT_FALSE(f.Description);
    EXPECT_FALSE(f.NationalCode);
    // No list, an empty list and a blank first line all fall back to the default text. With a
    // usable first line, the lines after it have no effect.
    EXPECT_EQ(CashSlipFieldText(std::nullopt), kDefaultCashSlipFields);
    EXPECT_EQ(CashSlipFieldText(QStringList{}), kDefaultCashSlipFields);
    EXPECT_EQ(CashSlipFieldText(QStringList{QStringLiteral(" ")}), kDefaultCashSlipFields);
    EXPECT_EQ(CashSlipFieldText(QStringList{QStringLiteral("Tel=1"), QStringLiteral("x")}), QStringLiteral("Tel=1"));
}

TEST_F(CashPrint, FieldTextsShowTheirRowsAndFieldsAndSetTheHeight)
{
    // One table entry holds the template and everything expected from it. The arrays are matched
    // by position with the widget arrays in the loop below, so both have to change together.
    struct TCase
    {
        const char *Name;
        std::optional<QByteArray> File;  // none: item 0
        QString Setting;
        // Rows: address, national code, postal code, birth, description.
        std::array<bool, 5> Rows;
        // Fields: national code, telephone, postal code, payment id, birth date, birth place.
        std::array<bool, 6> Fields;
    };
    const std::array<bool, 5> allRows{true, true, true, true, true};
    const std::array<bool, 6> allFields{true, true, true, true, true, true};
    // A row is visible when at least one of its fields is offered: with only Tel=1 the national
    // code row stays, because the telephone shares it. A name that is not listed counts as not
    // offered. An empty first line gives the default even though the second line says Tel=1, and
    // so does a file that can't be read as a template.
    const TCase cases[] = {
        {"the default text", std::nullopt, kDefaultSetting, allRows, allFields},
        {"the example", SlipTemplate({QStringLiteral("Address=1 , NationalCode=1 , Tel=0 , PostalCode=1 , PaymentID=0 , "
                                                     "BrithDate=0 , BrithDayPlace=0 , Description=1")}),
         QStringLiteral("Address=1,NationalCode=1,Tel=0,PostalCode=1,PaymentID=0,BrithDate=0,BrithDayPlace=0,Description=1"),
         {true, true, true, false, true}, {true, false, true, false, false, false}},
        {"only Tel", SlipTemplate({QStringLiteral("Tel=1")}), QStringLiteral("Tel=1"), {false, true, false, false, false},
         {false, true, false, false, false, false}},
        {"blanks around the items", SlipTemplate({QStringLiteral("   PaymentID=1 ,   BrithDayPlace=1   ,  ")}),
         QStringLiteral("PaymentID=1,BrithDayPlace=1"), {false, false, true, true, false}, {false, false, false, true, false, true}},
        {"a missing name", SlipTemplate({QStringLiteral("NationalCode=1,PostalCode=1,BrithDate=1,Description=1")}),
         QStringLiteral("NationalCode=1,PostalCode=1,BrithDate=1,Description=1"), {false, true, true, true, true},
         {true, false, true, false, true, false}},
        {"01 and true", SlipTemplate({QStringLiteral("Address=01,NationalCode=true,Tel=1,Description=1")}),
         QStringLiteral("Address=01,NationalCode=true,Tel=1,Description=1"), {false, true, false, false, true},
         {false, true, false, false, false, false}},
        {"an empty description", SlipTemplate({}), kDefaultSetting, allRows, allFields},
        {"an empty first line", SlipTemplate({QString(), QStringLiteral("Tel=1")}), kDefaultSetting, allRows, allFields},
        {"an unreadable template", QByteArray("this is no report template"), kDefaultSetting, allRows, allFields},
    };
    // The case index gives the id, so case 2 becomes template 102. The case without a file adds no
    // row and is reached through id 0.
    for (int i = 0; i < int(std::size(cases)); ++i)
        if (cases[i].File)
            AddTemplate(100 + i, QStringLiteral("قالب %1").arg(i), *cases[i].File);
    TCashPrint_FRM f;
    Show(f);
    // The places are taken before the first choice, as the reference for the later check that a
    // lone field has moved into its neighbour's position.
    const int nationalCodePlace = RightEdgeDistance(f.NationalCode_EDT);
    const int postalCodePlace = RightEdgeDistance(f.PostalCode_EDT);
    const int birthDatePlace = RightEdgeDistance(f.BrithDate_EDT);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.Name);
        presenter.Shown.clear();
        Choose(f, c.File ? 100 + i : 0);
        // Pending layout and show events have to be handled first, otherwise the positions read
        // below could still be those of the previous case.
        QApplication::processEvents();
        // This holds for the unreadable template as well: the form falls back to the default
        // without showing a message.
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_EQ(f.ReportSetting(), c.Setting);
        QWidget *rows[] = {f.Address_CXGP, f.NationalCode_CXGP, f.PostalCode_CXGP, f.BrithDay_CXGP, f.Description_CXGB};
        int hidden = 0;
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(rows[r]->isVisible(), c.Rows[r]) << rows[r]->objectName().toStdString();
            hidden += c.Rows[r] ? 0 : 1;
        }
        // Each odd entry shares a row with the entry before it. The pair check below depends on
        // this order.
        QWidget *fields[][2] = {{f.NationalCode_EDT, f.NationalCode_LBL}, {f.Tel_EDT, f.Tel_LBL},
                                {f.PostalCode_EDT, f.PostalCode_LBL},     {f.PaymentID_EDT, f.PaymentID_LBL},
                                {f.BrithDate_EDT, f.BrithDate_LBL},       {f.BrithDayPlace_EDT, f.BrithDayPlace_LBL}};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(fields[k][0]->isVisible(), c.Fields[k]) << fields[k][0]->objectName().toStdString();
            EXPECT_EQ(fields[k][1]->isVisible(), c.Fields[k]) << fields[k][0]->objectName().toStdString();
        }
        // A lone second field takes the first one's place.
        const int places[] = {nationalCodePlace, postalCodePlace, birthDatePlace};
        // For "only Tel" pair 0 has its first field off and its second on, so the telephone editor
        // must stand where the national code editor stood.
        for (int pair = 0; pair < 3; ++pair) {
            if (!c.Fields[pair * 2] && c.Fields[pair * 2 + 1])
                EXPECT_EQ(RightEdgeDistance(fields[pair * 2 + 1][0]), places[pair]) << pair;
        }
        // The rows keep their order.
        int lastTop = -1;
        for (QWidget *row : rows)
            if (row->isVisible()) {
                // The positions are mapped to the form so that rows are compared in one coordinate
                // system. The start value of -1 lets a first row at y 0 pass.
                EXPECT_GT(row->mapTo(&f, QPoint(0, 0)).y(), lastTop);
                lastTop = row->mapTo(&f, QPoint(0, 0)).y();
            }
        // Each hidden row takes its height off the form. "Only Tel" hides four rows, so the form
        // is 4 * 34 = 136 lower than the full height.
        EXPECT_EQ(f.height(), kCashPrintFullHeight - hidden * kRow);
    }
}

TEST_F(CashPrint, HistoryFollowsTheChoicesAndNeverHoldsTheDateOrTheAmount)
{
    AddTemplate(31, {QStringLiteral("Address=1")});
    AddTemplate(32, {QStringLiteral("Tel=1")});
    TCashPrint_FRM f;
    Show(f);
    // A first choice without a section: empty fields, one copy, today as birth date.
    Choose(f, 31);
    EXPECT_EQ(ValuesOf(f), kEmpty);
    EXPECT_EQ(f.OldPrintCode(), 31);
    // Typing alone writes no history. The values are stored for template 31 when the next line but
    // one chooses 32, and the later return to 31 reads them back.
    Fill(f, QStringLiteral("1"));
    const TSlipValues a = ValuesOf(f);
    Choose(f, 32);
    EXPECT_EQ(ValuesOf(f), kEmpty);
    Fill(f, QStringLiteral("2"));
    const TSlipValues b = ValuesOf(f);
    // Changed while 32 is chosen and checked after going to 31. If a section held the date or the
    // amount, the return would bring back 1403/09/26 and 1000.
    f.Date_EDT->SetText(QStringLiteral("1402/01/02"));
    Type(f.Price_EDT, QStringLiteral("777"));
    Choose(f, 31);
    EXPECT_EQ(ValuesOf(f), a);
    // The date and the amount are not the history's: they stay as they were.
    EXPECT_EQ(f.Date_EDT->Text(), QStringLiteral("1402/01/02"));
    EXPECT_EQ(f.Price_EDT->text(), QStringLiteral("777"));
    Choose(f, 32);
    EXPECT_EQ(ValuesOf(f), b);
    // Every key is written, offered or not, and only those.
    QStringList keys;
    // Drops the header line and keeps the part before the first equals sign, so the comparison
    // covers the names and the order of the keys but not their values.
    for (const QString &line : Section(31).split(QLatin1Char('\n')).mid(1))
        keys << line.section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(keys, (QStringList{"PrintCount", "BankName", "BranchName", "Account", "PayerName", "AccountOwner", "Address",
                                 "NationalCode", "Tel", "PostalCode", "PaymentID", "BrithDate", "BrithDayPlace",
                                 "Description"}));
    // Tag 1 was used for this template: 1 + 2 gives three copies, and the digit completes the day
    // 11.
    EXPECT_TRUE(Section(31).contains(QStringLiteral("PrintCount=3")));
    EXPECT_TRUE(Section(31).contains(QStringLiteral("BrithDate=1370/05/11")));
    // The history is the user's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's bits, so the check fails if even one group or other permission is set.
    EXPECT_EQ(QFile::permissions(HistoryPath()) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(HistoryPath()).testFlags(QFile::ReadOwner | QFile::WriteOwner));
}

TEST_F(CashPrint, ChoosingNoTemplateClearsTheEditorsAndWritesNothing)
{
    AddTemplate(41, {QStringLiteral("Address=1")});
    AddTemplate(42, {QStringLiteral("Address=1")});
    TCashPrint_FRM f;
    Show(f);
    Choose(f, 41);
    Fill(f, QStringLiteral("1"));
    // Going to 42 and back makes the form store template 41, so that there is a saved state to
    // compare with.
    Choose(f, 42);
    Choose(f, 41);
    const QByteArray before = Bytes(HistoryPath());
    ASSERT_FALSE(before.isEmpty());
    // These values differ from the saved ones. Choosing no template must drop them, so a write at
    // that moment would show up as a changed file.
    Fill(f, QStringLiteral("5"));
    Choose(f, 0);
    EXPECT_EQ(ValuesOf(f), kEmpty);
    // Unlike a change from one template to another, choosing none also resets the date to today
    // and empties the amount.
    EXPECT_EQ(f.Date_EDT->Text(), Today());
    EXPECT_TRUE(AmountIsEmpty(f.Price_EDT));
    EXPECT_EQ(f.OldPrintCode(), 0);
    EXPECT_FALSE(f.Delete_BTN->isVisible());
    // Closing saves only for a chosen template. With none chosen the file must stay the same byte
    // for byte.
    f.close();
    EXPECT_EQ(Bytes(HistoryPath()), before);
}

TEST_F(CashPrint, ClosingSavesTheChosenTemplatesValues)
{
    AddTemplate(51, {QStringLiteral("Address=1")});
    TSlipValues typed;
    {
        TCashPrint_FRM f;
        Show(f);
        Choose(f, 51);
        Fill(f, QStringLiteral("7"));
        typed = ValuesOf(f);
        // The values reach the file at close. The second form is a new object, so it can only get
        // them from there.
        f.close();
    }
    EXPECT_FALSE(Section(51).isEmpty());
    TCashPrint_FRM again;
    Show(again);
    Choose(again, 51);
    EXPECT_EQ(ValuesOf(again), typed);
}

TEST_F(CashPrint, ADeletedTemplatesHistoryGoesAndANewOneWithItsIdStartsEmpty)
{
    // Removes the templates already in the table, so that 6 is the highest id. After its deletion
    // only 5 is left, and the new template gets 6 again.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles"));
    AddTemplate(5, {QStringLiteral("Address=1")});
    AddTemplate(6, {QStringLiteral("Address=1")});
    TCashPrint_FRM f;
    Show(f);
    Choose(f, 5);
    Fill(f, QStringLiteral("1"));
    Choose(f, 6);
    Fill(f, QStringLiteral("2"));
    // Leaving 6 stores its section, so the deletion has something to remove. The section of 5 is
    // kept as the reference for the check that deleting touches no other template.
    Choose(f, 5);
    const QString kept = Section(5);
    ASSERT_FALSE(Section(6).isEmpty());
    Choose(f, 6);
    presenter.Shown.clear();
    // The answer has to be waiting before the click, because the question is asked while the click
    // is being handled.
    presenter.Answer(mrYes);
    f.Delete_BTN->click();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("حذف قالب"));
    EXPECT_EQ(presenter.Shown[0].Request.Content, QStringLiteral("آيا مايل به حذف قالب انتخابي هستيد؟"));
    EXPECT_EQ(Shell(QStringLiteral("SELECT group_concat(ID) FROM PrintFiles;")), QStringLiteral("5\n"));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("CP_6")));
    // The form still held the values of 6 when it was deleted. Returning to no template must not
    // write them back under the same id.
    EXPECT_TRUE(Section(6).isEmpty());
    EXPECT_EQ(Section(5), kept);
    EXPECT_EQ(ValuesOf(f), kEmpty);
    EXPECT_EQ(f.Template_CMB->ItemIndex(), 0);
    EXPECT_EQ(f.OldPrintCode(), 0);

    // The next template gets the id 6 again and none of the deleted one's values.
    TemplateFile = dir.filePath(QStringLiteral("new.fr3"));
    QFile file(TemplateFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SlipTemplate({QStringLiteral("Tel=1")}, QStringLiteral("Brand new")));
    file.close();
    // The step is set up before the click, which does not return while the name dialog is open. A
    // dialog of another type is just hidden, so the test fails instead of hanging. F3 confirms the
    // typed name.
    ModalStep step([](QWidget &Modal) {
        auto *dialog = qobject_cast<TCashPrint_GetTemplete_FRM *>(&Modal);
        if (!dialog)
            return Modal.hide();
        EXPECT_EQ(dialog->Title_LBL->text(), QStringLiteral("تعیین عنوان قالب فیش نقدی"));
        TypeText(dialog->Name_EDT, QStringLiteral("بانک ملی"));
        Key(Qt::Key_F3);
    });
    f.New_BTN->click();
    ASSERT_TRUE(step.Ran());
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, FileName, PartCode FROM PrintFiles WHERE ID = 6;")),
              QStringLiteral("6|بانک ملی|CP_6|212\n"));
    EXPECT_EQ(f.ChosenTemplate(), 6);
    EXPECT_EQ(f.Template_CMB->ItemIndex(), f.Template_CMB->count() - 1);
    // The id is the deleted one's, so a section or an extracted file left over from it would show
    // here as old values or as the setting "Address=1".
    EXPECT_EQ(ValuesOf(f), kEmpty);
    EXPECT_EQ(f.ReportSetting(), QStringLiteral("Tel=1"));
}

TEST_F(CashPrint, AFileThatIsNoTemplateIsRefusedBeforeAName)
{
    const QString before = Dump();
    TemplateFile = dir.filePath(QStringLiteral("bad.fr3"));
    QFile file(TemplateFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html>not ours</html>");
    file.close();
    TCashPrint_FRM f;
    Show(f);
    presenter.Shown.clear();
    // Hides a name dialog should one open, so that the click returns. That the step did not run
    // proves the file was refused before a name was asked for.
    ModalStep step([](QWidget &Modal) { Modal.hide(); });
    f.New_BTN->click();
    EXPECT_FALSE(step.Ran());
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Kind, mkError);
    // Comparing whole dumps shows that the refusal left no trace in the database, not just no new
    // template row.
    EXPECT_EQ(Dump(), before);
}

TEST_F(CashPrint, AFailedExtractionGoesBackToThePreviousTemplateAndKeepsTheOthersHistory)
{
    AddTemplate(61, {QStringLiteral("Address=1")});
    AddTemplate(62, {QStringLiteral("Tel=1")});
    {
        // A first form gives template 62 a saved section and an extracted file. Its scope ends
        // before the failure is prepared.
        TCashPrint_FRM f;
        Show(f);
        Choose(f, 62);
        Fill(f, QStringLiteral("2"));
        f.close();
    }
    const QString historyOf62 = Section(62);
    ASSERT_FALSE(historyOf62.isEmpty());
    ASSERT_TRUE(QFile::remove(GetReportFileName(QStringLiteral("CP_62"))));
    // A directory with content now stands where the extracted file belongs, so the file can't be
    // created or put in its place. The remove above also proves that the file had been extracted.
    ASSERT_TRUE(QDir().mkpath(GetReportFileName(QStringLiteral("CP_62")) + QStringLiteral("/inside")));

    TCashPrint_FRM f;
    Show(f);
    Choose(f, 61);
    Fill(f, QStringLiteral("1"));
    const TSlipValues typed = ValuesOf(f);
    presenter.Shown.clear();
    Choose(f, 62);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Instruction, QStringLiteral("پيام"));
    EXPECT_EQ(Boxes()[0].Request.Content, QStringLiteral("آماده سازي فايل قالب چاپ با خطا مواجه شد."));
    EXPECT_EQ(Boxes()[0].Request.Details, QStringLiteral("با پشتيباني فني تماس بگيريد\n\r62"));
    EXPECT_EQ(Boxes()[0].Request.Kind, mkError);
    // The failed choice must leave the combo box, the remembered code, the editors and the setting
    // all at 61. If the code stayed at 62, closing would store the values of 61 under the wrong
    // template.
    EXPECT_EQ(f.ChosenTemplate(), 61);
    EXPECT_EQ(f.OldPrintCode(), 61);
    EXPECT_EQ(ValuesOf(f), typed);
    EXPECT_EQ(f.ReportSetting(), QStringLiteral("Address=1"));
    f.close();
    EXPECT_EQ(Section(62), historyOf62);
    EXPECT_TRUE(Section(61).contains(QStringLiteral("PayerName=کریمی1")));
    // QFile::remove can't delete a directory with content, and nothing else in the fixture removes
    // it.
    QDir(GetReportFileName(QStringLiteral("CP_62"))).removeRecursively();
}

TEST_F(CashPrint, TheReportGetsTheSeventeenLinesAndTheCopies)
{
    AddTemplate(71, {QStringLiteral("Address=1 , Tel=0")});
    // Created before the click so that it catches the request. It collects the requests of both
    // previews, which is why the second one is found at index 1.
    ReportRecorder report;
    TCashPrint_FRM f;
    Show(f);
    Choose(f, 71);
    Fill(f, QStringLiteral("1"));
    f.Preview_BTN->click();
    ASSERT_EQ(report.Requests.size(), 1);
    EXPECT_EQ(report.Requests[0].Mode, ormPerview);
    EXPECT_EQ(report.Requests[0].FileName, QStringLiteral("CP_71"));
    // The position is the meaning of each line: 0 is the normalised setting, 1 to 16 are the
    // values, with the amount in words at 7, and the copy count follows as an extra line. Fields
    // that are not offered are handed over too: Tel=0, yet the telephone is at 11.
    const QStringList expected = {QStringLiteral("Address=1,Tel=0"),
                                  QStringLiteral("1403/09/26"),
                                  QStringLiteral("ملت1"),
                                  QStringLiteral("ونک1"),
                                  QStringLiteral("0101-551"),
                                  QStringLiteral("رضایی1"),
                                  QStringLiteral("1,000"),
                                  QStringLiteral("يک هزار ريال "),
                                  QStringLiteral("کریمی1"),
                                  QStringLiteral("تهران1"),
                                  QStringLiteral("0012345671"),
                                  QStringLiteral("02188771"),
                                  QStringLiteral("123456781"),
                                  QStringLiteral("98761"),
                                  QStringLiteral("1370/05/11"),
                                  QStringLiteral("شیراز1"),
                                  QStringLiteral("اجاره1"),
                                  QStringLiteral("CopiesCount=3")};
    EXPECT_EQ(report.Requests[0].Description, expected);
    // A birth date of today is handed as a single blank.
    f.BrithDate_EDT->SetText(Today());
    f.Preview_BTN->click();
    ASSERT_EQ(report.Requests.size(), 2);
    EXPECT_EQ(report.Requests[1].Description.at(14), QStringLiteral(" "));
}

TEST_F(CashPrint, EachMissingValueStopsThePrintAtItsEditor)
{
    AddTemplate(81, {QStringLiteral("Address=1")});
    ReportRecorder report;
    // Break spoils one value and returns the editor that must get the focus. Word is the field's
    // name as it appears in the balloon.
    struct TCheck
    {
        const char *Name;
        QString Word;  // empty for the date
        std::function<QWidget *(TCashPrint_FRM &)> Break;
    };
    const TCheck checks[] = {
        {"template", QStringLiteral("نام قالب"), [](TCashPrint_FRM &f) -> QWidget * {
             // This choice also empties the other editors, so the balloon shows that the template
             // is checked before the rest.
             f.Template_CMB->SetItemIndex(0);
             return f.Template_CMB;
         }},
        {"date", QString(), [](TCashPrint_FRM &f) -> QWidget * {
             // Month 13 and day 40 are both out of range, so the text has the shape of a date
             // without being one.
             f.Date_EDT->SetText(QStringLiteral("1403/13/40"));
             return f.Date_EDT;
         }},
        {"bank", QStringLiteral("نام بانک"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.BankName_EDT, QString()); return f.BankName_EDT; }},
        {"branch", QStringLiteral("شعبه بانک"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.BranchName_EDT, QString()); return f.BranchName_EDT; }},
        {"account", QStringLiteral("شماره حساب"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.Account_EDT, QString()); return f.Account_EDT; }},
        {"owner", QStringLiteral("نام صاحب حساب"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.AccountOwner_EDT, QString()); return f.AccountOwner_EDT; }},
        {"amount", QStringLiteral("مبلغ"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.Price_EDT, QStringLiteral("0")); return f.Price_EDT; }},
        {"payer", QStringLiteral("نام پرداخت کننده"), [](TCashPrint_FRM &f) -> QWidget * { Type(f.PayerName_EDT, QString()); return f.PayerName_EDT; }},
    };
    for (const TCheck &check : checks)
        for (const bool design : {false, true}) {
            SCOPED_TRACE(check.Name);
            SCOPED_TRACE(design);
            // Each of the eight checks runs with and without Ctrl, on a new form each time.
            // Ctrl+F8 is the way to the designer, and it must stop at the same missing values as
            // the preview.
            TCashPrint_FRM f;
            Show(f);
            Choose(f, 81);
            Fill(f, QStringLiteral("1"));
            QWidget *field = check.Break(f);
            presenter.Shown.clear();
            // Breaking a field leaves the focus in that very editor. Moving it away first makes
            // the later focus check prove that the form put it back.
            f.Preview_BTN->setFocus();
            Key(Qt::Key_F8, design ? Qt::ControlModifier : Qt::NoModifier);
            EXPECT_TRUE(report.Requests.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), field);
            // The date edit tells of a bad date itself.
            if (!check.Word.isEmpty())
                EXPECT_EQ(Balloons(), QStringList{QStringLiteral("لطفا %1 را مشخص نمایید").arg(check.Word)});
            // Closing may store the spoiled value for template 81. The next run is not affected,
            // because Fill sets every editor again.
            f.close();
        }
}

TEST_F(CashPrint, ChangingTheFirstLineInTheDesignerChangesTheRowsAtOnce)
{
    AddTemplate(91, {QStringLiteral("Address=1,Tel=1")});
    ReportSteps steps;
    // Stands in for the designer window: it edits the extracted file on disk, as a user's save
    // would. The file object closes at the end of the function, so the new text is complete before
    // the form reads it again.
    TReport_FRM::Instance()->RunDesigner = [&steps](Tarkeen::ReportDesigner &) {
        steps.Steps << QStringLiteral("designer");
        const QString path = GetReportFileName(QStringLiteral("CP_91"));
        QByteArray bytes = Bytes(path);
        // The search text must equal the line written by SlipTemplate. If it differed, nothing
        // would be replaced and the setting check below would fail.
        bytes.replace("<Line>Address=1,Tel=1</Line>", "<Line>PostalCode=1 , BrithDayPlace=1</Line>");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    TCashPrint_FRM f;
    Show(f);
    Choose(f, 91);
    EXPECT_TRUE(f.Address_CXGP->isVisible());
    EXPECT_FALSE(f.PostalCode_CXGP->isVisible());
    // The designer opens only when the required values are present, so the form has to be filled
    // first.
    Fill(f, QStringLiteral("1"));
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(steps.Steps, QStringList{QStringLiteral("designer")});
    EXPECT_EQ(f.ReportSetting(), QStringLiteral("PostalCode=1,BrithDayPlace=1"));
    EXPECT_FALSE(f.Address_CXGP->isVisible());
    EXPECT_FALSE(f.NationalCode_CXGP->isVisible());
    EXPECT_TRUE(f.PostalCode_CXGP->isVisible());
    EXPECT_TRUE(f.BrithDay_CXGP->isVisible());
    EXPECT_FALSE(f.BrithDate_EDT->isVisible());
    // Address, national code and description are hidden now, so the form is 3 * 34 = 102 lower.
    // The birth row stays for the birth place alone.
    EXPECT_EQ(f.height(), kCashPrintFullHeight - 3 * kRow);
}

TEST_F(CashPrint, PickersFillTheirFieldsAndMoveTheFocus)
{
    // The pickers are replaced for the whole program, so the old ones are kept and put back at the
    // end. The checks in between are of the kind that does not leave the function, so the
    // restoring lines are reached after a failed check too.
    auto description = DescriptionPicker();
    auto account = AccountPicker();
    DescriptionPicker() = [] { return TSelectedItem{5, QStringLiteral("بابت اجاره")}; };
    AccountPicker() = [] { return TAccountInfoItem{3, QStringLiteral("ملت"), QStringLiteral("ونک"), QStringLiteral("123-4")}; };
    TCashPrint_FRM f;
    Show(f);
    f.BankName_EDT->SideButton()->click();
    EXPECT_EQ(f.BankName_EDT->text(), QStringLiteral("ملت"));
    EXPECT_EQ(f.BranchName_EDT->text(), QStringLiteral("ونک"));
    EXPECT_EQ(f.Account_EDT->text(), QStringLiteral("123-4"));
    // One pick fills bank, branch and account, so the focus goes to the next editor that still
    // needs input.
    EXPECT_EQ(QApplication::focusWidget(), f.AccountOwner_EDT);
    EXPECT_FALSE(f.AccountOwner_EDT->SideButton()->isVisible());
    f.Description_EDT->SideButton()->click();
    EXPECT_EQ(f.Description_EDT->text(), QStringLiteral("بابت اجاره"));
    EXPECT_NE(QApplication::focusWidget(), f.Description_EDT);
    DescriptionPicker() = description;
    AccountPicker() = account;
}

// ---------------------------------------------------------------- the shipped slips on paper

TEST_F(CashPrint, TheShippedSlipsPrintEachOfferedValueInItsBox)
{
    struct TSlip
    {
        int Id;
        bool Birth;
    };
    // The test inserts neither template; both must already be in the database. They differ in
    // whether the birth fields are offered, which decides the lines expected below.
    for (const TSlip slip : {TSlip{2121, true}, TSlip{2122, false}}) {
        SCOPED_TRACE(slip.Id);
        ReportSteps report;
        report.ThroughPrinter = true;
        TCashPrint_FRM f;
        Show(f);
        Choose(f, slip.Id);
        EXPECT_EQ(f.BrithDay_CXGP->isVisible(), slip.Birth);
        // Single words and numbers, so each is one word of the extracted text.
        const QMap<int, QString> values = {
            {1, QStringLiteral("1403/09/26")}, {2, QStringLiteral("ملت")},        {3, QStringLiteral("ونک")},
            {4, QStringLiteral("0101-5577")},  {5, QStringLiteral("رضایی")},      {6, QStringLiteral("1,000")},
            {8, QStringLiteral("کریمی")},      {9, QStringLiteral("تهران")},      {10, QStringLiteral("0012345678")},
            {11, QStringLiteral("02188776655")}, {12, QStringLiteral("1234567890")}, {13, QStringLiteral("987654")},
            {14, QStringLiteral("1370/05/12")}, {15, QStringLiteral("شیراز")},    {16, QStringLiteral("اجاره")}};
        // The map's keys are the line numbers of the report's description. Number 7, the amount in
        // words, is missing because it is several words long and is checked in the whole text
        // instead.
        f.Date_EDT->SetText(values[1]);
        Type(f.BankName_EDT, values[2]);
        Type(f.BranchName_EDT, values[3]);
        Type(f.Account_EDT, values[4]);
        Type(f.AccountOwner_EDT, values[5]);
        Type(f.Price_EDT, QStringLiteral("1000"));
        Type(f.PayerName_EDT, values[8]);
        Type(f.Address_EDT, values[9]);
        Type(f.NationalCode_EDT, values[10]);
        Type(f.Tel_EDT, values[11]);
        Type(f.PostalCode_EDT, values[12]);
        Type(f.PaymentID_EDT, values[13]);
        f.BrithDate_EDT->SetText(values[14]);
        Type(f.BrithDayPlace_EDT, values[15]);
        Type(f.Description_EDT, values[16]);
        f.CopiesCount_EDT->SetValue(2);
        // The target path has to be set before F8 starts the print.
        report.Pdf = dir.filePath(QStringLiteral("slip%1.pdf").arg(slip.Id));
        Key(Qt::Key_F8);
        ASSERT_EQ(report.Steps, QStringList{QStringLiteral("preview")});
        // "CopiesCount=2" prints the slip twice.
        EXPECT_EQ(ReportTest::PdfPageCount(report.Pdf), 2);

        const auto layout = Tarkeen::ReportTemplate::loadFile(GetReportFileName(QStringLiteral("CP_%1").arg(slip.Id)));
        ASSERT_TRUE(layout);
        // Finds the box by its object name, such as Line5Value for the account owner. A missing
        // object gives an empty rectangle, which is exactly 1 wide after the half-unit growth on
        // each side, so the width check below rejects it.
        auto boxOf = [&](int Line) {
            for (const Tarkeen::ReportObject *o : layout->allObjects())
                if (o->name == QStringLiteral("Line%1Value").arg(Line))
                    return o->rect();
            return QRectF();
        };
        const QMarginsF margins = layout->pages.at(0).margins;
        const auto words = ReportTest::PdfWords(report.Pdf);
        const QList<int> expectedLines = slip.Birth ? QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16}
                                                    : QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 16};
        for (int line : expectedLines) {
            SCOPED_TRACE(line);
            const QString value = values[line];
            // Object positions start at the page margins while the words are placed on the whole
            // page, so the margins are added. The half unit on each side allows for small rounding
            // differences.
            const QRectF box = boxOf(line).translated(margins.left(), margins.top()).adjusted(-0.5, -0.5, 0.5, 0.5);
            ASSERT_GT(box.width(), 1);
            // The first page's words whose middle lies in the box, read in the text's direction;
            // a right-to-left text comes out a letter a word, in presentation forms.
            std::vector<ReportTest::PdfWord> inBox;
            // Testing the middle of a word ignores letters that reach slightly over the edge. The
            // second copy lies on page 2, and without the page test each value would be read
            // twice.
            for (const auto &w : words)
                if (w.page == 1 && box.contains(QPointF((w.left + w.right) / 2, (w.top + w.bottom) / 2)))
                    inBox.push_back(w);
            // The first character decides for the whole value: an Arabic letter means reading from
            // the largest x down, a digit means reading from the smallest x up.
            const bool rightToLeft = value.at(0).direction() == QChar::DirAL;
            std::sort(inBox.begin(), inBox.end(),
                      [&](const auto &a, const auto &b) { return rightToLeft ? a.left > b.left : a.left < b.left; });
            QString read;
            for (const auto &w : inBox)
                read += w.text;
            // The compatibility form turns the shaped letters from the PDF back into the plain
            // letters that were typed. Without it a right-to-left value would not compare equal.
            EXPECT_EQ(read.normalized(QString::NormalizationForm_KC), value);
        }
        // The words of the amount are printed too.
        const QString text = ReportTest::PdfText(report.Pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("هزار"))) << text.toStdString();
        if (!slip.Birth) {
            // The form received a birth date and place for this slip too, so their absence shows
            // that fields that are not offered stay off the paper. The last check covers the
            // printed label.
            EXPECT_FALSE(text.contains(values[14]));
            EXPECT_FALSE(text.contains(values[15]));
            EXPECT_FALSE(text.contains(QStringLiteral("تولد")));
        }
    }
}
