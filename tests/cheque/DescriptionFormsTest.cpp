/*
 * Drives the description and group dialogs with keys and clicks on a seeded database, then
 * compares the forms and their queries with what the sqlcipher shell reads from the file. The
 * DescriptionForms fixture holds the data module whose queries the forms and the tests share. A
 * test seeds first, then calls init and Activate on a form, and then acts. A modal dialog blocks
 * its caller, so OnModal has to be armed, and answers to message boxes queued in the presenter,
 * before the key or click that brings them up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include "Utility/DatabaseTestSupport.h"
#include "support/TypeText.h"
#include "Utility/FormTestSupport.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Setting_UNT.h"
#include "cheque/DescriptionGroup_Get_UNT.h"
#include "cheque/DescriptionGroup_List_UNT.h"
#include "cheque/Description_Get_UNT.h"
#include "cheque/Description_List_UNT.h"
#include "cheque/Description_Texts.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearch_UNT.h"

namespace {

// Acts on the dialog of type T as soon as it runs modally, as the active window.
// A dialog that never comes, or one the act leaves open, is reported and closed
// after a while, so no test can hang in a modal loop.
template <class T>
void OnModal(std::function<void(T &)> Act)
{
    // The caller goes on to open the dialog and blocks there, so the work is done by a timer that
    // fires inside the dialog's own event loop. It belongs to the application because OnModal has
    // long returned by then.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    const QDeadlineTimer deadline(10000);
    // Timer, deadline and Act are captured by value, since the parameters are gone at the first
    // tick. Whatever Act itself captured by reference must live until the dialog has closed.
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, Act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *form = dynamic_cast<T *>(modal); form && form->isVisible()) {
            // Stopping before Act runs makes one OnModal call serve exactly one dialog. The timer
            // is emitting its signal at this moment, so it is deleted later and not on the spot.
            timer->stop();
            timer->deleteLater();
            QPointer<QDialog> guard(form);
            // With the form as context, the call is dropped if the form is destroyed within the
            // ten seconds; a form that was merely closed is recognised by its visibility.
            QTimer::singleShot(10000, form, [guard] {
                if (guard && guard->isVisible()) {
                    ADD_FAILURE() << "the dialog was left open";
                    // The qualified call goes past any override of done, so a form with unsaved
                    // text cannot ask a question here and stay open.
                    guard->QDialog::done(QDialog::Rejected);
                }
            });
            // Tests look at QApplication::focusWidget(), which exists only in an active window, so
            // activation comes before Act.
            QApplication::setActiveWindow(form);
            if (!QTest::qWaitForWindowActive(form))
                ADD_FAILURE() << "the dialog did not become active";
            Act(*form);
            return;
        }
        // Reached only while the awaited type is not the active modal widget. Some other dialog
        // may be in the way; closing it lets the blocked caller return, and with no modal widget
        // the cast gives null.
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog never ran";
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->QDialog::done(QDialog::Rejected);
        }
    });
    timer->start();
}

// A double click on a grid's cell, as the window system sends it: press, release,
// double click, release.
void DoubleClickCell(TSmartDBGrid_NRL *Grid, int Row, int Column)
{
    // visualRect answers in viewport coordinates, which is why the events go to the viewport and
    // not to the grid.
    const QPoint at = Grid->visualRect(Grid->model()->index(Row, Column)).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Closes the dialog without asking (its editors hold nothing unsaved).
template <class T>
void Dismiss(T &Form)
{
    Form.reject();
}

// Holds one user interface option on or off for the life of the object. The destructor runs on an
// early return from a failed assertion too, and leaves the option off whatever it was before.
struct LayoutOption
{
    explicit LayoutOption(bool On)
    {
        if (On)
            SettingOption.UserInterfaceOption.Include(1);
        else
            SettingOption.UserInterfaceOption.Exclude(1);
    }
    ~LayoutOption() { SettingOption.UserInterfaceOption.Exclude(1); }
};

// Adds the feature data module to the database fixture, with helpers that seed tables, read them
// back from outside and list what a query shows.
class DescriptionForms : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // The module is created once the database is up and dropped before it goes down, because
        // its queries work on that database.
        feature = std::make_unique<TFeature_DM>();
    }
    void TearDown() override
    {
        feature.reset();
        ProgramDatabase::TearDown();
    }

    // Replaces the groups and descriptions: groups as (ID, name), descriptions as (ID, name, group).
    void Seed(const QList<std::pair<int, QString>> &Groups, const QList<std::tuple<int, QString, int>> &Descriptions)
    {
        // Descriptions point to groups through Group_ID, so they are deleted first and inserted
        // last. Names are bound as parameters, so a quote as in "O'Brien" needs no escaping.
        dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Descriptions"));
        dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Description_Groups"));
        for (const auto &[id, name] : Groups)
            dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Description_Groups (ID, Name) VALUES (?, ?)"), {id, name});
        for (const auto &[id, name, group] : Descriptions)
            dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Descriptions (ID, Name, Group_ID) VALUES (?, ?, ?)"),
                                   {id, name, group});
    }

    // What the sqlcipher shell prints for a statement, one row a line.
    QStringList Shell(const QString &Sql)
    {
        // Reads the database file without going through the program's own queries, so an error in
        // those cannot hide itself. Columns arrive joined by "|", for example "1|Ali|1".
        const QString out = SqlcipherShell(GetDatabaseFileName(), Sql + QStringLiteral(";\n"));
        // Empty lines are dropped, so a statement without rows yields an empty list. A row
        // consisting of just "ok" would be lost as well.
        QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ok"));  // the key pragma's answer
        return lines;
    }

    // Returns the IDs in the query's row order and as text, so the list can be compared directly
    // with the lines from Shell.
    static QStringList VisibleIDs(Tarkeen::Db::Query *Query)
    {
        QStringList ids;
        const int column = Query->FieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < Query->RecordCount(); ++row)
            ids << Tarkeen::Db::Field(QString(), Query->Value(row, column)).AsString();
        return ids;
    }

    // Picks the balloons out of everything the presenter recorded, in order of appearance. The
    // record grows during a test, so a second balloon is found at index 1 unless Shown was
    // cleared.
    QList<TShownMessage> Balloons() const
    {
        QList<TShownMessage> balloons;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m;
        return balloons;
    }

    // The forms fill these queries and the tests read them: TempQuery_QRY for the group column,
    // Description_QRY and DescriptionGroups_QRY for the lists. Forms are locals of the test body
    // and so are gone before TearDown drops the module.
    std::unique_ptr<TFeature_DM> feature;
};

const QString kAli = QStringLiteral("Ali");

}  // namespace

// ---- The group column

TEST_F(DescriptionForms, GroupColumnLeadsWithTheAllGroupsRowAndIsEmptyWithoutGroups)
{
    // Two groups with a gap in their IDs must give three rows: the added row with ID 0, then 1 and
    // 5.
    Seed({{1, QStringLiteral("پیش فرض")}, {5, QStringLiteral("Bank")}}, {});
    {
        TDescription_List_FRM form;
        form.init(fmList, QString());
        form.show();
        EXPECT_EQ(VisibleIDs(feature->TempQuery_QRY), (QStringList{"0", "1", "5"}));
        // FieldByName reads the current row, so the query is moved to the added row first.
        feature->TempQuery_QRY->First();
        EXPECT_EQ(feature->TempQuery_QRY->FieldByName(QStringLiteral("Name")).AsString(), DescriptionTexts::AllGroups);
        EXPECT_EQ(form.DescriptionGroup_GRD->model()->rowCount(), 3);
        form.reject();
    }
    // With no group at all even the "all groups" row is absent, yet the query stays open with 0
    // records.
    Seed({}, {});
    TDescription_List_FRM empty;
    empty.init(fmList, QString());
    empty.show();
    EXPECT_TRUE(feature->TempQuery_QRY->Active());
    EXPECT_EQ(feature->TempQuery_QRY->RecordCount(), 0);
    empty.reject();
}

// ---- Filtering by group and general search

namespace {

// Pairs what the user does with an SQL condition written by hand. Both must select the same
// descriptions, in order of ID.
struct FilterCase
{
    const char *Name;
    int GroupRow;      // row of the group column: 0 is all groups
    int SearchItem;    // 0 code, 1 text
    const char *Text;  // typed into the search
    const char *Where; // the same rows for the shell
};

class DescriptionFilter : public DescriptionForms, public ::testing::WithParamInterface<FilterCase>
{
};

}  // namespace

TEST_P(DescriptionFilter, VisibleRowsEqualTheShellsQuery)
{
    const FilterCase &c = GetParam();
    // The rows are picked so that a wrong filter shows: "ali" occurs in both groups and in both
    // cases, "%" and "_" occur as plain characters, and rows 4 and 5 differ only in the form of
    // yeh.
    Seed({{1, QStringLiteral("اول")}, {2, QStringLiteral("دوم")}},
         {{1, QStringLiteral("Ali"), 1},
          {2, QStringLiteral("ali reza"), 2},
          {3, QStringLiteral("O'Brien"), 1},
          {4, QStringLiteral("کيان"), 2},  // Arabic yeh
          {5, QStringLiteral("کیان"), 1},  // Persian yeh
          {6, QStringLiteral("50% off"), 2},
          {7, QStringLiteral("a_b"), 1},
          {8, QStringLiteral("Alireza"), 2}});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    form.DescriptionGroup_GRD->DataModel()->SetCurrentRow(c.GroupRow);
    // The search item decides which editor is visible. The text item is preset, so one step up
    // reaches the code, and the digit editor takes the place of the string editor.
    form.GeneralSearch_Frame->Search_CMB->setFocus();
    if (c.SearchItem == 0)
        Key(Qt::Key_Up);  // from the text item to the code
    TSmartEdit_NRL *edit = c.SearchItem == 0 ? form.GeneralSearch_Frame->Digit_EDT : form.GeneralSearch_Frame->String_EDT;
    // Typing into a hidden editor would leave the list unfiltered and make the comparison
    // meaningless.
    ASSERT_TRUE(edit->isVisible());
    edit->setFocus();
    TypeText(edit, QString::fromUtf8(c.Text));
    // The condition is inserted by arg, which replaces only the %1 of the pattern; the percent
    // signs inside the condition stay as they are.
    const QStringList expected =
        Shell(QStringLiteral("SELECT ID FROM Descriptions WHERE %1 ORDER BY ID").arg(QString::fromUtf8(c.Where)));
    EXPECT_EQ(VisibleIDs(feature->Description_QRY), expected);
    // Editing needs a row, so the button follows the result. "CodeInOtherGroup" covers the empty
    // list: description 3 belongs to group 1 while group 2 is chosen.
    EXPECT_EQ(form.Edit_BTN->isEnabled(), !expected.isEmpty());
    form.reject();
}

// The ESCAPE cases demand that typed wildcards are taken literally. "a_" must find only row 7,
// "a_b"; as a wildcard it would also match "ali reza". The yeh cases demand that the two letter
// forms are kept apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionFilter,
    ::testing::Values(
        FilterCase{"AllGroupsNoText", 0, 1, "", "1"},
        FilterCase{"GroupOnly", 2, 1, "", "Group_ID = 2"},
        FilterCase{"AllGroupsText", 0, 1, "ali", "Name LIKE '%ali%'"},
        FilterCase{"GroupAndText", 1, 1, "ali", "Group_ID = 1 AND Name LIKE '%ali%'"},
        FilterCase{"SecondGroupAndText", 2, 1, "ali", "Group_ID = 2 AND Name LIKE '%ali%'"},
        FilterCase{"Quote", 0, 1, "O'B", "Name LIKE '%O''B%'"},
        FilterCase{"Percent", 0, 1, "0%", "Name LIKE '%0\\%%' ESCAPE '\\'"},
        FilterCase{"Underscore", 0, 1, "a_", "Name LIKE '%a\\_%' ESCAPE '\\'"},
        FilterCase{"PersianYeh", 0, 1, "کی", "Name LIKE '%کی%'"},
        FilterCase{"ArabicYehInGroup", 2, 1, "کي", "Group_ID = 2 AND Name LIKE '%کي%'"},
        FilterCase{"Code", 0, 0, "3", "ID = 3"},
        FilterCase{"CodeInOtherGroup", 2, 0, "3", "ID = 3 AND Group_ID = 2"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(DescriptionForms, F11AnywhereOpensTheGroupsAndTheGroupColumnIsQueriedAgain)
{
    Seed({{1, QStringLiteral("اول")}}, {{1, kAli, 1}});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    EXPECT_EQ(form.DescriptionGroup_BTN->text(), DescriptionTexts::GroupsTitle + QStringLiteral(" F11"));
    bool opened = false;
    OnModal<TDescriptionGroup_List_FRM>([&](TDescriptionGroup_List_FRM &groups) {
        opened = true;
        // The group is written past the open dialog, so it can appear in the column behind only if
        // that column is queried again after the dialog closes.
        dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Description_Groups (ID, Name) VALUES (2, 'Bank')"));
        Dismiss(groups);
    });
    // The focus is put on the description grid to show that F11 does not depend on the button
    // having it.
    form.Description_GRD->setFocus();
    Key(Qt::Key_F11);
    EXPECT_TRUE(opened);
    EXPECT_EQ(VisibleIDs(feature->TempQuery_QRY), (QStringList{"0", "1", "2"}));
    form.reject();
}

TEST_F(DescriptionForms, NewWithoutAnyGroupOffersTheGroupsFirst)
{
    Seed({}, {});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);

    // No group made meanwhile: the command stops after the group list.
    OnModal<TDescriptionGroup_List_FRM>([](TDescriptionGroup_List_FRM &groups) { Dismiss(groups); });
    // The click returns only when the group list has been closed again, so the one recorded box is
    // the notice that came with it.
    form.New_BTN->click();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, DescriptionTexts::NoGroupInstruction);
    EXPECT_EQ(presenter.Shown[0].Request.Content, DescriptionTexts::NoGroupContent);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, int(mkInformation));

    // A group made in the group list: the description dialog follows.
    bool dialog = false;
    OnModal<TDescriptionGroup_List_FRM>([&](TDescriptionGroup_List_FRM &groups) {
        dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Description_Groups (ID, Name) VALUES (1, 'Bank')"));
        // Armed from inside the first action because the description dialog opens only after the
        // group list closes. Until then the inner timer sees the group list, whose type does not
        // match, and keeps waiting.
        OnModal<TDescription_Get_FRM>([&](TDescription_Get_FRM &get) {
            dialog = true;
            Dismiss(get);
        });
        Dismiss(groups);
    });
    form.New_BTN->click();
    EXPECT_TRUE(dialog);
    form.reject();
}

// ---- Deleting groups

namespace {

// Describes the groups before and after one press of the delete key, with the boxes expected on
// the way. Filter narrows the visible list without changing how many groups exist.
struct GroupDeleteCase
{
    const char *Name;
    QList<std::pair<int, QString>> Groups;
    QList<std::tuple<int, QString, int>> Descriptions;
    const char *Filter;  // typed into the name search
    int Target;          // the group made current
    bool Asked;          // the delete question is asked
    const char *Shown;   // the box shown after it: "" none, "warning", "in use"
    QStringList GroupsAfter;
};

class GroupDelete : public DescriptionForms, public ::testing::WithParamInterface<GroupDeleteCase>
{
};

}  // namespace

TEST_P(GroupDelete, KeepsAtLeastOneGroupAndEveryGroupInUse)
{
    const GroupDeleteCase &c = GetParam();
    Seed(c.Groups, c.Descriptions);
    // Taken before the deletion and compared at the end: no outcome, allowed or refused, may touch
    // a description.
    const QStringList descriptionsBefore = Shell(QStringLiteral("SELECT ID, Name, Group_ID FROM Descriptions ORDER BY ID"));
    TDescriptionGroup_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    if (*c.Filter) {
        form.GeneralSearch_Frame->String_EDT->setFocus();
        TypeText(form.GeneralSearch_Frame->String_EDT, QString::fromUtf8(c.Filter));
        // Makes sure the filter has really narrowed the list to one row; otherwise the case would
        // not differ from an ordinary deletion.
        ASSERT_EQ(feature->DescriptionGroups_QRY->RecordCount(), 1);
    }
    // Deleting works on the current record, so the target is made current before the focus moves
    // to the grid.
    ASSERT_TRUE(feature->DescriptionGroups_QRY->Locate(QStringLiteral("ID"), c.Target));
    // Queued ahead, since the key press below does not return before the question has been
    // answered.
    presenter.Answer(mrYes);
    form.DescriptionGroup_GRD->setFocus();
    Key(Qt::Key_F6);

    QStringList shown = Instructions();
    if (c.Asked) {
        ASSERT_FALSE(shown.isEmpty());
        // Removing the question from the front leaves only what was shown after it, which is what
        // the rest of the checks look at.
        EXPECT_EQ(shown.takeFirst(), QStringLiteral("حذف اطلاعات"));
    }
    const QString expected = QString::fromUtf8(c.Shown);
    if (expected.isEmpty()) {
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    } else {
        ASSERT_EQ(presenter.Shown.size(), c.Asked ? 2 : 1);
        const TMessageBoxRequest &box = presenter.Shown.last().Request;
        if (expected == QLatin1String("warning")) {
            EXPECT_EQ(box.Instruction, DescriptionTexts::LastGroupInstruction);
            EXPECT_EQ(box.Content, DescriptionTexts::LastGroupContent);
            EXPECT_EQ(box.Kind, int(mkWarning));
        } else {
            // The refusal carries the same heading as the question, so the error kind and the word
            // for group in its content tell the two apart.
            EXPECT_EQ(box.Instruction, QStringLiteral("حذف اطلاعات"));
            EXPECT_TRUE(box.Content.contains(DescriptionTexts::GroupWord));
            EXPECT_EQ(box.Kind, int(mkError));
        }
    }
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID FROM Description_Groups ORDER BY ID")), c.GroupsAfter);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, Group_ID FROM Descriptions ORDER BY ID")), descriptionsBefore);
    form.reject();
}

// "FilteredToOneOfThree" separates visible from existing groups: the list shows only "Rent", yet
// three groups exist, so it may go and 1 and 2 remain. "OnlyGroup" is refused before any question,
// "InUse" only after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupDelete,
    ::testing::Values(
        GroupDeleteCase{"InUse", {{1, "Bank"}, {2, "Shop"}}, {{1, "Ali", 2}, {2, "Reza", 2}}, "", 2, true, "in use",
                        {"1", "2"}},
        GroupDeleteCase{"OnlyGroup", {{1, "Bank"}}, {}, "", 1, false, "warning", {"1"}},
        GroupDeleteCase{"FilteredToOneOfThree", {{1, "Bank"}, {2, "Shop"}, {3, "Rent"}}, {{1, "Ali", 1}}, "Ren", 3, true,
                        "", {"1", "2"}},
        GroupDeleteCase{"Unused", {{1, "Bank"}, {2, "Shop"}}, {{1, "Ali", 1}}, "", 2, true, "", {"1"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---- The description dialog

namespace {

// One opening parameter, given as a string or as a list, with the state the dialog must show
// before the user has typed anything.
struct OpeningCase
{
    const char *Name;
    QVariant Param;
    int Group;          // ID of the chosen group; 0 for none
    const char *Text;   // the memo
    bool MemoFocused;   // else the group combo
};

class DescriptionOpening : public DescriptionForms, public ::testing::WithParamInterface<OpeningCase>
{
};

}  // namespace

TEST_P(DescriptionOpening, ParameterChoosesGroupTextAndFocus)
{
    const OpeningCase &c = GetParam();
    // By name "Bank" comes first: the first group, whatever its ID.
    Seed({{1, QStringLiteral("Shop")}, {3, QStringLiteral("Rent")}, {7, QStringLiteral("Bank")}}, {});
    TDescription_Get_FRM form;
    // The variant's own type selects the overload of init, because a string is split into group
    // and text while a list brings them already separated.
    if (c.Param.metaType() == QMetaType::fromType<QStringList>())
        form.init(c.Param.toStringList());
    else
        form.init(c.Param.toString());
    Activate(form);
    EXPECT_EQ(form.DescriptionGroup_CMB->SelectedValue().toInt(), c.Group);
    EXPECT_EQ(form.DescriptionGroup_CMB->itemText(0), DescriptionTexts::NotChosen);
    // Three groups and the "not chosen" entry in front of them.
    EXPECT_EQ(form.DescriptionGroup_CMB->count(), 4);
    EXPECT_EQ(form.Name_EDT->toPlainText(), QString::fromUtf8(c.Text));
    // The focus goes to what is still to be filled in: the memo once a group is settled, the combo
    // otherwise. The casts give both branches the common type that the conditional operator needs.
    EXPECT_EQ(QApplication::focusWidget(),
              c.MemoFocused ? static_cast<QWidget *>(form.Name_EDT) : static_cast<QWidget *>(form.DescriptionGroup_CMB));
    // There are no descriptions yet, so the new one is offered code 1.
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("1"));
    EXPECT_FALSE(form.isWindowModified());  // nothing unsaved yet
    form.reject();
}

// Only the first ";" separates: "0;Ali;Reza" means no group and the text "Ali;Reza". The unknown
// group 99 falls back to the first by name, "Bank" with ID 7, and not to the lowest ID, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionOpening,
    ::testing::Values(OpeningCase{"Empty", QString(), 0, "", false}, OpeningCase{"Group", QStringLiteral("3"), 3, "", true},
                      OpeningCase{"Text", QStringLiteral("0;Ali"), 0, "Ali", false},
                      OpeningCase{"UnknownGroup", QStringLiteral("99"), 7, "", true},
                      OpeningCase{"TextWithDelimiter", QStringLiteral("0;Ali;Reza"), 0, "Ali;Reza", false},
                      OpeningCase{"Items", QStringList{"0", "Ali;Reza"}, 0, "Ali;Reza", false}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(DescriptionForms, DialogShowsTheBalloonOnTheFirstMissingValue)
{
    Seed({{1, QStringLiteral("Bank")}}, {});
    TDescription_Get_FRM form;
    form.init(QString());
    Activate(form);
    // Both values are missing, but one balloon is expected: checking stops at the group, the first
    // of the two.
    Key(Qt::Key_F3);  // no group, no text
    ASSERT_EQ(Balloons().size(), 1);
    EXPECT_EQ(Balloons()[0].Balloon.Control, form.DescriptionGroup_CMB);
    EXPECT_EQ(Balloons()[0].Balloon.Text, QStringLiteral("لطفا نام گروه را مشخص نمایید"));

    form.DescriptionGroup_CMB->setFocus();
    Key(Qt::Key_Down);  // the group "Bank"
    form.Name_EDT->setFocus();
    // A text made only of blanks counts as missing. The group is valid by now, so the balloon
    // moves on to the memo.
    TypeText(form.Name_EDT, QStringLiteral("   "));
    Key(Qt::Key_F3);
    ASSERT_EQ(Balloons().size(), 2);
    EXPECT_EQ(Balloons()[1].Balloon.Control, form.Name_EDT);
    EXPECT_EQ(Balloons()[1].Balloon.Text, QStringLiteral("لطفا شرح را مشخص نمایید"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Shell(QStringLiteral("SELECT COUNT(*) FROM Descriptions")), QStringList{"0"});

    // Names are stored as typed, quotes and both yeh forms included.
    form.Name_EDT->selectAll();
    const QString name = QStringLiteral("O'Brien 50% a_b کيان کیان");
    TypeText(form.Name_EDT, name);
    Key(Qt::Key_F3);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.IsChanged());
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, Group_ID FROM Descriptions")),
              QStringList{QStringLiteral("1|") + name + QStringLiteral("|1")});
}

namespace {

// Ties each answer to the save question to its two effects, whether the dialog stays open and
// whether the text reaches the database.
struct CloseCase
{
    const char *Name;
    int Answer;
    bool StaysOpen;
    bool Saved;
};

class DescriptionClose : public DescriptionForms, public ::testing::WithParamInterface<CloseCase>
{
};

}  // namespace

TEST_P(DescriptionClose, EscapeAfterTypingAsksToSave)
{
    const CloseCase &c = GetParam();
    Seed({{1, QStringLiteral("Bank")}}, {{4, kAli, 1}});
    TDescription_Get_FRM form;
    form.init(fmEdit, 4, QString());
    Activate(form);
    EXPECT_EQ(QApplication::focusWidget(), form.Name_EDT);
    // The text is typed right after opening and must end up behind the existing name, giving "Ali
    // Reza", so the cursor has to start at the end.
    TypeText(form.Name_EDT, QStringLiteral(" Reza"));
    EXPECT_TRUE(form.isWindowModified());
    presenter.Answer(c.Answer);
    Key(Qt::Key_Escape);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(form.isVisible(), c.StaysOpen);
    // IsChanged tells whether something was saved, not whether something was typed: after "Cancel"
    // and "No" it stays false despite the edit.
    EXPECT_EQ(form.IsChanged(), c.Saved);
    EXPECT_EQ(Shell(QStringLiteral("SELECT Name FROM Descriptions WHERE ID = 4")),
              QStringList{c.Saved ? QStringLiteral("Ali Reza") : kAli});
    // After "Cancel" the dialog is still open with unsaved text; the base class call closes it
    // without asking a second time.
    form.QDialog::done(QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Answers, DescriptionClose,
                         ::testing::Values(CloseCase{"Cancel", mrCancel, true, false}, CloseCase{"No", mrNo, false, false},
                                           CloseCase{"Yes", mrYes, false, true}),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---- The group dialog

TEST_F(DescriptionForms, GroupDialogRefusesAnotherGroupsNameAndKeepsItsCode)
{
    Seed({{1, QStringLiteral("Bank")}, {2, QStringLiteral("Shop")}}, {});
    {
        TDescriptionGroup_Get_FRM form;
        form.init(fmEdit, 2, QString());
        Activate(form);
        EXPECT_EQ(form.Name_EDT->text(), QStringLiteral("Shop"));
        form.Code_EDT->setFocus();
        TypeText(form.Code_EDT, QStringLiteral("1"));
        EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("2"));  // the code cannot be typed
        form.Name_EDT->setFocus();
        form.Name_EDT->selectAll();
        // The name belongs to group 1 while group 2 is being edited, so saving must be refused and
        // leave both rows as they were.
        TypeText(form.Name_EDT, QStringLiteral("Bank"));
        Key(Qt::Key_F3);
        ASSERT_EQ(Balloons().size(), 1);
        EXPECT_EQ(Balloons()[0].Balloon.Control, form.Name_EDT);
        EXPECT_EQ(Balloons()[0].Balloon.Text, QStringLiteral("مقدار فیلد نام گروه تکراری می باشد"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Shell(QStringLiteral("SELECT Name FROM Description_Groups ORDER BY ID")),
                  (QStringList{"Bank", "Shop"}));
        form.QDialog::done(QDialog::Rejected);
    }
    // Balloons and Instructions read the whole record, so it is emptied to let the second dialog
    // be judged alone.
    presenter.Shown.clear();
    TDescriptionGroup_Get_FRM same;
    same.init(fmEdit, 1, QString());
    Activate(same);
    // The duplicate check must leave out the record being edited, or no group could be saved under
    // its own name. Saving without a change still counts as saved, so IsChanged is true.
    Key(Qt::Key_F3);  // its own unchanged name
    EXPECT_TRUE(Balloons().isEmpty());
    EXPECT_FALSE(same.isVisible());
    EXPECT_TRUE(same.IsChanged());
    EXPECT_EQ(Instructions(), QStringList{"notice"});
    EXPECT_EQ(Shell(QStringLiteral("SELECT Name FROM Description_Groups ORDER BY ID")), (QStringList{"Bank", "Shop"}));
}

TEST_F(DescriptionForms, NewGroupTakesTheNextCode)
{
    Seed({{1, QStringLiteral("Bank")}, {4, QStringLiteral("Shop")}}, {});
    TDescriptionGroup_Get_FRM form;
    form.init(QString());
    Activate(form);
    // The next code is the highest one plus 1: groups 1 and 4 give 5, and the gaps 2 and 3 are not
    // filled.
    EXPECT_EQ(form.Code_EDT->text(), QStringLiteral("5"));
    EXPECT_EQ(QApplication::focusWidget(), form.Name_EDT);
    TypeText(form.Name_EDT, QStringLiteral("O'Neil"));
    Key(Qt::Key_F3);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name FROM Description_Groups WHERE ID = 5")), QStringList{"5|O'Neil"});
}

// ---- Picking

namespace {

// Runs the list as a picker and returns its dialog result. Act is armed first because ExecuteForm
// blocks until the list closes. Item and Codes are copied out in the second callback, after a
// cancelled run too, so they always belong to the latest run.
int RunPicker(const QVariant &Param, const std::function<void(TDescription_List_FRM &)> &Act, TSelectedItem &Item,
              QString &Codes)
{
    OnModal<TDescription_List_FRM>(Act);
    return ExecuteForm(
        Description_List_FRM, [&](TDescription_List_FRM &f) { f.init(fmSelective, Param, QString()); },
        [&](TDescription_List_FRM &f, int) {
            Item = f.SelectedItem;
            Codes = f.SelectedItem_Codes;
        });
}

}  // namespace

TEST_F(DescriptionForms, PickerReturnsTheRowOnEnterAndDoubleClickAndNothingOnEscape)
{
    Seed({{1, QStringLiteral("Bank")}}, {{3, kAli, 1}, {5, QStringLiteral("Reza"), 1}});
    TSelectedItem item;
    QString codes;

    int result = RunPicker(QString(), [](TDescription_List_FRM &f) {
        // The picker starts in the text search, and Enter must accept the current row from there
        // without the grid being focused.
        EXPECT_EQ(QApplication::focusWidget(), f.GeneralSearch_Frame->String_EDT);
        f.Description_GRD->DataModel()->SetCurrentRow(1);
        Key(Qt::Key_Return);
    }, item, codes);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(item.Code, 5);
    EXPECT_EQ(item.Name, QStringLiteral("Reza"));

    result = RunPicker(QString(), [](TDescription_List_FRM &f) {
        // The double click lands on the first row, so description 3 has to come back: the row
        // under the mouse counts.
        DoubleClickCell(f.Description_GRD, 0, 1);
    }, item, codes);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(item.Code, 3);
    EXPECT_EQ(item.Name, kAli);

    result = RunPicker(QString(), [](TDescription_List_FRM &) { Key(Qt::Key_Escape); }, item, codes);
    EXPECT_NE(result, int(QDialog::Accepted));
    // The item still held code 3 from the double click, so 0 shows that a cancelled picker hands
    // back an empty selection.
    EXPECT_EQ(item.Code, 0);
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(DescriptionForms, PickerWithAParameterReturnsTheMarkedCodes)
{
    Seed({{1, QStringLiteral("Bank")}}, {{1, kAli, 1}, {3, QStringLiteral("Reza"), 1}, {4, QStringLiteral("Sara"), 1},
                                         {5, QStringLiteral("Nima"), 1}});
    TSelectedItem item;
    QString codes;
    // The non-empty parameter turns on marking several rows; the empty one in the previous test
    // picks a single row.
    const int result = RunPicker(QStringLiteral("1"), [](TDescription_List_FRM &f) {
        EXPECT_TRUE(f.Description_GRD->MultiSelect());
        f.Description_GRD->setFocus();
        // Rows count from 0, so 1 and 3 are the descriptions with IDs 3 and 5, which come back as
        // "3,5". The single item stays empty in this mode.
        for (int row : {1, 3}) {
            f.Description_GRD->DataModel()->SetCurrentRow(row);
            Key(Qt::Key_Space);
        }
        f.Select_BTN->click();
    }, item, codes);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(codes, QStringLiteral("3,5"));
    EXPECT_EQ(item.Code, 0);
}

TEST_F(DescriptionForms, DoubleClickInTheListEditsTheRow)
{
    Seed({{1, QStringLiteral("Bank")}}, {{3, kAli, 1}, {5, QStringLiteral("Reza"), 1}});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    // Outside the picker there is nothing to select for, so the button is off and a double click
    // opens the editor instead.
    EXPECT_FALSE(form.Select_BTN->isEnabled());
    QVariant edited;
    OnModal<TDescription_Get_FRM>([&](TDescription_Get_FRM &get) {
        // Read while the dialog is open; the form is no longer at hand once the double click has
        // returned.
        edited = get.Code();
        get.Name_EDT->selectAll();
        TypeText(get.Name_EDT, QStringLiteral("Reza Karimi"));
        get.Save_BTN->click();
    });
    DoubleClickCell(form.Description_GRD, 1, 1);
    EXPECT_EQ(edited.toString(), QStringLiteral("5"));
    EXPECT_EQ(Shell(QStringLiteral("SELECT Name FROM Descriptions WHERE ID = 5")), QStringList{"Reza Karimi"});
    // Checks the grid as well as the table, since the list has to query again to show the name
    // changed by the dialog.
    EXPECT_EQ(form.Description_GRD->model()->index(1, 1).data().toString(), QStringLiteral("Reza Karimi"));
    form.reject();
}

// ---- New and delete through the list, completion and the stored layout

TEST_F(DescriptionForms, DescriptionSavedThroughTheListReachesCompletionWhenTheListCloses)
{
    Seed({{1, QStringLiteral("Bank")}, {2, QStringLiteral("Shop")}}, {{1, kAli, 1}});
    TAutoCompletion completion;
    completion.Enabled = true;
    // The program reaches the completion through this global pointer, which here refers to a local
    // object and is therefore set back to null further down.
    DescriptionAutoCompletion = &completion;
    QSignalSpy loaded(&completion, &TAutoCompletion::Loaded);
    {
        TDescription_List_FRM form;
        form.init(fmList, QString());
        Activate(form);
        // Row 0 stands for all groups, so "Shop" is at row 2. The new description is expected to
        // take over the group chosen in the list.
        form.DescriptionGroup_GRD->DataModel()->SetCurrentRow(2);  // the group "Shop"
        OnModal<TDescription_Get_FRM>([](TDescription_Get_FRM &get) {
            EXPECT_EQ(get.DescriptionGroup_CMB->SelectedValue(), QStringLiteral("2"));
            TypeText(get.Name_EDT, QStringLiteral("Zahra"));
            Key(Qt::Key_F3);
        });
        form.Description_GRD->setFocus();
        Key(Qt::Key_F4);
        // The list is still limited to "Shop", so only the new description 2 is visible and "Ali"
        // from "Bank" is not.
        EXPECT_EQ(VisibleIDs(feature->Description_QRY), QStringList{"2"});
        EXPECT_EQ(feature->Description_QRY->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Zahra"));
        // Saving alone must not reload the completion; that happens when the list closes.
        EXPECT_TRUE(loaded.isEmpty());
        form.Close_BTN->click();
    }
    // The reload finishes after the close has returned, so the test runs the event loop for up to
    // ten seconds until the signal arrives.
    ASSERT_TRUE(loaded.wait(10000));
    DescriptionAutoCompletion = nullptr;
    EXPECT_EQ(completion.Description, (QStringList{kAli, "Zahra"}));
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, Group_ID FROM Descriptions ORDER BY ID")),
              (QStringList{"1|Ali|1", "2|Zahra|2"}));
}

TEST_F(DescriptionForms, DeleteAsksAndRemovesTheCurrentDescription)
{
    Seed({{1, QStringLiteral("Bank")}}, {{1, kAli, 1}, {2, QStringLiteral("Reza"), 1}});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    form.Description_GRD->DataModel()->SetCurrentRow(1);
    // The first press is answered with "No" and must leave both rows in place; the second, with
    // "Yes", removes only the current one. Each press asks its own question.
    presenter.Answer(mrNo);
    form.Description_GRD->setFocus();
    Key(Qt::Key_F6);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID FROM Descriptions ORDER BY ID")), (QStringList{"1", "2"}));
    presenter.Answer(mrYes);
    Key(Qt::Key_F6);
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID FROM Descriptions ORDER BY ID")), QStringList{"1"});
    EXPECT_EQ(VisibleIDs(feature->Description_QRY), QStringList{"1"});
    EXPECT_EQ(Instructions(), (QStringList{"حذف اطلاعات", "حذف اطلاعات"}));
    form.reject();
}

TEST_F(DescriptionForms, GroupPanelWidthAndGridColumnsSurviveClosingAndReopening)
{
    // Covers both forms of this test, because the layout is stored when the first closes and read
    // when the second opens.
    LayoutOption on(true);
    Seed({{1, QStringLiteral("Bank")}}, {{1, kAli, 1}});
    int groupWidth = 0;
    {
        TDescription_List_FRM form;
        form.init(fmList, QString());
        Activate(form);
        EXPECT_TRUE(form.Description_GRD->isColumnHidden(form.Description_GRD->ColumnOfField(QStringLiteral("Group_ID"))));
        // The new sizes add up to the present total, so the splitter has no need to rescale them
        // and the group panel gets its 300.
        const int total = form.spl1->sizes().value(0) + form.spl1->sizes().value(1);
        form.spl1->setSizes({total - 300, 300});
        // The width is read back, as the panel's own limits may have altered the requested value.
        groupWidth = form.Group_PNL->width();
        // The splitter stays right beside the group panel.
        EXPECT_NEAR(form.spl1->handle(1)->geometry().left(), form.Group_PNL->geometry().right() + 1, 1);
        QHeaderView *header = form.Description_GRD->horizontalHeader();
        // The first column is made three times as wide as the second. The reopened grid is checked
        // for that ratio, within 0.1, and not for absolute widths.
        header->resizeSection(0, 3 * header->sectionSize(1));
        form.Search_EXP->SetExpanded(false);
        form.Close_BTN->click();
    }
    // A new form object, so the width, the columns and the collapsed search panel can only come
    // from the stored layout.
    TDescription_List_FRM again;
    again.init(fmList, QString());
    Activate(again);
    EXPECT_EQ(again.Group_PNL->width(), groupWidth);
    QHeaderView *header = again.Description_GRD->horizontalHeader();
    EXPECT_NEAR(double(header->sectionSize(0)) / header->sectionSize(1), 3.0, 0.1);
    EXPECT_TRUE(again.Description_GRD->isColumnHidden(again.Description_GRD->ColumnOfField(QStringLiteral("Group_ID"))));
    EXPECT_FALSE(again.Search_EXP->Expanded());
    again.reject();
}

TEST_F(DescriptionForms, RightClickInTheListOffersTheFooterButtons)
{
    Seed({{1, QStringLiteral("Bank")}}, {{1, kAli, 1}});
    TDescription_List_FRM form;
    form.init(fmList, QString());
    Activate(form);
    QStringList offered;
    // Hidden entries are skipped. The visible ones must match the footer buttons in caption and in
    // order, so a renamed button has to carry its menu entry along.
    for (QAction *item : form.Grid_PUM->actions())
        if (item->isVisible())
            offered << item->text();
    EXPECT_EQ(offered, (QStringList{form.New_BTN->text(), form.Edit_BTN->text(), form.Delete_BTN->text(),
                                    form.Select_BTN->text()}));
    QWidget *viewport = form.Description_GRD->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 10), viewport->mapToGlobal(QPoint(20, 10)));
    // sendEvent delivers at once and returns after handling, so the menu must already be visible
    // here and must not block while it is open.
    QApplication::sendEvent(viewport, &click);
    EXPECT_TRUE(form.Grid_PUM->isVisible());
    form.Grid_PUM->close();
    form.reject();
}
