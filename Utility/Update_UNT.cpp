/*
 * Brings the database schema up to the program's version at start. CheckDatabaseVersion compares
 * the program, registry and database versions, takes exclusive use of the data, asks the user and
 * hands over to UpgradeDatabase. That walks the Steps table in order and runs each step above the
 * database's version in its own transaction, together with the Version row that marks it done. The
 * version read by the check is kept in a shared static, because RebuildVersionTable writes it back
 * after dropping the table. Errors thrown by a step end the walk, while the steps committed before
 * it stay.
 */
#include "Utility/Update_UNT.h"
#include "Utility/SmartDate_UNT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <functional>

#include "Utility/Application_Info_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

using Tarkeen::Db::Connection;
using Tarkeen::Db::Error;

namespace {

// The database version read by the last check, for RebuildVersionTable.
QString &CheckedVersion()
{
    // Returned by reference, so the callers assign through it. It is empty until a check or an
    // upgrade sets it, and RebuildVersionTable would then write an empty name.
    static QString version;
    return version;
}

bool HasColumn(const QString &Table, const QString &Column)
{
    Tarkeen::Db::Query q(&ProgramConnection());
    q.SetSQL(QStringLiteral("PRAGMA table_info(\"%1\")").arg(Table));
    q.Open();
    return q.Locate(QStringLiteral("name"), Column, Tarkeen::Db::loCaseInsensitive);
}

bool HasTable(const QString &Table)
{
    // sqlite_master lists the schema's objects; unlike the column search, this comparison is by
    // exact case.
    return ProgramConnection().Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                             {Table}).toInt() > 0;
}

// Adds the columns that are missing; true when it added them (the first run
// of the step), so a step repeated after a failure does not reset values.
bool AddColumnsOnce(const QString &Table, const QList<QPair<QString, QString>> &Columns)
{
    // One new column is enough for true, and the caller's UPDATE then sets the defaults in all
    // rows.
    bool added = false;
    for (const auto &column : Columns) {
        if (HasColumn(Table, column.first))
            continue;
        ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Table, column.first, column.second));
        added = true;
    }
    return added;
}

void Step21()
{
    // ADD COLUMN leaves NULL in the rows already there, so the UPDATE gives them a starting
    // position. Running it only when a column was new keeps positions changed since then. This
    // step leaves no Version row and may run again, hence the guards here and on the table below.
    if (AddColumnsOnce(QStringLiteral("Cheques_Print"), {{"CHQ_T_Line", "REAL"}, {"CHQ_L_Line", "REAL"},
                                                         {"CHQ_W_Line", "REAL"}}))
        ExecSQL(QStringLiteral("UPDATE Cheques_Print SET CHQ_T_Line = 10, CHQ_L_Line = 10, CHQ_W_Line = 10"));
    if (!HasTable(QStringLiteral("Descriptions")))
        ExecSQL(QStringLiteral("CREATE TABLE Descriptions (ID INTEGER NOT NULL, Name TEXT(255), "
                               "CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
}

void Step24()
{
    if (AddColumnsOnce(QStringLiteral("Cheques_Print"),
                       {{"CHQ_T_Description1", "REAL"}, {"CHQ_L_Description1", "REAL"},
                        {"CHQ_W_Description1", "REAL"}, {"CHQ_F_Description1", "TEXT"}}))
        ExecSQL(QStringLiteral("UPDATE Cheques_Print SET CHQ_T_Description1 = 15, CHQ_L_Description1 = 15, "
                               "CHQ_W_Description1 = 15"));
}

// Creates its tables without guards, as do the later steps: a second run would fail on the
// existing names. The Version row committed with the step is what keeps it from running twice.
void Step300()
{
    ExecSQL(QStringLiteral("CREATE TABLE Account_Info (ID INTEGER NOT NULL, Name TEXT(255), AccountType TEXT(255), "
                           "Account TEXT(255), Branch TEXT(255), CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
    ExecSQL(QStringLiteral("CREATE TABLE Indorse (ID INTEGER NOT NULL, BankName TEXT(255), BranchName TEXT(255), "
                           "Account TEXT(255), Name TEXT(255), FatherName TEXT(255), IDNumber TEXT(255), "
                           "NationalCode TEXT(255), BrithDay TEXT(255), Tel TEXT(255), Address TEXT(255), "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
    ExecSQL(QStringLiteral("CREATE TABLE PhoneBook (ID INTEGER NOT NULL, FName TEXT(255), LName TEXT(255), "
                           "Company TEXT(255), Position TEXT(255), Email1 TEXT(255), Email2 TEXT(255), "
                           "Website1 TEXT(255), Website2 TEXT(255), Description TEXT(255), Brithday TEXT(255), "
                           "City TEXT(255), Address TEXT(255), PostCode TEXT(255), "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
    // PhoneBook is created first because this table refers to it. Where foreign keys are enforced,
    // deleting a phone book entry deletes its numbers too.
    ExecSQL(QStringLiteral("CREATE TABLE PhoneNumber (ID INTEGER NOT NULL, PhoneBookID INTEGER, Type INTEGER, "
                           "Number TEXT(255), CONSTRAINT PrimaryKey PRIMARY KEY (ID), "
                           "CONSTRAINT PhoneBookPhoneNumber FOREIGN KEY (PhoneBookID) REFERENCES PhoneBook (ID) "
                           "ON UPDATE CASCADE ON DELETE CASCADE)"));
}

void Step355()
{
    ExecSQL(QStringLiteral("CREATE TABLE DepositCheques (ID INTEGER PRIMARY KEY AUTOINCREMENT, ChequeID INTEGER, "
                           "BankName TEXT(255), BankBranch TEXT(255), BankAccount TEXT(255), ChequeDate TEXT(255), "
                           "Serial TEXT(255), Price CURRENCY, IsSleep INTEGER DEFAULT 0)"));
    ExecSQL(QStringLiteral("CREATE TABLE PrintFiles (ID INTEGER NOT NULL, Name TEXT(255), FileName TEXT(255), "
                           "File BLOB, PartCode INTEGER, CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
    ExecSQL(QStringLiteral("CREATE TABLE ChequeAverage (ID INTEGER PRIMARY KEY AUTOINCREMENT, ChequeID INTEGER, "
                           "Comment TEXT(255), ChequeDate TEXT(10), DayNum INTEGER, Price CURRENCY)"));
}

void Step360()
{
    ExecSQL(QStringLiteral("CREATE TABLE Info (Code TEXT(255), Name TEXT(255), Tel TEXT(255), Address TEXT(255), "
                           "ImageAddress TEXT(255))"));
    // Carries the company name from the configuration file into the new table. With no name there,
    // Info starts without a row.
    const QString company = TSmartINI(QStringLiteral("Configuration.ini"))
                                .ReadString(QStringLiteral("General"), QStringLiteral("CompanyName"), QString());
    if (!company.isEmpty())
        ExecSQL(QStringLiteral("INSERT INTO Info (Name) VALUES (?)"), {company});
}

void Step370()
{
    // Needs the Indorse table of Step300. The default makes existing rows read 0 instead of NULL.
    ExecSQL(QStringLiteral("ALTER TABLE Indorse ADD COLUMN IsLegal INTEGER DEFAULT 0"));
}

void Step385()
{
    ExecSQL(QStringLiteral("CREATE TABLE Description_Groups (ID INTEGER NOT NULL, Name TEXT(255), "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (ID))"));
    // Group 1 must exist before the rows are copied, since each copied row refers to it.
    ExecSQL(QStringLiteral("INSERT INTO Description_Groups (ID, Name) VALUES (1, ?)"), {QStringLiteral("پیش فرض")});
    // A relationship cannot be added to a table in place: the table is made
    // anew with it and the rows are copied over.
    ExecSQL(QStringLiteral("CREATE TABLE Descriptions_new (ID INTEGER NOT NULL, Name TEXT(255), Group_ID INTEGER, "
                           "CONSTRAINT PrimaryKey PRIMARY KEY (ID), CONSTRAINT Descriptions_Group_ID "
                           "FOREIGN KEY (Group_ID) REFERENCES Description_Groups (ID))"));
    // IDs are kept, so a description keeps its number, and all of them land in the default group
    // 1.
    ExecSQL(QStringLiteral("INSERT INTO Descriptions_new (ID, Name, Group_ID) SELECT ID, Name, 1 FROM Descriptions"));
    // The old table has to go before the rename, which needs its name free.
    ExecSQL(QStringLiteral("DROP TABLE Descriptions"));
    ExecSQL(QStringLiteral("ALTER TABLE Descriptions_new RENAME TO Descriptions"));
    // Comes last because dropping the old table also drops its indexes.
    ExecSQL(QStringLiteral("CREATE INDEX Descriptions_ID ON Descriptions (ID)"));
}

// Splits the single receipt layout into one for payments and one for receipts. It touches files
// only, so a rollback does not undo it, but a repeat gives the same files. Without the source file
// nothing is copied and the step still counts as done.
void Step390()
{
    const QString folder = GetPrintsFolder();
    const QString source = folder + QStringLiteral("Reciept_FR.fr3");
    if (!QFile::exists(source))
        return;
    for (const char *target : {"Reciept_Payment_FR.fr3", "Reciept_Recive_FR.fr3"}) {
        // QFile::copy refuses to overwrite, so an existing target is removed first.
        QFile::remove(folder + QLatin1String(target));
        QFile::copy(source, folder + QLatin1String(target));
    }
}

void Step391()
{
    ExecSQL(QStringLiteral("CREATE TABLE Settings (Category INTEGER, Code INTEGER, tmp INTEGER, Value1 INTEGER DEFAULT 0, "
                           "Value2 INTEGER, Value3 TEXT(255), Type INTEGER, User_ID INTEGER)"));
}

// Extends the Info table made in Step360, so it has to come after it.
void Step392()
{
    ExecSQL(QStringLiteral("ALTER TABLE Info ADD COLUMN EconomicIssue TEXT(20)"));
    ExecSQL(QStringLiteral("ALTER TABLE Info ADD COLUMN PostalCode TEXT(20)"));
}

void Step397()
{
    for (int code : {3, 103, 104, 101, 102, 105, 107, 108})
        WriteSetting(7, code, true);
}

void Step398()
{
    // Descriptions.Name becomes TEXT(255). Text lengths are not enforced by
    // this database, so the column already holds any length.
}

void Step399()
{
    // The two spacing columns have no default and stay NULL in existing rows, while the two flags
    // below read 0.
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN DateCharSpace INTEGER"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN PriceCharSpace INTEGER"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN DateNoSeperator INTEGER DEFAULT 0"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN PriceNoSeperator INTEGER DEFAULT 0"));
}

void Step400()
{
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN CHQ_W_NationalCode INTEGER"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN CHQ_T_NationalCode INTEGER"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN CHQ_L_NationalCode INTEGER"));
    ExecSQL(QStringLiteral("ALTER TABLE Cheques_Print ADD COLUMN CHQ_F_NationalCode TEXT(255)"));
    // Fills only the rows present now; a cheque layout inserted later gets NULL here unless it
    // brings its own values.
    ExecSQL(QStringLiteral("UPDATE Cheques_Print SET CHQ_W_NationalCode = 200, CHQ_T_NationalCode = 147, "
                           "CHQ_L_NationalCode = 102, CHQ_F_NationalCode = ?"),
            {QStringLiteral("Nirel,178,-16777208,10,1")});
}

// Threshold decides whether the step runs, and Version is the text recorded afterwards. Both must
// be the same number, because a later start compares the recorded text with the thresholds.
struct TUpgradeStep
{
    double Threshold;
    const char *Version;  // the Version row it leaves; none for the first two
    void (*Run)();
};

// Must stay in ascending order: the loop runs from top to bottom, and later steps alter tables
// made by earlier ones. A new step goes at the end with a higher threshold.
constexpr TUpgradeStep Steps[] = {
    {2.1, nullptr, Step21},   {2.4, nullptr, Step24},   {3.00, "3.00", Step300}, {3.55, "3.55", Step355},
    {3.60, "3.60", Step360},  {3.70, "3.70", Step370},  {3.85, "3.85", Step385}, {3.90, "3.90", Step390},
    {3.91, "3.91", Step391},  {3.92, "3.92", Step392},  {3.97, "3.97", Step397}, {3.98, "3.98", Step398},
    {3.99, "3.99", Step399},  {4.00, "4.00", Step400},
};

// Opens no transaction of its own, so the upgrade loop can commit the row together with the step
// it records.
void InsertVersionRow(const QString &Version)
{
    ExecSQL(QStringLiteral("INSERT INTO Version (Name, Date, UpdateDate, Release) VALUES (?, ?, ?, 1)"),
            {Version, GetReleaseDate(), GetTodayPersianDate(QStringLiteral("/"))});
}

void CreateVersionTable()
{
    ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Version (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "Name TEXT(10), Date TEXT(10), UpdateDate TEXT(10), Release INTEGER DEFAULT 0)"));
}

}  // namespace

void AddVersionRecord(const QString &Version)
{
    Tarkeen::Db::Transaction t(ProgramConnection());
    CreateVersionTable();
    InsertVersionRow(Version);
    t.Commit();
}

void RebuildVersionTable()
{
    // Drop, creation and the single row commit together, so the recorded version is not lost
    // halfway. The row has no release date, and its name is the text as read, even "2.x".
    Tarkeen::Db::Transaction t(ProgramConnection());
    ExecSQL(QStringLiteral("DROP TABLE IF EXISTS Version"));
    CreateVersionTable();
    ExecSQL(QStringLiteral("INSERT INTO Version (Name, UpdateDate, Release) VALUES (?, ?, 1)"),
            {CheckedVersion(), GetTodayPersianDate(QStringLiteral("/"))});
    t.Commit();
}

void SaveVersionToRegistry()
{
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Version"), GetAppVersion(false));
}

void ResetFormSettings()
{
    const QString root = GetDataPath();
    const QString folder = root + ExistingNameNoCase(root, QStringLiteral("Setting"));
    // The folder is moved only when it exists, but the message appears either way.
    if (QDir(folder).exists())
        DeleteToRecycleBin(folder);
    ShowFlashBox(QStringLiteral("تنظیمات فرم ها به حالت پیش فرض برنامه تغییر کرد"));
}

bool UpgradeDatabase(const QString &DatabaseVersion)
{
    // Set here as well as in the check, so a direct call also gives RebuildVersionTable the right
    // version.
    CheckedVersion() = DatabaseVersion;
    bool number = false;
    // The C locale reads "." as the decimal point whatever the regional settings.
    double version = QLocale::c().toDouble(DatabaseVersion.trimmed(), &number);
    if (!number)
        version = 0;
    try {
        // Done before the loop, since the steps insert their rows into this table. From "3.85" on,
        // the existing table and its rows are kept.
        if (version < 3.85)
            RebuildVersionTable();
        for (const TUpgradeStep &step : Steps) {
            // A step equal to the database's version counts as done: "3.90" skips up to Step390
            // and runs Step391 to Step400.
            if (step.Threshold <= version)
                continue;
            // Lives for one pass of the loop, so each step commits before the next begins and a
            // failure costs only the step it hits.
            Tarkeen::Db::Transaction t(ProgramConnection());
            step.Run();
            if (step.Version)
                InsertVersionRow(QString::fromLatin1(step.Version));
            t.Commit();
        }
        ResetFormSettings();
        // The last step records "4.00". A program with another version adds its own row, or the
        // next start would again find the two versions unequal.
        if (GetDatabaseVersion() != GetAppVersion(false))
            AddVersionRecord(GetAppVersion(false));
        SaveVersionToRegistry();
        return true;
    } catch (const std::exception &e) {
        // The steps already committed keep their rows, so a new attempt need not repeat them; the
        // form settings are reset only after the whole loop has succeeded.
        MsgUpdateError(QString::fromUtf8(e.what()));
        return false;
    }
}

bool CheckDatabaseVersion()
{
    // Versions are compared as text below, which gives the right order for texts of the same
    // shape, such as "3.99" before "4.00" or "2.x" before "3.00".
    const QString app = GetAppVersion(false);
    const QString db = GetDatabaseVersion();
    CheckedVersion() = db;
    // Happens before the database is looked at, so the registry is raised even when the upgrade is
    // then refused.
    if (GetRegistryVersion() < app)
        SaveVersionToRegistry();
    if (db < app) {
        // The schema changes under no other window of the program.
        TExclusiveDataUse alone;
        // The lock is taken before the question and held to the end of this block, covering the
        // whole upgrade.
        if (!alone.Locked()) {
            MsgAnotherWindowOpen(alone.ErrorText());
            return false;
        }
        if (!AskUpgradeDatabase(db, app)) {
            MsgDatabaseVersionMismatch(db);
            return false;
        }
        // UpgradeDatabase has already shown the error, so no second message follows.
        if (!UpgradeDatabase(db))
            return false;
        MsgSoftwareUpdated();
        return true;
    }
    // Reached only when the database is not older than the program. Read again because the value
    // may have been raised above.
    const QString registry = GetRegistryVersion();
    if (registry > app && !AskRunOlderVersion(registry)) {
        QCoreApplication::quit();
        return false;
    }
    if (db == app)
        return true;
    // What remains is a database newer than the program. It is refused even if the user agreed to
    // run the older version.
    MsgDatabaseVersionMismatch(db);
    return false;
}
