/*
 * Drives the cheque form in batch mode with simulated keys and clicks, then checks the rows in
 * temp.MultiCheque, the messages, the grid and the PDF output. The fixture replaces the form's
 * interactive steps with callbacks, so pickers, printer choice, preview and batch dialog finish
 * without a user. Rows come in either through Add(), which goes through F4 and the dialog, or
 * through Seed(), which writes them directly and refreshes the form. Open() has to run before the
 * helpers that use the form, and the form is destroyed before the database is torn down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "ChequeModuleDatabase.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/Setting_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_MultiCheque_Get_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "platform/db/QueryModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/ReportTestSupport.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/UConvert.h"
#include "cheque/ChequeFormRules.h"
#include "support/TypeText.h"

namespace {

class TBatchForm : public TTarkeen_FRM
{
public:
    using TTarkeen_FRM::RefreshBatchButtons;
};

// The date ICU's Persian calendar gives for Start moved by Amount of Field.
QString IcuAdd(const QString &Start, UCalendarDateFields Field, int Amount)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the time zone. UTC has no daylight saving, so no clock
    // change can shift the day.
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                                   icu::Locale("fa_IR@calendar=persian"), status));
    const QStringList parts = Start.split(QLatin1Char('/'));
    // Without clear() the calendar would keep the current time of day and other fields beside the
    // three set here.
    c->clear();
    c->set(UCAL_EXTENDED_YEAR, parts.at(0).toInt());
    // ICU counts months from 0, so 06 is set as 5 and 1 is added again when the result is
    // formatted.
    c->set(UCAL_MONTH, parts.at(1).toInt() - 1);
    c->set(UCAL_DATE, parts.at(2).toInt());
    // When months are added and the target month is shorter, ICU lowers the day to its last one:
    // 1403/06/31 plus one month gives 1403/07/30.
    c->add(Field, Amount, status);
    const QString d = QStringLiteral("%1/%2/%3")
                          .arg(c->get(UCAL_EXTENDED_YEAR, status), 4, 10, QLatin1Char('0'))
                          .arg(c->get(UCAL_MONTH, status) + 1, 2, 10, QLatin1Char('0'))
                          .arg(c->get(UCAL_DATE, status), 2, 10, QLatin1Char('0'));
    EXPECT_FALSE(U_FAILURE(status));
    return d;
}

using Pos = std::pair<int, int>;  // a grid cell: row, column

// What a test enters in the batch dialog. An empty Date leaves the dialog's own date in place, and
// the last three fields are ignored while the wizard is hidden, so they may be left empty then.
struct TRowInput
{
    QString Date;
    QString Price;
    QString Payee;
    QString Distance;  // the wizard's, when shown
    int DistanceType = 1;  // 0 months, 1 days
    QString Count;
};

class ChequeBatch : public ChequeModuleDatabase
{
protected:
    void SetUp() override
    {
        ChequeModuleDatabase::SetUp();
        SettingOption.MessageOption.Include(1);
        SettingOption.MessageOption.Include(3);
    }
    void TearDown() override
    {
        // The form still reads the batch through the database, so it has to go before the base
        // class tears that down.
        form.reset();
        ChequeModuleDatabase::TearDown();
    }

    TBatchForm &Open()
    {
        form = std::make_unique<TBatchForm>();
        // The steps are replaced before init() and show(), so nothing started from there on can
        // wait for a user. Both pickers answer with a default item.
        form->Steps.PickTemplate = [](const QString &, const QString &) { return TSelectedItem(); };
        form->Steps.PickDescription = [] { return TSelectedItem(); };
        form->Steps.AskPrinter = [this](QPrinter &Printer) {
            // Counted before the cancel check, so a cancelled printer dialog counts as well.
            // Answering false stands for Cancel; otherwise the print goes to a PDF file that the
            // test can read.
            ++printDialogs;
            if (cancelPrint)
                return false;
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(printed);
            return true;
        };
        // With no onPreview set, the preview returns at once and nothing is printed from it.
        form->Steps.RunPreview = [this](Tarkeen::ReportPreview &Preview) {
            if (onPreview)
                onPreview(Preview);
        };
        form->Steps.RunBatchDialog = [this](TBaseDock_FRM &Dialog) {
            ++dialogs;
            // The step passes the base class, so this cast holds only as long as the form runs no
            // other dialog through RunBatchDialog.
            auto &d = static_cast<TTarkeen_MultiCheque_Get_FRM &>(Dialog);
            // isVisibleTo() tells whether the panel would show together with the dialog, while
            // isVisible() is false as long as the dialog itself is hidden.
            wizardShown = d.Wizard_PNL->isVisibleTo(&d);
            if (onDialog)
                onDialog(d);
        };
        form->init(fmNone, QStringLiteral("1"), QString());
        form->show();
        QApplication::setActiveWindow(form.get());
        // The focus checks and the keys rely on an active window, so the helper waits until the
        // form has become one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    void UseTemplate(const QString &Id)
    {
        form->Templete_Code2_EDT->setText(Id);
        // setText() causes no focus change, so the exit handler is called by hand to have the form
        // take up the new code.
        form->Templete_Code_EDTExit(form->Templete_Code2_EDT);
    }
    // Fills the batch dialog with Row and saves it; answers whether it saved.
    bool Fill(TTarkeen_MultiCheque_Get_FRM &d, const TRowInput &Row)
    {
        if (!Row.Date.isEmpty())
            d.ChequeDate_EDT->SetText(Row.Date);
        d.Price_EDT->setText(Row.Price);
        d.ToName_EDT->setText(Row.Payee);
        // The wizard is offered only for an empty batch. With rows present its edits are skipped
        // and the dialog saves a single row.
        if (d.Wizard_PNL->isVisibleTo(&d)) {
            d.Distance_EDT->setText(Row.Distance);
            d.DistanceType_CMB->setCurrentIndex(Row.DistanceType);
            d.Count_EDT->setText(Row.Count);
        }
        return d.Save();
    }
    // Adds rows through F4 and the dialog.
    bool Add(const TRowInput &Row)
    {
        // The dialog step runs inside Key(), so saved is set by the time Key() returns. If F4
        // opens no dialog, it stays false and the caller's check fails.
        bool saved = false;
        onDialog = [&](TTarkeen_MultiCheque_Get_FRM &d) { saved = Fill(d, Row); };
        form->Templete_Code2_EDT->setFocus();
        Key(Qt::Key_F4);
        // The callback refers to locals of this function, so it must not outlive the call.
        onDialog = nullptr;
        return saved;
    }
    QStringList Rows(const char *Field = "ChequeDate")
    {
        // Reads the table and not the grid, in ID order, so sorting the grid does not change the
        // result. Field is pasted in as a column name and has to be one.
        return Column(QStringLiteral("SELECT %1 FROM temp.MultiCheque ORDER BY ID").arg(QLatin1String(Field)));
    }
    QList<TShownMessage> Balloons() const
    {
        QList<TShownMessage> balloons;
        // The presenter also records notices and questions, which must not be counted as balloons.
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m;
        return balloons;
    }
    QString LastBalloon() const { return Balloons().isEmpty() ? QString() : Balloons().last().Balloon.Text; }
    QModelIndex Cell(int Row, const QString &Field) const
    {
        return form->MultiCheque_GRD->model()->index(Row, form->MultiCheque_GRD->ColumnOfField(Field));
    }
    void Click(int Row, int Column)
    {
        TSmartDBGrid_NRL *g = form->MultiCheque_GRD;
        const QModelIndex i = g->model()->index(Row, Column);
        // A cell scrolled out of view has a rectangle outside the viewport, and a click there
        // would not reach it.
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
    QColor CellColour(int Row, const QString &Field)
    {
        TSmartDBGrid_NRL *g = form->MultiCheque_GRD;
        // The colour is read from the painted viewport, 3 pixels in from the cell's top left
        // corner, to hit the background and not the cell's border or text. The cell must be in
        // view, as nothing is scrolled here.
        const QRect r = g->visualRect(Cell(Row, Field));
        return g->viewport()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
    }

    // N rows of 1,000 x (i + 1) Rials for payees P1.., dated 1402/01/01 + i days.
    void Seed(int N)
    {
        // Amounts are stored multiplied by 10,000, so row 0 with 1,000 is written as 10,000,000.
        // The day is i + 1 and the first Persian month has 31 days, so N must not exceed 31. A
        // first argument of 0 adds a new row.
        for (int i = 0; i < N; ++i)
            Tarkeen_DM->WriteMultiCheque(0, QStringLiteral("1402/01/%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("P%1").arg(i + 1), qint64(i + 1) * 1000 * 10000, QString());
        // The rows were written behind the open dataset's back: Requery() makes it see them, and
        // RefreshData() then brings the form and its buttons into line.
        Tarkeen_DM->MultiCheque_CDS->Requery();
        form->RefreshData();
    }
    // The grid focused on a cell.
    void Focus(int Row, int Column)
    {
        TSmartDBGrid_NRL *g = form->MultiCheque_GRD;
        g->setFocus(Qt::OtherFocusReason);
        g->setCurrentIndex(g->model()->index(Row, Column));
        // A failed ASSERT leaves this helper only; the test goes on after the call.
        ASSERT_EQ(QApplication::focusWidget(), g);
    }
    Pos At() const
    {
        const QModelIndex i = form->MultiCheque_GRD->currentIndex();
        return {i.row(), i.column()};
    }

    // Has to be declared before printed, whose initialiser uses it.
    QTemporaryDir dir;
    QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    int printDialogs = 0;
    int dialogs = 0;
    bool cancelPrint = false;
    // Holds the answer of the latest dialog run, so it is read right after Add().
    bool wizardShown = false;
    std::function<void(Tarkeen::ReportPreview &)> onPreview;
    std::function<void(TTarkeen_MultiCheque_Get_FRM &)> onDialog;
    std::unique_ptr<TBatchForm> form;
};

// The background of a row marked as printed, as the text #e3fee2, so that it can be compared with
// CellColour().name().
const QString kGreen = QColor(227, 254, 226).name();

// ---- The dialog and its series

TEST_F(ChequeBatch, TheWizardAddsASeriesOnlyWhileTheBatchIsEmpty)
{
    Open();
    // Type 1 counts in days, so three cheques at a distance of 2 fall on 01, 03 and 05. The typed
    // 5000 is stored as 50,000,000.
    ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"), QStringLiteral("2"), 1,
                     QStringLiteral("3")}));
    EXPECT_TRUE(wizardShown);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1402/01/01"), QStringLiteral("1402/01/03"), QStringLiteral("1402/01/05")}));
    EXPECT_EQ(Rows("ToName"), QStringList(3, QStringLiteral("رضا")));
    EXPECT_EQ(Rows("Price"), QStringList(3, QStringLiteral("50000000")));
    EXPECT_EQ(Rows("IsPrint"), QStringList(3, QStringLiteral("0")));
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.last().Form, TShownMessage::TForm::Notice);
    EXPECT_TRUE(presenter.Shown.last().Notice.contains(QStringLiteral("اطلاعات چک")));
    // With rows the dialog adds one row and shows no wizard.
    ASSERT_TRUE(Add({QStringLiteral("1402/02/01"), QStringLiteral("7000"), QStringLiteral("علی"), {}, 1, {}}));
    EXPECT_FALSE(wizardShown);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(form->MultiCheque_GRD->model()->rowCount(), 4);
}

TEST_F(ChequeBatch, SeriesByMonthsAndDaysAgreeWithIcu)
{
    // The starts sit on calendar edges. 1403 is a leap year and has a 12/30, 1402 ends on 12/29,
    // so seven days after that is 1403/01/07, and the daily series from 1403/11/28 passes from
    // 11/30 to 12/01.
    const struct
    {
        const char *start;
        int count;
        int interval;
        bool months;
    } cases[] = {{"1402/01/01", 3, 2, false}, {"1403/06/31", 8, 1, true}, {"1403/12/30", 4, 1, true},
                 {"1403/11/28", 6, 1, false}, {"1403/12/15", 5, 12, true}, {"1402/12/29", 4, 7, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        const std::optional<QStringList> dates = ChequeSeriesDates(QLatin1String(c.start), c.count, c.interval, c.months);
        ASSERT_TRUE(dates);
        ASSERT_EQ(dates->size(), c.count);
        // Each date is reckoned from the start and not from the date before it. From 1403/06/31
        // the months 07 to 12 give day 30, but i = 7 gives 1404/01/31 again; stepping on from
        // 12/30 would give 01/30.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(dates->at(i), IcuAdd(QLatin1String(c.start), c.months ? UCAL_MONTH : UCAL_DATE, i * c.interval))
                << i;
    }
}

TEST_F(ChequeBatch, AWizardOutsideItsBoundsIsRefusedAndAddsNothing)
{
    // A zero is reported as a missing value, while 1001 cheques or a negative distance are
    // reported as invalid. In the last case the two numbers fail together: 999 steps of 9,000
    // months reach 749,250 years ahead, and the distance gets the blame.
    const struct
    {
        const char *distance;
        const char *count;
        QString balloon;
    } cases[] = {
        {"2", "0", QStringLiteral("لطفا تعداد چک را مشخص نمایید")},
        {"2", "1001", QStringLiteral("مقدار تعداد چک نامعتبر است")},
        {"-2", "3", QStringLiteral("مقدار فاصله زمانی نامعتبر است")},
        {"0", "3", QStringLiteral("لطفا فاصله زمانی را مشخص نمایید")},
        {"9000", "1000", QStringLiteral("مقدار فاصله زمانی نامعتبر است")},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        SCOPED_TRACE(c.distance);
        // Messages pile up across the cases, so the list is emptied for LastBalloon() to speak for
        // this one alone.
        presenter.Shown.clear();
        EXPECT_FALSE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"),
                          QLatin1String(c.distance), 0, QLatin1String(c.count)}));
        EXPECT_EQ(LastBalloon(), c.balloon);
        EXPECT_TRUE(Rows().isEmpty());
    }
}

TEST_F(ChequeBatch, APayeeTypedLetterByLetterReachesTheRowAndItsPrintedCheque)
{
    const QStringList payees{QStringLiteral("علی کریمی"), QStringLiteral("John Smith")};
    Open();
    UseTemplate(QStringLiteral("100"));
    int picks = 0;
    form->Steps.PickDescription = [&] {
        ++picks;
        return TSelectedItem();
    };
    for (int i = 0; i < payees.size(); ++i) {
        SCOPED_TRACE(payees[i].toStdString());
        bool saved = false;
        onDialog = [&](TTarkeen_MultiCheque_Get_FRM &d) {
            d.ChequeDate_EDT->SetText(QStringLiteral("1402/01/01"));
            d.Price_EDT->setText(QStringLiteral("5000"));
            // The first payee meets an empty batch and so the wizard, where a count of 1 keeps it
            // to one row. The second finds a row and no wizard.
            if (d.Wizard_PNL->isVisibleTo(&d)) {
                d.Distance_EDT->setText(QStringLiteral("1"));
                d.Count_EDT->setText(QStringLiteral("1"));
            }
            d.ToName_EDT->setFocus();
            TypeText(d.ToName_EDT, payees[i]);
            EXPECT_EQ(d.ToName_EDT->text(), payees[i]);
            saved = d.Save();
        };
        form->Templete_Code2_EDT->setFocus();
        Key(Qt::Key_F4);
        onDialog = nullptr;
        ASSERT_TRUE(saved);
        EXPECT_EQ(Rows("ToName").value(i), payees[i]);

        // Without removing the earlier PDF, the second payee's check could pass on the first one's
        // print.
        QFile::remove(printed);
        // Makes the first row current again, so for the second payee the click itself has to
        // select the row that is printed.
        Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
        Click(i, 0);
        ASSERT_TRUE(QFile::exists(printed));
        const QString text = ReportTest::PdfText(printed);
        // Checked word by word, so the result does not depend on the order or spacing in which the
        // PDF gives back the two names.
        for (const QString &word : payees[i].split(QLatin1Char(' ')))
            EXPECT_TRUE(text.contains(word)) << text.toStdString();
    }
    // Typing never opened the descriptions picker.
    EXPECT_EQ(picks, 0);
}

TEST_F(ChequeBatch, TheDialogRefusesAMissingPayeeOrAmount)
{
    Open();
    EXPECT_FALSE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QString(), QStringLiteral("1"), 1,
                      QStringLiteral("1")}));
    EXPECT_EQ(LastBalloon(), QStringLiteral("لطفا در وجه را مشخص نمایید"));
    // An amount of 0 counts as missing, like an empty one.
    EXPECT_FALSE(Add({QStringLiteral("1402/01/01"), QStringLiteral("0"), QStringLiteral("رضا"), QStringLiteral("1"), 1,
                      QStringLiteral("1")}));
    EXPECT_EQ(LastBalloon(), QStringLiteral("لطفا مبلغ چک را مشخص نمایید"));
    EXPECT_TRUE(Rows().isEmpty());
}

// ---- Checks, buttons and keys

TEST_F(ChequeBatch, ValidateBatchStopsAtTheFirstFailure)
{
    // Each bad case breaks one condition and keeps the others good, so the balloon must come from
    // that condition's check.
    const struct
    {
        const char *name;
        QString templateId;
        bool rows;
        bool anyBox;
        QString balloon;
    } cases[] = {
        {"no template", QString(), true, true, QStringLiteral("لطفا نوع قالب چک را مشخص نمایید")},
        {"unknown template", QStringLiteral("999"), true, true, QString()},
        {"no rows", QStringLiteral("100"), false, true, QStringLiteral("هیچ چکی به ثبت نرسیده است.")},
        {"no box", QStringLiteral("100"), true, false, QStringLiteral("حداقل یکی از موارد می بایست برای چاپ انتخاب شود.")},
        {"good", QStringLiteral("100"), true, true, QString()},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tarkeen_DM->DeleteAllMultiCheque();
        if (c.rows)
            Tarkeen_DM->WriteMultiCheque(0, QStringLiteral("1402/01/01"), QStringLiteral("رضا"), 50000000, QString());
        Tarkeen_DM->MultiCheque_CDS->Requery();
        UseTemplate(c.templateId);
        // Ticks the price box alone or none at all, which shows that one box out of the eight is
        // enough.
        for (TSmartCheckBox_NRL *b : {form->IsVisiblePrice_CHK, form->IsVisibleAlphabeticPrice_CHK, form->IsVisibleDate_CHK,
                                      form->IsVisibleAlphabeticDate_CHK, form->IsVisibleDescription_CHK,
                                      form->IsVisibleLine_CHK, form->IsVisiblePerferazh, form->IsVisibleToName_CHK})
            b->setChecked(c.anyBox && b == form->IsVisiblePrice_CHK);
        // UseTemplate() runs the exit handler, which may show a balloon of its own for an unknown
        // code. Clearing here leaves just what ValidateBatch() shows.
        presenter.Shown.clear();
        const bool good = QLatin1String(c.name) == QLatin1String("good");
        EXPECT_EQ(form->ValidateBatch(), good);
        if (good)
            EXPECT_TRUE(Balloons().isEmpty());
        else if (c.balloon.isEmpty())
            EXPECT_EQ(Balloons().size(), 1);  // the not-registered balloon on the template edit
        else
            EXPECT_EQ(LastBalloon(), c.balloon);
    }
}

TEST_F(ChequeBatch, RowButtonsFollowRowsAndTheScannedChequeAndKeysActOnlyWhenEnabled)
{
    Open();
    for (bool rows : {false, true}) {
        for (bool scanned : {false, true}) {
            SCOPED_TRACE(rows);
            SCOPED_TRACE(scanned);
            Tarkeen_DM->DeleteAllMultiCheque();
            if (rows)
                Tarkeen_DM->WriteMultiCheque(0, QStringLiteral("1402/01/01"), QStringLiteral("رضا"), 50000000, QString());
            Tarkeen_DM->MultiCheque_CDS->Requery();
            // The visible label is what marks the form as holding a scanned cheque, so it is set
            // before RefreshData() works out the buttons.
            form->QR_LBL->setVisible(scanned);
            form->RefreshData();
            const bool on = rows && !scanned;
            EXPECT_TRUE(form->New_BTN->isEnabled());
            for (TSmartButton_NRL *b : {form->Edit_BTN, form->Delete_BTN, form->DeleteAll_BTN, form->PrintList_BTN})
                EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
            // Disabled buttons' keys do nothing: no dialog, no question.
            dialogs = 0;
            presenter.Shown.clear();
            form->Templete_Code2_EDT->setFocus();
            // F5 edits, F7 deletes and Ctrl+F7 deletes the whole batch. With no onDialog set, the
            // edit dialog ends unsaved: it adds to dialogs but shows no message, so the two
            // messages expected below are the delete questions.
            Key(Qt::Key_F5);
            Key(Qt::Key_F7);
            Key(Qt::Key_F7, Qt::ControlModifier);
            EXPECT_EQ(dialogs, on ? 1 : 0);
            EXPECT_EQ(presenter.Shown.size(), on ? 2 : 0);  // the two questions, answered No
            EXPECT_EQ(Rows().size(), rows ? 1 : 0);
        }
    }
    form->QR_LBL->hide();
    form->RefreshData();
    Key(Qt::Key_F4);
    // The last round had its keys disabled and left the counter at 0, so this 1 comes from F4.
    EXPECT_EQ(dialogs, 1);
}

TEST_F(ChequeBatch, DeleteAndDeleteAllAfterTheirQuestions)
{
    Open();
    ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"), QStringLiteral("1"), 0,
                     QStringLiteral("3")}));
    // Type 0 counts in months, so the rows are 01/01, 02/01 and 03/01. Record numbers start at 0,
    // which makes 1402/02/01 the one to go.
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(1);
    // The question is asked while the key is handled, so its answer has to be in place before
    // Key().
    presenter.Answer(mrYes);
    form->Templete_Code2_EDT->setFocus();
    Key(Qt::Key_F7);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1402/01/01"), QStringLiteral("1402/03/01")}));
    presenter.Shown.clear();
    presenter.Answer(mrYes);
    Key(Qt::Key_F7, Qt::ControlModifier);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown.at(0).Request.Instruction, QStringLiteral("حذف همه سطرها"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(form->Edit_BTN->isEnabled());
}

// ---- The editable grid

// Columns as the grid shows them: the two buttons, amount, national code, payee, date.
enum { cPrint, cPreview, cPrice, cCode, cPayee, cDate };

TEST_F(ChequeBatch, EnterAndCtrlEnterMoveAsTheirTableSays)
{
    // Enter goes to the next lower column and from the print column to the date of the row below,
    // adding a row after the last one: row 2, column 0 becomes row 3, column 5. Ctrl+Enter goes to
    // the next higher column. From the date it goes to the date of the row above, or in the first
    // row to that row's print column.
    const struct
    {
        int row, column;
        bool ctrl;
        int toRow, toColumn;
        bool appended;
    } cases[] = {
        {0, cDate, false, 0, cPayee, false},    {0, cPrice, false, 0, cPreview, false},
        {0, cPrint, false, 1, cDate, false},    {2, cPrint, false, 3, cDate, true},
        {1, cCode, true, 1, cPayee, false},     {1, cDate, true, 0, cDate, false},
        {0, cDate, true, 0, cPrint, false},     {2, cPreview, true, 2, cPrice, false},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << (c.ctrl ? " Ctrl+Enter" : " Enter"));
        // A case may append a row, so the batch is built anew for each one.
        Tarkeen_DM->DeleteAllMultiCheque();
        Seed(3);
        Focus(c.row, c.column);
        Key(Qt::Key_Return, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(At(), Pos(c.toRow, c.toColumn));
        EXPECT_EQ(Rows().size(), c.appended ? 4 : 3);
        // The dataset's current record has to follow the grid's cell, because editing, deleting
        // and printing work on that record.
        EXPECT_EQ(Tarkeen_DM->MultiCheque_CDS->RecNo(), c.toRow);
        EXPECT_EQ(QApplication::focusWidget(), form->MultiCheque_GRD);
        if (c.appended) {
            // The appended row is empty and not printed.
            EXPECT_EQ(Rows("ToName").last(), QString());
            EXPECT_EQ(Rows("IsPrint").last(), QStringLiteral("0"));
            // The missing amount is stored as NULL and not as 0. The three seeded rows have
            // amounts, so exactly one row may match.
            EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM temp.MultiCheque WHERE Price IS NULL")),
                      QStringLiteral("1"));
        }
    }
}

TEST_F(ChequeBatch, LeavingAnEmptyAmountPayeeOrDateCellIsVetoed)
{
    const struct
    {
        const char *field;
        int column;
        QString balloon;
    } cases[] = {
        {"Price", cPrice, QStringLiteral("مبلغ چک مشخص نشده است")},
        {"ToName", cPayee, QStringLiteral("عبارت در وجه مشخص نشده است")},
        {"ChequeDate", cDate, QStringLiteral("تاریخ سررسید مشخص نشده است")},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        Tarkeen_DM->DeleteAllMultiCheque();
        Seed(2);
        // The dialog refuses a row without payee or amount, so the gap is written straight into
        // the first row of the table.
        dm->ADOConnection.Exec(QStringLiteral("UPDATE temp.MultiCheque SET %1 = NULL WHERE ID = (SELECT min(ID) FROM temp.MultiCheque)")
                 .arg(QLatin1String(c.field)));
        Tarkeen_DM->MultiCheque_CDS->Requery();
        // Enter, Ctrl+Enter, an arrow and a click into another column are all refused.
        const std::function<void()> moves[] = {
            [] { Key(Qt::Key_Return); },
            [] { Key(Qt::Key_Return, Qt::ControlModifier); },
            [] { Key(Qt::Key_Home); },
            [this] { Click(1, cPrint); },
        };
        for (const auto &move : moves) {
            // Each move starts on the empty cell with no messages recorded, so the single balloon
            // belongs to that move.
            Focus(0, c.column);
            presenter.Shown.clear();
            move();
            EXPECT_EQ(At(), Pos(0, c.column));
            ASSERT_EQ(Balloons().size(), 1);
            EXPECT_EQ(Balloons().at(0).Balloon.Title, QStringLiteral("اعتبارسنجی"));
            EXPECT_EQ(LastBalloon(), c.balloon);
            EXPECT_EQ(QApplication::focusWidget(), form->MultiCheque_GRD);
        }
        // The refused click was on a print button, so no print may have started, and the refused
        // Enter may not have added a row either.
        EXPECT_EQ(printDialogs, 0);
        EXPECT_EQ(Rows().size(), 2);
        // Down stays in the column: no veto.
        presenter.Shown.clear();
        Focus(0, c.column);
        Key(Qt::Key_Down);
        EXPECT_EQ(At(), Pos(1, c.column));
        EXPECT_TRUE(Balloons().isEmpty());
    }
}

TEST_F(ChequeBatch, CellsEditWithTheLibrarysEditorsAndWriteBack)
{
    Open();
    UseTemplate(QStringLiteral("100"));
    Seed(3);
    TSmartDBGrid_NRL *g = form->MultiCheque_GRD;
    // The footer shows the sum in typed units, 1,000 + 2,000 + 3,000, although the stored amounts
    // are 10,000 times larger. Under the date it shows the number of rows.
    EXPECT_EQ(g->FooterText(cPrice), QStringLiteral("6,000"));
    EXPECT_EQ(g->FooterText(cDate), QStringLiteral("3"));
    EXPECT_EQ(g->model()->index(1, cPrice).data().toString(), QStringLiteral("2,000"));

    // Row 1 printed, then its amount typed anew: value, footer, mark and colour follow.
    Click(1, cPrint);
    ASSERT_EQ(Rows("IsPrint"), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
    Focus(1, cPrice);
    // The first character typed on a cell opens its editor and becomes the start of its text.
    // Focus is then in the editor, where 500 follows the 7 and makes 7500.
    TypeText(g, QStringLiteral("7"));
    auto *amount = qobject_cast<TSmartEdit_NRL *>(QApplication::focusWidget());
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->EditType(), etCurrency);
    TypeText(amount, QStringLiteral("500"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Rows("Price").at(1), QStringLiteral("75000000"));
    // A changed amount means the printed cheque no longer matches the row, so the mark falls back
    // to 0.
    EXPECT_EQ(Rows("IsPrint").at(1), QStringLiteral("0"));
    // 1,000 + 7,500 + 3,000.
    EXPECT_EQ(g->FooterText(cPrice), QStringLiteral("11,500"));
    EXPECT_NE(CellColour(1, QStringLiteral("ToName")).name(), kGreen);
    EXPECT_EQ(At(), Pos(1, cPreview));  // Enter went on to the previous column

    // The payee through the text editor; leaving the grid with the editor open posts it.
    Focus(2, cPayee);
    Key(Qt::Key_F2);
    auto *payee = qobject_cast<TSmartEdit_NRL *>(QApplication::focusWidget());
    ASSERT_NE(payee, nullptr);
    payee->selectAll();
    TypeText(payee, QStringLiteral("مریم"));
    form->Description2_EDT->setFocus(Qt::OtherFocusReason);
    // Lets events queued by the focus change run before the table is read.
    QApplication::processEvents();
    EXPECT_EQ(Rows("ToName").at(2), QStringLiteral("مریم"));

    // The date through the date edit: a real date is taken, a malformed one refused.
    Focus(0, cDate);
    Key(Qt::Key_F2);
    auto *date = qobject_cast<TSmartDateEdit_NRL *>(QApplication::focusWidget());
    ASSERT_NE(date, nullptr);
    date->SetText(QStringLiteral("1402/12/30"));
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), date);  // 1402 is no leap year: refused, still editing
    EXPECT_EQ(Rows().at(0), QStringLiteral("1402/01/01"));
    date->SetText(QStringLiteral("1403/12/30"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Rows().at(0), QStringLiteral("1403/12/30"));
    EXPECT_EQ(At(), Pos(0, cPayee));

    // Escape leaves the row as it was.
    Focus(0, cCode);
    TypeText(g, QStringLiteral("1"));
    TypeText(QApplication::focusWidget(), QStringLiteral("23"));
    // The editor has to use up this Escape: the typed 123 is dropped, and the form must not take
    // the key as its own and close.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Rows("NationalCode").at(0), QString());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChequeBatch, TabLeavesTheGrid)
{
    Open();
    Seed(2);
    Focus(0, cPayee);
    Key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), form->MultiCheque_GRD);
    // Focus on a child of the grid, such as a cell editor, would pass the check above although Tab
    // had not left the grid.
    EXPECT_FALSE(form->MultiCheque_GRD->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ChequeBatch, TheGridsCopyMenuCopiesTheCurrentRowsWords)
{
    Open();
    Seed(3);
    Focus(2, cPayee);
    // Stands in for a right click. The words must come from the current row 2, which Seed() gave
    // 3,000.
    emit form->MultiCheque_GRD->customContextMenuRequested(QPoint(10, 10));
    ASSERT_TRUE(form->AlphabeticPrice_PUM->isVisible());
    EXPECT_TRUE(form->CopyRial_MNU->isVisible());
    EXPECT_FALSE(form->CopyToman_MNU->isVisible());  // the Toman option is off
    form->CopyRial_MNU->trigger();
    // trigger() runs the action without closing the popup, so it is closed by hand.
    form->AlphabeticPrice_PUM->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), NumberToWords(QStringLiteral("3000")).trimmed() + QStringLiteral(" ريال"));
}

TEST_F(ChequeBatch, TheMainWindowsBatchCommandOpensTheFormInBatchMode)
{
    bool seen = false;
    // OpenChequeForm() runs the form modally and returns when it closes, so the checks are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<TTarkeen_FRM *>(QApplication::activeModalWidget());
        if (shown) {
            // If another widget or none is modal, the checks below are skipped; seen then stays
            // false and fails the test.
            seen = true;
            EXPECT_EQ(shown->OpenMode, tomGroup);
            EXPECT_EQ(shown->Title_LBL->text(), QStringLiteral("چاپ چک دسته ای"));
            EXPECT_TRUE(shown->MultiCheque_GRD->isVisibleTo(shown));
            EXPECT_TRUE(shown->New_BTN->isEnabled());
            // The batch starts without rows, so there is nothing to edit yet.
            EXPECT_FALSE(shown->Edit_BTN->isEnabled());
            shown->close();
        }
    });
    // The fallback that ends the modal run whatever happened.
    QTimer::singleShot(200, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    OpenChequeForm({QStringLiteral("1")});
    EXPECT_TRUE(seen);
}

// ---- The printed mark

TEST_F(ChequeBatch, TheClickedRowsPrintMarksThatRowOnly)
{
    Open();
    UseTemplate(QStringLiteral("100"));
    ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"), QStringLiteral("1"), 1,
                     QStringLiteral("3")}));
    const QStringList headers{form->MultiCheque_GRD->model()->headerData(0, Qt::Horizontal).toString(),
                              form->MultiCheque_GRD->model()->headerData(1, Qt::Horizontal).toString()};
    EXPECT_EQ(headers, (QStringList{QStringLiteral("چاپ"), QStringLiteral("پیش نمایش")}));
    // Row 0 is made current before each colour is sampled, so rows 1 and 2 are compared in the
    // same state before and after printing.
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
    form->MultiCheque_GRD->setFocus(Qt::OtherFocusReason);  // the grid tints its rows while focused
    const QColor before = CellColour(1, QStringLiteral("ToName"));

    // A cancelled dialog marks nothing.
    cancelPrint = true;
    // Column 0 is the print button. The counter shows that the printer was asked for, and the
    // unchanged marks that Cancel stopped there.
    Click(2, 0);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(Rows("IsPrint"), QStringList(3, QStringLiteral("0")));

    cancelPrint = false;
    // The first click may have left row 2 current; going back to row 0 makes the second click find
    // its row again.
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
    Click(2, 0);
    EXPECT_EQ(printDialogs, 2);
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_EQ(Rows("IsPrint"), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
    EXPECT_EQ(CellColour(2, QStringLiteral("ToName")).name(), kGreen);
    EXPECT_NE(CellColour(1, QStringLiteral("ToName")).name(), kGreen);
    // Row 1 must look just as it did before its neighbour was marked.
    EXPECT_EQ(CellColour(1, QStringLiteral("ToName")).name(), before.name());

    // Editing the printed row clears its mark and its colour.
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(2);
    onDialog = [&](TTarkeen_MultiCheque_Get_FRM &d) {
        EXPECT_EQ(d.ToName_EDT->text(), QStringLiteral("رضا"));
        // Changing the payee alone is enough to clear the mark.
        d.ToName_EDT->setText(QStringLiteral("مریم"));
        EXPECT_TRUE(d.Save());
    };
    Key(Qt::Key_F5);
    EXPECT_EQ(Rows("IsPrint"), QStringList(3, QStringLiteral("0")));
    EXPECT_EQ(Rows("ToName").last(), QStringLiteral("مریم"));
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
    EXPECT_NE(CellColour(2, QStringLiteral("ToName")).name(), kGreen);
}

TEST_F(ChequeBatch, PrintingFromARowsPreviewMarksItAndClosingItDoesNot)
{
    Open();
    UseTemplate(QStringLiteral("100"));
    ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"), QStringLiteral("1"), 1,
                     QStringLiteral("2")}));
    bool ran = false;
    // This preview runs but prints nothing, like one that is looked at and closed, so both marks
    // must stay 0.
    onPreview = [&](Tarkeen::ReportPreview &) { ran = true; };
    Click(1, 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Rows("IsPrint"), QStringList(2, QStringLiteral("0")));
    // Now the preview prints, and a successful print has to mark row 1 and leave row 0 alone.
    onPreview = [&](Tarkeen::ReportPreview &Preview) { EXPECT_TRUE(Preview.print()); };
    Tarkeen_DM->MultiCheque_CDS->SetRecNo(0);
    Click(1, 1);
    EXPECT_EQ(Rows("IsPrint"), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(ChequeBatch, NoBatchRowReachesTheDatabaseFile)
{
    Open();
    UseTemplate(QStringLiteral("100"));
    ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QStringLiteral("5000"), QStringLiteral("رضا"), QStringLiteral("1"), 1,
                     QStringLiteral("3")}));
    // Printing and deleting are included because they change rows as well, and neither may write
    // to the file.
    Click(0, 0);
    presenter.Answer(mrYes);
    form->Templete_Code2_EDT->setFocus();
    Key(Qt::Key_F7);
    EXPECT_EQ(Rows().size(), 2);
    form->close();
    QApplication::processEvents();
    // The form is gone before the file and the temporary schema are examined, so what its closing
    // does is covered too.
    form.reset();
    // The file is read from outside the program's own connection. Temporary tables are not listed
    // in sqlite_master, so a count above 0 would mean a batch table was created in the file
    // itself. The prefix makes the count easy to find in the shell's output.
    const QString out = SqlcipherShell(GetDatabaseFileName(),
                                       QStringLiteral("SELECT 'tables:' || count(*) FROM sqlite_master WHERE name LIKE "
                                                      "'%MultiCheque%';\n"));
    EXPECT_TRUE(out.contains(QStringLiteral("tables:0"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("رضا")));
    // sqlite_temp_master lists the temporary tables of the connection that asks, so this shows
    // that the batch table was dropped along with the form.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = 'MultiCheque'")),
              QStringLiteral("0"));
}

// ---- The list report

TEST_F(ChequeBatch, ThePrintListNumbersTheRowsInTheGridsOrderWithCountSumAndWords)
{
    Open();
    // Deliberately unsorted: by amount, descending, they become 3,500,000, 125,000, 98,000 and
    // 7,000. Their sum is 3,730,000.
    const QList<qint64> amounts{125000, 7000, 3500000, 98000};
    qint64 sum = 0;
    for (qint64 a : amounts) {
        ASSERT_TRUE(Add({QStringLiteral("1402/01/01"), QString::number(a), QStringLiteral("رضا"), QStringLiteral("1"), 1,
                         QStringLiteral("1")}));
        sum += a;
    }
    // The list has to follow this order and not the order in which the rows were added.
    form->MultiCheque_GRD->SortByColumn(form->MultiCheque_GRD->ColumnOfField(QStringLiteral("Price")), Qt::DescendingOrder);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    // The list is shown by the shared report form and not through the cheque form's own preview
    // step, so its preview is caught here and exported.
    TReport_FRM::Instance()->RunPreview = [&](Tarkeen::ReportPreview &Preview) {
        EXPECT_TRUE(Preview.exportTo(Tarkeen::ReportExportFormat::Pdf, pdf));
    };
    // The handler is called directly, which a disabled button would not prevent, so its state is
    // checked first.
    ASSERT_TRUE(form->PrintList_BTN->isEnabled());
    form->PrintList_BTNClick();
    ASSERT_TRUE(QFile::exists(pdf));

    // Each row: its number at the right, its amount at the left, on one line.
    const std::vector<ReportTest::PdfWord> words = ReportTest::PdfWords(pdf);
    QList<qint64> sorted = amounts;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (int i = 0; i < sorted.size(); ++i) {
        SCOPED_TRACE(i);
        // The same digit may stand elsewhere on the page, so a row number counts only near the
        // right edge.
        const auto number = std::find_if(words.begin(), words.end(), [&](const ReportTest::PdfWord &w) {
            return w.text == QString::number(i + 1) && w.left > 185;
        });
        ASSERT_NE(number, words.end());
        // Tops less than 1 apart are taken as one line; on that line the amount is the word that
        // ends near the left edge.
        const auto amount = std::find_if(words.begin(), words.end(), [&](const ReportTest::PdfWord &w) {
            return std::abs(w.top - number->top) < 1 && w.right < 70;
        });
        ASSERT_NE(amount, words.end());
        // The report groups the digits with commas, which are removed before comparing.
        EXPECT_EQ(QString(amount->text).remove(QLatin1Char(',')), QString::number(sorted.at(i)));
    }
    // The count beside its caption, between the numbers and the amounts.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const ReportTest::PdfWord &w) {
        // Without these bounds the row number 4, found to the right of 185, would pass for the
        // count.
        return w.text == QString::number(amounts.size()) && w.left > 90 && w.right < 170;
    }));
    const QString text = ReportTest::PdfText(pdf);
    EXPECT_TRUE(QString(text).remove(QLatin1Char(',')).contains(QString::number(sum))) << text.toStdString();
    // Not const because remove() below changes it in place. Spaces are taken out of both texts,
    // since the PDF may space the words differently.
    QString spoken = NumberToWords(QString::number(sum));
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(spoken.remove(QLatin1Char(' ')))) << text.toStdString();
    for (const QString &caption : {QStringLiteral("صدور چک دسته ای"), QStringLiteral("فقره چک به مبلغ"),
                                   QStringLiteral("تنظیم کننده"), QStringLiteral("مدیر عامل"), QStringLiteral("حسابداری")})
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
}

}  // namespace
