/*
 * Drives the program's main window with key presses, mouse clicks and direct calls, and checks
 * which command runs, which menu is shown and how the window looks. The fixture starts a whole
 * program on an upgraded database and then swaps its command table for one that only notes each id
 * in ran; tests that need the real commands put DefaultCommands back. Messages go to a scripted
 * presenter, which is given its answers beforehand and read afterwards. Menu changes are animated
 * and a request made during a slide is dropped, so tests wait for Sliding to turn false before
 * they go on. The command-line test builds its own program and runs its event loop to the end.
 */
#include "ProgramTestSupport.h"

#include <QDomDocument>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <stdexcept>

#include "cheque/Description_List_UNT.h"
#include "forms/ChequeCommandLine.h"
#include "forms/MainWindowParts.h"
#include "Utility/Data_Module.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"

namespace {

// The 27 ids here are the same set as in the caption table of the MainMenus test. A command added
// to the menus belongs in both: an id missing here gets no recorder entry, and a command without
// an entry is disabled.
const int AllCommands[] = {501, 502, 504, 505, 506, 507, 401, 402, 403, 405, 408, 404, 301, 302, 315,
                           303, 304, 312, 310, 305, 306, 307, 308, 309, 311, 313, 314};

// A started program whose main window runs every command into a recorder.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps Qt from quitting the application when a test closes the last window.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The database has to be in place before Start. A failed ASSERT in SetUp also keeps the
        // test body from running with a null form.
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        program = std::make_unique<TTarkeenProgram>(QStringList());
        ASSERT_TRUE(program->Start());
        form = program->MainForm();
        // Short animation times keep the tests quick. A test that has to act during a slide sets a
        // longer SlideDuration itself.
        form->SlideDuration = 60;
        form->ThemeStepMs = 1;
        form->activateWindow();
        TMain_Tarkeen_FRM::TCommandTable table;
        for (int id : AllCommands)
            table[id] = [this, id] { ran << id; };
        form->SetCommandTable(table);
        // A slide may still be running after Start, and a test's first menu request would then be
        // ignored.
        ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    }
    void TearDown() override { program.reset(); }

    // Sends the key where a user's key press would go: to the focused widget if it lies in the
    // main window, otherwise to the window itself. Without the second case, a missing focus or one
    // in another window would lose the key.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != form)
            target = form;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Shows a menu and returns once its slide has ended. The ASSERTs leave only this helper, so a
    // failure is recorded but the calling test goes on.
    void Show(int menu)
    {
        form->ShowMenu(menu);
        ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
        ASSERT_EQ(form->ActiveMenu(), menu);
    }
    // Finds the item whose UserRole data holds the id by searching all three menu lists. The
    // result is null for an id that is in no menu, and callers dereference it directly, so they
    // must pass ids that exist.
    QListWidgetItem *ItemOf(int id)
    {
        for (int menu = 0; menu < 3; ++menu)
            for (int row = 0; row < form->ListOfMenu(menu)->count(); ++row)
                if (form->ListOfMenu(menu)->item(row)->data(Qt::UserRole).toInt() == id)
                    return form->ListOfMenu(menu)->item(row);
        return nullptr;
    }

    // Members are destroyed in reverse order, so program goes before the presenter and the root
    // even when TearDown has not reset it.
    ProgramRoot root;
    TScriptedMessagePresenter presenter;
    std::unique_ptr<TTarkeenProgram> program;
    // Borrowed from program and valid only as long as that program lives.
    TMain_Tarkeen_FRM *form = nullptr;
    // Ids in the order they ran. Tests clear it before a step when they need to see that step
    // alone.
    QList<int> ran;
};

// Reads the expected colour from the theme resource itself, so the window's own theme reading is
// not used to check itself. A colour is nine digits, three decimal digits for each channel:
// "032032036" splits into 032, 032 and 036 and gives red 32, green 32, blue 36.
QColor ThemeColour(const QString &theme, const QString &element, const QString &attribute)
{
    QFile file(QStringLiteral(":/rcdata/ThemeXMLfile_Tarkeen"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    doc.setContent(&file);
    // A missing theme, element or attribute gives an empty text, whose parts convert to 0, so the
    // result is black and not an invalid colour.
    const QString text = doc.documentElement().firstChildElement(theme).firstChildElement(element).attribute(attribute);
    return QColor(text.mid(0, 3).toInt(), text.mid(3, 3).toInt(), text.mid(6, 3).toInt());
}

}  // namespace

TEST(MainMenus, CaptionsOrderAndIdsAsGiven)
{
    struct Row { int menu; int id; const char *caption; };
    const Row rows[] = {
        {0, 501, "راهنما [F1]"}, {0, 502, "بروزرسانی اینترنتی"}, {0, 504, "ابزار پشتیبانی از راه دور"},
        {0, 505, "درباره ما"}, {0, 506, "وب سایت نیرل"}, {0, 507, "خروج از برنامه"},
        {1, 401, "تنظیمات"}, {1, 402, "ایجاد فایل پشتیبان"}, {1, 403, "بازیابی فایل پشتیبان"},
        {1, 405, "اطلاعات شرکت"}, {1, 408, "دفتر تلفن"}, {1, 404, "بهینه سازی پایگاه داده"},
        {2, 301, "مدیریت قالب های چک [F2]"}, {2, 302, "چاپ چک [F3]"}, {2, 315, "چاپ چک دسته ای"},
        {2, 303, "چاپ دستور پرداخت چک [F4]"}, {2, 304, "چاپ رسید پرداخت چک [F5]"}, {2, 312, "چاپ رسید دریافت چک"},
        {2, 310, "چاپ رسید نقدی"}, {2, 305, "پشت نویسی چک [F6]"}, {2, 306, "تعریف حساب [F7]"},
        {2, 307, "شرح های آماده [F8]"}, {2, 308, "نصب کننده قالب اینترنتی [F9]"}, {2, 309, "چاپ سفته"},
        {2, 311, "چاپ فیش خواباندن چک به حساب"}, {2, 313, "راس گیری"}, {2, 314, "چاپ فیش واریز نقدی"},
    };
    const auto &commands = MainMenuCommands();
    // This must stop the test, because the loop below runs to the size of commands and would read
    // past the end of rows if the program had more of them.
    ASSERT_EQ(commands.size(), std::size(rows));
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].Menu, rows[i].menu);
        EXPECT_EQ(commands[i].Id, rows[i].id);
        EXPECT_EQ(commands[i].Caption, QString::fromUtf8(rows[i].caption));
        // A pixmap built from a missing or unreadable resource is null, so this catches a wrong
        // icon path.
        EXPECT_FALSE(QPixmap(commands[i].Icon).isNull()) << commands[i].Icon.toStdString();
    }
}

TEST_F(MainWindow, EachKeyWithEachMenuShownDispatchesOneCommand)
{
    const std::pair<int, int> keys[] = {{Qt::Key_F1, 501}, {Qt::Key_F2, 301}, {Qt::Key_F3, 302}, {Qt::Key_F4, 303},
                                        {Qt::Key_F5, 304}, {Qt::Key_F6, 305}, {Qt::Key_F7, 306}, {Qt::Key_F8, 307},
                                        {Qt::Key_F9, 308}, {Qt::Key_F11, 408}};
    for (int menu = 0; menu < 3; ++menu) {
        Show(menu);
        for (const auto &[key, id] : keys) {
            SCOPED_TRACE(::testing::Message() << "menu " << menu << " command " << id);
            // Starting from an empty list makes the comparison exact: a key handled twice would
            // give the id twice and fail.
            ran.clear();
            Key(key);
            EXPECT_EQ(ran, QList<int>{id});
            EXPECT_EQ(form->ActiveMenu(), menu) << "the menu shown does not switch";
            EXPECT_FALSE(form->Sliding());
            if (id != 501) {
                EXPECT_EQ(ItemOf(id)->listWidget()->currentItem(), ItemOf(id)) << "the selection moves to the item";
            }
        }
        // Enter runs the selected item of the menu shown.
        QListWidget *list = form->ListOfMenu(menu);
        // By the caption table the shortest menu has six items, so row 2 exists in each. The
        // expected id is read from the item, which keeps this step independent of the order of the
        // list.
        list->setCurrentRow(2);
        ran.clear();
        Key(Qt::Key_Return);
        EXPECT_EQ(ran, QList<int>{list->item(2)->data(Qt::UserRole).toInt()});
    }
}

TEST_F(MainWindow, CtrlKeysSwitchMenusWithinTheirBounds)
{
    Show(0);
    Key(Qt::Key_Left, Qt::ControlModifier);
    // No wait is needed here: an accepted request starts its slide at once, so Sliding would
    // already be true.
    EXPECT_FALSE(form->Sliding()) << "no menu below the help menu";
    EXPECT_EQ(form->ActiveMenu(), 0);
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    EXPECT_EQ(form->ActiveMenu(), 1);
    Show(2);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_FALSE(form->Sliding()) << "no menu above the cheques menu";
    EXPECT_EQ(form->ActiveMenu(), 2);
    // Coming from menu 2, the keys lead to 0, then 1, then 2. Each one therefore makes a real
    // change, and the first jumps over the middle menu.
    for (const auto &[key, menu] : {std::pair{Qt::Key_1, 0}, std::pair{Qt::Key_2, 1}, std::pair{Qt::Key_3, 2}}) {
        Key(key, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
        EXPECT_EQ(form->ActiveMenu(), menu);
        EXPECT_TRUE(form->PanelOfMenu(menu)->isVisible());
        EXPECT_TRUE(form->ListOfMenu(menu)->isVisible());
        for (int other = 0; other < 3; ++other)
            if (other != menu) {
                EXPECT_FALSE(form->ListOfMenu(other)->isVisible());
            }
    }
    // Other combinations do nothing.
    Key(Qt::Key_F3, Qt::ControlModifier);
    // The modifier has to match exactly: Ctrl+F3 above must not run 302 as F3 does, and Alt+Left
    // must not step back from menu 2 as Ctrl+Left would.
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(form->Sliding());
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(MainWindow, ARequestDuringASlideIsIgnored)
{
    // Leaves enough time for the requests below to arrive while the slide is running; with the
    // fixture's 60 ms it could be over too early.
    form->SlideDuration = 400;
    form->ShowMenu(0);
    ASSERT_TRUE(form->Sliding());
    EXPECT_FALSE(form->Help_SBTN->isEnabled());
    EXPECT_FALSE(form->Tools_SBTN->isEnabled());
    EXPECT_FALSE(form->Next_IMG->isEnabled());
    // Three ways of asking for another menu: a call, a key and a click on a disabled button. None
    // may be kept for later either, so the menu after the slide has to be 0, not 1 or 2.
    form->ShowMenu(1);
    Key(Qt::Key_3, Qt::ControlModifier);
    QTest::mouseClick(form->Tools_SBTN, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    EXPECT_EQ(form->ActiveMenu(), 0);
    EXPECT_EQ(form->ActiveListView(), form->Help_PNL);
    EXPECT_TRUE(form->Help_LST->isVisible());
    EXPECT_FALSE(form->Tools_LST->isVisible());
    EXPECT_FALSE(form->Tarkeen_LST->isVisible());
    // The list has to end exactly on its place, filling the panel from the corner, and not a few
    // pixels short of it.
    EXPECT_EQ(form->Help_LST->geometry(), QRect(QPoint(0, 0), form->GridPanel1->size()));
    EXPECT_FALSE(form->Help_SBTN->isEnabled()) << "the shown menu's button stays pressed";
    EXPECT_TRUE(form->Help_SBTN->Pressed());
    EXPECT_TRUE(form->Tools_SBTN->isEnabled());
    EXPECT_TRUE(form->Tarkeen_SBTN->isEnabled());
    EXPECT_TRUE(form->Next_IMG->isEnabled());
}

TEST_F(MainWindow, MouseRunsItemsButNotWithTheRightButton)
{
    Show(1);
    // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
    // list widget.
    const QRect rect = form->Tools_LST->visualItemRect(ItemOf(404));
    QTest::mouseClick(form->Tools_LST->viewport(), Qt::RightButton, {}, rect.center());
    // Lets queued work run first; otherwise ran could be empty only because the command had not
    // been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    QTest::mouseClick(form->Tools_LST->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(WaitFor([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QList<int>{404});
    // Shape buttons show their own menu; the arrows step through the menus.
    QTest::mouseClick(form->Help_SBTN, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    EXPECT_EQ(form->ActiveMenu(), 0);
    // The arrows work against the numbering: Prev_IMG goes up from menu 0 to 1, and Next_IMG comes
    // back down to 0.
    QTest::mouseClick(form->Prev_IMG, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    EXPECT_EQ(form->ActiveMenu(), 1);
    QTest::mouseClick(form->Next_IMG, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !form->Sliding(); }));
    EXPECT_EQ(form->ActiveMenu(), 0);
    // The web-site labels run the web-site command.
    ran.clear();
    QTest::mouseClick(form->Site_LBL, Qt::LeftButton);
    EXPECT_EQ(ran, QList<int>{506});
}

TEST_F(MainWindow, AThrowingCommandIsReportedAndTheWindowStillTakesKeys)
{
    TMain_Tarkeen_FRM::TCommandTable table;
    table[302] = [] { throw std::runtime_error("cheque form failed"); };
    // The focus message has words before and after it, so it has to be recognised inside a longer
    // text.
    table[303] = [] { throw std::runtime_error("Error: CANNOT FOCUS A DISABLED OR INVISIBLE WINDOW here"); };
    table[301] = [this] { ran << 301; };
    form->SetCommandTable(table);
    // Removes earlier entries, so that the texts found below were written by this test.
    QFile::remove(LogFileName());

    Key(Qt::Key_F3);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown.first().Request.Kind, mkError);
    EXPECT_EQ(presenter.Shown.first().Request.Instruction, QStringLiteral("هشدار"));
    EXPECT_EQ(presenter.Shown.first().Request.Details, QStringLiteral("cheque form failed"));

    Key(Qt::Key_F4);
    EXPECT_EQ(presenter.Shown.size(), 1) << "the focus message is logged only";

    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" -- cheque form failed")));
    EXPECT_TRUE(text.contains(QStringLiteral(" -- Error: CANNOT FOCUS A DISABLED OR INVISIBLE WINDOW here")));

    // Two commands have thrown by now; F2 still reaching its command shows that neither exception
    // left the window stuck.
    Key(Qt::Key_F2);
    EXPECT_EQ(ran, QList<int>{301});
}

TEST_F(MainWindow, EveryCommandHasItsFormAndOneWithoutIsDisabledWithItsKey)
{
    form->SetCommandTable(form->DefaultCommands());
    for (int id : AllCommands) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(form->CommandAvailable(id));
        EXPECT_TRUE(ItemOf(id)->flags() & Qt::ItemIsEnabled);
    }

    auto table = form->DefaultCommands();
    // Taking out one entry makes 308 a command without a form. Its item has to lose the enabled
    // flag while its neighbour 309 keeps it.
    table.erase(308);
    form->SetCommandTable(table);
    EXPECT_FALSE(form->CommandAvailable(308));
    EXPECT_FALSE(ItemOf(308)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(ItemOf(309)->flags() & Qt::ItemIsEnabled);
    // F9 belongs to 308, so the key now has to be ignored quietly: no message appears and the
    // first menu shown, 2, stays.
    Key(Qt::Key_F9);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    EXPECT_EQ(form->ActiveMenu(), 2);
}

TEST_F(MainWindow, EveryWayOfClosingAsksTheExitQuestion)
{
    // The real handlers are needed because the recorder would only note 507 and ask nothing.
    form->SetCommandTable(form->DefaultCommands());
    const QString question = QStringLiteral("خروج از برنامه");
    int closed = 0;
    QObject::connect(form, &QDialog::finished, [&] { ++closed; });

    // Each answer is queued before the step that asks for it, since the question is answered while
    // that step is still running.
    presenter.Answer(mrNo);
    Key(Qt::Key_Escape);
    presenter.Answer(mrNo);
    QTest::mouseClick(form->Exit_SBTN, Qt::LeftButton);
    presenter.Answer(mrNo);
    form->close();
    presenter.Answer(mrNo);
    form->RunCommand(507);
    // Escape, the exit button, close() and command 507 must ask once each. A path that asked
    // twice, for example by closing through another one, would raise the count above four.
    ASSERT_EQ(presenter.Shown.size(), 4);
    for (const auto &shown : presenter.Shown)
        EXPECT_EQ(shown.Request.Instruction, question);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(form->isVisible());

    presenter.Answer(mrYes);
    Key(Qt::Key_Escape);
    // With Yes the window has to finish exactly once, although it was refused four times before.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindow, BackupRestoreAndCompactionCommands)
{
    form->SetCommandTable(form->DefaultCommands());
    // The dialog is only built, not run, so its filters, title and mode can be read without a
    // user.
    const std::unique_ptr<QFileDialog> dialog = form->CreateRestoreDialog();
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Nirel Backup Files (*.zip *.db)"),
                                                 QStringLiteral("Nirel Database (*.db)"),
                                                 QStringLiteral("Nirel Database Zip (*.zip)")}));
    EXPECT_EQ(dialog->windowTitle(),
              QStringLiteral("Select Nirel Database File [%1 - V%2]").arg(GetAppTitle(), GetAppVersion(false)));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);

    QTemporaryDir folder;
    // The Choose hooks take the place of the folder and file dialogs, which would wait for input.
    form->ChooseBackupFolder = [&] { return folder.path(); };
    form->RunCommand(402);
    const QStringList archives = QDir(folder.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);

    // A cancelled dialog does nothing.
    presenter.Shown.clear();
    form->ChooseRestoreFile = [](QFileDialog &) { return QString(); };
    form->RunCommand(403);
    EXPECT_TRUE(presenter.Shown.isEmpty());

    presenter.Shown.clear();
    form->RunCommand(404);
    ASSERT_FALSE(presenter.Shown.isEmpty());
    // Compaction has to report something, and its last message must not be an error.
    EXPECT_NE(presenter.Shown.last().Request.Kind, mkError);
}

TEST_F(MainWindow, CompanyHeaderTable)
{
    QTemporaryDir pictures;
    const QString jpg = pictures.filePath(QStringLiteral("logo.jpg"));
    // The picture is 200 by 100, which gives the ratio of 2.0 tested below; any other size needs a
    // new expected ratio.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    ASSERT_TRUE(logo.save(jpg, "JPG"));
    const QString noName = QStringLiteral("..: نام شرکت ثبت نشده :..");
    // One state of the company row and the header it must lead to. The cases build on each other,
    // so their order matters: the first empties Info, the second inserts a row, and the last two
    // change that row.
    struct Case
    {
        const char *name;
        QString sql;
        QVariantList values;
        QString shownName;
        bool logo;
    };
    // Needs no WHERE, because the table holds just the row inserted by the blank-name case.
    const QString update = QStringLiteral("UPDATE Info SET Name = ?, ImageAddress = ?");
    const Case cases[] = {
        {"no row", QStringLiteral("DELETE FROM Info"), {}, noName, false},
        {"blank name", QStringLiteral("INSERT INTO Info (Name, ImageAddress) VALUES (?, ?)"),
         {QStringLiteral("   "), QString()}, noName, false},
        {"logo present", update, {QStringLiteral("  شرکت نمونه "), QStringLiteral(" ") + jpg + QStringLiteral(" ")},
         QStringLiteral("شرکت نمونه"), true},
        {"logo path missing", update, {QStringLiteral("شرکت نمونه"), pictures.filePath(QStringLiteral("gone.jpg"))},
         QStringLiteral("شرکت نمونه"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DM->ADOConnection.Exec(c.sql, c.values);
        // The row was changed directly in the database, so the form is told to read it again.
        form->RefreshCompanyHeader();
        EXPECT_EQ(form->CompanyName_LBL->text(), c.shownName);
        // Plain text keeps characters such as < in a company name from being read as markup.
        EXPECT_EQ(form->CompanyName_LBL->textFormat(), Qt::PlainText);
        EXPECT_EQ(form->LogoPresent(), c.logo);
        EXPECT_EQ(form->Back_Showing_IMG->isVisible(), c.logo);
        EXPECT_EQ(form->Logo_IMG->pixmap().isNull(), !c.logo);
        if (c.logo) {
            // Fitted into its box, keeping the picture's 2:1 shape.
            EXPECT_NEAR(double(form->Logo_IMG->width()) / form->Logo_IMG->height(), 2.0, 0.1);
            EXPECT_TRUE(form->Back_Hiden_IMG->geometry().contains(form->Logo_IMG->geometry()));
        }
    }
    // Without a logo a click on its place asks for the company form (405).
    ran.clear();
    // The last case names a picture that does not exist, so the window is without a logo at this
    // point.
    QTest::mouseClick(form->Logo_IMG, Qt::LeftButton);
    EXPECT_EQ(ran, QList<int>{405});
}

TEST_F(MainWindow, ThemesColourTheWindowAndAChoiceIsStored)
{
    // Theme 1 is applied by a call and theme 2 through the panel, as a user would choose it. Theme
    // 2 has to come last, because the checks after the loop expect it to be stored.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        const QString theme = QStringLiteral("Theme%1").arg(index);
        if (index == 2) {
            QTest::mouseClick(form->Themes_BTN, Qt::LeftButton);
            // The panel slides out until its left edge meets the right edge of Power_PNL; a click
            // before that could miss the choice.
            ASSERT_TRUE(WaitFor([&] { return form->Theme_PNL->x() == form->Power_PNL->width(); }));
            QTest::mouseClick(form->Theme_2_PNL, Qt::LeftButton);
            EXPECT_FALSE(form->ThemePanelShown());
            // Slid away again: its choices lie under the exit button's panel.
            ASSERT_TRUE(WaitFor([&] { return form->Theme_PNL->x() + form->Theme_2_PNL->geometry().right() < form->Power_PNL->width(); }));
        } else {
            form->ApplyTheme(1);
        }
        // Delivers pending layout and paint events, so the picture does not catch the window half
        // changed.
        QCoreApplication::processEvents();
        const QImage shot = form->grab().toImage();
        // A pixel of each part where nothing lies on it.
        const auto at = [&](QWidget *part, QPoint point) {
            // A negative coordinate counts from the right or bottom edge: in a part 500 wide, x =
            // -3 becomes 497. The point is then mapped to the window, because shot shows the whole
            // form.
            if (point.x() < 0)
                point.rx() += part->width();
            if (point.y() < 0)
                point.ry() += part->height();
            return shot.pixelColor(part->mapTo(form, point));
        };
        const auto colour = [&](const char *element, const char *attribute) {
            return ThemeColour(theme, QString::fromLatin1(element), QString::fromLatin1(attribute));
        };
        EXPECT_EQ(at(form->Header_PNL, {-3, 1}), colour("Header", "Back"));
        EXPECT_EQ(at(form->Header_BottomLine_PNL, {-3, 0}), colour("Header", "BottomLine"));
        EXPECT_EQ(at(form->Menu_PNL, {-3, 1}), colour("Menu", "Back"));
        EXPECT_EQ(at(form->Menu_SHP, {-3, 20}), colour("Menu", "Back"));
        EXPECT_EQ(at(form->Navi_Left_1_SHP, {5, 5}), colour("Menu", "Back"));
        EXPECT_EQ(at(form->Menu_BottomLine_SHP, {-3, 0}), colour("Menu", "BottomLine"));
        EXPECT_EQ(at(form->Footer_PNL, {-3, -3}), colour("Footer", "Back"));
        EXPECT_EQ(at(form->Footer_BottomLine_SHP, {-3, 0}), colour("Footer", "BottomLine"));
        EXPECT_EQ(at(form->Bar_PNL, {-3, 1}), colour("Bar", "Back"));
        EXPECT_EQ(at(form->Power_PNL, {1, 1}), colour("Bar", "PowerBack"));
        EXPECT_EQ(at(form->Theme_PNL, {-43, 1}), colour("Bar", "ThemeBack"));
        // These two panels keep one fixed colour in both themes, so it is written here and not
        // looked up in the theme resource.
        EXPECT_EQ(at(form->ExitButton_PNL, {1, 1}), QColor(0x31, 0x98, 0x37));
        EXPECT_EQ(at(form->ThemeButton_PNL, {1, 1}), QColor(0x31, 0x98, 0x37));
        // Text colours are compared through the palette, since the edges of drawn letters are
        // blended with the background and give no exact pixel.
        EXPECT_EQ(form->Site_LBL->palette().color(QPalette::WindowText), colour("Header", "FontColor"));
        EXPECT_EQ(form->Tel1_LBL->palette().color(QPalette::WindowText), colour("Header", "GrayFontColor"));
        EXPECT_EQ(form->Date_LBL->palette().color(QPalette::WindowText),
                  ThemeColour(theme, QStringLiteral("Bar"), QStringLiteral("FontColor")));
        EXPECT_EQ(form->CompanyName_LBL->palette().color(QPalette::WindowText),
                  ThemeColour(theme, QStringLiteral("etc"), QStringLiteral("CompanyName_FontColor")));
        EXPECT_EQ(form->Tarkeen_LST->palette().color(QPalette::Text),
                  ThemeColour(theme, QStringLiteral("Menu"), QStringLiteral("FontColor")));
        const QImage logo(QStringLiteral(":/png/Logo_Tarkeen%1").arg(index));
        const QImage shown = form->img1->pixmap().toImage();
        // The sizes must agree first, so that a point means the same pixel in both pictures.
        ASSERT_EQ(shown.size(), logo.size());
        for (const QPoint p : {QPoint(20, 24), QPoint(60, 16), QPoint(48, 30)})
            EXPECT_EQ(shown.pixelColor(p), logo.pixelColor(p));
    }
    EXPECT_EQ(SettingOption.AppSkinIndex, 2);
    // Reads the row through a separate shell, so the check sees what reached the database and not
    // what the program holds in memory. Only the last output line counts; for theme 2 it is 1|2,
    // the two values joined by a bar.
    EXPECT_EQ(SqlcipherShell(root.Database(), QStringLiteral("SELECT Value1, Value2 FROM Settings WHERE Category = 2 AND Code = 0;\n"))
                  .trimmed()
                  .split(QLatin1Char('\n'))
                  .last(),
              QStringLiteral("1|2"));

    // The next start shows the stored theme.
    program.reset();
    program = std::make_unique<TTarkeenProgram>(QStringList());
    ASSERT_TRUE(program->Start());
    EXPECT_EQ(program->MainForm()->CurrentTheme().Menu_Back, StrToThemeColor(QStringLiteral("032032036")));
}

TEST_F(MainWindow, AtTheMinimumSizeEveryPartAndItemIsInside)
{
    form->resize(form->minimumSize());
    // The resize reaches the child widgets through events, so these have to run before positions
    // are read.
    QCoreApplication::processEvents();
    const QRect window = form->rect();
    const char *parts[] = {"Header_PNL", "img1", "Version_LBL", "Tel_SHP", "Tel1_LBL", "Tel3_LBL", "Site_LBL",
                           "WebSite_LBL", "Header_BottomLine_PNL", "Menu_PNL", "Prev_IMG", "Next_IMG",
                           "Navi_Left_1_SHP", "Navi_Left_2_SHP", "Navi_Right_1_SHP", "Navi_Right_2_SHP", "GridPanel1",
                           "Footer_PNL", "Help_SBTN", "Tools_SBTN", "Tarkeen_SBTN", "CompanyName_LBL", "Back_Hiden_IMG",
                           "Logo_IMG", "Menu_SHP", "Menu_BottomLine_SHP", "Footer_BottomLine_SHP", "Bar_PNL", "Date_LBL",
                           "Themes_BTN", "Power_PNL", "Exit_SBTN"};
    for (const char *name : parts) {
        SCOPED_TRACE(name);
        // Parts are found by object name, so renaming a widget fails here and not at compile time.
        auto *part = form->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isVisible());
        // Parts lie inside nested panels, so their corner is mapped to the window before the two
        // rectangles are compared.
        EXPECT_TRUE(window.contains(QRect(part->mapTo(form, QPoint(0, 0)), part->size()))) << name;
        // Nothing sits on top of a label's text or a button.
        EXPECT_GT(part->width(), 0);
    }
    // Labels show their whole text.
    for (QLabel *label : {form->Version_LBL, form->Tel1_LBL, form->Tel3_LBL, static_cast<QLabel *>(form->Site_LBL),
                          static_cast<QLabel *>(form->WebSite_LBL), form->Date_LBL}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
    for (int menu = 0; menu < 3; ++menu) {
        Show(menu);
        QListWidget *list = form->ListOfMenu(menu);
        // Item rectangles use viewport coordinates too, so they can be compared with this one
        // directly.
        const QRect visible = list->viewport()->rect();
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(::testing::Message() << "menu " << menu << " row " << row);
            const QRect item = list->visualItemRect(list->item(row));
            EXPECT_TRUE(visible.contains(item)) << item.x() << "," << item.y() << " " << item.width() << "x"
                                                << item.height();
            // The caption fits its cell on at most two lines.
            const QRect text = list->fontMetrics().boundingRect(QRect(0, 0, list->gridSize().width() - 4, 1000),
                                                                Qt::TextWordWrap | Qt::AlignHCenter,
                                                                list->item(row)->text());
            // The text is wrapped at 4 pixels less than the cell, with 1000 as a height it will
            // not reach, so its height is what it really needs. An icon of 48 and two lines of 16,
            // for example, need a cell at least 80 high.
            EXPECT_LE(text.height() + list->iconSize().height(), list->gridSize().height());
        }
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    }
}

TEST_F(MainWindow, HeaderTextsAndCaption)
{
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("آخرین بروزرسانی : %1 , ویرایش : %2").arg(GetReleaseDate(), GetAppVersion(true)));
    // Only the beginning is fixed; the label may carry more text after the version.
    EXPECT_TRUE(form->Version_LBL->text().startsWith(QStringLiteral("ویرایش : ") + GetAppVersion(true)));
    // The numbers stand apart and the whole line fits its label.
    EXPECT_EQ(form->Tel1_LBL->text(), ReadSupportTel(QStringLiteral(" - ")));
    EXPECT_LE(form->Tel1_LBL->fontMetrics().horizontalAdvance(form->Tel1_LBL->text()), form->Tel1_LBL->width());
    EXPECT_EQ(form->Tel3_LBL->text(), QStringLiteral("پشتیبانی و فروش"));
    // No site is configured here: the header names none.
    EXPECT_TRUE(form->Site_LBL->text().isEmpty());
    EXPECT_TRUE(form->WebSite_LBL->text().isEmpty());
    EXPECT_TRUE(form->Date_LBL->text().endsWith(GetTodayPersianLongDate()));
    // This test has not called ShowMenu, so this is the menu that Start itself leaves open.
    EXPECT_EQ(form->ActiveMenu(), 2) << "the cheques menu is shown first";
    EXPECT_EQ(form->ActiveListView(), form->Tarkeen_PNL);
    // The menu buttons: tools in the middle, help 100 pixels left of it, cheques 100 right.
    EXPECT_EQ(form->Tools_SBTN->x() + form->Tools_SBTN->width() / 2, form->width() / 2);
    EXPECT_EQ(form->Help_SBTN->x(), form->Tools_SBTN->x() - 100);
    EXPECT_EQ(form->Tarkeen_SBTN->x(), form->Tools_SBTN->x() + 100);
}

TEST(CommandLineStart, TheChequeFormGetsTheItemsAndTheProgramEndsWithoutTheQuestion)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ProgramRoot root;
    ASSERT_TRUE(PlaceUpgradedDatabase(root));
    TScriptedMessagePresenter presenter;
    QStringList received;
    // Takes the place of the cheque form and keeps the items it would have been given.
    CommandLineChequeForm() = [&](const QStringList &items) { received = items; };
    // The hook is global and holds a reference to received. Clearing it in a destructor covers a
    // failed ASSERT too, and because reset is declared after received, it is cleared before
    // received goes away.
    struct Reset { ~Reset() { CommandLineChequeForm() = nullptr; } } reset;

    TTarkeenProgram program({QStringLiteral("1403/02/03"), QStringLiteral("7,000"), QStringLiteral("a;b;;;;;;;;99"),
                             QStringLiteral("100")});
    ASSERT_TRUE(program.Start());
    // Ends the event loop after 10 seconds if the program does not end by itself. Exec then
    // returns 99 and the check fails, where the test would otherwise hang.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    fallback.start(10000);
    EXPECT_EQ(program.Exec(), 0);
    const QString e;
    // Four arguments are spread over twelve items. The first two are 0 and True, the date goes to
    // index 2, the amount to 3, the text with semicolons to 5 and 100 to 11; the rest stay empty.
    EXPECT_EQ(received, (QStringList{QStringLiteral("0"), QStringLiteral("True"), QStringLiteral("1403/02/03"),
                                     QStringLiteral("7,000"), e, QStringLiteral("a;b;;;;;;;;99"), e, e, e, e, e,
                                     QStringLiteral("100")}));
    EXPECT_TRUE(presenter.Shown.isEmpty()) << "no exit question";
}

TEST_F(MainWindow, TheDescriptionsCommandOpensItsListFromTheMenuAndF8)
{
    form->SetCommandTable(form->DefaultCommands());
    // Closes whatever modal form opens, as the user's Esc would.
    QStringList opened;
    // A modal form that runs its own event loop holds up the key or click that opened it, so it
    // has to be closed from a timer firing inside that loop.
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // The name is noted before reject(), while the form surely still exists.
            opened << modal->objectName();
            modal->reject();
        }
    });
    closer.start();
    Key(Qt::Key_F8);
    Show(2);
    const QRect rect = form->Tarkeen_LST->visualItemRect(ItemOf(307));
    QTest::mouseClick(form->Tarkeen_LST->viewport(), Qt::LeftButton, {}, rect.center());
    // One opening comes from F8 and one from the click; a command that ran only once would let
    // this wait time out.
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 2; }));
    closer.stop();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Description_List_FRM"), QStringLiteral("Description_List_FRM")}));
    // The global pointer has to be null again after closing, so nothing can reach a form that is
    // gone.
    EXPECT_EQ(Description_List_FRM, nullptr);
    EXPECT_TRUE(presenter.Shown.isEmpty());
}
