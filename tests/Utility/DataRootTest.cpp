/*
 * Checks how the data root is chosen, overridden and searched, using real temporary folders
 * because the answers depend on what is on disk. ResolveDataPath is given a program folder and a
 * user folder, while OverrideDataPath changes process-wide state that GetDataPath and
 * CreateSettingFolder then follow, so the test that sets it also clears it. The language name
 * check at the end touches no files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "Utility/Application_Info_UNT.h"
#include "Utility/Library_UNT.h"

namespace {

struct DataFolderCase
{
    const char *folder;  // sub-folder of the program folder, or nullptr for none
    bool programFolderIsRoot;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// folder. The null case needs its own text because streaming a null char pointer is undefined.
void PrintTo(const DataFolderCase &c, std::ostream *os)
{
    *os << (c.folder ? c.folder : "no folder");
}

class DataPathRule : public ::testing::TestWithParam<DataFolderCase>
{};

TEST_P(DataPathRule, ProgramFolderWithDataInAnyCaseIsTheRoot)
{
    QTemporaryDir program, user;
    const DataFolderCase c = GetParam();
    if (c.folder) {
        ASSERT_TRUE(QDir(program.path()).mkdir(QString::fromLatin1(c.folder)));
    }
    // A writable program folder alone does not make it the root.
    const QString expected = c.programFolderIsRoot ? program.path() + "/"
                                                   : user.path() + "/NIREL CO/Tarkeen/";
    // Both calls must give the same path with one closing slash, whether or not the inputs end in
    // one. "Database" expects the user path, so a name that merely begins with "data" does not
    // count.
    EXPECT_EQ(ResolveDataPath(program.path(), user.path()), expected);
    EXPECT_EQ(ResolveDataPath(program.path() + "/", user.path() + "/"), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataPathRule,
                         ::testing::Values(DataFolderCase{"data", true}, DataFolderCase{"DATA", true},
                                           DataFolderCase{"Data", true}, DataFolderCase{nullptr, false},
                                           DataFolderCase{"Database", false}));

TEST(DataPath, AFileNamedDataIsNoDataFolder)
{
    QTemporaryDir program, user;
    QFile file(program.filePath("data"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ResolveDataPath(program.path(), user.path()), user.path() + "/NIREL CO/Tarkeen/");
}

TEST(DataPath, ExistingNameIsUsedWhateverItsCase)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("data"));
    // The spelling on disk wins over the one asked for; with no matching entry the request comes
    // back unchanged.
    EXPECT_EQ(ExistingNameNoCase(root.path(), "DATA"), "data");
    EXPECT_EQ(ExistingNameNoCase(root.path(), "Update"), "Update");
}

TEST(DataPath, OverrideAndRestore)
{
    QTemporaryDir root;
    OverrideDataPath(root.path());
    EXPECT_EQ(GetDataPath(), root.path() + "/");
    CreateSettingFolder();
    EXPECT_TRUE(QFileInfo(root.filePath("Setting")).isDir());
    OverrideDataPath(QString());
    // After the reset the root depends on the machine, so only the difference and the closing
    // slash can be checked.
    EXPECT_NE(GetDataPath(), root.path() + "/");
    EXPECT_TRUE(GetDataPath().endsWith("/"));
}

TEST(ProgramIdentity, PersianLanguageNames)
{
    // "persian" is accepted inside a longer name, but "farsi2" and "fas" below show that the short
    // names must match as a whole.
    for (const char *name : {"Persian", "persian (iran)", "Farsi", "FA", "pr", "Western Persian"})
        EXPECT_TRUE(IsPersianLanguageName(QString::fromLatin1(name))) << name;
    for (const char *name : {"English", "fas", "farsi2", "", "Arabic"})
        EXPECT_FALSE(IsPersianLanguageName(QString::fromLatin1(name))) << name;
}

}  // namespace
