/*
 * Runs the database helpers against the real template database that ProgramDatabase writes and
 * connects before each test. Failures are observed through presenter.Shown, which collects the
 * messages a user would get, so that list has to be empty before the call being measured. Tests
 * that replace or lock the file close dm->ADOConnection first and then call ConnectDatabase again
 * to see how it reports the result.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "controls/ControlMessages.h"
#include "Utility/Registrey_UNT.h"

#include <functional>

using Tarkeen::Db::Error;

namespace {

const QString FailedStart = QStringLiteral("\u0627\u062c\u0631\u0627\u06cc \u0646\u0627\u0645\u0648\u0641\u0642 \u0628\u0631\u0646\u0627\u0645\u0647");
// Expected only when the file cannot be read as a database with the current key; other failures
// carry different content, which is how the tests tell the two kinds apart.
const QString DamagedContent = QStringLiteral(
    "\u0628\u0627\u0646\u06a9 \u0627\u0637\u0644\u0627\u0639\u0627\u062a\u06cc \u0628\u0631\u0646\u0627\u0645\u0647 "
    "\u0645\u062e\u062f\u0648\u0634 \u0634\u062f\u0647 \u0627\u0633\u062a\u061b \u0627\u062f\u0627\u0645\u0647 "
    "\u0627\u062c\u0631\u0627 \u0627\u0645\u06a9\u0627\u0646 \u067e\u0630\u06cc\u0631 \u0646\u06cc\u0633\u062a.");

}  // namespace

class DatabaseUtility : public ProgramDatabase {};

TEST_F(DatabaseUtility, ConnectReportsDamagedFilesAndOtherFailures)
{
    const QString file = GetDatabaseFileName();
    const QByteArray original = FileHash(file);
    // Each arrange step spoils the fresh template in one way. A wrong password counts as damage
    // because SQLCipher cannot tell a wrong key from a file that is no database.
    struct Case { const char *name; std::function<void()> arrange; bool damaged; } cases[] = {
        {"text file", [&] { QFile f(file); f.open(QIODevice::WriteOnly); f.write(QByteArray(5000, 'x')); }, true},
        {"other password",
         [&] { WriteRegistryString(TarkeenRegistryKey, QStringLiteral("db_Password"), QStringLiteral("other")); }, true},
        {"missing file", [&] { QFile::remove(file); }, false},
    };
    for (const Case &c : cases) {
        dm->ADOConnection.Close();
        c.arrange();
        // Without this the count of one below would include the message of the previous case.
        presenter.Shown.clear();
        EXPECT_FALSE(ConnectDatabase()) << c.name;
        ASSERT_EQ(presenter.Shown.size(), 1) << c.name;
        const TMessageBoxRequest &box = presenter.Shown.at(0).Request;
        EXPECT_EQ(box.Instruction, FailedStart) << c.name;
        EXPECT_EQ(box.Kind, mkError);
        EXPECT_EQ(box.Content == DamagedContent, c.damaged) << c.name;
        if (!c.damaged) {
            EXPECT_TRUE(box.Details.startsWith(QStringLiteral("\u062e\u0637\u0627 : "))) << c.name;
            // SQLite's default open mode creates an absent file, so this shows that connecting
            // does not fall back to an empty database.
            EXPECT_FALSE(QFile::exists(file)) << "nothing is created";
        }
        // Checked before the registry value is put back, while the password of the failed attempt
        // is still in force.
        EXPECT_FALSE(box.Details.contains(TGlobalResources::db_Password())) << c.name;
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("db_Password"), QString());
        WriteTemplateDatabase(file);
    }
    // The first hash was taken after SetUp had connected, so equality with a fresh template copy
    // also shows that connecting leaves the bytes alone.
    EXPECT_EQ(FileHash(file), original);
    EXPECT_TRUE(ConnectDatabase());
}

TEST_F(DatabaseUtility, NextIdVersionAndTables)
{
    // With no stored ID to go beyond, the start value is the answer. Below, the stored 131 gives
    // 132 and the start value 100 no longer matters.
    EXPECT_EQ(GetNextID(QStringLiteral("PhoneBook"), QStringLiteral("ID"), 1), QStringLiteral("1"));
    ExecSQL(QStringLiteral("INSERT INTO Cheques_Print (CHQ_ID) VALUES (?)"), {131});
    EXPECT_EQ(GetNextID(QStringLiteral("Cheques_Print"), QStringLiteral("CHQ_ID"), 100), QStringLiteral("132"));
    // Table names cannot be bound as SQL parameters, so a name carrying a second statement has to
    // be rejected.
    EXPECT_THROW(GetNextID(QStringLiteral("Cheques_Print; DROP TABLE Info"), QStringLiteral("CHQ_ID"), 1), Error);
    EXPECT_THROW(GetNextID(QStringLiteral("Missing"), QStringLiteral("ID"), 1), Error);

    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("4.03"));
    ExecSQL(QStringLiteral("DELETE FROM Version"));
    // An empty Version table and an absent one give different fallbacks, "2.4" here and "2.x"
    // after the drop.
    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("2.4"));
    ExecSQL(QStringLiteral("DROP TABLE Version"));
    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("2.x"));

    EXPECT_TRUE(TableExists(QStringLiteral("Cheques_Print")));
    // The lookup is case-sensitive, although SQLite itself resolves table names without regard to
    // case.
    EXPECT_FALSE(TableExists(QStringLiteral("cheques_print")));
    EXPECT_FALSE(TableExists(QStringLiteral("Version")));
    EXPECT_EQ(GetTableNames().size(), 12);
}

TEST_F(DatabaseUtility, RefreshQueryKeepsTheRecordOrFallsBackToTheLast)
{
    // A null query must be accepted quietly.
    RefreshQuery(nullptr);
    Tarkeen::Db::Query *q = dm->Temp_QRY;
    q->SetSQL(QStringLiteral("SELECT ID, Name FROM Descriptions ORDER BY ID"));
    q->Open();
    ExecSQL(QStringLiteral("INSERT INTO Descriptions (ID, Name, Group_ID) VALUES (3, 'c', 1)"));
    q->First();
    RefreshQuery(q);
    // The count includes the row inserted after Open, while the current record is still ID 1.
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    ExecSQL(QStringLiteral("DELETE FROM Descriptions WHERE ID = 1"));
    RefreshQuery(q);
    // The remembered ID 1 is gone, so the query lands on the last row, ID 3.
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_TRUE(presenter.Shown.isEmpty());
    q->SetSQL(QStringLiteral("SELECT * FROM Missing"));
    RefreshQuery(q);  // raises nothing, but the user hears of it once and the log has it
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Content, ListNotReadText);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
    EXPECT_TRUE(presenter.Shown[0].Request.Details.contains(QStringLiteral("Missing")));
    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("RefreshQuery -- "));
}

TEST_F(DatabaseUtility, AFileThatCanOnlyBeReadIsRefused)
{
    const QString file = GetDatabaseFileName();
    dm->ADOConnection.Close();
    // Permissions do not stop root; the immutable flag does, where the file
    // system and the process allow setting it.
    const auto immutable = [&](bool on) {
        // QProcess::execute gives a negative value when the tool cannot be started, so a system
        // without chattr counts as not flagged.
        return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), file}) == 0;
    };
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const bool flagged = immutable(true);
    // The destructor also runs on a skip or a failed assertion. The flag has to go first, because
    // an immutable file refuses permission changes and could not be removed with its temporary
    // folder.
    struct Restore { std::function<void()> f; ~Restore() { f(); } } restore{[&] {
        if (flagged)
            immutable(false);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }};
    // Tries a real open instead of trusting the permission bits; ReadWrite does not truncate the
    // file.
    if (QFile probe(file); probe.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "the file stays writable here";
    presenter.Shown.clear();
    EXPECT_FALSE(ConnectDatabase());
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_NE(presenter.Shown.at(0).Request.Content, DamagedContent);
    EXPECT_TRUE(presenter.Shown.at(0).Request.Details.startsWith(QStringLiteral("\u062e\u0637\u0627 : ")));
    EXPECT_FALSE(dm->ADOConnection.IsOpen());
}
