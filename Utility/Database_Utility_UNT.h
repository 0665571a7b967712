#pragma once

#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/FileSafety.h"
#include "platform/db/Query.h"

// ---- The program database file and its connection

// "NIREL".
QString GetDefaultDBName();
// The folder "DATA" under the data root (matched without case), with a trailing "/".
QString GetDatabaseFolder();
// GetDatabaseFolder() + "NIREL.db".
QString GetDatabaseFileName();
// What the connection is opened on: the database file. The password is
// taken separately at connect time and is never part of a text.
QString GetConnectionString();

// (Re)connects DM.ADOConnection. A damaged file (or one keyed otherwise)
// shows the damaged-database box, any other failure (also a file that can
// only be read) the path-access box.
// Never throws.
bool ConnectDatabase();

// ---- Statements and queries on DM.ADOConnection (errors raise Tarkeen::Db::Error)

// Runs one statement with "?" values; answers the number of rows changed.
int ExecSQL(const QString &SQL, const QVariantList &Params = {});
// Opens Query again on the record that was current (else the last); ignores
// a null query. A failure raises nothing: it writes a log line and tells the
// user that the list could not be read.
void RefreshQuery(Tarkeen::Db::Query *Query);
// MAX(Field)+1 over Table as text, or Default when the table is empty.
// Table and Field must be plain names.
QString GetNextID(const QString &Table, const QString &Field, int Default);
// Largest Version.Name (as text); "2.4" when Version is empty, "2.x" when
// it cannot be read.
QString GetDatabaseVersion();
// User tables, read over a connection of their own.
QStringList GetTableNames();
// Exact, case-sensitive match in GetTableNames.
bool TableExists(const QString &Name);
// The program tables a database of DatabaseVersion holds: Cheques_Print, the
// tables made by the upgrade steps up to that version, and Version from 3.85
// on. A version that is not a number asks for Cheques_Print alone.
QStringList ProgramTables(const QString &DatabaseVersion);

// ---- Other connections on the database file

// Connections of other threads hold this lock shared while open; file swaps
// (compaction, restore) take it exclusively, so no other connection is open
// while the file is replaced.
QReadWriteLock &DatabaseFileLock();

// The lock across processes on the data folder (the file "NIREL.lock" in
// DATA): every connection to the database holds it shared.
std::shared_ptr<Tarkeen::Db::FolderLock> DataFolderLock();

// The details of a refusal because another window of the program holds the
// data open.
extern const QString AnotherWindowText;

// Sole use of the database file: no worker connection of this process and no
// other process of the program on the data folder. The other processes are not
// waited for. Nests within a thread.
class TExclusiveDataUse
{
public:
    TExclusiveDataUse();
    ~TExclusiveDataUse();
    TExclusiveDataUse(const TExclusiveDataUse &) = delete;
    TExclusiveDataUse &operator=(const TExclusiveDataUse &) = delete;
    bool Locked() const { return FLocal && FFolder; }
    // AnotherWindowText, or what kept the worker connections open.
    QString ErrorText() const { return FError; }

private:
    bool FLocal = false;
    bool FFolder = false;
    std::shared_ptr<Tarkeen::Db::FolderLock> FLock;
    QString FError;
};

// A connection of a worker thread to the program database.
class TWorkerConnection : public Tarkeen::Db::Connection
{
public:
    TWorkerConnection() = default;
    ~TWorkerConnection();
    // False (with the error text) while the file is being replaced or when
    // it cannot be opened.
    bool Connect(QString *ErrorText = nullptr);
    void Disconnect();

private:
    bool FLocked = false;
};

// ---- Compaction, backup and restore

// Compacts the database file in place through DATA/tempdb.db; reconnects
// DM.ADOConnection whatever happens. False on any error, also when a
// tempdb.db is in the way, with the cause in ErrorText when given.
bool CompactDatabase(QString *ErrorText = nullptr);
// Compacts and tells the user the result: another window open, a full disk
// and other failures each with their cause.
void CompactDatabaseWithMessage();
// A compacted, zipped copy of the database in Folder, with messages.
// Answers the full path of the archive made, empty when none was.
QString BackupDatabase(const QString &Folder);
// Replaces the database with a backup (".db" or ".zip"), with messages.
// CheckVersion is the start-up check of the schema version (the upgrade's
// CheckDatabaseVersion, which sits above this unit), run on the restored
// database: it upgrades an older one, and when it answers false the database
// that was replaced comes back. Answers true when the restored database is in use.
bool RestoreDatabase(const QString &FileName, const std::function<bool()> &CheckVersion);

// The backup's file name: "yyyy-mm-dd[hh-nn]VerX.db" with today's solar
// date, the time and the database version (letters, digits and "." only).
QString BackupFileName(const QString &DatabaseVersion);
// Whether File can replace the program database: it opens with the
// database password, passes an integrity check and holds the template
// table. Reason receives the details shown to the user.
bool CheckDatabaseCandidate(const QString &File, QString &Reason);

// ---- Start-up care of the data folder

// With the data folder held exclusive: removes what an interrupted compaction,
// backup, restore, download or install left (temporary and partial copies of
// the data), in the data folder, the default backup folder and BackupFolder
// when given, and logs each. Answers the removed paths.
QStringList RemoveLeftovers(const QString &BackupFolder = QString());
// Narrows the program's own files and folders under the data root (and the
// settings store) to owner-only. Answers the paths narrowed.
QStringList NarrowDataModes();

