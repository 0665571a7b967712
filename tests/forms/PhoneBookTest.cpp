/*
 * Drives the contact book's forms with real key events and clicks against a seeded database, and
 * reads the result back from the database file rather than from the forms. Changes to a contact's
 * numbers gather in the data module's PhoneNumber_CDS and reach the PhoneNumber table only when
 * the contact is saved, which is what the tests on saving, rollback and cancelling turn on. The
 * number dialog runs modally, so its script has to be set with WhenNumberDialogRuns before the
 * click that opens it; likewise an answer is queued before the question comes. The printed book is
 * exported to PDF and judged by the positions of its words.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartDetailView_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"
#include "forms/PhoneBook_DM_UNT.h"
#include "forms/PhoneBook_Get_Detail_UNT.h"
#include "forms/PhoneBook_Get_UNT.h"
#include "forms/PhoneBook_List_UNT.h"
#include "forms/Select_Entity_Frame_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportRender.h"
#include "support/ModelCheck.h"

namespace {

// Types text through real key events, digits of any script included.
void TypeKeys(QWidget *W, const QString &Keys)
{
    for (QChar c : Keys) {
        // For an ASCII character the Qt key code is its upper case form, so 'a' goes as Key_A with
        // the text "a". Others, such as Persian digits, have no such code and are carried by the
        // text alone.
        const Qt::Key code = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, W, code, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, W, code, QString(c), Qt::NoModifier);
    }
}

// The template database with a contact book, its data module and scripted messages.
class PhoneBookTest : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        // The data module is built on the open database, so it comes after the base's SetUp and
        // goes before the base's TearDown.
        ProgramDatabase::SetUp();
        book = std::make_unique<TPhoneBook_DM>();
    }
    void TearDown() override
    {
        book.reset();
        ProgramDatabase::TearDown();
    }
    void Exec(const QString &Sql) { dm->ADOConnection.ExecScript(Sql); }
    // Goes to the database file by its name, not through the form's data sets, so the tests see
    // what was stored. Rows come back parted by line breaks and columns by '|'.
    QString Shell(const QString &Sql) { return SqlcipherShell(GetDatabaseFileName(), Sql + QLatin1Char('\n')).trimmed(); }
    QString Dump() { return DumpOf(GetDatabaseFileName()); }
    // Contact 1 with the numbers 1, 2, 3; contact 2 with number 10.
    void SeedTwoContacts()
    {
        // Number 10 belongs to contact 2 and is the highest, so the next number saved for any
        // contact gets ID 11.
        Exec(QStringLiteral(
            "Insert Into PhoneBook Values (1, 'Ali', 'Rezaei', 'Nirel', 'Manager', 'ali@example.com', 'a@example.org', "
            "'example.com', 'example.org', 'note', '1370/05/06', 'Tehran', 'Azadi 1', '1234567891');"
            "Insert Into PhoneBook (ID, FName, LName, City, Brithday) Values (2, 'Sara', 'Karimi', 'Tabriz', '1365/01/02');"
            "Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (1, 1, 1, '02111111111');"
            "Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (2, 1, 2, '02122222222');"
            "Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (3, 1, 3, '09123333333');"
            "Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (10, 2, 4, '04110101010');"));
    }
    // Questions and other messages are left out, so a test can compare the validation balloons
    // alone.
    QStringList Balloons() const
    {
        QStringList texts;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                texts << m.Balloon.Text;
        return texts;
    }

    std::unique_ptr<TPhoneBook_DM> book;
};

// Acts on the number dialog once it runs modally; a dialog still open after five
// seconds is closed so the test never hangs.
void WhenNumberDialogRuns(std::function<void(TPhoneBook_Get_Detail_FRM &)> Act)
{
    // The timer outlives this function, because the dialog opens only later and its event loop is
    // what fires the timer. It has no parent and deletes itself on either way out.
    auto *poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Captured by value, since the function has returned by the time this runs.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, Act] {
        TPhoneBook_Get_Detail_FRM *form = PhoneBook_Get_Detail_FRM;
        if (form && form->isVisible()) {
            // Stopped before Act, which may process events itself; a further tick would otherwise
            // run the script twice.
            poll->stop();
            Act(*form);
            // The global pointer is compared first, so a dialog that Act has already ended is not
            // touched. One that is still open is cancelled on the next turn of the event loop,
            // which lets the modal call return.
            if (form == PhoneBook_Get_Detail_FRM && form->isVisible())
                QTimer::singleShot(0, form, [form] { form->done(mrCancel); });
            poll->deleteLater();
        } else if (started->elapsed() > 5000) {
            // No dialog came within five seconds: only the polling ends, and the test's own
            // expectations show the failure.
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Type is the index in the type box, where 0 stands for no type chosen. The number is deleted and
// typed by keys, so the field's own filter applies as it does for a user.
void Choose(TPhoneBook_Get_Detail_FRM &Form, int Type, const QString &Number)
{
    Form.NumberType_CMB->setCurrentIndex(Type);
    Form.Number_EDT->setFocus();
    Form.Number_EDT->selectAll();
    QTest::keyClick(Form.Number_EDT, Qt::Key_Delete);
    TypeKeys(Form.Number_EDT, Number);
    Form.Save_BTN->click();
}

std::unique_ptr<TPhoneBook_Get_FRM> OpenContact(int ID)
{
    // Shown without a modal loop, so the test goes on while the dialog is open; the caller owns
    // it.
    auto form = std::make_unique<TPhoneBook_Get_FRM>();
    form->init(fmEdit, QVariant(ID), QString());
    form->show();
    return form;
}

void SelectNumber(TPhoneBook_Get_FRM &Form, int Row)
{
    // Row counts the rows the grid shows; a number marked for deletion has left it, and those
    // below have moved up.
    Form.PhoneNumber_GRDDBTableView1->setCurrentIndex(Form.PhoneNumber_GRDDBTableView1->model()->index(Row, 4));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Writing the numbers back

TEST_F(PhoneBookTest, EditedNumberGetsANewIdAndTheOthersKeepTheirs)
{
    SeedTwoContacts();
    auto form = OpenContact(1);
    ASSERT_EQ(form->PhoneNumber_GRDDBTableView1->model()->rowCount(), 3);
    EXPECT_EQ(form->PostCode_EDT->text(), QStringLiteral("1234567891"));
    // Row 1 is the stored number with ID 2.
    SelectNumber(*form, 1);
    WhenNumberDialogRuns([](TPhoneBook_Get_Detail_FRM &d) {
        EXPECT_EQ(d.Number_EDT->text(), QStringLiteral("02122222222"));
        EXPECT_EQ(d.NumberType_CMB->currentIndex(), 2);
        Choose(d, 2, QStringLiteral("02129999999"));
    });
    form->EditNumber_BTN->click();
    EXPECT_FALSE(form->IsSaved());
    form->Save_BTN->click();
    EXPECT_TRUE(form->IsChanged());
    // The edited number is stored anew: ID 2 is gone and the highest ID, 10, gives 11. The
    // untouched numbers keep 1 and 3.
    EXPECT_EQ(Shell(QStringLiteral("Select ID, Type, Number From PhoneNumber Where PhoneBookID = 1 Order By ID;")),
              QStringLiteral("1|1|02111111111\n3|3|09123333333\n11|2|02129999999"));
    // Opening and saving keeps the stored postcode.
    EXPECT_EQ(Shell(QStringLiteral("Select PostCode, Brithday From PhoneBook Where ID = 1;")),
              QStringLiteral("1234567891|1370/05/06"));
    // Contact 2's number must survive the rewriting of contact 1's.
    EXPECT_EQ(Shell(QStringLiteral("Select ID From PhoneNumber Where PhoneBookID = 2;")), QStringLiteral("10"));
}

TEST_F(PhoneBookTest, NumberAddedAndDeletedBeforeSavingNeverReachesTheDatabase)
{
    SeedTwoContacts();
    const QString before = Dump();
    auto form = OpenContact(1);
    WhenNumberDialogRuns([](TPhoneBook_Get_Detail_FRM &d) { Choose(d, 1, QStringLiteral("0215555")); });
    QApplication::setActiveWindow(form.get());
    form->NewNumber_BTN->click();
    ASSERT_EQ(form->PhoneNumber_GRDDBTableView1->model()->rowCount(), 4);
    // The new number stands behind the three stored ones, in row 3.
    SelectNumber(*form, 3);
    presenter.Answer(mrYes);
    form->DeleteNumber_BTN->click();
    EXPECT_EQ(form->PhoneNumber_GRDDBTableView1->model()->rowCount(), 3);
    form->Save_BTN->click();
    // The save counts as done although the dump below shows that it left the database just as it
    // was.
    EXPECT_TRUE(form->IsChanged());
    EXPECT_EQ(Dump(), before);
}

TEST_F(PhoneBookTest, DeletedStoredNumberIsGoneAndNoToTheQuestionChangesNothing)
{
    SeedTwoContacts();
    {
        // The block destroys the first dialog before the second one opens on the same contact.
        auto form = OpenContact(1);
        SelectNumber(*form, 0);
        presenter.Answer(mrYes);
        form->DeleteNumber_BTN->click();
        form->Save_BTN->click();
    }
    EXPECT_EQ(Shell(QStringLiteral("Select ID From PhoneNumber Where PhoneBookID = 1 Order By ID;")),
              QStringLiteral("2\n3"));

    const QString before = Dump();
    auto form = OpenContact(1);
    TypeKeys(form->FName_EDT, QStringLiteral("x"));
    SelectNumber(*form, 0);
    // Two answers are needed in this order: yes to deleting the number, then no to the question
    // about saving on closing.
    presenter.Answer(mrYes);
    form->DeleteNumber_BTN->click();
    presenter.Answer(mrNo);
    EXPECT_TRUE(form->close());
    // The deletion was only a mark in the dialog, so refusing to save drops it together with the
    // typed letter.
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(form->IsChanged());
}

TEST_F(PhoneBookTest, NewContactIsSavedWithItsNumbersUnderTheNextCode)
{
    SeedTwoContacts();
    TPhoneBook_Get_FRM form;
    form.init(QString());
    form.show();
    // The highest contact code is 2, so the new contact is offered 3 before anything is saved.
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("3"));
    // An empty birthday field shows today; the date is stored as shown.
    EXPECT_EQ(form.Brithday_EDT->text(), GetTodayPersianDate(QStringLiteral("/")));
    TypeKeys(form.LName_EDT, QStringLiteral("Nouri"));
    const QString persian = QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹");
    WhenNumberDialogRuns([&](TPhoneBook_Get_Detail_FRM &d) { Choose(d, 3, persian); });
    form.NewNumber_BTN->click();
    form.Save_BTN->click();
    EXPECT_TRUE(form.IsChanged());
    // The number typed in Persian digits is stored in the same digits, not turned into Latin ones.
    EXPECT_EQ(Shell(QStringLiteral("Select ID, PhoneBookID, Type, Number From PhoneNumber Where PhoneBookID = 3;")),
              QStringLiteral("11|3|3|") + persian);
    EXPECT_EQ(Shell(QStringLiteral("Select LName, Brithday From PhoneBook Where ID = 3;")),
              QStringLiteral("Nouri|") + GetTodayPersianDate(QStringLiteral("/")));
}

// ---------------------------------------------------------------------------------------
// Transactions

TEST_F(PhoneBookTest, FailingNumberInsertRollsBackEverythingAndKeepsTheEdits)
{
    SeedTwoContacts();
    // The first number, 111, passes and the second is refused, so the failure comes after other
    // rows of the same save have been written. Only a rollback of the whole save can restore the
    // dump.
    Exec(QStringLiteral("Create Trigger FailSecond Before Insert On PhoneNumber When New.Number = '222' "
                        "Begin Select Raise(Abort, 'second insert refused'); End;"));
    // Taken after the trigger is made, since the trigger is part of the dump as well.
    const QString before = Dump();
    TPhoneBook_Get_FRM form;
    form.init(QString());
    form.show();
    TypeKeys(form.LName_EDT, QStringLiteral("Nouri"));
    WhenNumberDialogRuns([](TPhoneBook_Get_Detail_FRM &d) { Choose(d, 1, QStringLiteral("111")); });
    form.NewNumber_BTN->click();
    WhenNumberDialogRuns([](TPhoneBook_Get_Detail_FRM &d) { Choose(d, 2, QStringLiteral("222")); });
    form.NewNumber_BTN->click();
    form.Save_BTN->click();
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(form.isVisible());
    // After the failure the dialog must still count as unsaved and hold the name and both numbers,
    // or the second attempt would have nothing to write.
    EXPECT_FALSE(form.IsChanged());
    EXPECT_FALSE(form.IsSaved());
    EXPECT_EQ(form.LName_EDT->text(), QStringLiteral("Nouri"));
    EXPECT_EQ(form.PhoneNumber_GRDDBTableView1->model()->rowCount(), 2);
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown.last().Request.Instruction, QStringLiteral("هشدار"));
    EXPECT_TRUE(presenter.Shown.last().Request.Details.contains(QStringLiteral("second insert refused")));

    // Once the cause is gone the same dialog saves both numbers.
    Exec(QStringLiteral("Drop Trigger FailSecond;"));
    form.Save_BTN->click();
    EXPECT_EQ(Shell(QStringLiteral("Select Number From PhoneNumber Where PhoneBookID = 3 Order By ID;")),
              QStringLiteral("111\n222"));
}

TEST_F(PhoneBookTest, DeletingAContactRemovesItsNumbersAndAFailureKeepsBoth)
{
    SeedTwoContacts();
    TPhoneBook_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    // Makes contact 1 the current record, the one the delete button acts on.
    ASSERT_TRUE(book->PhoneBook_QRY->Locate(QStringLiteral("ID"), 1));

    // Refusing the contact's row makes the deletion fail whatever happens to its numbers first;
    // the equal dump then shows that these are still there too.
    Exec(QStringLiteral("Create Trigger KeepContacts Before Delete On PhoneBook "
                        "Begin Select Raise(Abort, 'contact in use'); End;"));
    const QString before = Dump();
    presenter.Answer(mrYes);
    list.Delete_BTN->click();
    EXPECT_EQ(Dump(), before);
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_TRUE(presenter.Shown.last().Request.Content.contains(QStringLiteral("مخاطب")));
    EXPECT_EQ(presenter.Shown.last().Request.Instruction, QStringLiteral("حذف اطلاعات"));
    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("contact in use"));  // the cause beside the message

    Exec(QStringLiteral("Drop Trigger KeepContacts;"));
    // Set again, so the second attempt does not depend on where the failed one left the list.
    ASSERT_TRUE(book->PhoneBook_QRY->Locate(QStringLiteral("ID"), 1));
    presenter.Answer(mrYes);
    list.Delete_BTN->click();
    EXPECT_EQ(Shell(QStringLiteral("Select Count(*) From PhoneNumber Where PhoneBookID = 1;")), QStringLiteral("0"));
    EXPECT_EQ(Shell(QStringLiteral("Select ID From PhoneBook;")), QStringLiteral("2"));
    // The list itself must have been read again, not just the table changed.
    EXPECT_EQ(book->PhoneBook_QRY->RecordCount(), 1);
}

// ---------------------------------------------------------------------------------------
// The number dialog

TEST_F(PhoneBookTest, NumberDialogValidatesInOrderAndStoresTheNumberAsTyped)
{
    // The rows follow the order of the checks: first the type, then an empty number, then the
    // length of a mobile number. Type 3 refuses 10 and 12 digits and takes 11, in Persian digits
    // too; type 1 takes a short "123"; and letters never get into the field, so "a12b3" becomes
    // "123".
    struct Case
    {
        int type;
        QString typed;
        QString balloon;  // empty: accepted
        QString stored;
    };
    const QString persian11 = QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷");
    const Case cases[] = {
        {0, QStringLiteral("123"), QStringLiteral("لطفا نوع شماره را مشخص نمایید"), {}},
        {1, QString(), QStringLiteral("لطفا شماره را مشخص نمایید"), {}},
        {3, QStringLiteral("0912123456"), QStringLiteral("مقدار شماره موبایل نامعتبر است"), {}},
        {3, QStringLiteral("091212345678"), QStringLiteral("مقدار شماره موبایل نامعتبر است"), {}},
        {3, persian11, {}, persian11},
        {1, QStringLiteral("123"), {}, QStringLiteral("123")},
        {4, QStringLiteral("a12b3"), {}, QStringLiteral("123")},
    };
    // The set is started once and shared by the rows, so accepted numbers add up; each row is
    // therefore measured against the count just before its save.
    book->PhoneNumber_CDS->Recreate();
    for (const Case &c : cases) {
        presenter.Shown.clear();
        TPhoneBook_Get_Detail_FRM form;
        form.init(QVariant(7), QString());
        Activate(form);
        EXPECT_EQ(form.NumberType_CMB->count(), 5);
        EXPECT_EQ(form.NumberType_CMB->itemText(3), QStringLiteral("موبايل"));
        form.NumberType_CMB->setFocus();
        // The box starts at index 0, so as many presses of Down lead to the wanted type.
        for (int i = 0; i < c.type; ++i)
            Key(Qt::Key_Down);
        EXPECT_EQ(form.NumberType_CMB->currentIndex(), c.type);
        form.Number_EDT->setFocus();
        TypeKeys(form.Number_EDT, c.typed);
        const int rows = book->PhoneNumber_CDS->RecordCount();
        Key(Qt::Key_F3);
        if (c.balloon.isEmpty()) {
            EXPECT_TRUE(Balloons().isEmpty()) << c.typed.toStdString();
            ASSERT_EQ(book->PhoneNumber_CDS->RecordCount(), rows + 1);
            const TPhoneNumberRow &row = book->PhoneNumber_CDS->Current();
            EXPECT_EQ(row.Number, c.stored);
            EXPECT_EQ(row.Type, c.type);
            // The 7 handed to init is the contact the new number belongs to.
            EXPECT_EQ(row.PhoneBookID, 7);
            // A number not yet stored carries ID 0; the real ID is given when the contact is
            // saved.
            EXPECT_EQ(row.ID, 0);
            EXPECT_TRUE(row.IsUpdate);
            EXPECT_FALSE(form.isVisible());
        } else {
            EXPECT_EQ(Balloons(), QStringList{c.balloon}) << c.typed.toStdString();
            EXPECT_EQ(book->PhoneNumber_CDS->RecordCount(), rows);
            EXPECT_TRUE(form.isVisible());
            // A refused number stays in the field for correction. The refused rows hold digits
            // only, so the text equals what was typed.
            EXPECT_EQ(form.Number_EDT->text(), c.typed);
        }
    }
}

TEST_F(PhoneBookTest, NumberEditRefusesPasteAndLetters)
{
    book->PhoneNumber_CDS->Recreate();
    TPhoneBook_Get_Detail_FRM form;
    form.init(QVariant(0), QString());
    Activate(form);
    form.Number_EDT->setFocus();
    // Typed first, so the end result shows both that the refused input adds nothing and that it
    // does not replace what is there.
    TypeKeys(form.Number_EDT, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("345"));
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_A);
    // The letter is dropped and the Persian three is kept as it is, which gives "12" and then that
    // digit.
    TypeKeys(form.Number_EDT, QStringLiteral("a۳"));
    EXPECT_EQ(form.Number_EDT->text(), QStringLiteral("12۳"));
}

// ---------------------------------------------------------------------------------------
// The contact dialog

TEST_F(PhoneBookTest, ContactDialogRefusesWhatCannotBeSaved)
{
    SeedTwoContacts();
    const QString before = Dump();
    auto form = OpenContact(1);
    // No last name.
    form->LName_EDT->selectAll();
    QTest::keyClick(form->LName_EDT, Qt::Key_Delete);
    form->Save_BTN->click();
    EXPECT_EQ(Balloons(), QStringList{QStringLiteral("لطفا نام خانوادگي را مشخص نمایید")});
    EXPECT_TRUE(form->isVisible());
    // The name is put back, so the next refusal can come only from the missing numbers.
    TypeKeys(form->LName_EDT, QStringLiteral("Rezaei"));
    // Every number marked for deletion.
    for (int i = 0; i < 3; ++i) {
        // Row 0 each time: a marked number leaves the grid and the next one moves up.
        SelectNumber(*form, 0);
        presenter.Answer(mrYes);
        form->DeleteNumber_BTN->click();
    }
    EXPECT_FALSE(form->EditNumber_BTN->isEnabled());
    EXPECT_FALSE(form->DeleteNumber_BTN->isEnabled());
    // Drops the first balloon and the three questions, so only the coming refusal is compared.
    presenter.Shown.clear();
    form->Save_BTN->click();
    ASSERT_EQ(Balloons(), QStringList{QStringLiteral("برای این مخاطب هیچ شماره ثبت نشده است.")});
    EXPECT_EQ(presenter.Shown.last().Balloon.Title, QStringLiteral("اعنبارسنجي"));
    EXPECT_EQ(presenter.Shown.last().Balloon.Control, form->PhoneNumber_GRDDBTableView1);
    EXPECT_TRUE(form->isVisible());
    // Neither refused save wrote anything, although all three numbers were marked for deletion.
    EXPECT_EQ(Dump(), before);

    // The postcode takes 1 to 9 only.
    form->PostCode_EDT->clear();
    form->PostCode_EDT->setFocus();
    // Of six characters four remain: both zeros, Latin and Persian, are dropped, and the Persian
    // five arrives as a Latin one. The field for phone numbers, by contrast, keeps Persian digits.
    TypeKeys(form->PostCode_EDT, QStringLiteral("1089۰۵"));
    EXPECT_EQ(form->PostCode_EDT->text(), QStringLiteral("1895"));
}

TEST_F(PhoneBookTest, EmptyBirthdayShowsTodayAndIsStored)
{
    SeedTwoContacts();
    // Two blanks count as an empty birthday as well, not only a missing value.
    Exec(QStringLiteral("Update PhoneBook Set Brithday = '  ' Where ID = 2;"));
    auto form = OpenContact(2);
    EXPECT_EQ(form->Brithday_EDT->text(), GetTodayPersianDate(QStringLiteral("/")));
    EXPECT_EQ(form->PhoneNumber_GRDDBTableView1->model()->index(0, 3).data().toString(), QStringLiteral("فکس"));
    // Saved without any edit: the date the field filled in is still written.
    form->Save_BTN->click();
    EXPECT_EQ(Shell(QStringLiteral("Select Brithday From PhoneBook Where ID = 2;")), GetTodayPersianDate(QStringLiteral("/")));
    // Unchanged numbers stay as stored.
    EXPECT_EQ(Shell(QStringLiteral("Select ID From PhoneNumber Where PhoneBookID = 2;")), QStringLiteral("10"));
}

// Works through the keys that act on the current number, and then through the hidden person frame
// directly, since no key or click can reach it.
TEST_F(PhoneBookTest, ContactDialogKeysAndHiddenPersonGroup)
{
    SeedTwoContacts();
    auto form = OpenContact(1);
    Activate(*form);
    EXPECT_FALSE(form->Person_GRP->isVisible());
    EXPECT_FALSE(form->Person_CHK->isVisible());
    EXPECT_EQ(form->height(), 530);
    form->FName_EDT->setFocus();
    // F6 deletes the current number (after the question), F5 edits it.
    presenter.Answer(mrNo);
    Key(Qt::Key_F6);
    EXPECT_EQ(form->PhoneNumber_GRDDBTableView1->model()->rowCount(), 3);
    WhenNumberDialogRuns([](TPhoneBook_Get_Detail_FRM &d) {
        EXPECT_EQ(d.Number_EDT->text(), QStringLiteral("02111111111"));
        // The dialog is left without saving, so the contact must still count as saved after F5.
        d.done(mrCancel);
    });
    Key(Qt::Key_F5);
    EXPECT_TRUE(form->IsSaved());

    // The entity frame: the side button takes the chosen code; an emptied code clears the name.
    TSelect_Entity_Frame &frame = *form->Person_Frame;
    frame.Name_LBL->setText(QStringLiteral("x"));
    // Nothing has been selected yet, so the button empties both the code and the old name.
    frame.Code_EDTButtonClick();
    EXPECT_TRUE(frame.Code_EDT->text().isEmpty());
    EXPECT_TRUE(frame.Name_LBL->text().isEmpty());
    frame.SetSelectedItem({42, QStringLiteral("Ali")});
    frame.Code_EDTButtonClick();
    EXPECT_EQ(frame.Code(), 42);
    frame.Code_EDT->setText(QStringLiteral("abc"));
    // A code that is no number reads as 0.
    EXPECT_EQ(frame.Code(), 0);
    frame.Enabled(false, true);
    EXPECT_TRUE(frame.Code_EDT->text().isEmpty());
    EXPECT_FALSE(frame.Code_EDT->isEnabled());
}

// ---------------------------------------------------------------------------------------
// The printed book

namespace {

struct PrintedBook
{
    std::vector<ReportTest::PdfWord> words;
    int pages = 0;
};

PrintedBook PrintBook(TPhoneBook_List_FRM &List, const QString &Pdf)
{
    PrintedBook out;
    bool shown = false;
    // The preview hook is static and shared by all lists, so it is put back after the click;
    // otherwise later prints would still call this lambda with its dead references.
    const auto preview = TPhoneBook_List_FRM::ShowBook;
    TPhoneBook_List_FRM::ShowBook = [&](Tarkeen::PreparedReport &Report) {
        shown = true;
        EXPECT_TRUE(Tarkeen::ExportPdf(Report, Pdf));
    };
    List.Print_BTN->click();
    TPhoneBook_List_FRM::ShowBook = preview;
    // Without this a print that never reached the preview would show up only as a missing PDF.
    EXPECT_TRUE(shown);
    out.pages = ReportTest::PdfPageCount(Pdf);
    out.words = ReportTest::PdfWords(Pdf);
    // Letters as the text holds them: presentation forms folded, direction marks dropped.
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"));
    for (auto &w : out.words)
        w.text = w.text.normalized(QString::NormalizationForm_KC).remove(marks);
    return out;
}

// Compares whole words, so "Last1" does not find "Last10". The result points into Words and lives
// no longer than it.
const ReportTest::PdfWord *FindWord(const std::vector<ReportTest::PdfWord> &Words, const QString &Text)
{
    for (const auto &w : Words)
        if (w.text == Text)
            return &w;
    return nullptr;
}

struct PrintedLine
{
    int page;
    double top;
    QString text;
};

// The words that share a top, joined from the right edge to the left.
std::vector<PrintedLine> Lines(std::vector<ReportTest::PdfWord> Words)
{
    // Sorted by page and height first, so that the words of one line stand together. The vector is
    // a copy, and the caller's order stays.
    std::sort(Words.begin(), Words.end(), [](const auto &a, const auto &b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    std::vector<PrintedLine> lines;
    std::vector<ReportTest::PdfWord> group;
    const auto flush = [&] {
        if (group.empty())
            return;
        // Persian is read from the right, so the word with the greatest right edge comes first.
        // The words are joined without blanks, and the texts sought in these lines are therefore
        // written without blanks too.
        std::sort(group.begin(), group.end(), [](const auto &a, const auto &b) { return a.right > b.right; });
        PrintedLine line{group.front().page, group.front().top, {}};
        for (const auto &w : group)
            line.text += w.text;
        lines.push_back(line);
        group.clear();
    };
    for (const auto &w : Words) {
        // Heights are measured from the group's first word, not the previous one, so small steps
        // cannot chain lines together: with tops 20, 21 and 21.8 the third starts a new line,
        // being 1.8 from the first.
        if (!group.empty() && (w.page != group.front().page || std::abs(w.top - group.front().top) > 1.5))
            flush();
        group.push_back(w);
    }
    // The last line has no following word to close it.
    flush();
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The list

TEST_F(PhoneBookTest, ListShowsContactsWithTheirNumbersAndSearches)
{
    SeedTwoContacts();
    // The doubled quote is SQL for the name O'Neil. The cities 100% and 1000 differ so that a "%"
    // taken as a wildcard would find both, where only one may be found.
    Exec(QStringLiteral("Insert Into PhoneBook (ID, FName, LName, City) Values (3, 'Reza', 'O''Neil', '100%');"
                        "Insert Into PhoneBook (ID, FName, LName, City) Values (4, 'Mina', 'Sohrabi', '1000');"));
    TPhoneBook_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    EXPECT_GE(list.minimumWidth(), 750);
    EXPECT_GE(list.minimumHeight(), 550);
    EXPECT_FALSE(list.Select_BTN->isVisible());
    EXPECT_EQ(list.General_Search->Search_CMB->currentIndex(), 1);
    EXPECT_EQ(list.General_Search->Search_CMB->count(), 13);
    EXPECT_TRUE(list.PhoneBook_GRD->isColumnHidden(list.PhoneBook_GRD->ColumnOfField(QStringLiteral("ID"))));
    // The numbers follow the current contact: three for contact 1 and one for contact 2.
    ASSERT_TRUE(book->PhoneBook_QRY->Locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(book->PhoneNumber_QRY->RecordCount(), 3);
    ASSERT_TRUE(book->PhoneBook_QRY->Locate(QStringLiteral("ID"), 2));
    ASSERT_EQ(book->PhoneNumber_QRY->RecordCount(), 1);
    EXPECT_EQ(book->PhoneNumber_QRY->FieldByName(QStringLiteral("TypeName")).AsString(), QStringLiteral("فکس"));
    EXPECT_EQ(list.DetailView[0]->Fields()->FieldsCollection().Count(), 13);
    EXPECT_EQ(list.DetailView[2]->ItemIndex(), 10);

    // A quote or a "%" in the search matches itself.
    list.General_Search->Search_CMB->SetItemIndex(9);
    list.General_Search->String_EDT->setFocus();
    TypeKeys(list.General_Search->String_EDT, QStringLiteral("100%"));
    EXPECT_EQ(book->PhoneBook_QRY->RecordCount(), 1);
    list.General_Search->Search_CMB->SetItemIndex(1);
    list.General_Search->String_EDT->setFocus();
    TypeKeys(list.General_Search->String_EDT, QStringLiteral("O'"));
    ASSERT_EQ(book->PhoneBook_QRY->RecordCount(), 1);
    EXPECT_EQ(book->PhoneBook_QRY->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Contact 3 has no numbers, so the detail must be empty and not keep those of the contact
    // shown before.
    EXPECT_EQ(book->PhoneNumber_QRY->RecordCount(), 0);
    // The print takes the same condition, its quote bound as a value.
    QTemporaryDir dir;
    const PrintedBook printed = PrintBook(list, dir.filePath(QStringLiteral("quote.pdf")));
    QStringList names;
    for (const auto &w : printed.words)
        if (w.text.contains(QStringLiteral("Neil")) || w.text == QStringLiteral("Rezaei") || w.text == QStringLiteral("Karimi") ||
            w.text == QStringLiteral("Sohrabi"))
            names << w.text;
    // One name only: a print that ignored the search would list the other contacts too.
    EXPECT_EQ(names, QStringList{QStringLiteral("O'Neil")});
}

TEST_F(PhoneBookTest, PrintedBookListsEveryContactWithItsNumbersInFiveColumns)
{
    // 60 contacts: contact i has i % 8 numbers, so some fill two lines of five.
    QString script;
    for (int i = 1; i <= 60; ++i) {
        script += QStringLiteral("Insert Into PhoneBook (ID, FName, LName, City, Address) Values (%1, 'F%1', 'Last%1', "
                                 "'%2', 'Street%1');")
                      .arg(i)
                      .arg(i % 3 == 0 ? QStringLiteral("Tabriz") : QStringLiteral("Tehran"));
        // k stays below 8, so i * 10 + k is a unique ID. The sixth number of contact 7 has ID 76,
        // type 3 and the text 00076.
        for (int k = 1; k <= i % 8; ++k)
            script += QStringLiteral("Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (%1, %2, %3, '%4');")
                          .arg(i * 10 + k)
                          .arg(i)
                          .arg(k % 4 + 1)
                          .arg(QStringLiteral("0%1%2").arg(i, 3, 10, QLatin1Char('0')).arg(k));
    }
    Exec(script);
    TPhoneBook_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    QTemporaryDir dir;
    const PrintedBook all = PrintBook(list, dir.filePath(QStringLiteral("book.pdf")));
    ASSERT_GE(all.pages, 2);
    // 38 for each column. The first number's column is the rightmost, from 162 to 200, and the
    // fifth one's the leftmost, from 10 to 48.
    constexpr double slot = 190.0 / 5;
    for (int i = 1; i <= 60; ++i) {
        const ReportTest::PdfWord *name = FindWord(all.words, QStringLiteral("Last%1").arg(i));
        ASSERT_TRUE(name) << i;
        const ReportTest::PdfWord *next = i < 60 ? FindWord(all.words, QStringLiteral("Last%1").arg(i + 1)) : nullptr;
        for (int k = 1; k <= i % 8; ++k) {
            const QString number = QStringLiteral("0%1%2").arg(i, 3, 10, QLatin1Char('0')).arg(k);
            const ReportTest::PdfWord *w = nullptr;
            for (const auto &word : all.words)
                if (word.text.contains(number))
                    w = &word;
            ASSERT_TRUE(w) << number.toStdString();
            // Under its contact, above the next one, in column (k - 1) % 5 from the right.
            if (w->page == name->page) {
                EXPECT_GT(w->top, name->top + 3) << number.toStdString();
            }
            if (next && next->page == w->page) {
                EXPECT_LT(w->top, next->top) << number.toStdString();
            }
            const int column = (k - 1) % 5;
            EXPECT_GT(w->left, 10 + (4 - column) * slot - 0.5) << number.toStdString();
            EXPECT_LT(w->right, 10 + (5 - column) * slot + 0.5) << number.toStdString();
            const int line = (k - 1) / 5;
            if (w->page == name->page) {
                EXPECT_NEAR(w->top - name->top, 7 + line * 6 + 1, 2.5) << number.toStdString();
            }
        }
    }
    // Persian texts come out letter by letter: read each printed line from the right.
    const std::vector<PrintedLine> lines = Lines(all.words);
    const auto onPage = [&](int page, const QString &text) {
        return std::any_of(lines.begin(), lines.end(), [&](const PrintedLine &l) { return l.page == page && l.text.contains(text); });
    };
    for (int page = 1; page <= all.pages; ++page) {
        EXPECT_TRUE(onPage(page, QStringLiteral("صفحه%1از%2").arg(page).arg(all.pages))) << page;
        // The note that the book goes on belongs on each page but the last.
        EXPECT_EQ(onPage(page, QStringLiteral("ادامهدارد")), page < all.pages) << page;
    }
    // The count equals the database's; the signatures stay hidden.
    const QString count = Shell(QStringLiteral("Select Count(*) From PhoneBook;"));
    EXPECT_TRUE(onPage(all.pages, QStringLiteral("تعداد:") + count)) << count.toStdString();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const PrintedLine &l) { return l.text.contains(QStringLiteral("کننده")); }));

    // With a search on the city only that city's contacts are printed.
    list.General_Search->Search_CMB->SetItemIndex(9);
    list.General_Search->String_EDT->setFocus();
    TypeKeys(list.General_Search->String_EDT, QStringLiteral("Tabriz"));
    const PrintedBook tabriz = PrintBook(list, dir.filePath(QStringLiteral("tabriz.pdf")));
    QStringList printed;
    for (const auto &w : tabriz.words)
        if (w.text.startsWith(QLatin1String("Last")))
            printed << w.text;
    printed.sort();
    // The expected names come from the database itself; both lists are sorted, so the order of
    // printing plays no part.
    QStringList expected =
        Shell(QStringLiteral("Select LName From PhoneBook Where City = 'Tabriz';")).split(QLatin1Char('\n'));
    expected.sort();
    EXPECT_EQ(printed, expected);
    const std::vector<PrintedLine> tabrizLines = Lines(tabriz.words);
    EXPECT_TRUE(std::any_of(tabrizLines.begin(), tabrizLines.end(), [&](const PrintedLine &l) {
        // The printed total must follow the search too: every third of the 60 contacts lives in
        // Tabriz, which makes 20.
        return l.text.contains(QStringLiteral("تعداد:%1").arg(expected.size()));
    }));
}

// The contact's numbers stay a sound model for the grid through adding, changing,
// the deletion filter and starting afresh.
TEST(PhoneNumberSet, PassesQtsModelTesterThroughEveryChange)
{
    TPhoneNumberSet numbers;
    // Attached before the first change, so each signal of the set is checked from the start, and
    // destroyed before the set it watches.
    const TModelCheck check(&numbers);
    numbers.Recreate();
    for (int i = 0; i < 4; ++i)
        numbers.Append({0, 7, 1, QStringLiteral("همراه"), QStringLiteral("0912000000%1").arg(i), false, false});
    numbers.SetRecNo(1);
    TPhoneNumberRow changed = numbers.Current();
    changed.IsDelete = true;
    // Current was copied, so the mark takes effect only when the row is written back.
    numbers.SetCurrent(changed);
    // The filter hides the marked row without removing it: four rows become three, and are four
    // again once it is off.
    numbers.SetDeletionFilter(true);
    EXPECT_EQ(numbers.RecordCount(), 3);
    numbers.SetDeletionFilter(false);
    EXPECT_EQ(numbers.RecordCount(), 4);
    numbers.Close();
    // Starting afresh after closing must leave none of the four old rows.
    numbers.Recreate();
    EXPECT_EQ(numbers.RecordCount(), 0);
    EXPECT_TRUE(check.Faults().isEmpty()) << check.Faults().join(QLatin1Char('\n')).toStdString();
}
