/*
 * Checks the base dock form and the helpers around it: layout storage, steps per mode, footer
 * shortcuts, key movement, sorting, searching and printing. The test forms build on one another: a
 * base form records its hook calls, and others add a footer with recorded clicks, print buttons,
 * or a grid with a search over its own database. A typical test builds a form, calls init with a
 * mode, shows or activates it, sends keys and compares the recorded lists. The layout option and
 * the report handler are global, so a test that changes them also resets them before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DatabaseTestSupport.h"
#include "FormTestSupport.h"
#include "Utility/BaseDock_UNT.h"
#include "Utility/FormKit.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Logs_UNT.h"
#include "support/ScriptedMessagePresenter.h"
#include "Utility/Setting_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// The layout option of the settings record, on or off for one test.
struct LayoutOption
{
    // Sets the global option for the lifetime of this object, so it has to be created before the
    // form that reads the option.
    explicit LayoutOption(bool On)
    {
        if (On)
            SettingOption.UserInterfaceOption.Include(1);
        else
            SettingOption.UserInterfaceOption.Exclude(1);
    }
    // Ends with the option off whichever way it was set, so a later test does not start storing
    // layouts by accident.
    ~LayoutOption() { SettingOption.UserInterfaceOption.Exclude(1); }
};

// A dock form that records its steps.
class TTestDock : public TBaseDock_FRM
{
public:
    // The setting key is made from this name without its _FRM ending, which is why the search
    // history test hashes "Test_Dock" to reach the same file.
    TTestDock() : TBaseDock_FRM(QStringLiteral("Test_Dock_FRM")) {}

    QStringList Steps;
    // Name of the step that throws. Left empty it matches no step, so nothing fails.
    QString FailIn;

protected:
    void step(const QString &name)
    {
        // Recorded before the throw, so a failing step still appears in the list.
        Steps << name;
        if (name == FailIn)
            throw std::runtime_error("no such table: Missing");
    }
    void SetBaseControls() override { step(QStringLiteral("SetBaseControls")); }
    void OpenData() override { step(QStringLiteral("OpenData")); }
    // The key is part of the entry, so a test also sees that the key given to init arrived here.
    void InitSearch(const QString &Key) override { step(QStringLiteral("InitSearch:") + Key); }
    void RefreshData() override { step(QStringLiteral("RefreshData")); }
    void InitSelective() override { step(QStringLiteral("InitSelective")); }
    QStringList GetPrintDescription() override { return {QStringLiteral("print")}; }
    QStringList GetPrintListDescription() override { return {QStringLiteral("list")}; }
};

}  // namespace

// The key names the file of stored layouts, so a change in the hash would leave existing files
// unfound. For this name it equals the first 25 characters of the MD5 text read backwards.
TEST(FormLayoutKey, DescriptionListMatchesTheKnownKey)
{
    EXPECT_EQ(GetMD5Hex(QStringLiteral("Description_List")), QStringLiteral("EFB23C53AEEA0A02E3E6F8D241A85AE3"));
    EXPECT_EQ(GetHashedName(QStringLiteral("Description_List"), 25), QStringLiteral("42D8F6E3E20A0AEEA35C32BFE"));
    TBaseForm_FRM form(QStringLiteral("Description_List_FRM"));
    // The form drops _FRM before hashing, so it arrives at the key of "Description_List".
    EXPECT_EQ(form.SettingFileName(), QStringLiteral("42D8F6E3E20A0AEEA35C32BFE"));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.font().family(), QStringLiteral("Nirel"));
    EXPECT_TRUE(form.windowTitle().isEmpty());
}

TEST(FormLayoutKey, StorageFileOnlyWhenItExistsForLoading)
{
    DataRootScope root;
    TBaseForm_FRM form(QStringLiteral("Description_List_FRM"));
    const QString file = root.Root() + QStringLiteral("Setting/42D8F6E3E20A0AEEA35C32BFE.ini");
    // With no file yet, loading leaves the storage name empty; saving sets the name and creates
    // the folder.
    form.LoadFormSetting(QString());
    EXPECT_TRUE(form.StorageFileName().isEmpty());
    form.SaveFormSetting(QString());
    EXPECT_EQ(form.StorageFileName(), file);
    EXPECT_TRUE(QFileInfo(root.Root() + QStringLiteral("Setting")).isDir());
    // Opening for writing makes sure the file exists, so that the next load finds it and takes its
    // name.
    QFile(file).open(QIODevice::WriteOnly);
    form.LoadFormSetting(QString());
    EXPECT_EQ(form.StorageFileName(), file);
}

// The steps expected from init and from show, kept apart because the controls are set up first and
// data is opened only when the form appears.
struct StepCase
{
    TFormMode Mode;
    QStringList AtInit;
    QStringList AtShow;
};

class DockSteps : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(DockSteps, RunPerMode)
{
    const StepCase &c = GetParam();
    TTestDock form;
    form.init(c.Mode, QStringLiteral("12"));
    EXPECT_EQ(form.Steps, c.AtInit);
    // Cleared between the two phases, so the second comparison sees only what show added.
    form.Steps.clear();
    form.show();
    EXPECT_EQ(form.Steps, c.AtShow);
}

// fmNone runs no step at all, while new and edit stop after the controls. List and reminder open
// and refresh the data before the search gets its key, and picking adds InitSelective at the very
// end.
INSTANTIATE_TEST_SUITE_P(
    Modes, DockSteps,
    ::testing::Values(StepCase{fmNone, {}, {}}, StepCase{fmNew, {"SetBaseControls"}, {}},
                      StepCase{fmEdit, {"SetBaseControls"}, {}},
                      StepCase{fmList, {"SetBaseControls"}, {"OpenData", "RefreshData", "InitSearch:12"}},
                      StepCase{fmReminder, {"SetBaseControls"}, {"OpenData", "RefreshData", "InitSearch:12"}},
                      StepCase{fmSelective,
                               {"SetBaseControls"},
                               {"OpenData", "RefreshData", "InitSearch:12", "InitSelective"}}),
    [](const auto &info) { return std::to_string(int(info.param.Mode)); });

TEST(DockSteps, FailingQueryIsReportedAndLoggedNotSwallowed)
{
    DataRootScope root;
    TScriptedMessagePresenter presenter;
    TTestDock form;
    // Makes the first step of show throw, as a query on a missing table would.
    form.FailIn = QStringLiteral("OpenData");
    form.init(fmList, QString());
    // Drops the step from init, so only the steps of show are compared.
    form.Steps.clear();
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Steps, QStringList{"OpenData"});  // the later steps do not run on a failed open
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));
    EXPECT_EQ(presenter.Shown[0].Request.Details, QStringLiteral("no such table: Missing"));
    // The log entry must name the form as well as the error, so that a reader can tell where it
    // happened.
    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Test_Dock_FRM -- no such table: Missing")));
}

namespace {

// A list form with the standard footer and three edits.
class TFooterDock : public TTestDock
{
public:
    // Builds on the recording form, so the steps stay available next to the clicks.
    TFooterDock()
    {
        auto *layout = new QVBoxLayout(Content_PNL);
        // The names matter: tests find the edits by name, and the one called "Barcode_EDT" is
        // expected to keep the Down key.
        for (const char *name : {"First_EDT", "Second_EDT", "Barcode_EDT"}) {
            auto *edit = new TSmartEdit_NRL(Content_PNL);
            edit->setObjectName(QLatin1String(name));
            layout->addWidget(edit);
        }
        Memo = new TSmartMemo_NRL(Content_PNL);
        layout->addWidget(Memo);
        Combo = new TSmartComboBox_NRL(Content_PNL);
        Combo->addItems({"a", "b", "c"});
        layout->addWidget(Combo);
        // Tests rely on this order: New is the first button at the right edge, and New and Edit
        // are the first two entries of the grid menu.
        const std::pair<TButtonType, const char *> buttons[] = {
            {btNew, "New_BTN"}, {btEdit, "Edit_BTN"}, {btDelete, "Delete_BTN"}, {btSelect, "Select_BTN"}, {btClose, "Close_BTN"}};
        for (const auto &[type, name] : buttons) {
            auto *b = new TSmartButton_NRL(Footer_PNL);
            b->setObjectName(QLatin1String(name));
            b->SetButtonType(type);
            // Only the close button carries a result that ends the form. The others have mrNone,
            // so a click on them is recorded while the form stays open.
            b->SetModalResult(type == btClose ? mrCancel : mrNone);
            Footer_PNL->layout()->addWidget(b);
            // Capturing the bare name pointer is enough, because it points to a string literal
            // that lives as long as the program.
            connect(b, &QPushButton::clicked, this, [this, name] { Clicks << QLatin1String(name); });
        }
    }
    // Gives null for an unknown name, so callers pass only names set in the constructor.
    QWidget *Control(const char *name) { return findChild<QWidget *>(QLatin1String(name)); }
    TSmartButton_NRL *Button(const char *name) { return findChild<TSmartButton_NRL *>(QLatin1String(name)); }

    QStringList Clicks;
    TSmartMemo_NRL *Memo;
    TSmartComboBox_NRL *Combo;
};

}  // namespace

TEST(DockFooter, ShortcutsFireEachHandlerOnceAndNotWhenDisabled)
{
    TFooterDock form;
    form.init(fmList, QString());
    Activate(form);
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_F4);
    Key(Qt::Key_F5);
    EXPECT_EQ(form.Clicks, (QStringList{"New_BTN", "Edit_BTN"}));
    form.Clicks.clear();
    // With Edit off, F5 must add nothing, which leaves only the click that F7 makes on Delete.
    form.Button("Edit_BTN")->setEnabled(false);
    Key(Qt::Key_F5);
    Key(Qt::Key_F7);
    EXPECT_EQ(form.Clicks, QStringList{"Delete_BTN"});
}

TEST(DockFooter, ButtonsKeepTheBandsMarginAboveAndBelow)
{
    TFooterDock form;
    form.init(fmList, QString());
    Activate(form);
    // The 41 pixels leave 35 for a button between the two margins of 3.
    ASSERT_EQ(form.Footer_PNL->height(), 41);
    // Direct children only, so a button nested deeper in the band would not be counted.
    const auto buttons = form.Footer_PNL->findChildren<TSmartButton_NRL *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 5);
    for (const TSmartButton_NRL *b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->geometry().top(), 3);
        // QRect::bottom is the last row inside the button, hence the 1: a button from 3 with
        // height 35 ends at row 37, and 41 - 1 - 37 = 3.
        EXPECT_EQ(form.Footer_PNL->height() - 1 - b->geometry().bottom(), 3);
    }
    // Right to left: the first button 3 pixels from the band's right edge.
    EXPECT_EQ(form.Footer_PNL->width() - 1 - form.Button("New_BTN")->geometry().right(), 3);
}

TEST(DockFooter, TagTwoGetsNoShortcutAndSelectWorksOnlyWhenSelecting)
{
    TFooterDock form;
    // Tag 2 takes the shortcut away from Delete, so F7 clicks nothing here although it works in
    // the first footer test.
    SetControlTag(form.Button("Delete_BTN"), 2);
    form.init(fmList, QString());
    Activate(form);
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_F7);
    Key(Qt::Key_Return);  // Enter moves on in a list; the select item is off
    EXPECT_TRUE(form.Clicks.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.Control("Second_EDT"));

    // The same form opened for picking: Enter now chooses the record instead of moving to the next
    // edit.
    TFooterDock picker;
    picker.init(fmSelective, QString());
    Activate(picker);
    picker.Control("First_EDT")->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(picker.Clicks, QStringList{"Select_BTN"});
}

TEST(DockFooter, EscapeGoesThroughTheCloseButtonOnce)
{
    TFooterDock form;
    form.init(fmList, QString());
    Activate(form);
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_Escape);
    // Escape has to run the close button's click handler, and only once; closing the form directly
    // would leave this list empty.
    EXPECT_EQ(form.Clicks, QStringList{"Close_BTN"});
    EXPECT_FALSE(form.isVisible());
    // The result comes from the close button's own modal result.
    EXPECT_EQ(form.result(), int(mrCancel));
}

TEST(DockFooter, GridMenuListsButtonsInTabOrderWithoutClose)
{
    TFooterDock form;
    form.init(fmList, QString());
    form.Button("Delete_BTN")->hide();
    // Tag 1 keeps a hidden button in the menu. Select is hidden as well but has no tag, so it gets
    // no visible entry.
    SetControlTag(form.Button("Delete_BTN"), 1);
    form.Button("Select_BTN")->hide();
    form.SetPopMenu(form.Footer_PNL);
    QStringList shown;
    // Skips hidden actions, since only what the user sees in the menu counts.
    for (QAction *a : form.Grid_PUM->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{form.Button("New_BTN")->text(), form.Button("Edit_BTN")->text(),
                                  form.Button("Delete_BTN")->text()}));
    form.Button("Edit_BTN")->setEnabled(false);
    // Edit was switched off after the menu was built, so opening the menu has to bring the state
    // of its entries up to date.
    form.Grid_PUMPopup();
    EXPECT_FALSE(form.Grid_PUM->actions()[1]->isEnabled());
    // A menu entry works by clicking its button, so the button's own handler records it.
    form.Grid_PUM->actions()[0]->trigger();
    EXPECT_EQ(form.Clicks, QStringList{"New_BTN"});
}

TEST(DockFooter, RowButtonsFollowTheDataset)
{
    DataRootScope root;
    const QString file = root.FilePath(QStringLiteral("NIREL.db"));
    ASSERT_TRUE(WriteTemplateDatabase(file));
    // Declared before the query, so the query is destroyed first, while its connection still
    // exists.
    Tarkeen::Db::Connection connection;
    connection.Open(file, TGlobalResources::db_Password());
    Tarkeen::Db::Query query(&connection);

    TFooterDock form;
    form.init(fmList, QString());
    form.SetEnableButton(form.Footer_PNL, &query);  // closed
    EXPECT_FALSE(form.Button("Edit_BTN")->isEnabled());
    // One row is enough for the buttons that work on a row to be switched on.
    query.SetSQL(QStringLiteral("SELECT 1 AS A"));
    query.Open();
    form.SetEnableButton(form.Footer_PNL, &query);
    EXPECT_TRUE(form.Button("Edit_BTN")->isEnabled());
    EXPECT_TRUE(form.Button("Delete_BTN")->isEnabled());
    EXPECT_FALSE(form.Button("Select_BTN")->isEnabled());  // only when picking
    EXPECT_TRUE(form.Button("New_BTN")->isEnabled());
    // The query is open but has no rows, which must switch the row buttons off just as a closed
    // one does.
    query.SetSQL(QStringLiteral("SELECT 1 AS A WHERE 0"));
    query.Open();
    // Switched off by hand to show that the button for new records is left alone: a call that set
    // it from the dataset might turn it on again.
    form.Button("New_BTN")->setEnabled(false);
    form.SetEnableButton(form.Footer_PNL, &query);
    EXPECT_FALSE(form.Button("Delete_BTN")->isEnabled());
    EXPECT_FALSE(form.Button("New_BTN")->isEnabled());  // left as it was
}

TEST(DockKeys, EnterAndArrowsMoveThroughTheControls)
{
    TFooterDock form;
    form.init(fmNone, QString());
    Activate(form);
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Control("Second_EDT"));
    Key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form.Control("Barcode_EDT"));
    Key(Qt::Key_Down);  // a scanner edit keeps Down
    EXPECT_EQ(QApplication::focusWidget(), form.Control("Barcode_EDT"));
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form.Control("Second_EDT"));

    form.Memo->setFocus();
    Key(Qt::Key_Return);  // a memo keeps its own Enter
    EXPECT_EQ(QApplication::focusWidget(), form.Memo);
    // An empty memo has one block, and Enter in it adds the second.
    EXPECT_EQ(form.Memo->blockCount(), 2);

    form.Combo->setFocus();
    Key(Qt::Key_Down);  // a combo keeps its arrows
    EXPECT_EQ(QApplication::focusWidget(), form.Combo);
    // The combo started on its first item, so Down moved it from index 0 to 1.
    EXPECT_EQ(form.Combo->currentIndex(), 1);
}

TEST(DockKeys, EnterAndSpaceOnAFocusedButtonPressItOnce)
{
    // A fresh form for each key, so clicks and focus do not carry over.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        TFooterDock picker;
        picker.init(fmSelective, QString());
        Activate(picker);
        picker.Button("New_BTN")->setFocus();
        // Lets pending focus events run before the focus is checked and the key is sent.
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), picker.Button("New_BTN"));
        Key(key);
        // The focused button, not the select item of Enter, and the focus stays.
        EXPECT_EQ(picker.Clicks, QStringList{"New_BTN"}) << key;
        EXPECT_EQ(QApplication::focusWidget(), picker.Button("New_BTN"));
    }
}

// The flag true means ascending, which adds no word, while false adds DESC. The columns keep the
// order they were marked in, and no columns give an empty text.
TEST(DockKeys, GridSortInMarkingOrder)
{
    EXPECT_EQ(GetGridSort({{"Name", true}, {"Price", false}}), QStringLiteral("[Name], [Price] DESC"));
    EXPECT_EQ(GetGridSort({{"Price", false}}), QStringLiteral("[Price] DESC"));
    EXPECT_EQ(GetGridSort({}), QString());
}

namespace {

// A list of three columns in a database of its own.
struct TGridData
{
    TGridData()
    {
        const QString file = dir.filePath(QStringLiteral("NIREL.db"));
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(WriteTemplateDatabase(file));
        connection.Open(file, TGlobalResources::db_Password());
        // The column order matters: tests address Name, Code and Price as columns 0, 1 and 2.
        query.SetSQL(QStringLiteral("SELECT 'Ali' AS Name, 1 AS Code, 20 AS Price UNION ALL SELECT 'Reza', 2, 30"));
        query.Open();
    }
    // Members are destroyed in reverse order, so the query and the connection are gone before the
    // temporary directory removes the database file.
    QTemporaryDir dir;
    Tarkeen::Db::Connection connection;
    Tarkeen::Db::Query query{&connection};
};

// A list form with a grid and the general search of three fields.
class TSearchDock : public TTestDock
{
public:
    TSearchDock()
    {
        auto *layout = new QVBoxLayout(Content_PNL);
        Search = new TGeneral_Search(Content_PNL);
        layout->addWidget(Search);
        Grid = new TSmartDBGrid_NRL(Content_PNL);
        Grid->SetDataSet(&Data.query);
        layout->addWidget(Grid);
        Search->General_SmartSearch->SetGridControl(Grid);
        // The order gives the item indexes 0 to 2 used by the tests, and the data type decides
        // which editor the search shows.
        for (auto [title, field, type] : {std::tuple{"نام", "Name", idtString}, std::tuple{"کد", "Code", idtDigit},
                                          std::tuple{"مبلغ", "Price", idtCost}}) {
            TSearchCollectionItem &item = Search->General_SmartSearch->SearchItems().Add();
            item.Title = QString::fromUtf8(title);
            item.FiledName = QLatin1String(field);
            item.DataType = type;
        }
        Manager = new TSmartSearchManager(this);
        // The manager hands the search key on to the searches in its collection, so this form's
        // search has to be added to it.
        Manager->SearchCollection().Add().SmartSearch = Search->General_SmartSearch;
        // Registers the grid under a name, so that its column widths and order are stored with the
        // form's layout.
        StoreGrid(QStringLiteral("Grid"), Grid);
    }

    TGeneral_Search *Search;
    // Built before the constructor body runs, so the query is already open when the grid receives
    // it.
    TGridData Data;
    TSmartDBGrid_NRL *Grid;
    TSmartSearchManager *Manager;

protected:
    void InitSearch(const QString &Key) override
    {
        // Keeps the step in the recorded list, which the override would otherwise lose.
        TTestDock::InitSearch(Key);
        // The search is initialised before the key is set, so the key meets a search that is
        // ready. An empty key leaves it untouched.
        Search->init();
        if (!Key.isEmpty())
            Manager->SetSearchKey(Key);
    }
};

}  // namespace

TEST(DockKeys, GridSortOfARealGrid)
{
    TSearchDock form;
    EXPECT_EQ(GetGridSort(form.Grid), QString());
    form.Grid->SortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(GetGridSort(form.Grid), QStringLiteral("[Price] DESC"));
    form.Grid->SortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(GetGridSort(form.Grid), QStringLiteral("[Name]"));

    // Marked by hand: Name, then Price added with Ctrl and turned down.
    form.init(fmList, QString());
    Activate(form);
    QHeaderView *header = form.Grid->horizontalHeader();
    // Clicks the middle of a header section. The wait is longer than the double click time, so two
    // clicks on the same column count as two single ones.
    auto click = [&](int column, Qt::KeyboardModifiers modifiers) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(x, header->height() / 2),
                          QApplication::doubleClickInterval() + 50);
    };
    // Price is clicked first so that the click on Name starts a new sort instead of acting on the
    // Name sort left from above. Then the first Ctrl click adds Price ascending and the second
    // turns it to descending.
    click(2, Qt::NoModifier);
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(GetGridSort(form.Grid), QStringLiteral("[Name], [Price] DESC"));
}

TEST(GeneralSearch, F10FocusesTheSearchAndUpGoesToTheGrid)
{
    TSearchDock form;
    form.init(fmList, QString());
    Activate(form);
    form.Search->String_EDT->setText(QStringLiteral("abc"));
    form.Grid->setFocus();
    Key(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), form.Search->String_EDT);
    // The old text is selected, so that typing replaces it.
    EXPECT_EQ(form.Search->String_EDT->selectedText(), QStringLiteral("abc"));
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form.Grid);
}

TEST(GeneralSearch, ItemKindChoosesTheEditor)
{
    TSearchDock form;
    form.init(fmList, QString());
    Activate(form);
    ASSERT_EQ(form.Search->Search_CMB->count(), 3);
    form.Search->Search_CMB->setFocus();
    // From the text field to the number field: its editor takes the place of the text editor and
    // the search button stays hidden.
    Key(Qt::Key_Down);
    EXPECT_EQ(form.Search->General_SmartSearch->ItemIndex(), 1);
    EXPECT_TRUE(form.Search->Digit_EDT->isVisible());
    EXPECT_FALSE(form.Search->String_EDT->isVisible());
    EXPECT_FALSE(form.Search->Search_BTN->isVisible());
    Key(Qt::Key_Down);
    EXPECT_TRUE(form.Search->Cost_EDT->isVisible());
    EXPECT_TRUE(form.Search->Search_BTN->isVisible());
    // The amount is read back only after the click on the search button, which is shown for this
    // kind of field.
    form.Search->Cost_EDT->SetValue(2500);
    form.Search->Search_BTN->click();
    EXPECT_EQ(form.Search->General_SmartSearch->Value1().toLongLong(), 2500);
}

// A stored index and the index the search should start with.
struct HistoryCase
{
    const char *Name;
    int Saved;  // -2: no file
    int Expected;
};

class SearchHistory : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(SearchHistory, SavedIndexComesBack)
{
    DataRootScope root;
    LayoutOption on(true);
    // The same key the form works out for itself, so the file written here is the one it reads.
    const QString key = GetHashedName(QStringLiteral("Test_Dock"), 25);
    if (GetParam().Saved != -2)
        WriteSearchHistory(key, GetParam().Saved);
    TSearchDock form;
    form.init(fmList, QString());
    form.show();
    EXPECT_EQ(form.Search->General_SmartSearch->ItemIndex(), GetParam().Expected);
}

// Indexes 1 and 2 come back as stored. A missing file, -1 and 7, which is past the three items,
// all fall back to the first item.
INSTANTIATE_TEST_SUITE_P(Indexes, SearchHistory,
                         ::testing::Values(HistoryCase{"Missing", -2, 0}, HistoryCase{"None", -1, 0},
                                           HistoryCase{"Second", 1, 1}, HistoryCase{"Third", 2, 2},
                                           HistoryCase{"PastTheList", 7, 0}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(SearchHistory, ChoiceAndGridColumnsSurviveClosingAndReopening)
{
    DataRootScope root;
    LayoutOption on(true);
    {
        TSearchDock form;
        form.init(fmList, QString());
        form.show();
        form.Search->General_SmartSearch->SetItemIndex(2);
        // Three times the width of column 0, a proportion that can be recognised after reopening.
        form.Grid->horizontalHeader()->resizeSection(1, 3 * form.Grid->columnWidth(0));
        // Moves Price from the last place to the first.
        form.Grid->horizontalHeader()->moveSection(2, 0);
        // Closing the form is what stores its choice and columns.
        form.reject();
    }
    TSearchDock again;
    again.init(fmList, QString());
    again.show();
    EXPECT_EQ(again.Search->General_SmartSearch->ItemIndex(), 2);
    // The grid fits its columns to its width: the widths come back in proportion.
    EXPECT_NEAR(double(again.Grid->columnWidth(1)) / again.Grid->columnWidth(0), 3.0, 0.1);
    // The place at the far start of the header holds logical column 2, which is Price.
    EXPECT_EQ(again.Grid->horizontalHeader()->logicalIndex(0), 2);
}

TEST(SearchHistory, NothingIsStoredWithTheOptionOff)
{
    DataRootScope root;
    LayoutOption off(false);
    {
        TSearchDock form;
        form.init(fmList, QString());
        form.show();
        form.Search->General_SmartSearch->SetItemIndex(2);
        form.reject();
    }
    // With the option off not even the folder is created, although the choice was changed before
    // closing.
    EXPECT_FALSE(QFileInfo::exists(root.Root() + QStringLiteral("Setting")));
}

namespace {
// Counts destructor calls, which lets a test see that the form was freed after the global pointer
// was cleared.
struct TCounter : TTestDock
{
    inline static int Destroyed = 0;
    ~TCounter() override { ++Destroyed; }
};
TCounter *CounterForm = nullptr;
}  // namespace

TEST(ExecuteForm, ClearsTheGlobalAndFreesTheForm)
{
    // The counter is static and shared by all forms of this type, so it is reset before use.
    TCounter::Destroyed = 0;
    bool sawGlobal = false;
    const int result = ExecuteForm(
        CounterForm,
        [&](TCounter &f) {
            f.init(fmNone, QString());
            // The global must already point to the form while it is being set up, as code run from
            // there may use it.
            sawGlobal = CounterForm == &f;
            // Fires once the form's event loop runs and ends it with Accepted. Tied to the form,
            // the timer cannot call into one that is already destroyed.
            QTimer::singleShot(0, &f, [&f] { f.SetModalResult(QDialog::Accepted); });
        },
        [](TCounter &f, int) { EXPECT_TRUE(f.Steps.isEmpty()); });
    EXPECT_TRUE(sawGlobal);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(CounterForm, nullptr);
    EXPECT_EQ(TCounter::Destroyed, 1);
}

TEST(DockHeader, IconChartAndHelp)
{
    DataRootScope root;
    TScriptedMessagePresenter presenter;
    TFooterDock form;
    form.init(fmNone, QString());
    Activate(form);
    EXPECT_FALSE(form.HeaderIcon_IMG->pixmap().isNull());
    EXPECT_FALSE(form.Chart_PNL->isVisible());
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_F1);  // no help keyword: nothing shown, the key is taken
    EXPECT_TRUE(presenter.Shown.isEmpty());
    // With a keyword set, F1 goes on to look for the help file.
    form.HelpKeyword = QStringLiteral("Accounts");
    Key(Qt::Key_F1);  // no help file beside the tests: its message
    EXPECT_EQ(presenter.Shown.size(), 1);

    TFooterDock charted;
    // Set before init: a form with a chart handler shows the chart panel, while the first form
    // without one keeps it hidden.
    charted.OnChartClick = [] {};
    charted.init(fmNone, QString());
    charted.show();
    EXPECT_TRUE(charted.Chart_PNL->isVisible());
}

namespace {

class TPrintDock : public TFooterDock
{
public:
    TPrintDock()
    {
        // The three print buttons join the same footer but are not wired to Clicks, since the
        // tests watch the report requests instead.
        for (auto [type, name] : {std::pair{btPrint, "Print_BTN"}, std::pair{btPreview, "Preview_BTN"},
                                  std::pair{btPrintList, "PrintList_BTN"}}) {
            auto *b = new TSmartButton_NRL(Footer_PNL);
            b->setObjectName(QLatin1String(name));
            b->SetButtonType(type);
            Footer_PNL->layout()->addWidget(b);
        }
    }

protected:
    void SetBaseControls() override
    {
        // Hands the base class its print buttons. They are found by name, so the constructor must
        // have created them first.
        BasePrint_BTN = Button("Print_BTN");
        // The file name and software part set on the button are expected back in the request it
        // makes.
        Button("Print_BTN")->PrintOption().FileName = QStringLiteral("Accounts");
        Button("Print_BTN")->PrintOption().SoftwarePart = 7;
        BasePerview_BTN = Button("Preview_BTN");
        BasePrintList_BTN = Button("PrintList_BTN");
    }
};

}  // namespace

TEST(DockPrint, ButtonsHandTheReportLayerTheirRequest)
{
    QList<TDockReportRequest> requests;
    // Replaces the global handler with one that collects the requests, and keeps the old one to
    // put back.
    const auto openReport = std::exchange(OpenReportHandler, [&](const TDockReportRequest &r) { requests << r; });
    TPrintDock form;
    form.init(fmList, QString());
    Activate(form);
    form.Control("First_EDT")->setFocus();
    Key(Qt::Key_F8);
    Key(Qt::Key_F9);
    // Ctrl with the click asks for the design mode of the report instead of the preview.
    QTest::mouseClick(form.Button("Preview_BTN"), Qt::LeftButton, Qt::ControlModifier);
    form.Button("PrintList_BTN")->click();
    form.Button("Print_BTN")->setEnabled(false);
    Key(Qt::Key_F8);
    // Put back before the first ASSERT, which could leave the test early: the collecting handler
    // refers to a local list that ends with the test.
    OpenReportHandler = openReport;
    // F8, F9, the Ctrl click and the list button make four. The last F8 adds none, because its
    // button is off.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].Button, form.Button("Print_BTN"));
    EXPECT_EQ(requests[0].Mode, ormPerview);
    EXPECT_EQ(requests[0].Description, QStringList{"print"});
    EXPECT_EQ(requests[0].FileName, QStringLiteral("Accounts"));
    EXPECT_EQ(requests[0].SoftwarePart, 7);
    EXPECT_EQ(requests[1].Button, form.Button("Preview_BTN"));
    EXPECT_EQ(requests[2].Mode, ormDesign);
    EXPECT_EQ(requests[3].Button, form.Button("PrintList_BTN"));
    EXPECT_EQ(requests[3].Description, QStringList{"list"});
}

TEST(GeneralSearch, SearchKeyLeavesTheCaretAfterItsFirstCharacter)
{
    TSearchDock form;
    // The key fills the search text on opening, as when the user types in a form that then opens a
    // picker.
    form.init(fmSelective, QStringLiteral("Reza"));
    Activate(form);
    EXPECT_EQ(form.Search->String_EDT->text(), QStringLiteral("Reza"));
    form.Grid->setFocus();
    Key(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), form.Search->String_EDT);
    EXPECT_FALSE(form.Search->String_EDT->hasSelectedText());
    // After a key was given, F10 does not select the text as it does for text set by hand. The
    // caret stands behind "R", so typing does not wipe out the key.
    EXPECT_EQ(form.Search->String_EDT->cursorPosition(), 1);
}

TEST(FormKit, CodeRuleOneWayForEveryForm)
{
    // A code that is not a whole number binds as null, which matches no record.
    const struct
    {
        // The code as a form may hold it: text, a number or nothing.
        QVariant Code;
        // Whole numbers bind as 64 bit values, so 9000000000 survives although it does not fit in
        // 32 bits. Spaces around " 7 " are ignored, while "1.5" and "12a" are refused as a whole.
        QVariant Bound;
    } cases[] = {
        {QStringLiteral("12"), qlonglong(12)},
        {QStringLiteral(" 7 "), qlonglong(7)},
        {qlonglong(9000000000), qlonglong(9000000000)},
        {QStringLiteral("0"), qlonglong(0)},
        {QString(), QVariant()},
        {QStringLiteral("abc"), QVariant()},
        {QStringLiteral("1.5"), QVariant()},
        {QStringLiteral("12a"), QVariant()},
        {QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        const QVariant bound = CodeParameter(c.Code);
        // Null is checked on its own, because a null value also converts to 0 and could not be
        // told from the real code "0" by number alone.
        EXPECT_EQ(bound.isNull(), c.Bound.isNull()) << c.Code.toString().toStdString();
        if (!c.Bound.isNull())
            EXPECT_EQ(bound.toLongLong(), c.Bound.toLongLong()) << c.Code.toString().toStdString();
    }
}
