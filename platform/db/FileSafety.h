#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace Tarkeen::Db {

// A lock across processes on one data folder, held on a file in it. Every
// process connected to the folder's database holds it shared; a process that
// replaces the database file holds it exclusive. Within a process the holds
// are counted, so the main connection, worker connections and a file swap
// share one lock of the process.
class FolderLock
{
public:
    // The lock of the folder that holds LockFile (made owner-only when missing).
    static std::shared_ptr<FolderLock> Of(const QString &LockFile);
    ~FolderLock();

    // Holds the lock shared, waiting up to WaitMs while another process holds
    // it exclusive. False with the reason otherwise.
    bool AcquireShared(int WaitMs, QString *ErrorText = nullptr);
    void ReleaseShared();
    // Holds the lock exclusive without waiting: false at once while another
    // process holds it in any way. Nests within the process.
    bool TryExclusive(QString *ErrorText = nullptr);
    void ReleaseExclusive();
    bool HeldExclusive() const;
    QString FileName() const { return m_file; }

private:
    explicit FolderLock(const QString &File);
    bool Apply(short Type, QString *ErrorText);
    short Wanted() const;

    QString m_file;
    int m_fd = -1;
    int m_shared = 0;
    int m_exclusive = 0;
    struct Guard;
    std::unique_ptr<Guard> m_guard;
};

// One shared hold of a folder lock, given up when destroyed.
class SharedFolderUse
{
public:
    explicit SharedFolderUse(std::shared_ptr<FolderLock> Lock) : m_lock(std::move(Lock)) {}
    ~SharedFolderUse() { if (m_lock) m_lock->ReleaseShared(); }
    SharedFolderUse(const SharedFolderUse &) = delete;
    SharedFolderUse &operator=(const SharedFolderUse &) = delete;

private:
    std::shared_ptr<FolderLock> m_lock;
};

// Owner-only modes for the user's data, whatever the umask.
inline constexpr unsigned OwnerFileMode = 0600;
inline constexpr unsigned OwnerFolderMode = 0700;

// Creates Folder (and what is missing above it); the folders made here and
// Folder itself when made now are owner-only. False when it is not there after.
bool MakeOwnerFolder(const QString &Folder);
// Narrows a file to 0600 or a folder to 0700 when it allows more; answers
// whether it changed anything.
bool NarrowToOwner(const QString &Path);

// Flushes a file's bytes, or a folder's entries, to the disk.
bool SyncFile(const QString &Path);
bool SyncFolder(const QString &Folder);
// Copies Source to a new owner-only Target (which must not exist) and flushes
// it; a failure removes what was written and names the cause (a full disk
// with its folder).
bool CopyOwnerOnly(const QString &Source, const QString &Target, QString &ErrorText);
// Renames Source over Target after flushing Source, then flushes the folder,
// so a power cut leaves the old file or the new one.
bool ReplaceDurably(const QString &Source, const QString &Target, QString &ErrorText);
// The text for an errno of a file operation in Folder: a full disk names the
// folder; anything else is the system's text.
QString FileErrorText(int Errno, const QString &Folder);
// True when an error text tells of a full disk.
bool IsDiskFullText(const QString &Text);

// Called at the named steps of compaction, backup and restore; tests stop a
// child program there.
void SetMaintenanceStepHook(std::function<void(const char *Step)> Hook);
void MaintenanceStep(const char *Step);

}  // namespace Tarkeen::Db
