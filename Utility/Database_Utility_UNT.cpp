/*
 * Opens, compacts, backs up, restores and tidies the program's enciphered database file. Two locks
 * guard that file: a folder lock between processes, which the main and worker connections hold
 * shared, and a read-write lock between threads, which worker connections hold for reading.
 * TExclusiveDataUse takes both before the file is replaced; a restore runs a backup, which runs a
 * compaction, so these holds nest on one thread. New contents are built beside the database and
 * swapped in as one step, after which ConnectDatabase opens the main connection again. Lower
 * helpers report by exception or error text, and the outer functions turn that into messages.
 */
#include "Utility/Database_Utility_UNT.h"
#include "Utility/SmartDate_UNT.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "Utility/Data_Module.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Zip_UNT.h"
#include "controls/ControlMessages.h"

using Tarkeen::Db::Connection;
using Tarkeen::Db::Error;
using Tarkeen::Db::MaintenanceStep;

// Serves as a marker as well as a message: ConnectDatabase looks for it at the start of an error,
// while compaction and restore compare the whole text. Anything added to it must therefore follow
// it, as ShareDataFolder does.
const QString AnotherWindowText = QStringLiteral("پنجره دیگری از برنامه روی همین اطلاعات باز است.");

namespace {

// No database of this program comes near it; an archive entry unpacking past it is refused.
constexpr qint64 kMaxRestoredDatabaseSize = qint64(4) << 30;

// How far the database entry of a backup archive may unpack: within half the
// free space of the extraction folder (room is left for the safety backup and
// the swap) and the maximum, and, since a database of ours is enciphered and
// does not compress, within a small multiple of the archive's own size.
qint64 RestoredEntryBound(const QString &Archive)
{
    // The smallest of the three bounds wins. A 10 MiB archive may unpack to 10 * 16 + 16 = 176 MiB
    // if half the free space allows it; the fixed 16 MiB keeps very small archives usable, and
    // from 255 MiB upwards the 4 GiB maximum takes over.
    const qint64 room = QStorageInfo(QDir::tempPath()).bytesAvailable() / 2;
    const qint64 packed = QFileInfo(Archive).size() * 16 + (qint64(16) << 20);
    return std::min({room, packed, kMaxRestoredDatabaseSize});
}

bool IsPlainName(const QString &name)
{
    // Table and field names cannot be bound as parameters, so GetNextID writes them into the SQL
    // text and relies on this test. "Cheque_2" passes; "2Cheque", "a b" and an empty name do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// How long a connection waits while another window replaces the file.
constexpr int kSharedWaitMs = 20000;

// Replaces Target with Source in one step, both on the disk first.
bool ReplaceFile(const QString &Source, const QString &Target, QString &ErrorText)
{
    return Tarkeen::Db::ReplaceDurably(Source, Target, ErrorText);
}

// A shared hold of the data folder, taken before the file is opened and kept
// by the connection until it closes: no other window replaces the file meanwhile.
std::unique_ptr<Tarkeen::Db::SharedFolderUse> ShareDataFolder(int WaitMs)
{
    auto lock = DataFolderLock();
    QString error;
    // Only a hold by another process gets the marker text in front; other lock errors pass
    // unchanged. The hold then belongs to the returned object, so a caller whose Open throws gives
    // it back while unwinding.
    if (!lock->AcquireShared(WaitMs, &error))
        throw Error(error.startsWith(QLatin1String("held by another process")) ? AnotherWindowText + QLatin1Char(' ') + error
                                                                               : error);
    return std::make_unique<Tarkeen::Db::SharedFolderUse>(lock);
}

// A disk-full error of the engine or the system, with the folder it happened in.
QString WithFullDisk(const QString &Text, const QString &Folder)
{
    return Tarkeen::Db::IsDiskFullText(Text) ? Tarkeen::Db::FileErrorText(ENOSPC, Folder) + QStringLiteral(" (") + Text + QLatin1Char(')')
                                             : Text;
}


// Whether a new file can be made in Folder: tried, since neither permissions
// nor a read-only mount or an immutable folder show in one flag for every user.
bool FolderTakesFiles(const QString &Folder, QString &ErrorText)
{
    // The temporary file deletes itself when the probe goes out of scope. If the process dies in
    // between, RemoveLeftovers finds the file by the ".write-probe-" prefix, so the two must
    // agree.
    QTemporaryFile probe(QDir(Folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    if (probe.open())
        return true;
    ErrorText = probe.errorString();
    return false;
}

}  // namespace


QString GetDefaultDBName()
{
    // The database, its lock file and the working copies take their names from here, but the
    // pattern for first-start copies in RemoveLeftovers spells the name out and has to change with
    // it.
    return QStringLiteral("NIREL");
}

QString GetDatabaseFolder()
{
    const QString root = GetDataPath();
    // Ends with a slash because callers append file names directly; GetDataPath is joined in the
    // same way and must end with one too.
    return root + ExistingNameNoCase(root, QStringLiteral("DATA")) + QLatin1Char('/');
}

QString GetDatabaseFileName()
{
    return GetDatabaseFolder() + GetDefaultDBName() + QStringLiteral(".db");
}

QString GetConnectionString()
{
    // The engine opens a plain file, so the connection string is nothing more than its path.
    return GetDatabaseFileName();
}

// Closes the main connection first, so it also serves to reopen after the file was replaced.
// Failures, including a missing DM, are shown to the user here and come back as false; the callers
// need no message of their own for them.
bool ConnectDatabase()
{
    try {
        Connection &c = ProgramConnection();
        c.Close();
        // Taken before Open, so that another process cannot swap the file between the two; the
        // wait of up to 20 seconds outlasts a short replacement in another window.
        auto use = ShareDataFolder(kSharedWaitMs);
        c.Open(GetConnectionString(), TGlobalResources::db_Password());
        c.HoldFolder(std::move(use));
        // Every change would fail later without a word: refuse it now, as a
        // read-write open of a write-protected file does.
        if (c.IsReadOnly()) {
            c.Close();
            throw Error(QStringLiteral("the database file cannot be written: ") + GetConnectionString());
        }
        // Changes write a journal beside the file: a folder that takes no new
        // file would make each of them fail with "unable to open database file".
        QString folderError;
        // The probe runs after Open because a writable database file says nothing about its
        // folder. The connection is closed before throwing, which keeps a half-usable one from
        // staying open.
        if (!FolderTakesFiles(GetDatabaseFolder(), folderError)) {
            c.Close();
            throw Error(QStringLiteral("the database folder cannot be written: ") + GetDatabaseFolder() + QStringLiteral(" (")
                        + folderError + QLatin1Char(')'));
        }
        return true;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        const auto *error = dynamic_cast<const Error *>(&e);
        constexpr int busy = 5, locked = 6;  // the engine's codes for a lock another connection holds
        // The order matters: the marker text is tested before the engine's codes, and whatever is
        // left, including the two write failures thrown above, is reported as a path that cannot
        // be accessed.
        if (text.startsWith(AnotherWindowText))
            MsgAnotherWindowOpen(text);
        else if (error && (error->Code() == busy || error->Code() == locked))
            MsgDatabaseLocked(QStringLiteral("خطا : ") + text);
        else if (text.contains(QLatin1String(Tarkeen::Db::UnrecognizedFormatText), Qt::CaseInsensitive))
            ShowMessageOK(QStringLiteral("اجرای ناموفق برنامه"), QStringLiteral("بانک اطلاعاتی برنامه مخدوش شده است؛ ادامه اجرا امکان پذیر نیست."), mkError, text);
        else
            MsgPathAccessDenied(QStringLiteral("خطا : ") + text);
        return false;
    }
}

int ExecSQL(const QString &SQL, const QVariantList &Params)
{
    // Values travel as bound parameters and not in the SQL text. Errors are not caught here, so
    // the caller has to handle them.
    return ProgramConnection().Exec(SQL, Params);
}

void RefreshQuery(Tarkeen::Db::Query *Query)
{
    // A null query is ignored. A failed requery is logged and shown but not passed on, so a caller
    // cannot tell from the return that the list was not read again.
    if (!Query)
        return;
    try {
        Query->Requery();
    } catch (const std::exception &e) {
        const QString error = QString::fromUtf8(e.what());
        WriteLog(QStringLiteral("RefreshQuery -- ") + error);
        ShowMessageOK(QStringLiteral("خواندن اطلاعات"), ListNotReadText, mkError, error);
    }
}

QString GetNextID(const QString &Table, const QString &Field, int Default)
{
    if (!IsPlainName(Table) || !IsPlainName(Field))
        throw Error(QStringLiteral("not a plain table or field name"));
    // Takes the highest value plus one, so gaps are not filled: codes 1, 2 and 7 give "8". On an
    // empty table MAX yields null and Default is returned as it stands, without adding one.
    const QVariant max = ProgramConnection().Scalar(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(Field, Table));
    if (!max.isValid() || max.isNull())
        return QString::number(Default);
    return QString::number(Tarkeen::Db::Field(Field, max).AsLargeInt() + 1);
}

QString GetDatabaseVersion()
{
    // Does not throw: an empty Version table gives "2.4", and a failed query, such as one on a
    // database without that table, gives "2.x". The backup uses the result in its file name.
    try {
        const QVariant max = ProgramConnection().Scalar(QStringLiteral("SELECT Max(Name) FROM Version"));
        if (!max.isValid() || max.isNull())
            return QStringLiteral("2.4");
        return max.toString().trimmed();
    } catch (...) {
        return QStringLiteral("2.x");
    }
}

QStringList GetTableNames()
{
    // Uses a connection of its own, so it needs no DM and leaves the main connection alone. The
    // connection and its folder hold end on return; errors go to the caller.
    Connection c;
    auto use = ShareDataFolder(kSharedWaitMs);
    c.Open(GetConnectionString(), TGlobalResources::db_Password());
    c.HoldFolder(std::move(use));
    return c.TableNames();
}

bool TableExists(const QString &Name)
{
    // The comparison is exact, so "info" does not find "Info", although SQL itself would accept
    // either. Each call opens the database anew, which makes it costly in a loop.
    return GetTableNames().contains(Name, Qt::CaseSensitive);
}

namespace {

// The tables each upgrade step makes, by its threshold.
const struct { double Threshold; const char *Tables; } StepTables[] = {
    {2.1, "Descriptions"},
    {3.00, "Account_Info Indorse PhoneBook PhoneNumber"},
    {3.55, "DepositCheques PrintFiles ChequeAverage"},
    {3.60, "Info"},
    {3.85, "Description_Groups Version"},
    {3.91, "Settings"},
};

}  // namespace

QStringList ProgramTables(const QString &DatabaseVersion)
{
    bool number = false;
    // Parsed in the C locale so that the dot is the decimal sign whatever the user's settings.
    // "3.60" gives Cheques_Print plus the tables of the steps 2.1, 3.00, 3.55 and 3.60, ten in
    // all; an empty or non-numeric version gives Cheques_Print alone.
    const double version = QLocale::c().toDouble(DatabaseVersion.trimmed(), &number);
    QStringList tables{QStringLiteral("Cheques_Print")};
    for (const auto &step : StepTables)
        if (number && step.Threshold <= version)
            tables << QString::fromLatin1(step.Tables).split(QLatin1Char(' '));
    return tables;
}

// ---- Other connections

QReadWriteLock &DatabaseFileLock()
{
    // One lock for the whole process, made at first use. It is not recursive, which is why
    // TExclusiveDataUse counts its nesting through ExclusiveDepth.
    static QReadWriteLock lock;
    return lock;
}

std::shared_ptr<Tarkeen::Db::FolderLock> DataFolderLock()
{
    // The lock file lies beside the database, so processes working on the same data folder meet at
    // the same path.
    return Tarkeen::Db::FolderLock::Of(GetDatabaseFolder() + GetDefaultDBName() + QStringLiteral(".lock"));
}

namespace {

int &ExclusiveDepth()
{
    // Counted per thread, since the write lock belongs to the thread that took it. In a restore
    // the depth goes to 1, the compaction inside its backup raises it to 2 and drops it back to 1,
    // and the lock is given up only at 0.
    thread_local int depth = 0;
    return depth;
}

}  // namespace

// Takes the folder lock first, so a hold by another window is reported at once, without waiting
// for this process's workers. Failure is not thrown: the caller must test Locked() and read
// ErrorText() before touching the file.
TExclusiveDataUse::TExclusiveDataUse() : FLock(DataFolderLock())
{
    QString error;
    FFolder = FLock->TryExclusive(&error);
    if (!FFolder) {
        FError = error.startsWith(QLatin1String("held by another process")) ? AnotherWindowText : error;
        return;
    }
    // Worker connections of this process are let finish what they do; an
    // outer use on this thread holds them off already.
    FLocal = ExclusiveDepth() > 0 || DatabaseFileLock().tryLockForWrite(10000);
    if (!FLocal)
        FError = QStringLiteral("the database is in use by another task");
    else
        ++ExclusiveDepth();
}

TExclusiveDataUse::~TExclusiveDataUse()
{
    // Gives back only what the constructor got, in reverse order. The depth must not drop for an
    // object that failed to get the local lock, or an outer use would lose its lock early.
    if (FLocal && --ExclusiveDepth() == 0)
        DatabaseFileLock().unlock();
    if (FFolder)
        FLock->ReleaseExclusive();
}

TWorkerConnection::~TWorkerConnection()
{
    // Without this a forgotten connection would leave its read lock behind and every later
    // exclusive use would time out.
    Disconnect();
}

bool TWorkerConnection::Connect(QString *ErrorText)
{
    Disconnect();
    // Does not wait: while the file is being replaced, a worker is refused at once. The read lock
    // is kept as long as the connection is open, and that is what makes TExclusiveDataUse wait for
    // running workers.
    if (!DatabaseFileLock().tryLockForRead()) {
        if (ErrorText)
            *ErrorText = QStringLiteral("the database file is being replaced");
        return false;
    }
    // Set before the try block, so that the Disconnect in the handler also gives the lock back
    // when the folder hold or Open fails.
    FLocked = true;
    try {
        auto use = ShareDataFolder(2000);
        Open(GetConnectionString(), TGlobalResources::db_Password());
        HoldFolder(std::move(use));
        return true;
    } catch (const Error &e) {
        if (ErrorText)
            *ErrorText = e.Text();
        Disconnect();
        return false;
    }
}

void TWorkerConnection::Disconnect()
{
    // The connection closes before the lock is released; the other way round, an exclusive user
    // could replace the file while it is still open here. FLocked lets repeated calls pass without
    // a second unlock.
    Close();
    if (FLocked) {
        DatabaseFileLock().unlock();
        FLocked = false;
    }
}

// ---- Compaction

namespace {

// Expects the caller to hold TExclusiveDataUse and to have closed the main connection. The
// database is rewritten into Temp, checked there and swapped in; until that swap the original
// stays as it was, so a failure costs only the temporary file.
bool CompactFile(const QString &Database, const QString &Temp, QString &ErrorText)
{
    // A file already there is neither overwritten nor deleted; the call fails, and RemoveLeftovers
    // clears the name at a later start.
    if (QFile::exists(Temp)) {
        ErrorText = QStringLiteral("a file is in the way: ") + Temp;
        return false;
    }
    const QString key = TGlobalResources::db_Password();
    try {
        {
            // The program's connections cannot create files; the target is
            // made empty and keyed first.
            Connection target;
            target.Create(Temp, key);
            target.Close();
            MaintenanceStep("compact-created");
            Connection source;
            source.Open(Database, key);
            // Rows are copied table by table; references are checked after.
            source.ExecScript(QStringLiteral("PRAGMA foreign_keys=OFF;"));
            // Attached with the same key, so the compacted copy opens with the same password as
            // the original.
            source.Exec(QStringLiteral("ATTACH DATABASE ? AS tempdb KEY ?"), QVariantList{Temp, key});
            // Copies the schema and the rows into the fresh file. Pages that were free in the old
            // file are not carried over, and that is where the space is won.
            source.Scalar(QStringLiteral("SELECT sqlcipher_export('tempdb')"));
            source.ExecScript(QStringLiteral("DETACH DATABASE tempdb;"));
            MaintenanceStep("compact-exported");
        }
        // Both earlier connections ended with the block, so this one reads what is really in the
        // file and proves that the password opens it. integrity_check answers "ok" or a
        // description of the first problem found.
        Connection compacted;
        compacted.Open(Temp, key);
        const QString check = compacted.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            throw Error(QStringLiteral("the compacted file fails its check: ") + check);
        compacted.Close();
    } catch (const Error &e) {
        ErrorText = WithFullDisk(e.Text(), QFileInfo(Temp).absolutePath());
        QFile::remove(Temp);
        QFile::remove(Temp + QStringLiteral("-journal"));
        return false;
    }
    MaintenanceStep("compact-checked");
    if (!ReplaceFile(Temp, Database, ErrorText)) {
        QFile::remove(Temp);
        return false;
    }
    MaintenanceStep("compact-replaced");
    return true;
}

}  // namespace

bool CompactDatabase(QString *ErrorText)
{
    bool ok = false;
    QString error;
    bool closed = false;
    {
        // The block ends this hold before ConnectDatabase below asks for a shared one. Inside a
        // restore the outer hold remains in force.
        TExclusiveDataUse hold;
        if (!hold.Locked()) {
            error = hold.ErrorText();
        } else {
            if (DM && DM->ADOConnection.IsOpen()) {
                DM->ADOConnection.Close();
                closed = true;
            }
            ok = CompactFile(GetDatabaseFileName(), GetDatabaseFolder() + QStringLiteral("tempdb.db"), error);
        }
    }
    // Reopens whenever there is a DM with a closed connection, whether it was closed here or
    // earlier, and also after a failed compaction, so the program goes on with the old file.
    // Without a DM there is nothing to reopen and that counts as connected.
    const bool connected = DM && (closed || !DM->ADOConnection.IsOpen()) ? ConnectDatabase() : true;
    if (ok && !connected)
        error = QStringLiteral("the database could not be opened again");
    if (ErrorText)
        *ErrorText = error;
    return ok && connected;
}

void CompactDatabaseWithMessage()
{
    QString error;
    const bool ok = CompactDatabase(&error);
    if (!ok && error == AnotherWindowText)
        MsgAnotherWindowOpen(error);
    else if (!ok && Tarkeen::Db::IsDiskFullText(error))
        MsgDiskFull(error);
    else
        MsgOptimizeResult(ok, error);
}

// ---- Backup

QString BackupFileName(const QString &DatabaseVersion)
{
    // A version of "3.91" gives a name such as "1403-05-12[14-30]Ver3.91.db". The version is read
    // from the database, so characters like a slash are dropped before they can change the path.
    // IsBackupCopyName must go on matching this form.
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z.]"));
    return QStringLiteral("%1[%2]Ver%3.db")
        .arg(GetTodayPersianDate(QStringLiteral("-")), GetCurrentTimeText(QStringLiteral("-")),
             QString(DatabaseVersion).remove(unsafe));
}

namespace {

// Copies the database as one committed state: a read transaction of the
// program's connection keeps other windows from committing halfway through.
void CopyLiveDatabase(const QString &Target)
{
    // Inside an open transaction a second BEGIN would fail, so the file is then copied without
    // one, as it is when no main connection is open.
    Connection *live = DM && DM->ADOConnection.IsOpen() && !DM->ADOConnection.InTransaction() ? &DM->ADOConnection : nullptr;
    // BEGIN alone takes no lock; the first read does, hence the SELECT.
    if (live)
        live->ExecScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
    QString error;
    const bool copied = Tarkeen::Db::CopyOwnerOnly(GetDatabaseFileName(), Target, error);
    // Ends the read transaction before a copy error is thrown, or the connection would go on
    // blocking other writers.
    if (live)
        live->ExecScript(QStringLiteral("COMMIT;"));
    if (!copied)
        throw Error(error);
}

}  // namespace

// Returns the path of the archive, or an empty string when the user declines to overwrite or a
// step fails; RestoreDatabase stops on the empty string. Errors are shown here and not thrown.
QString BackupDatabase(const QString &Folder)
{
    const QString defaultFolder = GetDataPath() + QStringLiteral("Backup");
    try {
        const QString name = BackupFileName(GetDatabaseVersion());
        QString folder = Folder;
        if (folder.isEmpty()) {
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("امکان ذخیره سازی فایل پشتیبان در مسیر زیر وجود ندارد، فایل پشتیبان در مسیر پیش فرض ایجاد خواهد شد.") + QLatin1Char('\n') + folder, mkWarning,
                          defaultFolder);
            folder = defaultFolder;
        }
        Tarkeen::Db::MakeOwnerFolder(folder);
        if (!QDir(folder).exists()) {
            const QString remembered = folder;
            folder = defaultFolder;
            ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("فایل پشتیبان در مسیر پیش فرض برنامه ایجاد خواهد شد."), mkInformation,
                          QStringLiteral("به دلیل نامعتبر / عدم دسترسی به مسیر : ") + QLatin1Char('\n') + remembered + QLatin1Char('\n')
                              + QStringLiteral("فایل پشتیبان در مسیر زیر ایجاد گردید.") + QLatin1Char('\n') + folder);
        }
        const QString target = QDir(folder).filePath(name);
        if (QFile::exists(target) && !AskOverwriteFile())
            return QString();

        // A database that cannot be compacted is still backed up as it stands, and the user is told.
        QString compactError;
        // Runs before the copy so that the backup gets the smaller file. It closes the main
        // connection and opens it again, which CopyLiveDatabase then uses for its read
        // transaction.
        const bool compacted = CompactDatabase(&compactError);
        if (!Tarkeen::Db::MakeOwnerFolder(folder))
            throw Error(QStringLiteral("cannot create the folder ") + folder);
        QFile::remove(target);
        CopyLiveDatabase(target);
        MaintenanceStep("backup-copied");
        if (!ZipFile(target)) {
            QFile::remove(target);
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("خطایی در فشرده سازی فایل پشتیبان رخ داده است."), mkError);
            return QString();
        }
        // completeBaseName drops only the last suffix, so "...Ver3.91.db" becomes
        // "...Ver3.91.zip"; baseName would stop at the first dot and lose the rest of the version.
        const QString archive = QDir(folder).filePath(QFileInfo(target).completeBaseName() + QStringLiteral(".zip"));
        QString details = QDir::toNativeSeparators(archive);
        if (!compacted)
            details += QLatin1Char('\n') + QStringLiteral("بانک اطلاعاتی پیش از پشتیبان گیری فشرده نشد: ") + compactError;
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("فايل پشتيبان با موفقيت ايجاد گردید."),
                      compacted ? mkInformation : mkWarning, details);
        return archive;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        if (Tarkeen::Db::IsDiskFullText(text))
            MsgDiskFull(text);
        else
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, text);
        return QString();
    }
}

// ---- Restore

bool CheckDatabaseCandidate(const QString &File, QString &Reason)
{
    const QString damaged = QStringLiteral("فایل انتخابی آسیب دیده است.");
    const QString truncated = QStringLiteral("فایل انتخابی ناقص است؛ انتهای آن از دست رفته است.");
    // A database is made of whole pages; a shorter last one means its end is lost.
    const bool wholePages = QFileInfo(File).size() % 512 == 0;
    bool ours = false;
    try {
        Connection c;
        c.Open(File, TGlobalResources::db_Password());
        ours = true;  // its first page reads with our password
        // Tested after Open, so that a foreign file of odd length is called foreign and not cut
        // off.
        if (!wholePages) {
            Reason = truncated;
            return false;
        }
        const QString check = c.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok")) {
            Reason = damaged;
            return false;
        }
        const QStringList present = c.TableNames();
        QString version;
        // Older databases have no Version table; the version then stays empty and ProgramTables
        // asks for Cheques_Print alone.
        if (present.contains(QStringLiteral("Version")))
            version = c.Scalar(QStringLiteral("SELECT Max(Name) FROM Version")).toString();
        QStringList missing;
        for (const QString &table : ProgramTables(version))
            if (!present.contains(table))
                missing << table;
        // This table belongs to every version, so its absence means another program's database,
        // while other missing tables mean an incomplete one of ours. It therefore has to be tested
        // first.
        if (missing.contains(QStringLiteral("Cheques_Print"))) {
            Reason = QStringLiteral("فایل انتخابی بانک اطلاعاتی این برنامه نیست.");
            return false;
        }
        if (!missing.isEmpty()) {
            Reason = QStringLiteral("فایل انتخابی کامل نیست؛ این جدول ها را ندارد: ") + missing.join(QStringLiteral(", "));
            return false;
        }
        return true;
    } catch (const Error &e) {
        // A wrong password and a damaged first page read alike; damage further in is told apart.
        if (ours || e.Text().contains(QLatin1String("malformed"), Qt::CaseInsensitive))
            Reason = ours && !wholePages ? truncated : damaged;
        else if (e.Text().contains(QLatin1String(Tarkeen::Db::UnrecognizedFormatText)))
            Reason = QStringLiteral("فایل انتخابی بانک اطلاعاتی برنامه نیست یا با رمز دیگری ساخته شده است.");
        else
            Reason = QStringLiteral("فایل انتخابی خوانده نشد: ") + e.Text();
        return false;
    }
}

// Works in stages: confirm, unpack, check the candidate, take sole use, back up the current data,
// swap the file, then let CheckVersion judge it on the reopened connection. A rejected file is
// replaced by the previous one. True means the restored database is in use.
bool RestoreDatabase(const QString &FileName, const std::function<bool()> &CheckVersion)
{
    if (!AskConfirmRestore())
        return false;

    QString candidate = FileName;
    QString extracted;
    // Refers to extracted, which UnzipFile fills later, so every way out of the function deletes
    // the unpacked folder. The empty test matters for a plain .db file: QDir of an empty path is
    // the current directory.
    struct Cleanup { QString &folder; ~Cleanup() { if (!folder.isEmpty()) QDir(folder).removeRecursively(); } }
        cleanup{extracted};
    if (QFileInfo(FileName).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (!UnzipFile(FileName, QStringLiteral("*.db"), extracted, error, RestoredEntryBound(FileName))) {
            if (Tarkeen::Db::IsDiskFullText(error))
                MsgDiskFull(error);
            else
                ShowMessageOK(QStringLiteral("خطا"), QStringLiteral("در انجام عملیات فشرده سازی خطایی رخ داده است، ادامه عملیات امکان پذیر نیست."), mkError, error);
            return false;
        }
        // The entry must carry the archive's own base name, as BackupDatabase produces it; an
        // archive renamed afterwards does not pass the next test.
        candidate = extracted + QFileInfo(FileName).completeBaseName() + QStringLiteral(".db");
        if (!QFileInfo(candidate).isFile()) {
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("فایل پشتیبان انتخابی معتبر نیست."), mkError, QStringLiteral("فایل را از حالت فشرده خارج کنید و دوباره امتحان کنید."));
            return false;
        }
    }
    QString reason;
    if (!CheckDatabaseCandidate(candidate, reason)) {
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("فایل پشتیبان انتخابی معتبر نیست."), mkError, reason);
        return false;
    }

    try {
        // Sole use from the safety backup to the version check of the restored file.
        TExclusiveDataUse hold;
        if (!hold.Locked()) {
            if (hold.ErrorText() == AnotherWindowText)
                MsgAnotherWindowOpen(hold.ErrorText());
            else
                ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, hold.ErrorText());
            return false;
        }
        // Without a backup of the current data nothing is replaced, and declining the overwrite
        // question counts as none. The compaction inside reopens the main connection, so that
        // connection can be closed only after this call.
        if (BackupDatabase(SettingOption.AutoBackupPath).isEmpty()) {
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QStringLiteral("ایجاد نسخه پشتیبان از اطلاعات فعلی ممکن نشد؛ عملیات بازیابی انجام نشد."));
            return false;
        }
        const QString database = GetDatabaseFileName();
        // Both working copies lie beside the database, which keeps the swap within one folder.
        // RemoveLeftovers knows these two suffixes and clears them after an interrupted run.
        const QString incoming = database + QStringLiteral(".restoring");
        const QString previous = database + QStringLiteral(".previous");
        if (DM)
            DM->ADOConnection.Close();
        QFile::remove(incoming);
        QFile::remove(previous);
        QString error;
        // The current file stays in place until the whole copy is there.
        bool ready = Tarkeen::Db::CopyOwnerOnly(candidate, incoming, error);
        if (ready) {
            MaintenanceStep("restore-incoming");
            ready = Tarkeen::Db::CopyOwnerOnly(database, previous, error);
        }
        if (ready) {
            MaintenanceStep("restore-previous");
            ready = ReplaceFile(incoming, database, error);
        }
        if (!ready) {
            QFile::remove(incoming);
            QFile::remove(previous);
            // Reconnects before the error is reported, so the program goes on with its unchanged
            // data.
            ConnectDatabase();
            if (Tarkeen::Db::IsDiskFullText(error)) {
                MsgDiskFull(error);
                return false;
            }
            throw Error(error.isEmpty() ? QStringLiteral("cannot copy the backup beside the database") : error);
        }
        MaintenanceStep("restore-replaced");
        // CheckVersion runs only on an open connection. The previous file is deleted once it
        // agrees, since until then it is the way back.
        const bool accepted = ConnectDatabase() && CheckVersion();
        if (accepted) {
            QFile::remove(previous);
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("عملیات بازیابی با موفقیت به اتمام رسید."), mkInformation);
            return true;
        }
        // A backup the program cannot use gives way to the database it replaced.
        if (DM)
            DM->ADOConnection.Close();
        ReplaceFile(previous, database, error);
        ConnectDatabase();
        ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("مشکلی در بروزرسانی فایل پشتیبان رخ داده است."), mkWarning, QStringLiteral("با پشتیبانی فنی تماس بگیرید."));
        return false;
    } catch (const std::exception &e) {
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- Start-up care

namespace {

// A backup's uncompressed copy: the name BackupFileName gives.
bool IsBackupCopyName(const QString &Name)
{
    // Matches "1403-05-12[14-30]Ver3.91.db" and also an empty version, but not the .zip beside it,
    // so finished archives are kept.
    static const QRegularExpression copy(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d\\[\\d\\d-\\d\\d\\]Ver[0-9A-Za-z.]*\\.db$"));
    return copy.match(Name).hasMatch();
}

bool Remove(const QString &Path, QStringList &Removed)
{
    const QFileInfo info(Path);
    // A link to a folder is deleted as a link; going into it would empty a folder that lies
    // elsewhere.
    const bool gone = info.isDir() && !info.isSymLink() ? QDir(Path).removeRecursively() : QFile::remove(Path);
    if (gone) {
        Removed << Path;
        WriteLog(QStringLiteral("Leftover removed -- ") + Path);
    }
    return gone;
}

void RemoveMatching(const QString &Folder, const std::function<bool(const QString &)> &Match, QStringList &Removed)
{
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;
    const QDir dir(Folder);
    // Looks at files directly in Folder and not in its subfolders. Hidden ones are included
    // because the write probes start with a dot.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (Match(info.fileName()))
            Remove(info.absoluteFilePath(), Removed);
}

bool IsZipPart(const QString &Name)
{
    // Takes "x.zip.part" as well as "x.zip.part.a1", but leaves "x.zip" and "x.part" alone.
    return Name.endsWith(QLatin1String(".zip.part"), Qt::CaseInsensitive)
           || Name.contains(QLatin1String(".zip.part."), Qt::CaseInsensitive);
}

}  // namespace

// Call it while no compaction, backup or restore is running, since their working files bear the
// names matched here. Returns the paths that were really deleted; those that could not be are left
// out.
QStringList RemoveLeftovers(const QString &BackupFolder)
{
    QStringList removed;
    const QString data = GetDatabaseFolder();
    const QString base = GetDefaultDBName() + QStringLiteral(".db");
    // Needs a dot and exactly six letters or digits after the database name: "NIREL.db.a1B2c3"
    // matches, "NIREL.db-journal" does not.
    static const QRegularExpression firstStartCopy(QStringLiteral("^NIREL\\.db\\.[A-Za-z0-9]{6}$"));
    // Never the database's own journal: it rolls back a half-written change.
    RemoveMatching(data, [&](const QString &name) {
        return name == QLatin1String("tempdb.db") || name == QLatin1String("tempdb.db-journal")
               || name == base + QStringLiteral(".previous") || name == base + QStringLiteral(".restoring")
               || firstStartCopy.match(name).hasMatch() || name.startsWith(QLatin1String(".write-probe-"));
    }, removed);
    const auto backupLeftover = [](const QString &name) { return IsBackupCopyName(name) || IsZipPart(name); };
    RemoveMatching(GetDataPath() + QStringLiteral("Backup"), backupLeftover, removed);
    // Compares absolute paths, so a backup folder set to the default one is not searched twice.
    if (!BackupFolder.isEmpty()
        && QFileInfo(BackupFolder).absoluteFilePath() != QFileInfo(GetDataPath() + QStringLiteral("Backup")).absoluteFilePath())
        RemoveMatching(BackupFolder, backupLeftover, removed);
    // Downloads that did not finish.
    const QString root = GetDataPath();
    RemoveMatching(root + ExistingNameNoCase(root, QStringLiteral("Update")),
                   [](const QString &name) { return name.endsWith(QLatin1String(".part")); }, removed);
    // Private folders of an install or restore whose process is gone.
    for (const QString &folder : DeadPrivateTempFolders())
        Remove(folder, removed);
    return removed;
}

QStringList NarrowDataModes()
{
    QStringList narrowed;
    const auto narrow = [&](const QString &path) {
        if (Tarkeen::Db::NarrowToOwner(path))
            narrowed << path;
    };
    const QString root = QDir::cleanPath(GetDataPath());
    narrow(root);
    // Dot entries are left out because ".." would lead above the data folder. Linked folders are
    // not entered, since the iterator follows links only when told to.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        narrow(it.next());
    // Handled by its own path, as the walk covers nothing outside the data folder; it may not
    // exist yet.
    if (QFileInfo::exists(RegistryStoreFile()))
        narrow(RegistryStoreFile());
    for (const QString &path : std::as_const(narrowed))
        WriteLog(QStringLiteral("Narrowed to the owner -- ") + path);
    return narrowed;
}
