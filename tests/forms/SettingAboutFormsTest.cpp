/*
 * Works the settings and about forms on private data and compares what they leave in the database,
 * on the disk and with the desktop. The settings tests share one cycle: rows are prepared,
 * LoadSettings takes them into memory, Run shows the form for one step and closes it, and the rows
 * are read back by a separate SQL shell. UrlCatcher receives addresses in place of a browser or
 * file manager, and UserHome keeps the trash test out of the user's own folders.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Utility/Application_Info_UNT.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/FormTestSupport.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/Setting_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "forms/About_UNT.h"
#include "forms/MainWindowParts.h"
#include "forms/Setting_Tarkeen_UNT.h"

namespace {

// Catches the addresses the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so Open has to remain a slot and the class needs Q_OBJECT,
    // for which the moc file is included at the end.
    explicit UrlCatcher(const QString &Scheme) : m_scheme(Scheme)
    {
        QDesktopServices::setUrlHandler(Scheme, this, "Open");
    }
    // Handlers are registered for the whole process; removing this one keeps Qt from calling an
    // object that is gone.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> opened;
public slots:
    void Open(const QUrl &Url) { opened << Url; }

private:
    QString m_scheme;
};

// Loads the settings again for each test, so that no option in memory comes from the database of
// the test before.
class SettingForm : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        LoadSettings();
    }
    QString Shell(const QString &Sql) { return SqlcipherShell(GetDatabaseFileName(), Sql + QLatin1Char('\n')).trimmed(); }
    // Gives Value1 and Value3 joined by a bar, such as "1|Payer", or "1|" when Value3 is NULL. An
    // empty string means that there is no such row.
    QString Row(int Category, int Code)
    {
        return Shell(QStringLiteral("SELECT Value1, ifnull(Value3, '') FROM Settings WHERE Category = %1 AND Code = %2;")
                         .arg(Category)
                         .arg(Code));
    }
    // Runs the form as the main window does, with Step while it shows.
    void Run(const std::function<void(TSetting_Tarkeen_FRM &)> &Step)
    {
        {
            // The inner block destroys the form before Run returns, so callers can check what its
            // closing and destruction did.
            TSetting_Tarkeen_FRM form;
            form.init(fmNone, QString());
            Activate(form);
            Step(form);
            form.Close_BTN->click();
            EXPECT_FALSE(form.isVisible());
        }
    }
    // The tick box sits in column 1. Changing its state makes the tree report a changed item, just
    // as a click does.
    static void Toggle(QTreeWidgetItem *Item)
    {
        Item->setCheckState(1, Item->checkState(1) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// True only if the file opened and all bytes were taken; a short write counts as a failure.
bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Moves HOME and XDG_DATA_HOME into a folder of the test for its lifetime.
class UserHome
{
public:
    // The old values are read in the initialiser list, before the body replaces them.
    UserHome() : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
        QDir().mkpath(DataHome());
    }
    ~UserHome()
    {
        qputenv("HOME", m_home);
        // qgetenv gives an empty array both for an unset and for an empty variable. Either way it
        // is unset here, which means the same default data folder.
        if (m_data.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_data);
    }
    QString DataHome() const { return dir.filePath(QStringLiteral("data")); }
    QTemporaryDir dir;

private:
    QByteArray m_home, m_data;
};

}  // namespace

// Ticking an item must add one row and unticking must remove it, with the row count showing that
// no other row came or went.
TEST_F(SettingForm, EachItemWritesExactlyItsOwnRow)
{
    struct Case
    {
        const char *item;
        // A pointer to member, so one loop can reach a different item of each newly created form.
        QTreeWidgetItem *TSetting_Tarkeen_FRM::*member;
        int category, code;
    };
    const Case cases[] = {
        {"autocompletion", &TSetting_Tarkeen_FRM::AutoCompletion_CHK, 8, 1},
        {"form layouts", &TSetting_Tarkeen_FRM::FormSetting_CHK, 2, 1},
        {"last cheque", &TSetting_Tarkeen_FRM::SaveLastData_CHK, 7, 34},
        {"date question", &TSetting_Tarkeen_FRM::ApproveChequeDate_CHK, 6, 1},
        {"template question", &TSetting_Tarkeen_FRM::ApproveChequeTemplete_CHK, 6, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // Without its row the option reads as false, which gives each case the same starting
        // point.
        Shell(QStringLiteral("DELETE FROM Settings WHERE Category = %1 AND Code = %2;").arg(c.category).arg(c.code));
        LoadSettings();
        // Counted after the item's own row was deleted: with 10 rows left, ticking must give 11
        // and unticking 10 again.
        const QString others = Shell(QStringLiteral("SELECT count(*) FROM Settings;"));
        Run([&](TSetting_Tarkeen_FRM &form) {
            QTreeWidgetItem *item = form.*c.member;
            EXPECT_EQ(TSetting_Tarkeen_FRM::ItemValue(item), QStringLiteral("false"));
            Toggle(item);
            EXPECT_EQ(TSetting_Tarkeen_FRM::ItemValue(item), QStringLiteral("true"));
            EXPECT_EQ(Row(c.category, c.code).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
            EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM Settings;")).toInt(), others.toInt() + 1);
            Toggle(item);
            EXPECT_EQ(Row(c.category, c.code), QString());
            EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM Settings;")), others);
            // Left ticked on purpose, so the check after Run shows that closing the form keeps the
            // row.
            Toggle(item);
        });
        EXPECT_EQ(Row(c.category, c.code).section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    }
    // The empty name follows "X" to show that clearing the field keeps the row, as "1|", and does
    // not delete it.
    for (const QString &payer : {QStringLiteral("X"), QString()}) {
        Run([&](TSetting_Tarkeen_FRM &form) { form.PayerName_EDT->setText(1, payer); });
        EXPECT_EQ(Row(1, 0), QStringLiteral("1|") + payer);
        EXPECT_EQ(SettingOption.PayerName, payer);  // reloaded when the form went
    }
}

// Guards against change handlers that fire while the form fills its items and would save values
// nobody edited.
TEST_F(SettingForm, OpeningAndClosingWritesNothing)
{
    Shell(QStringLiteral("DELETE FROM Settings WHERE Category = 1 AND Code = 0;"
                         "INSERT INTO Settings (Category, Code, tmp, Value1, Value3, Type, User_ID) VALUES (1, 0, 0, 1, 'Payer', 1, 0);"
                         "DELETE FROM Settings WHERE Category = 6 AND Code = 3;"
                         "INSERT INTO Settings (Category, Code, tmp, Value1, Type, User_ID) VALUES (6, 3, 0, 1, 2, 1);"));
    LoadSettings();
    // Taken after LoadSettings, so only changes made by the form itself can make the two dumps
    // differ.
    const QString before = DumpOf(GetDatabaseFileName());
    Run([](TSetting_Tarkeen_FRM &form) {
        EXPECT_EQ(form.PayerName_EDT->text(1), QStringLiteral("Payer"));
        EXPECT_EQ(TSetting_Tarkeen_FRM::ItemValue(form.ApproveChequeTemplete_CHK), QStringLiteral("true"));
        EXPECT_TRUE(form.Skin_CMB->isHidden());
    });
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), before);
}

// The reset button and its row are usable only while the form layout option is on, both at opening
// and right after a change. With false stored they start disabled and the toggle enables them.
TEST_F(SettingForm, TheResetRowFollowsTheFormLayoutOption)
{
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        SaveSettingBool(2, 1, stored);
        LoadSettings();
        Run([&](TSetting_Tarkeen_FRM &form) {
            EXPECT_EQ(form.ResetSetting_BTN->isEnabled(), stored);
            EXPECT_EQ(form.ResetSetting_FBTN->isDisabled(), !stored);
            Toggle(form.FormSetting_CHK);
            EXPECT_EQ(form.ResetSetting_BTN->isEnabled(), !stored);
            EXPECT_EQ(form.ResetSetting_FBTN->isDisabled(), stored);
        });
    }
}

TEST_F(SettingForm, ResetMovesTheLayoutsToTheTrashAndWarnsWhenItCannot)
{
    // The reset button is enabled only with this option on, and click() does nothing on a disabled
    // button.
    SaveSettingBool(2, 1, true);
    LoadSettings();
    UserHome home;
    const QString folder = root.Root() + QStringLiteral("Setting");
    const QString notice = QStringLiteral("تنظيمات به حالت پيش فرض برنامه تغيير کرد");

    // A file where the user's data folder goes: there is no trash to move to.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("/A1B2.ini"), "[Form]\n"));
    // The folder has to go first, as a file cannot be created under the name of an existing
    // folder.
    ASSERT_TRUE(QDir(home.DataHome()).removeRecursively());
    ASSERT_TRUE(WriteFile(home.DataHome(), "not a folder"));
    Run([](TSetting_Tarkeen_FRM &form) { form.ResetSetting_BTN->click(); });
    // The size is asserted before the first message is read, as an empty list has no element 0.
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Form, TShownMessage::TForm::Box);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkWarning);
    // A failed move must leave the layouts where they were.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A1B2.ini")));

    // With a trash folder the layouts go there, and the notice follows.
    presenter.Shown.clear();
    // Removing the file is enough; the data folder is created again on the way to the trash.
    ASSERT_TRUE(QFile::remove(home.DataHome()));
    Run([](TSetting_Tarkeen_FRM &form) { form.ResetSetting_BTN->click(); });
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A1B2.ini")));
    // The path contains Setting, so the folder was moved as a whole and not file by file.
    EXPECT_TRUE(QFileInfo::exists(home.DataHome() + QStringLiteral("/Trash/files/Setting/A1B2.ini")));
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown[0].Form, TShownMessage::TForm::Notice);
    EXPECT_EQ(presenter.Shown[0].Notice, notice);
}

TEST_F(SettingForm, AutocompletionOffEmptiesTheListAtOnce)
{
    SaveSettingBool(8, 1, true);
    LoadSettings();
    TAutoCompletion completion;
    // A global pointer to a local object: it is set back to null below, before completion is
    // destroyed.
    DescriptionAutoCompletion = &completion;
    completion.Enabled = true;
    completion.Description = {QStringLiteral("اجاره"), QStringLiteral("خرید")};
    Run([&](TSetting_Tarkeen_FRM &form) {
        Toggle(form.AutoCompletion_CHK);
        // Checked inside the step, while the form is still open, so the change cannot come from
        // closing it.
        EXPECT_FALSE(completion.Enabled);
        EXPECT_TRUE(completion.Description.isEmpty());
    });
    DescriptionAutoCompletion = nullptr;
}

// The arrows work the other way round from a left-to-right tree: Right closes and Left opens. Each
// key press starts from the state the previous one left, so the order of the steps matters.
TEST_F(SettingForm, InspectorKeysOpenAndCloseTheGroups)
{
    Run([](TSetting_Tarkeen_FRM &form) {
        QTreeWidget *tree = form.SettingList_NXI;
        tree->setFocus();
        // Right on an item closes its group and selects it.
        tree->setCurrentItem(form.AutoCompletion_CHK);
        QTest::keyClick(tree, Qt::Key_Right);
        EXPECT_EQ(tree->currentItem(), form.General_NX);
        EXPECT_FALSE(form.General_NX->isExpanded());
        // Left on a closed group opens it.
        QTest::keyClick(tree, Qt::Key_Left);
        EXPECT_TRUE(form.General_NX->isExpanded());
        EXPECT_EQ(tree->currentItem(), form.General_NX);
        // Left on an open group closes the others and goes to the next row.
        QTest::keyClick(tree, Qt::Key_Left);
        EXPECT_FALSE(form.Appearance_NX->isExpanded());
        EXPECT_FALSE(form.Cheque_NX->isExpanded());
        // The payer name is the first row of the group, so the selection moves into the group that
        // stays open.
        EXPECT_EQ(tree->currentItem(), form.PayerName_EDT);
        // Right on an open group closes it.
        tree->setCurrentItem(form.General_NX);
        QTest::keyClick(tree, Qt::Key_Right);
        EXPECT_FALSE(form.General_NX->isExpanded());
    });
}

TEST_F(SettingForm, TheInstallFolderButtonOpensTheDataRoot)
{
    // Opening a folder hands the desktop a file address, so that is the scheme to catch.
    UrlCatcher files(QStringLiteral("file"));
    Run([](TSetting_Tarkeen_FRM &form) { form.AppPath_BTN->click(); });
    ASSERT_EQ(files.opened.size(), 1);
    // Both sides go through QDir, so a slash at the end of one path makes no difference.
    EXPECT_EQ(QDir(files.opened[0].toLocalFile()).absolutePath(), QDir(GetDataPath()).absolutePath());
}

TEST(AboutForm, ShowsTheVersionAndTheWebLabelsOpenTheSite)
{
    DataRootScope root;
    UrlCatcher web(QStringLiteral("http"));
    // Written before the form is created, so that it finds the address when it fills its labels.
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Nirel_URL"), QStringLiteral("http://nirel.example"));
    TAbout_FRM form;
    form.init(fmNone, QString());
    Activate(form);
    EXPECT_EQ(form.Version_LBL->text(), QStringLiteral(" ویرایش : ") + GetAppVersion(true));
    EXPECT_FALSE(form.Logo_IMG->pixmap().isNull());
    EXPECT_TRUE(form.Tel_LBL->text().contains(ReadSupportTel(QStringLiteral(" - "))));
    for (TClickLabel *label : {form.WebSite_LBL, form.Site_LBL}) {
        EXPECT_FALSE(label->font().underline());
        // The hover is sent as events, so the result does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(label, &enter);
        EXPECT_TRUE(label->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_FALSE(label->font().underline());
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // One click on each of the two labels, both leading to the same address.
    ASSERT_EQ(web.opened.size(), 2);
    for (const QUrl &url : web.opened)
        EXPECT_EQ(url, QUrl(QStringLiteral("http://nirel.example")));
    // The label shows the address without its scheme.
    EXPECT_EQ(form.Site_LBL->text(), QStringLiteral("nirel.example"));
    form.Close_BTN->click();
    EXPECT_FALSE(form.isVisible());
}

// Nirel_URL is not written here, so both labels must stay empty and a click must hand nothing to
// the catcher.
TEST(AboutForm, WithoutAConfiguredSiteNoAddressIsShownOrOpened)
{
    DataRootScope root;
    UrlCatcher web(QStringLiteral("https"));
    TAbout_FRM form;
    form.init(fmNone, QString());
    Activate(form);
    EXPECT_TRUE(form.Site_LBL->text().isEmpty());
    EXPECT_TRUE(form.WebSite_LBL->text().isEmpty());
    QTest::mouseClick(form.Site_LBL, Qt::LeftButton);
    EXPECT_TRUE(web.opened.isEmpty());
    form.Close_BTN->click();
}

#include "SettingAboutFormsTest.moc"
