#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "forms/Startup_Tarkeen_UNT.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "support/ScriptedMessagePresenter.h"
#include "Utility/Setting_UNT.h"

class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OverrideDataPath(dir.path() + QStringLiteral("/root/"));
        OverrideRegistryStoreFile(dir.filePath(QStringLiteral("registry.ini")));
        OverrideSystemLanguageName(QStringLiteral("Persian"));
    }
    void TearDown() override
    {
        delete owner;
        OverrideDataPath(QString());
        OverrideRegistryStoreFile(QString());
        OverrideSystemLanguageName(QString());
    }
    bool Start()
    {
        delete owner;
        owner = new QObject;
        return RunStartupSteps(owner);
    }
    QTemporaryDir dir;
    QObject *owner = nullptr;
    TScriptedMessagePresenter presenter;
};

TEST_F(ProgramStart, FirstStartWritesOpensAndUpgradesTheDatabase)
{
    presenter.Answer(mrYes);
    ASSERT_TRUE(Start()) << (presenter.Shown.isEmpty() ? std::string()
                                                       : (presenter.Shown.last().Request.Instruction + " / "
                                                          + presenter.Shown.last().Request.Content + " / "
                                                          + presenter.Shown.last().Request.Details).toStdString());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("root/DATA/NIREL.db"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("root/Update"))).exists());
    ASSERT_NE(DM, nullptr);
    EXPECT_EQ(GetDatabaseVersion(), GetAppVersion(false));
    EXPECT_EQ(SettingOption.PrintOrientation, 1) << "settings loaded";
    EXPECT_EQ(presenter.Shown.first().Request.Content,
              QStringLiteral("\u0622\u06cc\u0627 \u0645\u0627\u06cc\u0644 \u0628\u0647 \u0627\u0646\u062c\u0627\u0645 "
                             "\u0639\u0645\u0644\u06cc\u0627\u062a \u0628\u0631\u0648\u0632\u0631\u0633\u0627\u0646\u06cc "
                             "\u0647\u0633\u062a\u06cc\u062f\u061f"));

    // The next start asks nothing.
    presenter.Shown.clear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(ProgramStart, DecliningTheUpgradeOrADamagedFileEndsTheStart)
{
    presenter.Answer(mrNo);
    EXPECT_FALSE(Start());
    EXPECT_EQ(presenter.Shown.size(), 2);
    EXPECT_EQ(presenter.Shown.last().Request.Kind, mkError);

    delete owner;
    owner = nullptr;
    QFile damaged(dir.filePath(QStringLiteral("root/DATA/NIREL.db")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, '\0'));
    damaged.close();
    presenter.Shown.clear();
    EXPECT_FALSE(Start());
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown.first().Request.Instruction,
              QStringLiteral("\u0627\u062c\u0631\u0627\u06cc \u0646\u0627\u0645\u0648\u0641\u0642 \u0628\u0631\u0646\u0627\u0645\u0647"));
    EXPECT_EQ(QFileInfo(damaged).size(), 8192) << "an existing file is never overwritten";
}
