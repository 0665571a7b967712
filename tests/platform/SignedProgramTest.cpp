#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/sign/SignedProgram.h"
#include "support/SignTestSupport.h"

using Tarkeen::Sign::TSignedProgramRunner;

namespace {

struct Launched
{
    QString program;
    QByteArray bytes;
    QFileDevice::Permissions permissions;
};

class SignedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(signer.Ready());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Update"))));
        file = dir.filePath(QStringLiteral("Update/setup.bin"));
        runner.Key = signer.Key;
        runner.PrivateParent = dir.filePath(QStringLiteral("private"));
        ASSERT_TRUE(QDir().mkpath(runner.PrivateParent));
        runner.Launch = [this](const QString &Program, const QStringList &) {
            launched.push_back({Program, ReadBytes(Program), QFileInfo(Program).permissions()});
            if (OnLaunch)
                OnLaunch();
            return true;
        };
    }

    TTestSigner signer;
    QTemporaryDir dir;
    QString file;
    TSignedProgramRunner runner;
    std::vector<Launched> launched;
    std::function<void()> OnLaunch;
    const QByteArray program = QByteArray("#!/bin/sh\necho update\n") + QByteArray(5000, 'x');
};

}  // namespace

TEST_F(SignedProgram, AValidFileStartsAsAPrivateOwnerOnlyCopyOfTheSignedBytes)
{
    ASSERT_TRUE(WriteBytes(file, signer.Signed(program)));
    ASSERT_EQ(runner.Run(file), TSignedProgramRunner::rsStarted) << runner.Error().toStdString();
    ASSERT_EQ(launched.size(), 1u);
    const QFileInfo copy(launched[0].program);
    EXPECT_EQ(launched[0].bytes, program);
    EXPECT_FALSE(copy.absoluteFilePath().startsWith(QFileInfo(file).absolutePath()));
    EXPECT_TRUE(copy.absolutePath().startsWith(runner.PrivateParent));
    EXPECT_EQ(launched[0].permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(launched[0].permissions & QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(SignedProgram, EveryDamagedOrForeignFileIsRemovedAndNothingStarts)
{
    TTestSigner other;
    ASSERT_TRUE(other.Ready());
    const QByteArray good = signer.Signed(program);
    QByteArray programByte = good;
    programByte[10] = char(programByte[10] ^ 0x01);
    QByteArray signatureByte = good;
    signatureByte[good.size() - 5] = char(signatureByte[good.size() - 5] ^ 0x80);
    QByteArray noMarker = good;
    noMarker.replace(program.size(), Tarkeen::Sign::MarkerSize, "TRKSIG02");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"a flipped program byte", programByte},
        {"a flipped signature byte", signatureByte},
        {"another key", other.Signed(program)},
        {"no marker", noMarker},
        {"truncated", good.left(good.size() - 1)},
        {"no signature at all", program},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(file, c.bytes));
        EXPECT_EQ(runner.Run(file), TSignedProgramRunner::rsBadSignature);
        EXPECT_FALSE(runner.Error().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(QDir(runner.PrivateParent).isEmpty());
}

TEST_F(SignedProgram, SwappingTheDownloadedFileAfterTheCheckDoesNotChangeWhatStarts)
{
    ASSERT_TRUE(WriteBytes(file, signer.Signed(program)));
    OnLaunch = [this] { WriteBytes(file, "#!/bin/sh\necho swapped\n"); };
    ASSERT_EQ(runner.Run(file), TSignedProgramRunner::rsStarted);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(ReadBytes(launched[0].program), program);
}

TEST_F(SignedProgram, AMissingFileIsReportedAndTheProductKeyIsNotTheTestKey)
{
    EXPECT_EQ(runner.Run(file), TSignedProgramRunner::rsMissing);
    EXPECT_TRUE(launched.empty());
    // A file signed with a test key never passes the program's own key.
    EXPECT_FALSE(Tarkeen::Sign::VerifiedProgram(signer.Signed(program), Tarkeen::Sign::ProductKey()).has_value());
    EXPECT_TRUE(Tarkeen::Sign::VerifiedProgram(signer.Signed(program), signer.Key).has_value());
}
