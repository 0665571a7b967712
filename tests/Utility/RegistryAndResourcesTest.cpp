/*
 * Checks that settings written under registry-style keys are kept in a file and read back, that
 * built-in texts hold until such a setting replaces them, and that sealed texts open only when
 * unaltered. The RegistryStore fixture points the store at a path in a temporary directory before
 * each test and removes the override afterwards, so a test does not see the values another one
 * wrote. The sealing test needs no store and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Utility/Application_Info_UNT.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/LockBox_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace {

class RegistryStore : public ::testing::Test
{
protected:
    // The folders in this path do not exist yet, so the first write has to create them along with
    // the file.
    void SetUp() override { OverrideRegistryStoreFile(dir.filePath("cfg/NIREL CO/registry.ini")); }
    void TearDown() override { OverrideRegistryStoreFile(QString()); }
    QTemporaryDir dir;
};

TEST_F(RegistryStore, WriteCreatesTheStoreAndReadsBack)
{
    // A store or value that is not there reads as an empty text, not as an error.
    EXPECT_EQ(ReadRegistryString(TarkeenRegistryKey, "Version"), "");
    EXPECT_EQ(GetRegistryVersion(), "");
    ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, "Version", "4.05"));
    EXPECT_EQ(GetRegistryVersion(), "4.05");
    // A key spelled with forward slashes reaches the same value, while a neighbouring key does not
    // see it.
    EXPECT_EQ(ReadRegistryString("Software/NIREL CO/Tarkeen", "Version"), "4.05");
    EXPECT_EQ(ReadRegistryString("\\Software\\NIREL CO\\Other", "Version"), "");
    // The store can hold db_Password, so group and others must have no right to read the file.
    EXPECT_EQ(QFile::permissions(RegistryStoreFile()) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(RegistryStore, WriteAnswersFalseWhenTheStoreCannotBeWritten)
{
    // A file where the store's folder should be (permissions do not stop root).
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    OverrideRegistryStoreFile(dir.filePath("blocked/NIREL CO/registry.ini"));
    EXPECT_FALSE(WriteRegistryString(TarkeenRegistryKey, "Version", "4.05"));
    EXPECT_EQ(ReadRegistryString(TarkeenRegistryKey, "Version"), "");
}

TEST_F(RegistryStore, WriteAnswersFalseWhenTheValueReadsBackDifferent)
{
    // The store keeps no blanks around a value, so this value cannot survive.
    EXPECT_FALSE(WriteRegistryString(TarkeenRegistryKey, "SupportTel", " 021 "));
}

TEST_F(RegistryStore, SupportTelephoneDefaultsAndSeparators)
{
    EXPECT_FALSE(ReadSupportTel("").isEmpty());
    EXPECT_FALSE(ReadSupportTel(" - ").contains(';'));
    ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, "SupportTel", "021-1;021-2;021-3"));
    // The semicolons between the numbers are replaced by the given separator, and an empty one
    // joins the numbers directly.
    EXPECT_EQ(ReadSupportTel(""), "021-1021-2021-3");
    EXPECT_EQ(ReadSupportTel(" | "), "021-1 | 021-2 | 021-3");
}

TEST_F(RegistryStore, BuiltInTextsAreSettingsWithDefaults)
{
    const QString password = TGlobalResources::db_Password();
    EXPECT_GE(password.size(), 12);
    EXPECT_EQ(TGlobalResources::Nirel_URL(), "https://www.example.com");
    EXPECT_FALSE(TGlobalResources::MSG_MessageCaption().isEmpty());

    ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, "Nirel_URL", "https://cheques.example.org"));
    ASSERT_TRUE(WriteRegistryString(TarkeenRegistryKey, "db_Password", "another secret"));
    // A stored setting takes effect at the next call, although the built-in text was already read
    // above.
    EXPECT_EQ(TGlobalResources::Nirel_URL(), "https://cheques.example.org");
    EXPECT_EQ(TGlobalResources::db_Password(), "another secret");
}

TEST(LockBox, SealedTextsOpenOnlyUnaltered)
{
    const QString text = QString::fromUtf8("گذرواژه ۱۲۳");
    const QByteArray sealed = SealText(text);
    EXPECT_FALSE(sealed.contains(text.toUtf8()));
    EXPECT_NE(SealText(text), sealed);  // a fresh nonce each time
    EXPECT_EQ(OpenSealedText(sealed).value_or("?"), text);
    QByteArray altered = sealed;
    // Flipping one bit of the last byte is enough to make opening fail, and so is cutting the text
    // short.
    altered[altered.size() - 1] = char(altered.back() ^ 1);
    EXPECT_FALSE(OpenSealedText(altered).has_value());
    EXPECT_FALSE(OpenSealedText(sealed.left(20)).has_value());
}

}  // namespace
