/*
 * Checks what happens before the main window: the question about missing Persian support, the
 * number format and layout direction, and the first copy of the database. Each test redirects the
 * data root into a temporary folder, and the language tests also fake the system's language, so
 * the real settings stay untouched. The answers come from a scripted presenter, and the effects
 * are read back from Configuration.ini, the help window and the file system.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "Utility/Application_Info_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "support/ScriptedMessagePresenter.h"
#include "Utility/Startup_UNT.h"

namespace {

const QString Question = QString::fromUtf8(
    "زبان فارسی بر روی سیستم شما به صورت کامل نصب/فعال نشده است؛ ادامه اجرای برنامه را تایید می کنید؟");

// The overrides apply to the whole process, so SetUp and TearDown must stay paired or later tests
// would run with this folder and language.
class StartupPreparation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OverrideDataPath(dir.filePath("root"));
        QDir().mkpath(dir.filePath("root"));
        // A language other than Persian, so the question comes up unless a test changes it.
        OverrideSystemLanguageName("English");
    }
    void TearDown() override
    {
        OverrideDataPath(QString());
        OverrideSystemLanguageName(QString());
    }
    QString Lang() const
    {
        // Opens the file anew on each call and so sees what is stored now. "missing" tells a key
        // that was never written from a stored 0.
        return TSmartINI("Configuration.ini").ReadString("config", "Lang", "missing");
    }
    QTemporaryDir dir;
    TScriptedMessagePresenter presenter;
};

TEST_F(StartupPreparation, QuestionAnsweredByScript)
{
    struct Case { int answer; bool ticked; bool goesOn; const char *lang; };
    // Only yes lets the program go on, and Lang stores the tick, not the answer. It is written as
    // 0 even when the box is left empty or the question is closed.
    for (const Case c : {Case{mrYes, false, true, "0"}, Case{mrNo, false, false, "0"},
                         Case{mrCancel, false, false, "0"}, Case{mrYes, true, true, "1"}}) {
        presenter.Shown.clear();
        // For mrCancel nothing is queued, so the presenter acts as if Esc was pressed.
        if (c.answer != mrCancel)
            presenter.Answer(c.answer, c.ticked);
        EXPECT_EQ(CheckPersianLanguage("M", "D"), c.goesOn) << c.answer;
        EXPECT_EQ(Lang(), c.lang);
        ASSERT_EQ(presenter.Shown.size(), 1);  // the question; the help page opens beside it
        const TMessageBoxRequest &box = presenter.Shown[0].Request;
        EXPECT_EQ(box.Title, QString::fromUtf8("گروه نرم افزاری نیرل"));
        EXPECT_EQ(box.Instruction, QString::fromUtf8("عدم نصب کامل زبان فارسی"));
        EXPECT_EQ(box.Content, "M");
        EXPECT_EQ(box.Details, "D");
        EXPECT_EQ(box.Kind, mkQuestion);
        EXPECT_EQ(box.ButtonSet, bsNoYes);
        EXPECT_TRUE(box.ShowCheckBox);
        // The window is deleted at the end of each round, so the next one must open it again and
        // cannot pass with the old window.
        THelpWindow *help = THelpWindow::Instance(false);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentTopic(), "PersianInstall");
        EXPECT_EQ(help->CurrentTitle(), QString::fromUtf8("نصب زبان فارسی در لینوکس"));
        delete help;
    }
}

TEST_F(StartupPreparation, NoWithTheBoxTickedEndsThisStartButNotTheNext)
{
    // The tick is stored although the answer is no: this start ends, but Lang becomes 1.
    presenter.Answer(mrNo, true);
    EXPECT_FALSE(PrepareStartup());
    EXPECT_EQ(Lang(), "1");
    ASSERT_FALSE(presenter.Shown.isEmpty());
    EXPECT_EQ(presenter.Shown[0].Request.Content, Question);
    EXPECT_EQ(presenter.Shown[0].Request.Details, "");

    presenter.Shown.clear();
    // No answer is queued, so a question would end as cancelled and return false; true proves that
    // none was asked.
    EXPECT_TRUE(PrepareStartup());
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(StartupPreparation, PersianSystemGoesOnWithoutAsking)
{
    OverrideSystemLanguageName("Persian");
    EXPECT_TRUE(CheckPersianLanguage("M", ""));
    EXPECT_TRUE(presenter.Shown.isEmpty());
    // Without a question nothing is stored either, so a later change of the system language would
    // still bring it up.
    EXPECT_EQ(Lang(), "missing");
}

TEST_F(StartupPreparation, PreparesNumbersAndTheDataRoot)
{
    // Holds the default locale that PrepareStartup replaces for the whole process; it is put back
    // at the end.
    const QLocale previous;
    presenter.Answer(mrYes);
    // SetUp has already made the folder, so it is removed to show that PrepareStartup creates it.
    QDir(dir.filePath("root")).removeRecursively();
    EXPECT_TRUE(PrepareStartup());
    EXPECT_TRUE(QFileInfo(dir.filePath("root")).isDir());
    EXPECT_EQ(QLocale().decimalPoint(), ".");
    EXPECT_EQ(QLocale().groupSeparator(), ",");
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 1), "1,234,567.5");
    // Queued events run first, so the direction is checked as it stands after they had a chance to
    // change it.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    QLocale::setDefault(previous);
}

// Provides a small file in place of the database template. Unlike the fixture above it does not
// create the data root, so PrepareDataBaseFile has to.
class TemplateDatabaseFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OverrideDataPath(dir.filePath("root"));
        QFile file(resource);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("template database");
    }
    void TearDown() override { OverrideDataPath(QString()); }
    QByteArray Read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    QTemporaryDir dir;
    // Built from dir, so it must be declared after it; members are initialized in the order of
    // declaration.
    const QString resource = dir.filePath("DataBase");
};

TEST_F(TemplateDatabaseFile, WrittenWhenMissingOwnerOnly)
{
    PrepareDataBaseFile(resource);
    EXPECT_EQ(Read("root/DATA/NIREL.db"), "template database");
    // Masks the read and write bits of group and others, all of which must be off; the owner has
    // to keep write access.
    EXPECT_EQ(QFile::permissions(dir.filePath("root/DATA/NIREL.db"))
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    EXPECT_TRUE(QFile::permissions(dir.filePath("root/DATA/NIREL.db")) & QFile::WriteOwner);
    EXPECT_TRUE(QFileInfo(dir.filePath("root/Update")).isDir());
    // The database must be the only file, so a temporary copy left beside it would fail here.
    EXPECT_EQ(QDir(dir.filePath("root/DATA")).entryList(QDir::Files), QStringList{"NIREL.db"});
}

TEST_F(TemplateDatabaseFile, ExistingDatabaseIsNeverOverwritten)
{
    // The folder is in lower case here. The existing database must be found despite that, and no
    // second folder DATA may appear beside it.
    QDir().mkpath(dir.filePath("root/data"));
    QFile existing(dir.filePath("root/data/NIREL.db"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("user data");
    existing.close();
    PrepareDataBaseFile(resource);
    EXPECT_EQ(Read("root/data/NIREL.db"), "user data");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("root/DATA")));
}

TEST_F(TemplateDatabaseFile, MissingResourceLeavesNoFile)
{
    PrepareDataBaseFile(dir.filePath("NoSuchResource"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("root/DATA/NIREL.db")));
    // The list is also empty when the folder does not exist, so this checks only that no partial
    // file stays behind.
    EXPECT_EQ(QDir(dir.filePath("root/DATA")).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(QFileInfo(dir.filePath("root/Update")).isDir());
}

}  // namespace
