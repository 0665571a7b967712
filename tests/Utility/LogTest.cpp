/*
 * Runs the log writer against a real log.txt in a temporary folder and reads the bytes back. The
 * fixture points the data path at that folder before a test and clears the override afterwards, so
 * the tests share no log. They cover the shape of a line, the size at which the log starts afresh,
 * a missing or blocked file, and the masking of the database password.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"

namespace {

class LogFile : public ::testing::Test
{
protected:
    void SetUp() override { OverrideDataPath(dir.path()); }
    void TearDown() override { OverrideDataPath(QString()); }

    QByteArray Content() const
    {
        QFile file(dir.filePath("log.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Fill(qint64 size) const
    {
        QFile file(dir.filePath("log.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writes exactly size bytes: for 1999 that is 1998 times x and one line end, so a line
        // appended later brings the count of line ends to 2.
        file.write(QByteArray(size - 1, 'x') + '\n');
    }
    QTemporaryDir dir;
};

TEST_F(LogFile, LineShape)
{
    ASSERT_TRUE(WriteLog(QString::fromUtf8("خطای اتصال")));
    const QString text = QString::fromUtf8(Content());
    const QRegularExpression shape(QString::fromUtf8(
        R"(^1[34]\d\d/(0[1-9]|1[0-2])/(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d-------- خطای اتصال\n$)"));
    EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(LogFileName(), dir.filePath("log.txt"));
}

TEST_F(LogFile, RotationAt2000Bytes)
{
    struct Case { qint64 size; bool grows; };
    // The limit itself is already too large: 1999 bytes still take another line, while at 2000 the
    // next write replaces the old content.
    for (const Case c : {Case{1999, true}, Case{2000, false}, Case{2500, false}}) {
        Fill(c.size);
        EXPECT_EQ(IsLogSizeValid(dir.filePath("log.txt")), c.grows) << c.size;
        ASSERT_TRUE(WriteLog("next"));
        const QByteArray log = Content();
        EXPECT_EQ(log.startsWith("xxx"), c.grows) << c.size;
        EXPECT_TRUE(log.endsWith("-------- next\n")) << c.size;
        EXPECT_EQ(log.count('\n'), c.grows ? 2 : 1) << c.size;
    }
}

TEST_F(LogFile, SizeOfMissingFile)
{
    EXPECT_EQ(GetSizeOfFile(dir.filePath("none")), -1);
    EXPECT_TRUE(IsLogSizeValid(dir.filePath("none")));
    ASSERT_TRUE(WriteLog("first"));
    EXPECT_EQ(GetSizeOfFile(dir.filePath("log.txt")), Content().size());
}

TEST_F(LogFile, UnwritableLogAnswersFalseWithoutThrowing)
{
    // A folder under the log's name cannot be opened as a file, whatever rights the user has.
    ASSERT_TRUE(QDir(dir.path()).mkdir("log.txt"));
    EXPECT_FALSE(WriteLog("lost"));
    OverrideDataPath(dir.filePath("missing/root"));
    EXPECT_FALSE(WriteLog("lost"));
}

TEST_F(LogFile, PasswordIsMasked)
{
    const QString password = TGlobalResources::db_Password();
    ASSERT_TRUE(WriteLog("open failed with key " + password));
    EXPECT_FALSE(Content().contains(password.toUtf8()));
    EXPECT_TRUE(Content().contains("open failed with key ******"));
}

TEST_F(LogFile, FormLogNamesVersion)
{
    ASSERT_TRUE(WriteFormLog("update check"));
    EXPECT_TRUE(Content().endsWith("--------  , 4.05 -- update check\n"));
}

}  // namespace
