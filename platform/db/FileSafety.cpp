/*
 * Guards a database folder with a lock that is counted inside the process and enforced between
 * processes, and supplies the file operations around it: owner-only folders and copies, flushes to
 * disk and a durable replace. Holders in one process meet in one FolderLock through a registry
 * keyed by path. Its two counters decide when Apply takes, changes or drops the system lock, and
 * the object's mutex covers both counters and the descriptor. The file helpers keep no state of
 * their own.
 */
#include "platform/db/FileSafety.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarkeen::Db {

namespace {

QMutex &Registry()
{
    static QMutex mutex;
    return mutex;
}

// The entries are weak, so the map keeps no lock alive; an expired entry is overwritten when its
// path is asked for again.
QMap<QString, std::weak_ptr<FolderLock>> &Locks()
{
    static QMap<QString, std::weak_ptr<FolderLock>> locks;
    return locks;
}

QString SystemText(int Errno)
{
    return QString::fromLocal8Bit(std::strerror(Errno));
}

std::function<void(const char *)> &StepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

}  // namespace

// Incomplete in the header, so the destructor has to stay in a file that sees this definition.
struct FolderLock::Guard
{
    mutable QMutex mutex;
};

// Lookup and insert happen under one hold of the registry mutex, or two threads could make two
// locks for one path. Links are not resolved in the key: a second spelling through a link gives a
// second object, which contends with the first as another process would.
std::shared_ptr<FolderLock> FolderLock::Of(const QString &LockFile)
{
    const QString key = QFileInfo(LockFile).absoluteFilePath();
    const QMutexLocker lock(&Registry());
    if (auto existing = Locks().value(key).lock())
        return existing;
    std::shared_ptr<FolderLock> made(new FolderLock(key));
    Locks().insert(key, made);
    return made;
}

FolderLock::FolderLock(const QString &File) : m_file(File), m_guard(std::make_unique<Guard>()) {}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

short FolderLock::Wanted() const
{
    return m_exclusive > 0 ? F_WRLCK : m_shared > 0 ? F_RDLCK : F_UNLCK;
}

// Open-file-description locks: a change from shared to exclusive either
// happens whole or leaves the shared lock as it was, and closing another
// descriptor of the file does not drop them.
bool FolderLock::Apply(short Type, QString *ErrorText)
{
    if (m_fd < 0) {
        if (Type == F_UNLCK)
            return true;
        // Without O_CLOEXEC a started program would inherit the descriptor and keep the lock alive
        // after it is closed here.
        m_fd = ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, OwnerFileMode);
        if (m_fd < 0) {
            if (ErrorText)
                *ErrorText = SystemText(errno) + QStringLiteral(": ") + m_file;
            return false;
        }
    }
    // Zeroed on purpose: start and length 0 cover the whole file, and this kind of lock requires
    // l_pid to be 0.
    struct flock request {};
    request.l_type = Type;
    request.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_SETLK, &request) == 0) {
        if (Type == F_UNLCK) {
            ::close(m_fd);
            m_fd = -1;
        }
        return true;
    }
    if (ErrorText)
        *ErrorText = (errno == EAGAIN || errno == EACCES) ? QStringLiteral("held by another process: ") + m_file
                                                           : SystemText(errno) + QStringLiteral(": ") + m_file;
    return false;
}

// The first hold takes the system lock; later ones, or one under an exclusive hold, just raise the
// counter. The mutex is free during the sleep, so other threads can take or release holds
// meanwhile. WaitMs 0 makes a single attempt.
bool FolderLock::AcquireShared(int WaitMs, QString *ErrorText)
{
    QDeadlineTimer deadline(WaitMs);
    for (;;) {
        {
            const QMutexLocker lock(&m_guard->mutex);
            ++m_shared;
            if (m_exclusive > 0 || m_shared > 1 || Apply(F_RDLCK, ErrorText))
                return true;
            --m_shared;
            if (m_fd < 0)
                return false;  // the lock file cannot be opened: waiting will not help
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

void FolderLock::ReleaseShared()
{
    const QMutexLocker lock(&m_guard->mutex);
    if (m_shared > 0 && --m_shared == 0 && m_exclusive == 0)
        Apply(F_UNLCK, nullptr);
}

// Shared holds of this process do not stand in the way, since the same descriptor is upgraded.
bool FolderLock::TryExclusive(QString *ErrorText)
{
    const QMutexLocker lock(&m_guard->mutex);
    if (m_exclusive > 0 || Apply(F_WRLCK, ErrorText)) {
        ++m_exclusive;
        return true;
    }
    // Apply may have opened the file for the failed attempt; with no shared hold left to serve,
    // the descriptor is closed again.
    if (m_shared == 0)
        Apply(F_UNLCK, nullptr);
    return false;
}

// With 2 shared holds and 1 exclusive, the release brings the counter to 0 and Wanted answers
// F_RDLCK, so the lock steps down instead of being dropped.
void FolderLock::ReleaseExclusive()
{
    const QMutexLocker lock(&m_guard->mutex);
    if (m_exclusive > 0 && --m_exclusive == 0)
        Apply(Wanted(), nullptr);
}

bool FolderLock::HeldExclusive() const
{
    const QMutexLocker lock(&m_guard->mutex);
    return m_exclusive > 0;
}

bool MakeOwnerFolder(const QString &Folder)
{
    const QString path = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    QStringList missing;
    // Walks upwards and prepends, so parents are made first: with /a present, /a/b/c gives /a/b,
    // then /a/b/c. The root is its own parent, hence the break.
    for (QString at = path; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(folder);
        // EEXIST is accepted because another process may have made the folder since the walk. The
        // chmod restores bits that the umask took from mkdir.
        if (::mkdir(name.constData(), OwnerFolderMode) != 0 && errno != EEXIST)
            return false;
        ::chmod(name.constData(), OwnerFolderMode);
    }
    return QFileInfo(path).isDir();
}

bool NarrowToOwner(const QString &Path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(Path);
    // Links and entries of another owner are left alone.
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const mode_t wanted = S_ISDIR(st.st_mode) ? OwnerFolderMode : OwnerFileMode;
    const mode_t mode = st.st_mode & 07777;
    // Bits are removed but not added: 0644 on a file becomes 0600, while 0400 stays and gives
    // false.
    if ((mode & ~wanted) == 0)
        return false;
    return ::chmod(name.constData(), mode & wanted) == 0;
}

bool SyncFile(const QString &Path)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename changes the folder's entries, which flushing the file itself need not bring to disk.
bool SyncFolder(const QString &Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString FileErrorText(int Errno, const QString &Folder)
{
    if (Errno == ENOSPC || Errno == EDQUOT)
        return QStringLiteral("the disk is full: ") + QDir::toNativeSeparators(Folder);
    return SystemText(Errno) + QStringLiteral(": ") + QDir::toNativeSeparators(Folder);
}

// Matches the wording of FileErrorText, SQLite's "database or disk is full" and the system's
// English text.
bool IsDiskFullText(const QString &Text)
{
    return Text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive)
           || Text.contains(QLatin1String("No space left"), Qt::CaseInsensitive);
}

bool CopyOwnerOnly(const QString &Source, const QString &Target, QString &ErrorText)
{
    const QString folder = QFileInfo(Target).absolutePath();
    const int in = ::open(QFile::encodeName(Source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        ErrorText = SystemText(errno) + QStringLiteral(": ") + Source;
        return false;
    }
    // O_EXCL makes an existing Target fail here, before the cleanup below could remove it.
    const int out = ::open(QFile::encodeName(Target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           OwnerFileMode);
    if (out < 0) {
        ErrorText = FileErrorText(errno, folder);
        ::close(in);
        return false;
    }
    int failure = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t read = ::read(in, buffer, sizeof buffer);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            ErrorText = SystemText(failure) + QStringLiteral(": ") + Source;
            break;
        }
        if (read == 0)
            break;
        // A write may take fewer bytes than asked, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < read;) {
            const ssize_t wrote = ::write(out, buffer + done, size_t(read - done));
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                failure = errno;
                break;
            }
            done += wrote;
        }
        if (failure) {
            ErrorText = FileErrorText(failure, folder);
            break;
        }
    }
    if (!failure && ::fsync(out) != 0) {
        failure = errno;
        ErrorText = FileErrorText(failure, folder);
    }
    ::close(in);
    // Closing can still report a write error; an earlier failure keeps its own text.
    if (::close(out) != 0 && !failure) {
        failure = errno;
        ErrorText = FileErrorText(failure, folder);
    }
    if (failure) {
        QFile::remove(Target);
        return false;
    }
    return true;
}

bool ReplaceDurably(const QString &Source, const QString &Target, QString &ErrorText)
{
    const QString folder = QFileInfo(Target).absolutePath();
    if (!SyncFile(Source)) {
        ErrorText = FileErrorText(errno, folder);
        return false;
    }
    // The rename replaces Target in one step, but both paths must be on the same file system.
    if (::rename(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) != 0) {
        ErrorText = FileErrorText(errno, folder);
        return false;
    }
    // The new file is already in place, so the answer no longer depends on this flush.
    SyncFolder(folder);
    return true;
}

// An empty function removes the hook. The hook has no lock, so set it before other threads reach a
// step.
void SetMaintenanceStepHook(std::function<void(const char *Step)> Hook)
{
    StepHook() = std::move(Hook);
}

void MaintenanceStep(const char *Step)
{
    if (StepHook())
        StepHook()(Step);
}

}  // namespace Tarkeen::Db
