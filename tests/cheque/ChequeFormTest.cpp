/*
 * Drives the cheque printing form as a user would, with typed text, key presses and menu signals,
 * and checks the results from outside it: the option rows in the database, the messages shown, the
 * clipboard and the text and page size of the printed PDF. Open swaps the form's outside steps for
 * recorders in the fixture, so printing ends in a temporary PDF and vouchers end in a list.
 * Answers to questions are queued before the action that asks them. The options live in the global
 * SettingOption, so a test that changes stored options calls LoadSettings before it opens a form.
 * The last test needs no form and checks the voucher's item list on its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "ChequeModuleDatabase.h"
#include "Utility/DatabaseTestSupport.h"
#include "support/TypeText.h"
#include "Utility/FormTestSupport.h"
#include "Utility/INI_Utility.h"
#include "Utility/Setting_UNT.h"
#include "Utility/UConvert.h"
#include "cheque/ChequeLayout.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartComboControl_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportPreview.h"
#include "support/WaitFor.h"

namespace {

using ReportTest::PdfWord;

// 96 units make one inch, so a box edge at 100 units lies 26.46 mm from its origin.
constexpr double kMm = 25.4 / 96;  // millimetres per report unit
// Printed text is expected this far inside its box: to the right of the left edge when
// left-aligned, to the left of the right edge when right-aligned.
constexpr double kGap = 0.5;       // the text gap of the report layer, mm

// Replaces an edit's text by typing.
void Retype(QLineEdit *Edit, const QString &Text)
{
    // The selection makes the first typed character replace the whole old text, so no earlier
    // value can mix with the new one.
    Edit->setFocus();
    Edit->selectAll();
    // Typing nothing would leave the selected old text in place, so an empty Text is entered by
    // deleting the selection.
    if (Text.isEmpty())
        QTest::keyClick(Edit, Qt::Key_Delete);
    else
        TypeText(Edit, Text);
}

// The space key goes through the button's own event handling, so clicked is emitted as it is for a
// user. setChecked would emit only toggled, and a disabled button ignores the key.
void Press(QAbstractButton *Button)
{
    QTest::keyClick(Button, Qt::Key_Space);
}

// pdfinfo gives the size in points, 72 to the inch: 842 x 595 pts becomes 297.0 x 209.9 mm. Output
// without that line leaves both captures empty and yields 0 x 0, which fails the size comparisons
// of the tests.
QSizeF PdfPageSizeMm(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(ReportTest::Run(QStringLiteral("pdfinfo"), {pdf}));
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

// The solar date ICU gives for a Gregorian day.
QString IcuSolarDate(const QDate &Date)
{
    // The calls below share this status, and ICU does nothing more once it holds an error, so the
    // one check after the last read covers the reads before it.
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the time zone, and the unique_ptr owns the calendar, so
    // nothing is deleted by hand. UTC keeps the local zone of the machine from shifting the day.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("fa_IR@calendar=persian"), status));
    // ICU wants milliseconds since 1 January 1970, whose Julian day is 2440588. For 20 March 2024
    // that is 2460390 - 2440588 = 19802 days. The added 43200000 ms move the moment to noon, well
    // away from either day boundary.
    calendar->setTime(static_cast<UDate>(Date.toJulianDay() - 2440588) * 86400000.0 + 43200000.0, status);
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so the first solar month comes back as 0 and needs the 1.
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int day = calendar->get(UCAL_DATE, status);
    EXPECT_FALSE(U_FAILURE(status));
    return QStringLiteral("%1/%2/%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// The steps given to a form capture this fixture, so a form must not outlive it. The tests hold
// their forms in local unique_ptrs, which are gone before the fixture's members are destroyed.
class ChequeForm : public ChequeModuleDatabase
{
protected:
    // The form opened with Param, shown as the active window, its outside steps recorded.
    std::unique_ptr<TTarkeen_FRM> Open(const QVariant &Param)
    {
        // The steps are replaced before init runs, so whatever the form does while opening already
        // meets the recorders and not the real steps.
        auto form = std::make_unique<TTarkeen_FRM>();
        // Each call appends one list as one entry, so the size of receipts is the number of
        // hand-overs, over all forms a test opens.
        form->Steps.OpenReceiptPrint = [this](const QStringList &Items) { receipts << Items; };
        form->Steps.DesignTemplate = [this](int Id) {
            designed << Id;
            return false;
        };
        form->Steps.PickTemplate = [](const QString &, const QString &) { return TSelectedItem(); };
        form->Steps.PickDescription = [] { return TSelectedItem(); };
        form->Steps.SaveDescription = [](const QStringList &) { return false; };
        // The print dialog is answered here: the printer is turned into a PDF writer and the true
        // lets the printing go on. The count tells a test whether the dialog was reached at all,
        // even where no file is expected.
        form->Steps.AskPrinter = [this](QPrinter &Printer) {
            ++printDialogs;
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(printed);
            return true;
        };
        // onPreview is looked up when the preview runs, not when the form opens, so a test may set
        // it after Open. Calling an empty std::function would throw, hence the test before the
        // call.
        form->Steps.RunPreview = [this](Tarkeen::ReportPreview &Preview) { if (onPreview) onPreview(Preview); };
        form->init(fmNone, Param, QString());
        form->show();
        // Focus in Qt belongs to the active window, so the form is returned only after it has
        // become active or the wait has run out. EXPECT is used because ASSERT cannot leave a
        // function that returns a value.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // The option rows of category 7 as the sqlcipher shell reads them: "code|on|number|text".
    QStringList Rows(int Category = 7)
    {
        // The shell reads the database file on its own, so it sees only what has really been
        // committed there. IFNULL matters: joining a NULL with || makes the whole line NULL, while
        // here a row without number and text reads "0|1||".
        const QString out = SqlcipherShell(
            GetDatabaseFileName(),
            QStringLiteral("SELECT Code || '|' || Value1 || '|' || IFNULL(Value2, '') || '|' || IFNULL(Value3, '') "
                           "FROM Settings WHERE Category = %1 ORDER BY Code;\n")
                .arg(Category));
        QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A line "ok" in the shell's output is no row. Dropping it cannot lose one, since each
        // row's line contains "|".
        lines.removeAll(QStringLiteral("ok"));
        return lines;
    }
    // The same rows read through the program's connection.
    QStringList OwnRows()
    {
        // This must build the same line format as Rows, because the two lists are compared with
        // each other as text. The cast makes the code text in the same way on this connection.
        return Column(QStringLiteral("SELECT CAST(Code AS TEXT) || '|' || Value1 || '|' || IFNULL(Value2, '') || '|' || "
                                     "IFNULL(Value3, '') FROM Settings WHERE Category = 7 ORDER BY Code"));
    }
    // Sql comes without its closing semicolon, which is added here. The shell puts "|" between
    // columns, so four columns read "3|4|0|1", and several rows are joined by line breaks. A
    // result that is just "ok" would be dropped as well.
    QString ShellValue(const QString &Sql)
    {
        QStringList lines = SqlcipherShell(GetDatabaseFileName(), Sql + QStringLiteral(";\n")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ok"));
        return lines.join(QLatin1Char('\n'));
    }
    // Questions and other messages are left out, so a test can count balloons while the presenter
    // holds other things too. The order is the order in which they were shown.
    QList<TShownMessage> Balloons() const
    {
        QList<TShownMessage> balloons;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m;
        return balloons;
    }
    // Makes a control of the options reachable: the expander open, its page shown,
    // its drop-down open.
    static void Reveal(TTarkeen_FRM &Form, QWidget *Control)
    {
        // A hidden widget cannot take the focus, so the keys of Retype and Press would miss it.
        // The expander comes first, since its pages are out of sight while it is closed.
        Form.Options_EXP->SetExpanded(true);
        // Only the page that contains the control is made current. For a control that no page
        // contains, the current page stays as it is.
        for (int i = 0; i < Form.Options_PGC->count(); ++i)
            if (Form.Options_PGC->widget(i)->isAncestorOf(Control))
                Form.Options_PGC->setCurrentIndex(i);
        // At most the drop-down holding the control stays open and the other is closed. One that
        // is already open is left alone, so consecutive cases in the same drop-down do not reopen
        // it. For a control in neither, both are closed.
        for (TSmartComboControl_NRL *combo : {Form.FillCharacter_CMB, Form.Closing_CMB}) {
            if (combo->DropDownWindow()->isAncestorOf(Control)) {
                if (!combo->DroppedDown())
                    combo->showPopup();
            } else {
                combo->hidePopup();
            }
        }
    }
    // A cheque that passes every check but the questions, which are switched off.
    void FillGoodCheque(TTarkeen_FRM &Form)
    {
        // Message options 1 and 3 silence the date and the template question. This changes only
        // the memory, not the stored rows, so a test that wants the questions has to exclude the
        // two again after calling this function.
        SettingOption.MessageOption.Include(1);
        SettingOption.MessageOption.Include(3);
        Retype(Form.Templete_Code1_EDT, QStringLiteral("100"));
        // The leave handler is called directly, so the template is handled at this point and does
        // not depend on when the focus moves on.
        Form.Templete_Code_EDTExit(Form.Templete_Code1_EDT);
        Form.Date_EDT->SetText(QStringLiteral("1402/05/23"));
        Retype(Form.ToName_EDT, QStringLiteral("علی رضایی"));
        Retype(Form.Price_EDT, QStringLiteral("1234560"));
    }

    // dir has to stay declared before printed: members are initialised in declaration order, and
    // printed takes its path from dir. The folder and what was printed into it go away with the
    // fixture.
    QTemporaryDir dir;
    QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    int printDialogs = 0;
    QList<QStringList> receipts;
    QList<int> designed;
    std::function<void(Tarkeen::ReportPreview &)> onPreview;
};

// Eleven items, read by position: the date at index 2, the amount at 3, the payee at 5. Callers
// fill others in later, such as index 6 and 10, or append a twelfth, the template code. An item
// that is present but empty still counts: it clears the remembered purpose.
QStringList CommandLine(const QString &Date, const QString &Amount, const QString &Payee)
{
    return {QStringLiteral("0"), QStringLiteral("True"), Date, Amount, QString(), Payee,
            QString(), QString(), QString(), QString(), QString()};
}

// ---- Opening

TEST_F(ChequeForm, LastValuesComeBackAndTheCommandLineOverridesPayeeDateAndPurpose)
{
    // Option 34 decides whether last values are kept at all. Without it the rest of the test would
    // fail for a reason that has nothing to do with reading or writing them.
    ASSERT_TRUE(SettingOption.Tarkeen.Has(34));
    {
        // The block ends the form's life before the file is read, so values written as late as its
        // destruction are still found.
        auto form = Open(QStringLiteral("0"));
        Retype(form->Templete_Code1_EDT, QStringLiteral("100"));
        QTest::keyClick(form->Templete_Code1_EDT, Qt::Key_Tab);
        Retype(form->ToName_EDT, QStringLiteral("شرکت الف"));
        Retype(form->For_EDT, QStringLiteral("خرید"));
        Retype(form->Description_EDT, QStringLiteral("شرح"));
    }
    // Python's configparser reads what the form kept.
    const QString read = ReportTest::Run(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                        "c.read(sys.argv[1],encoding='utf-8')\ns=c['Tarkeen']\n"
                        "print('|'.join([s['Templete'],s['ToName'],s['For'],s['Description']]))"),
         root.FilePath(QStringLiteral("Setting.dat"))});
    // The reader keeps the case of the keys and takes a "%" literally, so this match also proves
    // the exact key names, the section name and the UTF-8 text. A missing key ends the script with
    // an error and leaves nothing to compare.
    EXPECT_EQ(read.trimmed(), QStringLiteral("100|شرکت الف|خرید|شرح"));

    {
        // Nothing is typed here, so these values can come only from the last run. The template
        // name is not among the four kept values read above: it has to be looked up again from the
        // code.
        auto form = Open(QStringLiteral("0"));
        EXPECT_EQ(form->Templete_Code1_EDT->text(), QStringLiteral("100"));
        EXPECT_FALSE(form->Templete_Name1_LBL->text().isEmpty());
        EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("شرکت الف"));
        EXPECT_EQ(form->For_EDT->text(), QStringLiteral("خرید"));
        EXPECT_EQ(form->Description_EDT->text(), QStringLiteral("شرح"));
        EXPECT_EQ(form->Inputs_PGC->currentWidget(), form->Single_TS);
        EXPECT_EQ(form->Title_LBL->text(), QStringLiteral("چاپ چک"));
        EXPECT_EQ(form->HelpKeyword, QStringLiteral("Tarkeen"));
    }
    {
        // Payee, date, amount and purpose now come from the list, while the template and the
        // description, for which the eleven items give nothing, still come from the last run.
        auto form = Open(CommandLine(QStringLiteral("1402/05/23"), QStringLiteral("1234560"), QStringLiteral("رضا")));
        EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("رضا"));
        EXPECT_EQ(form->Date_EDT->Text(), QStringLiteral("1402/05/23"));
        EXPECT_EQ(form->Price_EDT->text(), QStringLiteral("1,234,560"));
        EXPECT_EQ(form->For_EDT->text(), QString());   // item 9 is there and empty
        EXPECT_EQ(form->Templete_Code1_EDT->text(), QStringLiteral("100"));
        EXPECT_EQ(form->Description_EDT->text(), QStringLiteral("شرح"));
        EXPECT_TRUE(form->ChequeInfo.IsRegister);
    }
}

TEST_F(ChequeForm, LastValuesAreKeptOnlyWhileTheOptionIsOn)
{
    // The change goes to the database, and only LoadSettings brings it into SettingOption, so it
    // must run before the form opens.
    ASSERT_TRUE(SaveSettingBool(7, 34, false));
    LoadSettings();
    {
        auto form = Open(QStringLiteral("0"));
        Retype(form->ToName_EDT, QStringLiteral("شرکت الف"));
    }
    EXPECT_FALSE(QFile::exists(root.FilePath(QStringLiteral("Setting.dat"))));
    // The option has to stop reading as well as writing. The form above left no file, so a value
    // is put there by hand, and the next form must ignore it.
    TSmartINI(QStringLiteral("Setting.dat")).WriteString(QStringLiteral("Tarkeen"), QStringLiteral("ToName"), QStringLiteral("قبلی"));
    auto form = Open(QStringLiteral("0"));
    EXPECT_EQ(form->ToName_EDT->text(), QString());
}

TEST_F(ChequeForm, TwelveItemsLoadTheTemplateAndBatchModeHasNoPrinting)
{
    // The row gets values that can be told apart, 3 and 2, and only one of its two separator
    // flags, so a mix-up of the date and the amount columns would show.
    dm->ADOConnection.Exec(QStringLiteral(
        "UPDATE Cheques_Print SET DateCharSpace = 3, PriceCharSpace = 2, DateNoSeperator = 1 WHERE CHQ_ID = 100"));
    QStringList items = CommandLine(QStringLiteral("1402/05/23"), QStringLiteral("5000"), QStringLiteral("رضا"));
    items << QStringLiteral("100");
    {
        auto form = Open(items);
        EXPECT_EQ(form->Templete_Code1_EDT->text(), QStringLiteral("100"));
        EXPECT_EQ(form->Templete_Name1_LBL->text(), Scalar(QStringLiteral("SELECT CHQ_Name FROM Cheques_Print WHERE CHQ_ID = 100")));
        EXPECT_EQ(form->DateCharSpace_EDT->text(), QStringLiteral("3"));
        EXPECT_EQ(form->PriceCharSpace_EDT->text(), QStringLiteral("2"));
        // Both boxes mean "without separator" despite their names: DateNoSeperator = 1 ticks this
        // one, and the amount's flag, which the update above did not set, leaves the other clear.
        EXPECT_TRUE(form->IsVisiblePoint_CHK->isChecked());
        EXPECT_FALSE(form->IsVisibleDecimalSeperator_CHK->isChecked());
        EXPECT_TRUE(Balloons().isEmpty());
    }
    auto batch = Open(QStringLiteral("1"));
    EXPECT_EQ(batch->OpenMode, tomGroup);
    EXPECT_EQ(batch->Title_LBL->text(), QStringLiteral("چاپ چک دسته ای"));
    EXPECT_EQ(batch->HelpKeyword, QStringLiteral("TarkeenSet"));
    EXPECT_EQ(batch->Inputs_PGC->currentWidget(), batch->Group_TS);
    // The casts give the three buttons one common pointer type, which the braced list needs for
    // its element type to be deduced.
    for (QWidget *b : {static_cast<QWidget *>(batch->Print_BTN), static_cast<QWidget *>(batch->Preview_BTN),
                       static_cast<QWidget *>(batch->ReceiptPrint_BTN)})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    // Hiding the buttons is not enough, since the keys could still reach the same actions. Neither
    // the print dialog nor the voucher may be reached by them.
    Key(Qt::Key_F8);
    Key(Qt::Key_F10);
    EXPECT_EQ(printDialogs, 0);
    EXPECT_TRUE(receipts.isEmpty());
}

// A bad amount must not stop the form from opening. Only that item is dropped, so the amount stays
// "0" and the payee from the same list still arrives, while the one message carries the rejected
// text as its details.
TEST_F(ChequeForm, AnAmountItemThatIsNoNumberIsLeftOutWithAMessage)
{
    auto form = Open(CommandLine(QStringLiteral("1402/05/23"), QStringLiteral("12a"), QStringLiteral("رضا")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Price_EDT->text(), QStringLiteral("0"));
    EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("رضا"));
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("مبلغ چک نامعتبر"));
    EXPECT_EQ(presenter.Shown[0].Request.Details, QStringLiteral("12a"));
}

// ---- Options

TEST_F(ChequeForm, EachOptionControlWritesExactlyItsRow)
{
    // The cases run in order on one form, and later ones build on earlier ones. The count for the
    // date words changes "31|1|0|*" to "31|1|4|*" only because the case before ticked the box, and
    // the English units rely on tab 1 chosen a few cases earlier. Moving, adding or dropping a
    // case can change the rows expected after it.
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    struct Case
    {
        // added and removed are the difference between the rows before and after act. A changed
        // value therefore appears in both: the old line as removed and the new one as added.
        const char *name;
        QWidget *control;
        std::function<void()> act;
        QStringList added, removed;
    };
    // These helpers only build the action. It runs later in the loop, after the control has been
    // revealed. The texts are string literals, so the stored pointers stay valid.
    const auto press = [](QAbstractButton *b) { return [b] { Press(b); }; };
    const auto retype = [](QLineEdit *e, const char *t) { return [e, t] { Retype(e, QString::fromUtf8(t)); }; };
    const auto tab = [&f](int i) { f.Type_TC->setCurrentIndex(i); };
    // Unticking a box deletes its row instead of storing a 0. A margin's first row has its number
    // in the text column, "12|1||1", and an edit moves it to the number column, "12|1|5|". The two
    // fill counts are written as a pair: typing 4 for the payee adds "36|1||4" and also "37|1||0".
    // A closing count typed while its box is clear writes nothing, but it is saved once the box is
    // ticked, as "32|1|2|*".
    const std::vector<Case> cases = {
        {"IsToman_CHK", f.IsToman_CHK, press(f.IsToman_CHK), {"0|1||"}, {}},
        {"IsWordWrap_CHK", f.IsWordWrap_CHK, press(f.IsWordWrap_CHK), {}, {"2|1||"}},
        {"AutoFill_CHK", f.AutoFill_CHK, press(f.AutoFill_CHK), {}, {"3|1||"}},
        {"AutoFill_CHK again", f.AutoFill_CHK, press(f.AutoFill_CHK), {"3|1||"}, {}},
        {"IsNegativePrice_CHK", f.IsNegativePrice_CHK, press(f.IsNegativePrice_CHK), {"5|1||"}, {}},
        {"IsNegativePerferazh_CHK", f.IsNegativePerferazh_CHK, press(f.IsNegativePerferazh_CHK), {"7|1||"}, {}},
        {"WithoutDate_CHK", f.WithoutDate_CHK, press(f.WithoutDate_CHK), {"8|1||"}, {}},
        {"WithoutDate_CHK again", f.WithoutDate_CHK, press(f.WithoutDate_CHK), {}, {"8|1||"}},
        {"IsNegativeDate_CHK", f.IsNegativeDate_CHK, press(f.IsNegativeDate_CHK), {"9|1||"}, {}},
        {"IsPrintFor_CHK", f.IsPrintFor_CHK, press(f.IsPrintFor_CHK), {"10|1||"}, {}},
        {"ImagePreview_CHK", f.ImagePreview_CHK, press(f.ImagePreview_CHK), {"11|1||"}, {}},
        {"Top_Margin_EDT", f.Top_Margin_EDT, retype(f.Top_Margin_EDT, "5"), {"12|1|5|"}, {"12|1||1"}},
        {"Buttom_Margin_EDT", f.Buttom_Margin_EDT, retype(f.Buttom_Margin_EDT, "7"), {"13|1|7|"}, {"13|1||0"}},
        {"Right_Margin_EDT", f.Right_Margin_EDT, retype(f.Right_Margin_EDT, "12"), {"14|1|12|"}, {"14|1||0"}},
        {"Left_Margin_EDT", f.Left_Margin_EDT, retype(f.Left_Margin_EDT, "3"), {"15|1|3|"}, {"15|1||0"}},
        {"Orientation_CMB", f.Orientation_CMB, [&f] { QTest::keyClick(f.Orientation_CMB, Qt::Key_Up); },
         {"20|1|0|"}, {"20|1|1|"}},
        {"Position_CMB", f.Position_CMB,
         [&f] {
             // Three steps down lead from index 0 to 3. Only the last position may remain: a row
             // left over from step 1 or 2 would show up among the added ones.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(f.Position_CMB, Qt::Key_Down);
         },
         {"21|1|3|"}, {"21|1|0|"}},
        {"DotMatrixPrinter_CHK", f.DotMatrixPrinter_CHK, press(f.DotMatrixPrinter_CHK), {"22|1||"}, {}},
        {"FillCharacter_EDT", f.FillCharacter_EDT, retype(f.FillCharacter_EDT, "#"), {"25|1||#"}, {}},
        {"BeforePrice_EDT", f.BeforePrice_EDT, retype(f.BeforePrice_EDT, "<"), {"26|1||<"}, {}},
        {"AfterPrice_EDT", f.AfterPrice_EDT, retype(f.AfterPrice_EDT, ">>"), {"27|1||>>"}, {}},
        {"BeforePerferazh_EDT", f.BeforePerferazh_EDT, retype(f.BeforePerferazh_EDT, "("), {"28|1||("}, {}},
        {"AfterPerferazh_EDT", f.AfterPerferazh_EDT, retype(f.AfterPerferazh_EDT, ")"), {"29|1||)"}, {}},
        {"DayName_CHK", f.DayName_CHK, press(f.DayName_CHK), {}, {"30|1||"}},
        {"ClosingAlphabeticDate_CHK", f.ClosingAlphabeticDate_CHK, press(f.ClosingAlphabeticDate_CHK), {"31|1|0|*"}, {}},
        {"ClosingAlphabeticDateNum_EDT", f.ClosingAlphabeticDateNum_EDT, retype(f.ClosingAlphabeticDateNum_EDT, "4"),
         {"31|1|4|*"}, {"31|1|0|*"}},
        {"ClosingAlphabeticDate_EDT", f.ClosingAlphabeticDate_EDT, retype(f.ClosingAlphabeticDate_EDT, "="),
         {"31|1|4|="}, {"31|1|4|*"}},
        {"ClosingAlphabeticPriceNum_EDT unticked", f.ClosingAlphabeticPriceNum_EDT,
         retype(f.ClosingAlphabeticPriceNum_EDT, "2"), {}, {}},
        {"ClosingAlphabeticPrice_CHK", f.ClosingAlphabeticPrice_CHK, press(f.ClosingAlphabeticPrice_CHK), {"32|1|2|*"}, {}},
        {"ClosingToName_CHK", f.ClosingToName_CHK, press(f.ClosingToName_CHK), {"33|1|0|*"}, {}},
        {"ClosingToName_CHK again", f.ClosingToName_CHK, press(f.ClosingToName_CHK), {}, {"33|1|0|*"}},
        {"SwapParer_CHK", f.SwapParer_CHK, press(f.SwapParer_CHK), {"35|1||"}, {}},
        {"FillCharacter_CHK only enables the counts", f.FillCharacter_CHK, press(f.FillCharacter_CHK), {}, {}},
        {"FillCharacter_ToName_EDT", f.FillCharacter_ToName_EDT, retype(f.FillCharacter_ToName_EDT, "4"),
         {"36|1||4", "37|1||0"}, {}},
        {"FillCharacter_Price_EDT", f.FillCharacter_Price_EDT, retype(f.FillCharacter_Price_EDT, "6"),
         {"37|1||6"}, {"37|1||0"}},
        {"BeforePrice_EDT English", f.BeforePrice_EDT, [&f, tab] { tab(1); Retype(f.BeforePrice_EDT, QStringLiteral("[")); },
         {"38|1||["}, {}},
        {"AfterPerferazh_EDT English", f.AfterPerferazh_EDT, retype(f.AfterPerferazh_EDT, "USD"), {"41|1||USD"}, {}},
        {"Unit1_EDT English", f.Unit1_EDT, retype(f.Unit1_EDT, "Euros"), {"46|1||Euros"}, {}},
        {"Unit2_EDT English", f.Unit2_EDT, retype(f.Unit2_EDT, "Cent"), {"48|1||Cent"}, {}},
        {"AfterPrice_EDT Arabic", f.AfterPrice_EDT, [&f, tab] { tab(2); Retype(f.AfterPrice_EDT, QStringLiteral("]")); },
         {"43|1||]"}, {}},
        {"Unit1_EDT Arabic", f.Unit1_EDT, retype(f.Unit1_EDT, "dh"), {"47|1||dh"}, {}},
        {"Unit2_EDT Arabic", f.Unit2_EDT, retype(f.Unit2_EDT, "fils"), {"49|1||fils"}, {}},
        {"Persian tab again writes nothing", f.Type_TC, [tab] { tab(0); }, {}, {}},
        {"IsVisibleDate_CHK", f.IsVisibleDate_CHK, press(f.IsVisibleDate_CHK), {}, {"101|1||"}},
        {"IsVisibleAlphabeticDate_CHK", f.IsVisibleAlphabeticDate_CHK, press(f.IsVisibleAlphabeticDate_CHK), {}, {"102|1||"}},
        {"IsVisiblePrice_CHK", f.IsVisiblePrice_CHK, press(f.IsVisiblePrice_CHK), {}, {"103|1||"}},
        {"IsVisibleAlphabeticPrice_CHK", f.IsVisibleAlphabeticPrice_CHK, press(f.IsVisibleAlphabeticPrice_CHK), {}, {"104|1||"}},
        {"IsVisibleToName_CHK", f.IsVisibleToName_CHK, press(f.IsVisibleToName_CHK), {}, {"105|1||"}},
        {"IsVisibleLine_CHK", f.IsVisibleLine_CHK, press(f.IsVisibleLine_CHK), {"106|1||"}, {}},
        {"IsVisiblePerferazh", f.IsVisiblePerferazh, press(f.IsVisiblePerferazh), {}, {"107|1||"}},
        {"IsVisibleDescription_CHK", f.IsVisibleDescription_CHK, press(f.IsVisibleDescription_CHK), {}, {"108|1||"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.control != f.Type_TC)
            Reveal(f, c.control);
        // A disabled control ignores keys, and a case that expects no change would then pass
        // without testing anything.
        ASSERT_TRUE(c.control->isEnabled());
        // Both snapshots come through the program's own connection. That they match the file is
        // checked once, after the loop.
        const QStringList before = OwnRows();
        c.act();
        const QStringList after = OwnRows();
        QStringList added, removed;
        for (const QString &row : after)
            if (!before.contains(row))
                added << row;
        for (const QString &row : before)
            if (!after.contains(row))
                removed << row;
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
    }
    f.FillCharacter_CMB->hidePopup();
    f.Closing_CMB->hidePopup();
    // What the program reads is what the file holds; the messages' rows are untouched.
    EXPECT_EQ(Rows(), OwnRows());
    // Category 6 holds the message options. An option control that wrote under the wrong category
    // would change this list.
    EXPECT_EQ(Rows(6), (QStringList{"0|1||", "7|1||", "8|1||"}));
}

TEST_F(ChequeForm, TheDotMatrixOptionSaysChequesPrintAsGraphics)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    Reveal(f, f.DotMatrixPrinter_CHK);
    const QLabel *note = f.findChild<QLabel *>(QStringLiteral("DotMatrixNote_LBL"));
    // The checks below use the pointer, so the test has to end here if the label is not found.
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("گرافیکی")));
    EXPECT_TRUE(note->text().contains(QStringLiteral("راه انداز (درایور) چاپگر")));
    EXPECT_EQ(f.DotMatrixPrinter_CHK->toolTip(), note->text());
    // Beside the box, on its row of the print page.
    const QRect box = f.DotMatrixPrinter_CHK->geometry(), beside = note->geometry();
    // geometry() is relative to the parent widget, so the two rectangles can be compared only
    // because both have the same parent.
    EXPECT_EQ(note->parentWidget(), f.DotMatrixPrinter_CHK->parentWidget());
    // Two vertical spans overlap when each begins above the other's end: a box from 10 to 30 and a
    // note from 5 to 45 pass, since 5 < 30 and 10 < 45. The note may thus be taller than the box.
    EXPECT_TRUE(beside.top() < box.bottom() && box.top() < beside.bottom());
    // Its lines are shown whole, not cut at the bottom.
    EXPECT_GE(beside.height(), note->heightForWidth(beside.width()));
    // The option is still saved.
    Press(f.DotMatrixPrinter_CHK);
    EXPECT_TRUE(Rows().contains(QStringLiteral("22|1||")));
    // And the help of the form says the same.
    QFile page(QStringLiteral(":/help/Tarkeen.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("به صورت گرافیکی و از راه انداز (درایور) چاپگر")));
}

TEST_F(ChequeForm, DependencyRulesAsOneTable)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    struct Case
    {
        // The first five fields are set on the form, the remaining six are what must follow from
        // them.
        bool amountWords, payee, withoutDate, dateWords;
        int tab;
        // Toman, "بابت", weekday, date edit and date boxes, due-date button, date without separator
        bool toman, printFor, dayName, date, dueDate, dateSeparator;
    };
    // The rows come down to these rules. Toman needs the Persian tab (0) and the amount in words,
    // and the purpose needs tab 0 and the payee. The weekday needs a dated cheque with its date in
    // words, on any tab. The due-date button needs a dated cheque on tab 0. The date edit, its
    // boxes and the separator box need only a dated cheque.
    const Case cases[] = {
        {true, true, false, true, 0, true, true, true, true, true, true},
        {false, true, false, true, 0, false, true, true, true, true, true},
        {true, false, false, true, 0, true, false, true, true, true, true},
        {true, true, false, false, 0, true, true, false, true, true, true},
        {true, true, true, true, 0, true, true, false, false, false, false},
        {true, true, false, true, 1, false, false, true, true, false, true},
        {false, false, false, false, 1, false, false, false, true, false, true},
        {true, true, true, true, 2, false, false, false, false, false, false},
        {true, true, false, true, 2, false, false, true, true, false, true},
    };
    // The box is pressed only when its state differs, since a press toggles it. ASSERT leaves just
    // this lambda, not the test, so after a failure here the case still runs on.
    const auto set = [&f](QAbstractButton *box, bool on) {
        Reveal(f, box);
        if (box->isChecked() != on)
            Press(box);
        ASSERT_EQ(box->isChecked(), on);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "words " << c.amountWords << " payee " << c.payee << " undated "
                                        << c.withoutDate << " date words " << c.dateWords << " tab " << c.tab);
        set(f.WithoutDate_CHK, false);
        // The undated box is cleared before this and gets its own value last. While it is ticked
        // the date boxes are disabled, and a key press could not bring the date words to the state
        // the case wants.
        QTest::mouseClick(f.Type_TC, Qt::LeftButton, Qt::NoModifier, f.Type_TC->tabRect(c.tab).center());
        ASSERT_EQ(f.Type_TC->currentIndex(), c.tab);
        set(f.IsVisibleAlphabeticPrice_CHK, c.amountWords);
        set(f.IsVisibleToName_CHK, c.payee);
        set(f.IsVisibleAlphabeticDate_CHK, c.dateWords);
        set(f.WithoutDate_CHK, c.withoutDate);
        EXPECT_EQ(f.IsToman_CHK->isEnabled(), c.toman);
        EXPECT_EQ(f.IsPrintFor_CHK->isEnabled(), c.printFor);
        EXPECT_EQ(f.DayName_CHK->isEnabled(), c.dayName);
        EXPECT_EQ(f.Date_EDT->isEnabled(), c.date);
        EXPECT_EQ(f.IsVisibleDate_CHK->isEnabled(), c.date);
        EXPECT_EQ(f.IsVisibleAlphabeticDate_CHK->isEnabled(), c.date);
        // isVisibleTo tells whether the button itself is hidden inside the form, without depending
        // on the form's own visibility.
        EXPECT_EQ(f.CalcRemainDate_BTN->isVisibleTo(&f), c.dueDate);
        EXPECT_EQ(f.IsVisiblePoint_CHK->isEnabled(), c.dateSeparator);
        // The words on screen depend on the undated box alone. In the fourth case the date words
        // are switched off for printing, and the label still has text.
        EXPECT_EQ(f.AlphabeticDate_LBL->text().isEmpty(), c.withoutDate);
    }
    // The fill drop-down follows the fill box.
    set(f.AutoFill_CHK, false);
    EXPECT_FALSE(f.FillCharacter_CMB->isEnabled());
    set(f.AutoFill_CHK, true);
    EXPECT_TRUE(f.FillCharacter_CMB->isEnabled());
}

// ---- Words

TEST_F(ChequeForm, TomanButtonAndCopyItemsFollowTheAmount)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    Reveal(f, f.IsToman_CHK);
    Press(f.IsToman_CHK);
    Retype(f.Price_EDT, QStringLiteral("12340"));
    EXPECT_EQ(f.Price_EDT->text(), QStringLiteral("12,340"));
    // 12340 ends in 0, so it is a whole number of toman, 1234, and the button is offered. The
    // label beside it keeps the amount in rials even though the toman option is ticked.
    EXPECT_TRUE(f.Toman_BTN->isVisibleTo(&f));
    EXPECT_EQ(f.AlphabeticPrice_LBL->text(), NumberToWords(QStringLiteral("12340")) + QStringLiteral(" ريال"));
    const struct
    {
        QAction *item;
        QString text;
    } persian[] = {
        {f.CopyRial_MNU, NumberToWords(QStringLiteral("12340")) + QStringLiteral(" ريال")},
        {f.CopyToman_MNU, NumberToWords(QStringLiteral("1234")) + QStringLiteral(" تومان ")},
        {f.CopyRialToman_MNU, NumberToWords(QStringLiteral("12340")) + QStringLiteral(" ريال معادل ") +
                                  NumberToWords(QStringLiteral("1234")) + QStringLiteral(" تومان ")},
    };
    // The visibility of the copy items is settled when the menu is about to show. Emitting the
    // signal runs that step without opening the menu.
    emit f.AlphabeticPrice_PUM->aboutToShow();
    for (const auto &p : persian) {
        SCOPED_TRACE(p.item->objectName().toStdString());
        EXPECT_TRUE(p.item->isVisible());
        p.item->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), p.text);
    }
    EXPECT_FALSE(f.CopyEnglish_MNU->isVisible());
    EXPECT_FALSE(f.CopyArabic_MNU->isVisible());
    f.Toman_BTN->click();
    // last() needs at least one entry, so the test stops here if no message was shown.
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.last().Request.Instruction, QStringLiteral("نمايش مبلغ به تومان"));
    EXPECT_EQ(presenter.Shown.last().Request.Content, NumberToWords(QStringLiteral("1234")) + QStringLiteral(" تومان "));

    // 12345 rials are no whole number of toman, so the button and the two toman items must go. The
    // signal is emitted again because the items are updated only through it.
    Retype(f.Price_EDT, QStringLiteral("12345"));
    EXPECT_FALSE(f.Toman_BTN->isVisibleTo(&f));
    emit f.AlphabeticPrice_PUM->aboutToShow();
    EXPECT_TRUE(f.CopyRial_MNU->isVisible());
    EXPECT_FALSE(f.CopyToman_MNU->isVisible());
    EXPECT_FALSE(f.CopyRialToman_MNU->isVisible());

    // English and Arabic words with the units of the options; each tab copies its own words.
    f.Type_TC->setCurrentIndex(1);
    // The part after the point counts as hundredths: .5 is fifty cents, and the Arabic amount
    // below, written with .50, gives fifty as well.
    Retype(f.Price_EDT, QStringLiteral("1250.5"));
    EXPECT_EQ(f.AlphabeticPrice_LBL->text(), QStringLiteral("One thousand, two hundred and fifty Dollars and fifty Cents"));
    Retype(f.Unit1_EDT, QStringLiteral("Euros"));
    // The words follow the unit at once, without the amount being typed again.
    EXPECT_EQ(f.AlphabeticPrice_LBL->text(), QStringLiteral("One thousand, two hundred and fifty Euros and fifty Cents"));
    emit f.AlphabeticPrice_PUM->aboutToShow();
    EXPECT_FALSE(f.CopyRial_MNU->isVisible());
    ASSERT_TRUE(f.CopyEnglish_MNU->isVisible());
    f.CopyEnglish_MNU->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), f.AlphabeticPrice_LBL->text());

    f.Type_TC->setCurrentIndex(2);
    Retype(f.Unit1_EDT, QStringLiteral("درهم"));
    Retype(f.Unit2_EDT, QStringLiteral("فلس"));
    Retype(f.Price_EDT, QStringLiteral("1250.50"));
    EXPECT_EQ(f.AlphabeticPrice_LBL->text(), QStringLiteral("ألف و مائتين و خمسون درهم و خمسون فلس"));
    emit f.AlphabeticPrice_PUM->aboutToShow();
    EXPECT_FALSE(f.CopyEnglish_MNU->isVisible());
    ASSERT_TRUE(f.CopyArabic_MNU->isVisible());
    f.CopyArabic_MNU->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ألف و مائتين و خمسون درهم و خمسون فلس"));
}

TEST_F(ChequeForm, ArabicDateWordsAndTheAmountResetBetweenTabs)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    Retype(f.Price_EDT, QStringLiteral("5000"));
    f.Type_TC->setCurrentIndex(1);
    // Changing the tab sets the amount back to 0 in both directions, so a test must type the
    // amount after choosing the tab, never before.
    EXPECT_EQ(f.Price_EDT->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.Date_EDT->CalendarButton());
    Retype(f.Price_EDT, QStringLiteral("12.25"));
    f.Type_TC->setCurrentIndex(0);
    EXPECT_EQ(f.Price_EDT->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.Date_EDT->CalendarButton());

    // The names of the Arabic tab, Sunday and January first.
    const QStringList days{"الأحد", "الإثنین", "الثُلاثاء", "الأربعاء", "الخمیس", "الجمعة", "السّبت"};
    const QStringList months{"ینایر", "فبرایر", "مارس", "آبریل", "مایس", "یونیو",
                             "یولیو", "آغُسطُس", "سبتمبر", "اکتوبر", "نوفمبر", "دیسمبر"};
    f.Type_TC->setCurrentIndex(2);
    ASSERT_TRUE(f.DayName_CHK->isChecked());
    // 6 August 2023 is a Sunday with a one-digit day, which tries the wrap of the weekday index
    // and the leading zero. 31 December reaches the end of the month list.
    for (const QDate date : {QDate(2024, 3, 21), QDate(2023, 8, 6), QDate(2025, 12, 31)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        f.Date_EDT->SetText(date.toString(QStringLiteral("yyyy/MM/dd")));
        // Qt numbers Monday 1 to Sunday 7, while the list starts with Sunday. The remainder by 7
        // maps Sunday to 0 and keeps the others: Thursday 21 March 2024 is 4 and gives the fifth
        // name.
        EXPECT_EQ(f.AlphabeticDate_LBL->text(), days[date.dayOfWeek() % 7] + QStringLiteral(" %1 ").arg(date.day(), 2, 10, QLatin1Char('0')) +
                                                    months[date.month() - 1] + QStringLiteral(" %1").arg(date.year()));
    }
    Reveal(f, f.DayName_CHK);
    Press(f.DayName_CHK);
    // The last date of the loop is still in the edit. The words lose the weekday together with the
    // blank after it.
    EXPECT_EQ(f.AlphabeticDate_LBL->text(), QStringLiteral("31 دیسمبر 2025"));
}

// ---- The template edit

TEST_F(ChequeForm, LeavingTheTemplateEditLoadsItsRowOrTellsItIsNotThere)
{
    dm->ADOConnection.Exec(QStringLiteral("UPDATE Cheques_Print SET DateCharSpace = 3, PriceCharSpace = 2 WHERE CHQ_ID = 100"));
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    // The query covers every template, so a write to the wrong row would be noticed too.
    const QString table = QStringLiteral("SELECT CHQ_ID, DateCharSpace, PriceCharSpace, DateNoSeperator, PriceNoSeperator FROM Cheques_Print ORDER BY CHQ_ID");
    const QString stored = ShellValue(table);

    // Without an id the spacing edits write nothing.
    Reveal(f, f.PriceCharSpace_EDT);
    // No template code has been entered yet, so there is no row this value could belong to.
    Retype(f.PriceCharSpace_EDT, QStringLiteral("9"));
    EXPECT_EQ(ShellValue(table), stored);

    Retype(f.Templete_Code1_EDT, QStringLiteral("100"));
    QTest::keyClick(f.Templete_Code1_EDT, Qt::Key_Tab);
    EXPECT_EQ(f.Templete_Name1_LBL->text(), Scalar(QStringLiteral("SELECT CHQ_Name FROM Cheques_Print WHERE CHQ_ID = 100")));
    EXPECT_EQ(f.DateCharSpace_EDT->text(), QStringLiteral("3"));
    EXPECT_EQ(f.PriceCharSpace_EDT->text(), QStringLiteral("2"));
    EXPECT_EQ(ShellValue(table), stored);  // showing the row writes nothing back
    EXPECT_TRUE(Balloons().isEmpty());

    // With an id, the four template controls write its row.
    Reveal(f, f.PriceCharSpace_EDT);
    Retype(f.PriceCharSpace_EDT, QStringLiteral("4"));
    Press(f.IsVisibleDecimalSeperator_CHK);
    // The ticked box takes the separators out of the sample at once. In the row read next, 3 is
    // the date spacing set at the start, 4 was typed, 0 is the untouched date flag and 1 comes
    // from this box.
    EXPECT_EQ(f.PriceSample_LBL->text(), QStringLiteral("12000000"));
    EXPECT_EQ(ShellValue(QStringLiteral("SELECT DateCharSpace, PriceCharSpace, DateNoSeperator, PriceNoSeperator FROM Cheques_Print WHERE CHQ_ID = 100")),
              QStringLiteral("3|4|0|1"));

    // An unknown code empties the name and raises a balloon on the edit, but the typed code stays
    // so that it can be corrected.
    Retype(f.Templete_Code1_EDT, QStringLiteral("999"));
    QTest::keyClick(f.Templete_Code1_EDT, Qt::Key_Tab);
    EXPECT_TRUE(f.Templete_Name1_LBL->text().isEmpty());
    ASSERT_EQ(Balloons().size(), 1);
    EXPECT_EQ(Balloons()[0].Balloon.Control, f.Templete_Code1_EDT);
    EXPECT_TRUE(Balloons()[0].Balloon.Text.startsWith(QStringLiteral("چنين قالبي با این کد به ثبت نرسیده است")));
    EXPECT_EQ(f.Templete_Code1_EDT->text(), QStringLiteral("999"));

    // The edit-template button goes through the designer's opener.
    Retype(f.Templete_Code1_EDT, QString());
    // Without a code the designer must not be opened, and a balloon says why. With 100 typed, the
    // id handed over is the one in the edit.
    f.Templete_Edit_Code->click();
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_EQ(Balloons().last().Balloon.Text, QStringLiteral("لطفا نوع قالب چک را مشخص نمایید"));
    Retype(f.Templete_Code1_EDT, QStringLiteral("100"));
    f.Templete_Edit_Code->click();
    EXPECT_EQ(designed, QList<int>{100});
}

// ---- Checks

TEST_F(ChequeForm, ValidateChequeStopsAtTheFirstFailure)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    FillGoodCheque(f);
    struct Case
    {
        const char *name;
        // spoil breaks exactly one thing in a good cheque and mend restores it, so the balloon
        // that follows can be put down to that one fault.
        std::function<void()> spoil, mend;
        QWidget *control;   // the balloon's control; none for the date edit's own check
        QString text;
    };
    const QList<QAbstractButton *> items{f.IsVisiblePrice_CHK,  f.IsVisibleAlphabeticPrice_CHK, f.IsVisibleDate_CHK,
                                         f.IsVisibleAlphabeticDate_CHK, f.IsVisibleDescription_CHK, f.IsVisibleLine_CHK,
                                         f.IsVisiblePerferazh, f.IsVisibleToName_CHK};
    // The lambdas of the last case capture this list by reference: spoil fills it and mend reads
    // it, so it has to outlive the table.
    QList<bool> itemStates;
    const std::vector<Case> cases = {
        {"date", [&] { f.Date_EDT->SetText(QStringLiteral("1402/13/40")); },
         [&] { f.Date_EDT->SetText(QStringLiteral("1402/05/23")); }, nullptr, QString()},
        {"no template", [&] { Retype(f.Templete_Code1_EDT, QString()); },
         [&] { Retype(f.Templete_Code1_EDT, QStringLiteral("100")); }, f.Templete_Code1_EDT,
         QStringLiteral("لطفا نوع قالب چک را مشخص نمایید")},
        {"unknown template", [&] { Retype(f.Templete_Code1_EDT, QStringLiteral("999")); },
         [&] { Retype(f.Templete_Code1_EDT, QStringLiteral("100")); }, f.Templete_Code1_EDT,
         QStringLiteral("چنين قالبي با این کد به ثبت نرسیده است")},
        {"no payee", [&] { Retype(f.ToName_EDT, QStringLiteral("  ")); },
         [&] { Retype(f.ToName_EDT, QStringLiteral("علی رضایی")); }, f.ToName_EDT, QStringLiteral("لطفا در وجه را مشخص نمایید")},
        {"zero amount", [&] { Retype(f.Price_EDT, QStringLiteral("0")); },
         [&] { Retype(f.Price_EDT, QStringLiteral("1234560")); }, f.Price_EDT, QStringLiteral("مقدار مبلغ چک نامعتبر است")},
        {"amount without Arabic words",
         [&] {
             // Only a calculation or the parameter brings an amount past the Arabic words.
             f.Type_TC->setCurrentIndex(2);
             // The amount is set after the tab is chosen, because the change of tab resets it to
             // 0.
             f.Price_EDT->SetValue(1000000000000.0L);
         },
         [&] {
             // Going back to the first tab resets the amount, so it has to be entered anew, and
             // the date is put back as a solar one. Otherwise the next case would not start from a
             // good cheque.
             f.Type_TC->setCurrentIndex(0);
             f.Date_EDT->SetText(QStringLiteral("1402/05/23"));
             Retype(f.Price_EDT, QStringLiteral("1234560"));
         },
         f.Price_EDT, QStringLiteral("مقدار مبلغ چک نامعتبر است")},
        {"nothing to print",
         [&] {
             // The states are noted at the moment of clearing, in the order of items, and mend
             // relies on the same order. Clearing the list first keeps old entries from shifting
             // the indexes.
             itemStates.clear();
             for (QAbstractButton *b : items) {
                 itemStates << b->isChecked();
                 b->setChecked(false);
             }
         },
         [&] {
             for (int i = 0; i < items.size(); ++i)
                 items[i]->setChecked(itemStates[i]);
         },
         f.IsVisiblePrice_CHK, QStringLiteral("حداقل یکی از موارد می بایست برای چاپ انتخاب شود.")},
    };
    // If the cheque were not good to begin with, the failures below would prove nothing.
    ASSERT_TRUE(f.ValidateCheque());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // Spoiling may itself show a message, for instance when an edit is left. Clearing
        // afterwards leaves only what ValidateCheque shows.
        presenter.Shown.clear();
        EXPECT_FALSE(f.ValidateCheque());
        const QList<TShownMessage> balloons = Balloons();
        // A bad date is reported by the date edit itself: no balloon is expected, but the focus
        // must have moved to the edit.
        if (!c.control) {
            EXPECT_TRUE(balloons.isEmpty());
            EXPECT_TRUE(f.Date_EDT->hasFocus());
        } else {
            ASSERT_EQ(balloons.size(), 1);
            EXPECT_EQ(balloons[0].Balloon.Control, c.control);
            EXPECT_TRUE(balloons[0].Balloon.Text.startsWith(c.text)) << balloons[0].Balloon.Text.toStdString();
        }
        // The cheque must pass again, which shows that nothing but the spoiled part was in the way
        // and that the next case starts clean.
        c.mend();
        EXPECT_TRUE(f.ValidateCheque());
    }
    // The nothing-to-print balloon opened the display page.
    EXPECT_TRUE(f.Options_EXP->Expanded());
    EXPECT_EQ(f.Options_PGC->currentWidget(), f.Display_TS);
}

TEST_F(ChequeForm, DateAndTemplateQuestionsOncePerRunAndTheirBoxesSaved)
{
    // Both questions have to be switched on in the stored options, or the rows compared below
    // would start from a different state.
    ASSERT_FALSE(SettingOption.MessageOption.Has(1));
    ASSERT_FALSE(SettingOption.MessageOption.Has(3));
    {
        auto form = Open(QStringLiteral("0"));
        FillGoodCheque(*form);
        // FillGoodCheque has just switched both questions off in memory, so they are switched on
        // again only after it.
        SettingOption.MessageOption.Exclude(1);
        SettingOption.MessageOption.Exclude(3);
        presenter.Shown.clear();
        // The No ends the check before the template question is reached, yet the ticked box is
        // saved: row 1 is new in category 6 and row 3 is still missing.
        presenter.Answer(mrNo, true);   // the date: No, do not ask again
        EXPECT_FALSE(form->ValidateCheque());
        EXPECT_EQ(Rows(6), (QStringList{"0|1||", "1|1||", "7|1||", "8|1||"}));
        // The date question is now silent because of its box, so this answer goes to the template
        // question. Its box is not ticked, so no row is written, and the second ValidateCheque is
        // quiet only because the question comes once per run.
        presenter.Answer(mrYes, false);  // the template: Yes
        EXPECT_TRUE(form->ValidateCheque());
        EXPECT_TRUE(form->ValidateCheque());
        EXPECT_EQ(Instructions(), (QStringList{"تاییدیه تاریخ چک ", "تاییدیه قالب"}));
        EXPECT_EQ(Rows(6), (QStringList{"0|1||", "1|1||", "7|1||", "8|1||"}));
    }
    // A new run asks the template again; a ticked box is saved even when the answer is No.
    LoadSettings();
    {
        auto form = Open(QStringLiteral("0"));
        FillGoodCheque(*form);
        SettingOption.MessageOption.Exclude(3);
        presenter.Shown.clear();
        presenter.Answer(mrNo, true);
        EXPECT_FALSE(form->ValidateCheque());
        EXPECT_EQ(Instructions(), QStringList{"تاییدیه قالب"});
        EXPECT_EQ(Rows(6), (QStringList{"0|1||", "1|1||", "3|1||", "7|1||", "8|1||"}));
    }
    LoadSettings();
    auto form = Open(QStringLiteral("0"));
    // The fields are typed one by one here, since FillGoodCheque would silence the questions in
    // memory. This way the silence can come only from the stored rows 1 and 3.
    Retype(form->Templete_Code1_EDT, QStringLiteral("100"));
    Retype(form->ToName_EDT, QStringLiteral("علی"));
    Retype(form->Price_EDT, QStringLiteral("1000"));
    presenter.Shown.clear();
    EXPECT_TRUE(form->ValidateCheque());
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(ChequeForm, TomanWithAnAmountNotEndingInZeroAsksFirst)
{
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        // Each round starts from the same state: the toman row is set again and an earlier PDF is
        // removed, since a leftover file would make the check for printed output meaningless.
        SaveSettingBool(7, 0, true);
        LoadSettings();
        QFile::remove(printed);
        auto form = Open(QStringLiteral("0"));
        FillGoodCheque(*form);
        Reveal(*form, form->Position_CMB);
        form->Position_CMB->setCurrentIndex(6);
        // The last digit 5 leaves a rest when rials are turned into toman, and this is what raises
        // the question on printing.
        Retype(form->Price_EDT, QStringLiteral("1234565"));
        ASSERT_TRUE(form->IsToman_CHK->isChecked());
        presenter.Shown.clear();
        presenter.Answer(answer);
        Key(Qt::Key_F8);
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));
        EXPECT_EQ(presenter.Shown[0].Request.Details, QStringLiteral("رقم يکان در زمان چاپ چک به تومان حتما بايد صفر باشد"));
        // No gives up the printing and changes nothing: the box stays ticked and its row stays in
        // the database.
        if (answer == mrNo) {
            EXPECT_FALSE(QFile::exists(printed));
            EXPECT_TRUE(form->IsToman_CHK->isChecked());
            EXPECT_TRUE(Rows().contains(QStringLiteral("0|1||")));
            continue;
        }
        ASSERT_TRUE(QFile::exists(printed));
        const QString text = ReportTest::PdfText(printed);
        // Yes prints the amount in rials only. The option is then switched off on the form and in
        // the database, so its row "0|1||" has to be gone.
        EXPECT_TRUE(text.contains(QStringLiteral("ريال"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("معادل")));
        EXPECT_FALSE(text.contains(QStringLiteral("تومان")));
        EXPECT_FALSE(form->IsToman_CHK->isChecked());
        EXPECT_FALSE(Rows().contains(QStringLiteral("0|1||")));
    }
}

// ---- Print, preview and the voucher

TEST_F(ChequeForm, F8PrintsTheTypedValuesWhereTheTemplatePutsThem)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    FillGoodCheque(f);
    Reveal(f, f.Orientation_CMB);
    f.Orientation_CMB->setCurrentIndex(0);
    f.Position_CMB->setCurrentIndex(0);
    f.Templete_Code1_EDT->setFocus();
    Key(Qt::Key_F8);
    ASSERT_EQ(printDialogs, 1);
    ASSERT_TRUE(QFile::exists(printed));
    const QSizeF page = PdfPageSizeMm(printed);
    EXPECT_NEAR(page.width(), 297, 0.5);
    EXPECT_NEAR(page.height(), 210, 0.5);

    // The expected places are computed from the template's stored boxes, so the test follows the
    // template if its measures change.
    const std::optional<ChequeTemplate> t = module->ReadTemplate(100);
    ASSERT_TRUE(t);
    // Landscape, top centre: the cheque lies 297 - 170 from the left, (210 - 85) / 2 from the top.
    const QPointF origin(127, 62);
    // Box edges are stored in report units and shifted by the cheque's place on the sheet: an edge
    // at 100 units from the left lies at 127 + 26.46 = 153.46 mm. The height of 40 units plays no
    // part in the comparisons.
    const auto box = [&](const ChequeBox &b) {
        return QRectF(origin.x() + b.left * kMm, origin.y() + b.top * kMm, b.width * kMm, 40 * kMm);
    };
    const std::vector<PdfWord> words = ReportTest::PdfWords(printed);
    // The glyphs of one line of a box, right to left, and where the line ends on the right.
    const auto line = [&](const ChequeBox &b) {
        // A word belongs to the line if its top is within 1.5 mm of the box's top and it stays
        // between the box's sides with 0.5 mm to spare. Lines further down in a wrapped box are
        // left out this way.
        const QRectF r = box(b);
        std::vector<PdfWord> found;
        for (const PdfWord &w : words)
            if (std::abs(w.top - r.top()) < 1.5 && w.left >= r.left() - 0.5 && w.right <= r.right() + 0.5)
                found.push_back(w);
        // Sorting by the right edge, largest first, puts the words in Persian reading order, so
        // the first one marks where the line begins.
        std::sort(found.begin(), found.end(), [](const PdfWord &a, const PdfWord &b) { return a.right > b.right; });
        QString text;
        // The PDF may hold the joined shapes of the letters, and compatibility normalisation turns
        // them back into plain letters. The pieces are joined without blanks, which is why the
        // expected texts below have none. If nothing was found the text is empty and the right
        // edge 0.
        for (const PdfWord &w : found)
            text += w.text.normalized(QString::NormalizationForm_KC);
        return std::make_pair(text, found.empty() ? 0.0 : found.front().right);
    };
    // The date, left-aligned in its box.
    const auto date = std::find_if(words.begin(), words.end(), [](const PdfWord &w) { return w.text == QLatin1String("1402/05/23"); });
    // The iterator is used right after this, so the test has to stop if the date was not printed
    // as one word.
    ASSERT_NE(date, words.end());
    EXPECT_NEAR(date->left, box(t->date).left() + kGap, 0.5);
    EXPECT_NEAR(date->top, box(t->date).top(), 1.5);
    // The payee and the amount in words start at the right of their boxes (the fill run follows them).
    const struct
    {
        const char *name;
        QString text;
        ChequeBox where;
    } rightAligned[] = {
        {"payee", QStringLiteral("علیرضایی"), t->toName},
        {"amount", QString(NumberToWords(QStringLiteral("1234560")) + QStringLiteral("ريال")).remove(QLatin1Char(' ')),
         t->alphabeticPrice},
    };
    for (const auto &r : rightAligned) {
        SCOPED_TRACE(r.name);
        const auto [text, right] = line(r.where);
        // Only the beginning is compared, because fill characters may follow the text up to the
        // end of the line.
        EXPECT_TRUE(text.startsWith(r.text)) << text.toStdString();
        EXPECT_NEAR(right, box(r.where).right() - kGap, 0.5);
    }
}

TEST_F(ChequeForm, F9ShowsTheChequePageAndPrintsTheSheet)
{
    auto form = Open(QStringLiteral("0"));
    TTarkeen_FRM &f = *form;
    FillGoodCheque(f);
    f.Orientation_CMB->setCurrentIndex(0);
    f.Position_CMB->setCurrentIndex(0);
    const QString before = dir.filePath(QStringLiteral("before.pdf"));
    const QString after = dir.filePath(QStringLiteral("after.pdf"));
    // The checks inside the preview run only if the preview does, so this flag keeps the test from
    // passing when F9 opens nothing.
    bool ran = false;
    onPreview = [&](Tarkeen::ReportPreview &Preview) {
        ran = true;
        // Exporting before and after printing shows that the preview keeps its own page: both
        // files have the 170 x 85 mm of the cheque, while the printed one has the 297 x 210 mm
        // sheet. Printing must not leave the sheet's size behind in the preview.
        EXPECT_TRUE(Preview.exportTo(Tarkeen::ReportExportFormat::Pdf, before));
        EXPECT_TRUE(Preview.print());
        EXPECT_TRUE(Preview.printed());
        EXPECT_TRUE(Preview.exportTo(Tarkeen::ReportExportFormat::Pdf, after));
    };
    f.Templete_Code1_EDT->setFocus();
    Key(Qt::Key_F9);
    ASSERT_TRUE(ran);
    EXPECT_NEAR(PdfPageSizeMm(before).width(), 170, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(before).height(), 85, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(printed).width(), 297, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(printed).height(), 210, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(after).width(), 170, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(after).height(), 85, 0.5);
}

TEST_F(ChequeForm, F10HandsTheTenItemsToTheVoucher)
{
    {
        auto form = Open(QStringLiteral("0"));
        TTarkeen_FRM &f = *form;
        FillGoodCheque(f);
        Retype(f.For_EDT, QStringLiteral("خرید کالا"));
        Reveal(f, f.WithoutDate_CHK);
        Press(f.WithoutDate_CHK);
        f.Templete_Code1_EDT->setFocus();
        Key(Qt::Key_F10);
        ASSERT_EQ(receipts.size(), 1);
        // An undated cheque still hands over its date and is marked by "-1" in the third item.
        // Items without a value are a single blank, not an empty text. The arg with nine strings
        // replaces its places in one go, so a "%" inside a value would not be taken for a place.
        EXPECT_EQ(receipts[0].join(QLatin1Char(';')),
                  QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10")
                      .arg(0).arg("1402/05/23", "-1", "1234560", " ", " ", " ", "خرید کالا", "علی رضایی", " "));
        EXPECT_EQ(f.ChequeInfo.Description, QStringLiteral("خرید کالا"));

        // The English tab hands the solar date of the Gregorian day on screen.
        Press(f.WithoutDate_CHK);
        f.Type_TC->setCurrentIndex(1);
        f.Date_EDT->SetText(QStringLiteral("2024/03/20"));
        // The change of tab has reset the amount, so it is typed again before the second
        // hand-over.
        Retype(f.Price_EDT, QStringLiteral("1250.5"));
        Key(Qt::Key_F10);
        ASSERT_EQ(receipts.size(), 2);
        // The expected date comes from ICU and not from the program's own conversion: 20 March
        // 2024 is the solar 1403/01/01. The "0" in the next item marks a dated cheque.
        EXPECT_EQ(receipts[1][1], IcuSolarDate(QDate(2024, 3, 20)));
        EXPECT_EQ(receipts[1][2], QStringLiteral("0"));
        EXPECT_EQ(receipts[1][3], QStringLiteral("1250.5"));
    }
    // A ";" inside the payee stays inside it.
    QStringList items = CommandLine(QStringLiteral("1402/05/23"), QStringLiteral("5000"), QStringLiteral("الف;ب"));
    items[6] = QStringLiteral("ملت");
    items[10] = QStringLiteral("ser;1");
    items << QStringLiteral("100");
    auto form = Open(items);
    SettingOption.MessageOption.Include(1);
    SettingOption.MessageOption.Include(3);
    EXPECT_EQ(form->ToName_EDT->text(), QStringLiteral("الف;ب"));
    form->Templete_Code1_EDT->setFocus();
    Key(Qt::Key_F10);
    // receipts belongs to the fixture, so the two hand-overs of the first form are still counted.
    ASSERT_EQ(receipts.size(), 3);
    // The items travel as a list. If they were joined with ";" and split again, the payee and the
    // last item would each fall apart, giving twelve items instead of ten.
    EXPECT_EQ(receipts[2].size(), 10);
    EXPECT_EQ(receipts[2][4], QStringLiteral("ملت"));
    EXPECT_EQ(receipts[2][8], QStringLiteral("الف;ب"));
    EXPECT_EQ(receipts[2][9], QStringLiteral("ser;1"));
    Key(Qt::Key_Escape);
    // The window need not be hidden by the time the key call returns, so the test waits for it.
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
}

// A plain TEST is enough, since ReceiptPrintItems and PlainAmount work on values alone and need
// neither a database nor a form.
TEST(ChequeFormRules, VoucherItemsJoinedAreThePartsText)
{
    TReceiptHandOver h;
    h.Date = QStringLiteral("1402/05/23");
    h.WithoutDate = false;
    // PlainAmount takes whole ten-thousandths and drops the zeros after the last needed digit:
    // 12345000 / 10000 gives "1234.5", 12345600000 gives "1234560" without a point, and the
    // smallest step, 1, gives "0.0001".
    h.Amount = PlainAmount(12345000);
    h.BankName = QStringLiteral("ملت");
    h.Payee = QStringLiteral("علی");
    // Fields of h that were never set come out as a single blank, so the list keeps its ten items
    // and each value keeps its position.
    EXPECT_EQ(ReceiptPrintItems(h).join(QLatin1Char(';')), QStringLiteral("0;1402/05/23;0;1234.5;ملت; ; ; ;علی; "));
    EXPECT_EQ(PlainAmount(12345600000), QStringLiteral("1234560"));
    EXPECT_EQ(PlainAmount(1), QStringLiteral("0.0001"));
}

}  // namespace
