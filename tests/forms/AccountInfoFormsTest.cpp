/*
 * Drives the account list, its picker and the account editor through real keys and double clicks,
 * and checks the results against the stored rows. Rows are put in and read back as SQL text
 * through Shell, apart from the forms, so a form is not checked against its own reading. Dialogs
 * that run modally are handled by a ModalStep, which has to exist before the call or key that
 * opens them. The tests cover the picked name, new codes, required fields, duplicate codes,
 * editing, deleting and searching.
 */
#include "BaseDataTestSupport.h"

#include <QTest>

#include "Utility/General_Search_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "forms/Account_Info_Get_UNT.h"
#include "forms/Account_Info_List_UNT.h"
#include "platform/db/Query.h"

namespace {

class AccountForms : public BaseDataDatabase
{
protected:
    // Branch comes before Account in the parameters but after it in the INSERT, so the two are
    // easy to swap. Values go into the SQL text between plain quotes; a name with an apostrophe
    // would end the literal early.
    void AddAccount(int Id, const QString &Name, const QString &Type, const QString &Branch = QStringLiteral("Vanak"),
                    const QString &Account = QStringLiteral("100-200"))
    {
        // The four texts are filled in by one arg() call, which replaces its places in a single
        // pass, so a percent sign and digit inside a name are not taken for a place of their own.
        Shell(QStringLiteral("INSERT INTO Account_Info (ID, Name, AccountType, Account, Branch) VALUES (%1, '%2', '%3', '%4', '%5');")
                  .arg(Id)
                  .arg(Name, Type, Account, Branch));
    }
    // Picks the row with Id through the real list, run as the pickers run it.
    TAccountInfoItem Pick(int Id, bool Escape)
    {
        // Set up before SelectAccountInfo, since that call comes back with the choice only after
        // the dialog has ended.
        ModalStep step([Id, Escape](QWidget &modal) {
            auto *list = qobject_cast<TAccount_Info_List_FRM *>(&modal);
            // Any other modal is hidden, so the test goes on to a failed comparison instead of
            // hanging in a dialog nobody closes.
            if (!list)
                return modal.hide();
            if (Escape)
                return QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &modal, Qt::Key_Escape);
            TSmartDBGrid_NRL *grid = list->Account_Info_GRD;
            // Locate moves the data set to the wanted row, and its record number is then used
            // directly as the model row for the double click. Both therefore have to count from
            // the same start.
            grid->DataSet()->Locate(QStringLiteral("ID"), Id);
            DoubleClickCell(grid, grid->model()->index(grid->DataSet()->RecNo(), 1));
        });
        return SelectAccountInfo();
    }
};

}  // namespace

TEST(AccountPickName, TypeInParenthesesOnlyWhenNotBlank)
{
    const struct
    {
        // A type of blanks counts as no type, yet a type with letters keeps its own blanks: " x "
        // gives "A ( x )" and not "A (x)".
        const char *Name, *Type, *Expected;
    } cases[] = {{"A", "Current", "A (Current)"}, {"A", "   ", "A"},           {"A", "", "A"},
                 {"ملت", "جاری", "ملت (جاری)"},  {"A", " x ", "A ( x )"}};
    for (const auto &c : cases)
        EXPECT_EQ(AccountPickName(QString::fromUtf8(c.Name), QString::fromUtf8(c.Type)), QString::fromUtf8(c.Expected))
            << c.Name << "/" << c.Type;
}

TEST_F(AccountForms, ThePickerReturnsNameWithTypeBranchAndAccount)
{
    AddAccount(1, QStringLiteral("A"), QStringLiteral("Current"), QStringLiteral("Vanak"), QStringLiteral("0101-22"));
    AddAccount(2, QStringLiteral("A"), QStringLiteral("   "), QStringLiteral("Tajrish"), QStringLiteral("0202-33"));
    // A null QString becomes an empty text between the quotes, so this row stores '' and not NULL.
    AddAccount(3, QStringLiteral("A"), QString(), QStringLiteral("Azadi"), QStringLiteral("0303-44"));
    const struct
    {
        // Rows 2 and 3 have the same name as row 1 but a type of blanks or none, so branch and
        // account show that the right row was picked.
        int Id;
        const char *Name, *Branch, *Account;
    } cases[] = {{1, "A (Current)", "Vanak", "0101-22"}, {2, "A", "Tajrish", "0202-33"}, {3, "A", "Azadi", "0303-44"}};
    for (const auto &c : cases) {
        const TAccountInfoItem item = Pick(c.Id, false);
        EXPECT_EQ(item.Code, c.Id);
        EXPECT_EQ(item.Name, QLatin1String(c.Name));
        EXPECT_EQ(item.Branch, QLatin1String(c.Branch));
        EXPECT_EQ(item.Account, QLatin1String(c.Account));
    }
    // Leaving with Escape gives code 0 and an empty name, which is how a caller tells that nothing
    // was chosen.
    const TAccountInfoItem none = Pick(1, true);
    EXPECT_EQ(none.Code, 0);
    EXPECT_TRUE(none.Name.isEmpty());
    // The global pointer has to be null again once the picker has ended.
    EXPECT_EQ(Account_Info_List_FRM, nullptr);
    EXPECT_FALSE(data->Account_Info_QRY->Active()) << "the list closes its query";
}

TEST_F(AccountForms, SelectOnlyInThePickerAndDoubleClickEditsInTheList)
{
    AddAccount(1, QStringLiteral("A"), QStringLiteral("Current"));
    TAccount_Info_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    EXPECT_FALSE(list.Select_BTN->isEnabled());
    EXPECT_TRUE(list.Edit_BTN->isEnabled());
    bool editorOpened = false;
    // Notes whether the modal is the editor and then closes it with Escape, so the double click
    // below can return.
    ModalStep step([&](QWidget &modal) {
        editorOpened = qobject_cast<TAccount_Info_Get_FRM *>(&modal) != nullptr;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &modal, Qt::Key_Escape);
    });
    DoubleClickCell(list.Account_Info_GRD, list.Account_Info_GRD->model()->index(0, 1));
    EXPECT_TRUE(editorOpened);
    // Opening the editor from the list chooses nothing, so the item still has code 0.
    EXPECT_EQ(list.SelectedItem.Code, 0);
    list.reject();

    TAccount_Info_List_FRM picker;
    picker.init(fmSelective, QString());
    Activate(picker);
    EXPECT_TRUE(picker.Select_BTN->isEnabled());
    DoubleClickCell(picker.Account_Info_GRD, picker.Account_Info_GRD->model()->index(0, 1));
    // The same double click that opened the editor in the list accepts the picker and fills
    // SelectedItem.
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));
    EXPECT_EQ(picker.SelectedItem.Name, QStringLiteral("A (Current)"));
}

TEST_F(AccountForms, NewCodesFollowTheLargestCode)
{
    {
        // The inner block ends this dialog before rows are added; on an empty table the first code
        // is 1.
        TAccount_Info_Get_FRM dialog;
        dialog.init(QString());
        EXPECT_EQ(dialog.Code_EDT->text(), QStringLiteral("1"));
    }
    for (int id = 1; id <= 7; ++id)
        AddAccount(id, QStringLiteral("Acc%1").arg(id), QString());
    TAccount_Info_Get_FRM dialog;
    // The code is proposed by init, so a new dialog is needed to see the added rows: 7 is the
    // largest code, hence 8.
    dialog.init(QString());
    EXPECT_EQ(dialog.Code_EDT->text(), QStringLiteral("8"));
}

TEST_F(AccountForms, ANewAccountIsSavedAndRequiredFieldsAreAskedInOrder)
{
    TAccount_Info_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    // The steps stand in the order in which the dialog asks. Each round presses F3, expects the
    // message of the first field still empty, and fills that field, so the next round gets one
    // field further.
    const struct
    {
        TSmartEdit_NRL *Edit;
        const char *Text;
        QString Missing;
    } steps[] = {{dialog.Name_EDT, "Main", QStringLiteral("لطفا نام حساب را مشخص نمایید")},
                 {dialog.Branch_EDT, "Vanak", QStringLiteral("لطفا نام شعبه را مشخص نمایید")},
                 {dialog.Account_EDT, "0101-22", QStringLiteral("لطفا شماره حساب را مشخص نمایید")}};
    for (const auto &step : steps) {
        presenter.Shown.clear();
        Key(Qt::Key_F3);
        // The whole list is compared, so a second balloon for a later field would fail too.
        // Clearing Shown at the start of the round keeps earlier balloons out.
        ASSERT_EQ(Balloons(), QStringList{step.Missing});
        EXPECT_TRUE(dialog.isVisible());
        step.Edit->setFocus();
        QTest::keyClicks(step.Edit, QLatin1String(step.Text));
    }
    EXPECT_TRUE(dialog.isWindowModified());
    Key(Qt::Key_F3);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsChanged());
    // The blank between the first two bars is an empty AccountType. A NULL would have come out as
    // a hyphen through ifnull, so this also fixes how an untouched type is stored.
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, ifnull(AccountType, '-'), Account, Branch FROM Account_Info;")),
              QStringLiteral("1|Main||0101-22|Vanak\n"));
}

TEST_F(AccountForms, ACodeTypedInANewDialogThatAnotherRowHasIsRefused)
{
    for (int id = 1; id <= 3; ++id)
        AddAccount(id, QStringLiteral("Acc%1").arg(id), QStringLiteral("T"));
    // The dump taken here is compared after both tries, which shows that neither the new row nor a
    // change to row 2 was written.
    const QString before = Dump();
    TAccount_Info_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    // An assertion that ends the test, because the rest relies on 4 being a free code and 2 a
    // taken one.
    ASSERT_EQ(dialog.Code_EDT->text(), QStringLiteral("4"));
    for (auto [edit, text] : {std::pair{dialog.Name_EDT, "Other"}, {dialog.Branch_EDT, "B"}, {dialog.Account_EDT, "9"}}) {
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(text));
    }
    dialog.Code_EDT->setFocus();
    dialog.Code_EDT->selectAll();
    QTest::keyClicks(dialog.Code_EDT, QStringLiteral("2"));
    Key(Qt::Key_F3);  // saved straight from the code edit
    EXPECT_EQ(Balloons(), QStringList{QStringLiteral("مقدار فیلد کد تکراری می باشد")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Dump(), before);

    // Typed and left, the code opens the stored row (after dropping the edits) instead of writing over it.
    presenter.Answer(mrNo);
    // Return leaves the code edit. The No given just before is the answer to the question about
    // the unsaved edits, so they are dropped and row 2 is loaded.
    Key(Qt::Key_Return);
    EXPECT_EQ(dialog.Name_EDT->text(), QStringLiteral("Acc2"));
    EXPECT_EQ(Dump(), before);
}

TEST_F(AccountForms, EditingChangesOnlyThatRowAndDeleteAsksFirst)
{
    AddAccount(1, QStringLiteral("One"), QStringLiteral("T"));
    AddAccount(2, QStringLiteral("Two"), QStringLiteral("T"));
    TAccount_Info_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    // F5 and F6 work on the current row, so the list is moved to row 2 first; row 1 is there to
    // show that it stays as it was.
    list.Account_Info_GRD->DataSet()->Locate(QStringLiteral("ID"), 2);
    // Changes one field in the editor and saves with F3, which closes the dialog and lets the F5
    // below return.
    ModalStep step([](QWidget &modal) {
        auto *dialog = qobject_cast<TAccount_Info_Get_FRM *>(&modal);
        if (!dialog)
            return modal.hide();
        dialog->AccountType_EDT->setFocus();
        dialog->AccountType_EDT->selectAll();
        QTest::keyClicks(dialog->AccountType_EDT, QStringLiteral("Saving"));
        QTest::keyClick(dialog->AccountType_EDT, Qt::Key_F3);
    });
    list.Account_Info_GRD->setFocus();
    Key(Qt::Key_F5);
    // The editor had the active window, so the list is activated again before it gets more keys.
    Activate(list);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, AccountType FROM Account_Info ORDER BY ID;")), QStringLiteral("1|T\n2|Saving\n"));
    // The list's own data set must show the new type as well, not just the table.
    EXPECT_EQ(list.Account_Info_GRD->DataSet()->FieldByName(QStringLiteral("AccountType")).AsString(), QStringLiteral("Saving"));

    // Answers are given before the key that raises the question. With No both rows stay; with Yes
    // row 2 goes and the list is left with one record.
    presenter.Answer(mrNo);
    Key(Qt::Key_F6);
    EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM Account_Info;")), QStringLiteral("2\n"));
    presenter.Answer(mrYes);
    Key(Qt::Key_F6);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID FROM Account_Info;")), QStringLiteral("1\n"));
    EXPECT_EQ(list.Account_Info_GRD->DataSet()->RecordCount(), 1);
}

TEST_F(AccountForms, EachSearchItemFiltersLikeAnIndependentQuery)
{
    // The columns here are name, type, account and branch, while AddAccount takes the branch
    // first; hence index 3 before index 2 in the call below.
    const char *rows[][4] = {{"Melli Main", "Current", "0101", "Vanak"},  {"Mellat", "Saving", "0202", "Tajrish"},
                             {"Saderat", "current", "1010", "Azadi"},      {"Tejarat", "", "2020", "Vanak Sq"},
                             {"ملت مرکزی", "جاری", "3030", "ونک"}};
    for (int i = 0; i < 5; ++i)
        AddAccount(i + 1, QString::fromUtf8(rows[i][0]), QString::fromUtf8(rows[i][1]), QString::fromUtf8(rows[i][3]),
                   QString::fromUtf8(rows[i][2]));
    TAccount_Info_List_FRM list;
    list.init(fmList, QString());
    Activate(list);
    TSmartSearch *search = list.General_Search->General_SmartSearch;
    EXPECT_EQ(search->ItemIndex(), 1) << "the second item is chosen first";
    const struct
    {
        // Value is typed into the search and Where is the plain SQL condition that must find the
        // same rows. LIKE in SQLite ignores the case of ASCII letters, so "current" finds rows 1
        // and 3, and "10" finds accounts 0101 and 1010.
        int Item;
        const char *Value;
        const char *Where;
    } cases[] = {{0, "3", "ID = 3"},
                 {1, "mel", "Name LIKE '%mel%'"},
                 {1, "ملت", "Name LIKE '%ملت%'"},
                 {2, "current", "AccountType LIKE '%current%'"},
                 {3, "10", "Account LIKE '%10%'"},
                 {4, "Vanak", "Branch LIKE '%Vanak%'"}};
    for (const auto &c : cases) {
        search->SetItemIndex(c.Item);
        // The first item searches the code and has the digit editor; the others share the text
        // editor.
        TSmartEdit_NRL *editor = c.Item == 0 ? list.General_Search->Digit_EDT : list.General_Search->String_EDT;
        editor->setFocus();
        editor->selectAll();
        TypeText(editor, QString::fromUtf8(c.Value));
        QStringList shown;
        Tarkeen::Db::Query *q = list.Account_Info_GRD->DataSet();
        for (q->First(); !q->Eof(); q->Next())
            shown << q->FieldByName(QStringLiteral("ID")).AsString();
        // The inner SELECT sorts by ID while the rows of the list are joined as they come, so the
        // list has to be in ID order too. No match gives an empty line, which trimmed() makes
        // equal to an empty join.
        const QString expected =
            Shell(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Account_Info WHERE %1 ORDER BY ID);")
                      .arg(QString::fromUtf8(c.Where)))
                .trimmed();
        EXPECT_EQ(shown.join(QLatin1Char(',')), expected) << c.Where;
        // Edit has to follow the filter: no row shown, nothing to edit.
        EXPECT_EQ(list.Edit_BTN->isEnabled(), !shown.isEmpty());
    }
}
