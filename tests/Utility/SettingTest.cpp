/*
 * Exercises the settings store end to end against a real program database. The tests put rows into
 * the Settings table through the SaveSetting family or raw SQL, call LoadSettings, and then read
 * the result from the global SettingOption. A saved value is therefore checked only after a
 * reload, and the table itself is queried where the stored form matters. The later tests make
 * writes fail and look at the messages shown and the log, then cover the first run, which fills an
 * empty table from old configuration files.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"

#include <functional>

namespace {

// One case of the table-driven test: the row to save, a predicate on the options loaded
// afterwards, and the predicate's source text for the failure message.
struct Mapping
{
    int category, code;
    QVariant value2, value3;
    std::function<bool(const TSettingOption &)> holds;
    // Points at the string literal made by FIELD, so it needs no owner.
    const char *what;
};

// Expands to two initializers, the predicate and its text, so it fills both holds and what at the
// end of a Mapping. Commas in expr must sit inside parentheses, as in a QDate call; a bare one
// would split the macro argument.
#define FIELD(expr) [](const TSettingOption &o) { return expr; }, #expr

}  // namespace

class SettingRows : public ProgramDatabase {};

TEST_F(SettingRows, TemplateRowsLoadOverTheDefaults)
{
    LoadSettings();
    // A reference to the global, so it also shows the result of any later load.
    const TSettingOption &o = SettingOption;
    // Codes 12 to 15, 20 and 21 also carry a number, such as a margin or the orientation, so one
    // row sets both a flag here and a field of its own.
    for (int code : {2, 3, 30, 34, 101, 102, 103, 104, 105, 107, 108, 12, 13, 14, 15, 20, 21})
        EXPECT_TRUE(o.Tarkeen.Has(code)) << code;
    for (int code : {0, 5, 106, 22})
        EXPECT_FALSE(o.Tarkeen.Has(code)) << code;
    EXPECT_EQ(o.PrintOrientation, 1);
    EXPECT_EQ(o.MarginTop, 0) << "a row without Value2 loads as 0 whatever its text";
    EXPECT_EQ(o.AutoBackupPath, QString());
    EXPECT_TRUE(o.OtherOption.Has(1));
    EXPECT_EQ(o.Pay_DefaultCash, 1);
    EXPECT_EQ(o.Recive_DefaultCash, 1);
    // Defaults that no row overrides.
    EXPECT_EQ(o.AfterPerferazh, QStringLiteral("RLS"));
    EXPECT_EQ(o.AfterPerferazh_AR, QStringLiteral("DHM"));
    EXPECT_EQ(o.Unit2_AR, QStringLiteral("\u0641\u0644\u0633\u0627\u064b"));
    EXPECT_EQ(o.AppSkinIndex, 1);
    EXPECT_TRUE(o.TransactionOption.Has(0) && o.TransactionOption.Has(1) && o.TransactionOption.Has(3));
    EXPECT_EQ(o.RemindarChequeDay, 5);
    EXPECT_EQ(o.LastTemplateUpdate.date(), QDate(2020, 7, 4));
    EXPECT_EQ(o.LastXLSPath, QStringLiteral("."));
    EXPECT_TRUE(o.NotificationService.Has(0) && o.NotificationService.Has(2));
    EXPECT_EQ(o.SMS_ScheduleReminderDay, 1);
    EXPECT_TRUE(o.SaleInvoice.Has(8));
    // Loading an empty table writes rows, as the first-run test shows; an unchanged count proves
    // that this load took the other path.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings")), QStringLiteral("27")) << "nothing migrated";
}

// The rows pile up in one database, with a full reload after each save, so every predicate runs on
// top of the rows saved before it.
TEST_F(SettingRows, EveryRowReachesItsField)
{
    // Order matters for the last case: it saves category 8 code 3 again with text that is no date,
    // and the field must return to 2020-07-04 instead of keeping the 2024-03-01 loaded earlier.
    // Some rows feed two fields: 4,0 with 9 and "2" gives a reminder day of 9 and the type
    // crsPayment. Text that is not a number loads as 0, as 10,2 with "x" shows.
    const Mapping mappings[] = {
        {1, 0, {}, "Payer", FIELD(o.PayerName == "Payer" && o.GeneralOption.Has(0))},
        {2, 0, 2, {}, FIELD(o.AppSkinIndex == 2)},
        {3, 1, 1, {}, FIELD(o.PersonTransaction == sdDesc)},
        {3, 2, 1, {}, FIELD(o.BankTransaction == sdDesc)},
        {3, 3, 1, {}, FIELD(o.CashTransaction == sdDesc)},
        {4, 0, 9, "2", FIELD(o.RemindarChequeDay == 9 && o.ChequeReminderType == crsPayment)},
        {4, 3, 7, {}, FIELD(o.RemindarDay == 7)},
        {5, 1, {}, "u", FIELD(o.SmsUserName == "u" && o.SmsOption.Has(1))},
        {5, 2, {}, "p", FIELD(o.SmsPassword == "p")},
        {5, 3, {}, "l", FIELD(o.SmsLineNumber == "l")},
        {5, 4, {}, "a", FIELD(o.SmsAPINumber == "a")},
        {6, 3, {}, {}, FIELD(o.MessageOption.Has(3))},
        {6, 9, 4, {}, FIELD(o.SMS_ScheduleReminderDay == 4)},
        {7, 25, {}, "-", FIELD(o.FillCharacter == "-")},
        {7, 26, {}, "a", FIELD(o.BeforePrice == "a")},
        {7, 27, {}, "b", FIELD(o.AfterPrice == "b")},
        {7, 28, {}, "c", FIELD(o.BeforePerferazh == "c")},
        {7, 29, {}, "d", FIELD(o.AfterPerferazh == "d")},
        {7, 38, {}, "e", FIELD(o.BeforePrice_EN == "e")},
        {7, 39, {}, "f", FIELD(o.AfterPrice_EN == "f")},
        {7, 40, {}, "g", FIELD(o.BeforePerferazh_EN == "g")},
        {7, 41, {}, "h", FIELD(o.AfterPerferazh_EN == "h")},
        {7, 42, {}, "i", FIELD(o.BeforePrice_AR == "i")},
        {7, 43, {}, "j", FIELD(o.AfterPrice_AR == "j")},
        {7, 44, {}, "k", FIELD(o.BeforePerferazh_AR == "k")},
        {7, 45, {}, "l", FIELD(o.AfterPerferazh_AR == "l")},
        {7, 46, {}, "Rials", FIELD(o.Unit1_EN == "Rials")},
        {7, 47, {}, "ar1", FIELD(o.Unit1_AR == "ar1")},
        {7, 48, {}, "Dinars", FIELD(o.Unit2_EN == "Dinars")},
        {7, 49, {}, "ar2", FIELD(o.Unit2_AR == "ar2")},
        {7, 12, 3, {}, FIELD(o.MarginTop == 3)},
        {7, 13, 4, {}, FIELD(o.MarginBottom == 4)},
        {7, 14, 5, {}, FIELD(o.MarginRight == 5)},
        {7, 15, 6, {}, FIELD(o.MarginLeft == 6)},
        {7, 20, 2, {}, FIELD(o.PrintOrientation == 2)},
        {7, 21, 3, {}, FIELD(o.PrintPosition == 3)},
        {7, 31, 2, "#", FIELD(o.ClosingAlphabeticDate_Char == "#" && o.ClosingAlphabeticDate_Count == 2)},
        {7, 32, 3, "=", FIELD(o.ClosingAlphabeticPrice_Char == "=" && o.ClosingAlphabeticPrice_Count == 3)},
        {7, 33, 4, "~", FIELD(o.ClosingToName_Char == "~" && o.ClosingToName_Count == 4)},
        {7, 36, {}, "12", FIELD(o.FillToName_Char == "12")},
        {7, 37, {}, "8", FIELD(o.FillAlphabeticPrice_Char == "8")},
        {7, 106, {}, {}, FIELD(o.Tarkeen.Has(106))},
        {8, 0, {}, "/backups", FIELD(o.AutoBackupPath == "/backups")},
        {8, 3, {}, "2024/03/01 10:20:30", FIELD(o.LastTemplateUpdate == QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)))},
        {8, 4, {}, "77", FIELD(o.NirelNotificationLastMsg == "77")},
        {8, 5, {}, "/xls", FIELD(o.LastXLSPath == "/xls")},
        {8, 7, 2, {}, FIELD(o.StringSearch == coAdvanced)},
        {9, 0, 11, {}, FIELD(o.NotificationService_RemindarChequeDay == 11)},
        {9, 2, 12, {}, FIELD(o.NotificationService_RemindarDay == 12)},
        {10, 1, {}, "9.5", FIELD(o.TaxPercent == 9.5 && o.TaxCharge.Has(1))},
        {10, 2, {}, "x", FIELD(o.ChargePercent == 0)},
        {11, 0, 3, {}, FIELD(o.Pay_DefaultCash == 3)},
        {12, 0, 4, {}, FIELD(o.Recive_DefaultCash == 4)},
        {13, 0, 5, {}, FIELD(o.BuyInvoice_DeliveryDay == 5 && o.BuyInvoice.Has(0))},
        {14, 0, 6, {}, FIELD(o.SaleInvoice_DeliveryDay == 6)},
        {14, 4, 7, {}, FIELD(o.SaleInvoice_SelectDefualtPerson == 7)},
        {14, 6, 8, {}, FIELD(o.SaleInvoice_SaleMenuButtonHeight == 8)},
        {14, 7, 9, {}, FIELD(o.SaleInvoice_SaleMenuButtonWight == 9)},
        {14, 8, 10, {}, FIELD(o.SaleInvoice_MaxRowCount == 10)},
        {15, 3, {}, {}, FIELD(o.Good.Has(3))},
        {8, 3, {}, "not a date", FIELD(o.LastTemplateUpdate.date() == QDate(2020, 7, 4))},
    };
    for (const Mapping &m : mappings) {
        SaveSetting(m.category, m.code, true, m.value2, m.value3);
        LoadSettings();
        EXPECT_TRUE(m.holds(SettingOption)) << m.category << "," << m.code << ": " << m.what;
        // Categories 1 and 9 are stored once for the machine, with Type 1 and User_ID 0; the other
        // categories in the table belong to the user, with Type 2 and User_ID 1.
        const bool machineWide = m.category == 1 || m.category == 9;
        // Comparing with a one-element list also proves that saving left a single row for the
        // pair, so the second save of 8,3 must have replaced the first.
        EXPECT_EQ(Column(QStringLiteral("SELECT tmp || '/' || Type || '/' || User_ID FROM Settings "
                                        "WHERE Category = %1 AND Code = %2").arg(m.category).arg(m.code)),
                  QStringList{machineWide ? QStringLiteral("0/1/0") : QStringLiteral("0/2/1")})
            << m.category << "," << m.code;
    }
}

TEST_F(SettingRows, WritersReplaceRowsAndTheLoaderFiltersThem)
{
    SaveSettingBool(7, 5, true);
    LoadSettings();
    EXPECT_TRUE(SettingOption.Tarkeen.Has(5));
    SaveSettingBool(7, 5, false);
    // Off is stored as the absence of a row, not as a row holding 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE Category = 7 AND Code = 5")), "0");
    SaveSettingInt(7, 20, 2);
    SaveSettingBoolStr(7, 25, true, QStringLiteral("="));
    SaveSettingStr(1, 0, QStringLiteral("\u0646\u06cc\u0631\u0644"));
    SaveSettingBoolInt(9, 0, true, 8);
    // The template already turns code 20 on, so a count of 1 means the save replaced that row
    // instead of adding a second.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE Category = 7 AND Code = 20")), "1");
    // Rows the loader must pass over: an unknown cheque code, a machine-wide
    // category written per user, an off row and a row marked tmp.
    ExecSQL(QStringLiteral("INSERT INTO Settings VALUES (7, 50, 0, 1, NULL, NULL, 2, 1), "
                           "(1, 0, 0, 1, NULL, 'per user', 2, 1), (7, 0, 0, 0, NULL, NULL, 2, 1), "
                           "(7, 9, 1, 1, NULL, NULL, 2, 1)"));
    // The inserted values run Category, Code, tmp, Value1, Value2, Value3, Type, User_ID. The off
    // row is thus the one with Value1 0, and the tmp row is on but has tmp 1.
    LoadSettings();
    EXPECT_FALSE(SettingOption.Tarkeen.Has(50));
    EXPECT_FALSE(SettingOption.Tarkeen.Has(0));
    EXPECT_FALSE(SettingOption.Tarkeen.Has(9));
    // Two rows now exist for 1,0; the one with Type 1 must win over the 'per user' text.
    EXPECT_EQ(SettingOption.PayerName, QStringLiteral("\u0646\u06cc\u0631\u0644"));
    EXPECT_EQ(SettingOption.NotificationService_RemindarChequeDay, 8);
    EXPECT_EQ(SettingOption.PrintOrientation, 2);
    EXPECT_EQ(SettingOption.FillCharacter, QStringLiteral("="));
    // Codes 2 to 4 of category 14 exclude each other.
    SaveSettingBool(14, 2, true);
    // Both codes are saved as on, and the later save decides which one remains.
    SaveSettingBool(14, 3, true);
    LoadSettings();
    EXPECT_TRUE(SettingOption.SaleInvoice.Has(3));
    EXPECT_FALSE(SettingOption.SaleInvoice.Has(2));
}

// The trigger refuses only the text '/new', so the first value is stored normally. RAISE(ABORT)
// undoes just the failing statement, so a writer that has already removed the old row must roll
// that back itself, or the path would be lost.
TEST_F(SettingRows, AFailedWriteKeepsTheOldValue)
{
    SaveSettingStr(8, 0, QStringLiteral("/old"));
    ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Settings WHEN NEW.Value3 = '/new' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    SaveSettingStr(8, 0, QStringLiteral("/new"));
    LoadSettings();
    EXPECT_EQ(SettingOption.AutoBackupPath, QStringLiteral("/old"));
}

// Takes write access away from the open database: the file is made read-only
// and, since a file open for writing stays writable on Linux (and root ignores
// modes), the journal SQLite must create beside it is blocked by a folder.
class ReadOnlyDatabase
{
public:
    // SQLite names its rollback journal after the database file plus "-journal", so a folder of
    // that name stops the journal from being created.
    ReadOnlyDatabase() : journal(GetDatabaseFileName() + QStringLiteral("-journal"))
    {
        QFile::setPermissions(GetDatabaseFileName(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        blocked = QDir().mkdir(journal);
    }
    // The folder must go before the database can be written again. rmdir removes it only while it
    // is empty.
    ~ReadOnlyDatabase()
    {
        QDir().rmdir(journal);
        QFile::setPermissions(GetDatabaseFileName(), QFile::ReadOwner | QFile::WriteOwner);
    }
    // False if the folder could not be made; the test asserts on it, because the write might then
    // succeed.
    bool blocked = false;

private:
    QString journal;
};

// A log that cannot be opened reads as empty, so the contains checks fail with an ordinary
// message.
QByteArray LogBytes()
{
    QFile log(LogFileName());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

TEST_F(SettingRows, AWriteToADatabaseMadeReadOnlyIsLoggedToldOnceAndKeepsTheStoredValue)
{
    // The row must exist first: switching the option off deletes it, and that deletion is the
    // write that has to fail.
    ASSERT_TRUE(SaveSettingBool(7, 34, true));
    ASSERT_TRUE(presenter.Shown.isEmpty());
    {
        // The scope restores write access before the checks below, even when the assertion inside
        // it returns early.
        ReadOnlyDatabase readOnly;
        ASSERT_TRUE(readOnly.blocked);
        EXPECT_FALSE(SaveSettingBool(7, 34, false));
    }
    // An assertion rather than an expectation, since the next lines index the first message.
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("ذخیره تنظیمات"));
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
    EXPECT_FALSE(presenter.Shown[0].Request.Details.isEmpty());
    EXPECT_TRUE(LogBytes().contains("SaveSetting (7,34) -- ")) << LogBytes().toStdString();
    // The stored value is still the one the option shows after loading.
    dm->ADOConnection.Close();
    // Read by a separate shell after the program's connection is closed, so the count reflects the
    // file and not the state of that connection.
    EXPECT_EQ(SqlcipherShell(GetDatabaseFileName(),
                             QStringLiteral("SELECT count(*) FROM Settings WHERE Category = 7 AND Code = 34 AND Value1 <> 0;\n"))
                  .trimmed(),
              QStringLiteral("1"));
    // LoadSettings needs the connection that was closed above.
    ASSERT_TRUE(ConnectDatabase());
    LoadSettings();
    EXPECT_TRUE(SettingOption.Tarkeen.Has(34));
}

TEST_F(SettingRows, AFirstRunThatCannotWriteTellsTheUserOnce)
{
    ExecSQL(QStringLiteral("DELETE FROM Settings"));
    // Without a WHEN clause the trigger refuses every insert, yet the user must see one message,
    // not one for each default.
    ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Settings BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    InitDefaultSettings();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(presenter.Shown[0].Request.Details.contains(QStringLiteral("disk full")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings")), QStringLiteral("0"));
    // 0,0 is the row that the next test expects exactly once after a successful first run.
    EXPECT_TRUE(LogBytes().contains("SaveSetting (0,0) -- ")) << LogBytes().toStdString();
}

TEST_F(SettingRows, FirstRunMovesTheOldIniOptionsOnce)
{
    // The empty table is what makes the LoadSettings call below act as a first run.
    ExecSQL(QStringLiteral("DELETE FROM Settings"));
    // The old files, written by another tool.
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(); c.optionxform=str\n"
        "c['General']={'SaveFromSetting':'true','BackupPath':sys.argv[2],'AutoCompletion':'true'}\n"
        "c['Configuration.ini']={'Prints':'Reports'}\n"
        "c.write(open(sys.argv[1]+'/Configuration.ini','w',encoding='utf-8'))\n"
        "s=configparser.ConfigParser(); s.optionxform=str\n"
        "s['Margin']={'Top':'4','Buttom':'5','Right':'6','Left':'7'}\n"
        "s['PrintSetting']={'Orientation':'1','Position':'2'}\n"
        "s.write(open(sys.argv[1]+'/Setting.dat','w',encoding='utf-8'))\n");
    // A path outside ASCII checks that the UTF-8 text of the old file survives the move.
    const QString backup = QStringLiteral("/srv/\u067e\u0634\u062a\u06cc\u0628\u0627\u0646");
    // The script receives the folder as argv[1] and the backup path as argv[2]. execute waits for
    // the process to end, so both files are complete before loading starts.
    QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, root.dir.path(), backup});

    LoadSettings();
    const TSettingOption &o = SettingOption;
    EXPECT_TRUE(o.UserInterfaceOption.Has(1));
    EXPECT_EQ(o.AutoBackupPath, backup);
    EXPECT_EQ(o.MarginTop, 4);
    // The old file spells this key Buttom, and its 5 must still arrive here.
    EXPECT_EQ(o.MarginBottom, 5);
    EXPECT_EQ(o.MarginRight, 6);
    EXPECT_EQ(o.MarginLeft, 7);
    EXPECT_EQ(o.PrintOrientation, 1);
    EXPECT_EQ(o.PrintPosition, 2);
    EXPECT_FALSE(o.OtherOption.Has(1)) << "autocompletion moves only on the versions that had it";
    for (int code : {30, 2, 3, 103, 104, 101, 102, 105, 107, 108, 34})
        EXPECT_TRUE(o.Tarkeen.Has(code)) << code;
    EXPECT_TRUE(o.ReminderOption.Has(3) && o.TransactionOption.Has(0) && o.MessageOption.Has(7));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE Category = 0 AND Code = 0")), "1");
    EXPECT_EQ(GetPrintsFolder(), root.Root() + QStringLiteral("Reports/"));

    // Done once: later changes of the old files are not taken over again.
    const QString rows = Scalar(QStringLiteral("SELECT count(*) FROM Settings"));
    // With this file gone, a second import could not find the margins, so MarginTop staying 4
    // shows that it now comes from the table.
    QFile::remove(root.FilePath(QStringLiteral("Setting.dat")));
    SaveSettingBool(2, 1, false);
    LoadSettings();
    EXPECT_FALSE(SettingOption.UserInterfaceOption.Has(1));
    EXPECT_EQ(SettingOption.MarginTop, 4);
    // Exactly one row fewer: switching 2,1 off removed its row, and the reload neither restored it
    // nor added others.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Settings")).toInt(), rows.toInt() - 1);
}

// The counterpart of the Reports case above: here the test writes no Prints entry, so the default
// folder name applies.
TEST_F(SettingRows, PrintsFolderDefault)
{
    EXPECT_EQ(GetPrintsFolder(), root.Root() + QStringLiteral("Prints/"));
}
