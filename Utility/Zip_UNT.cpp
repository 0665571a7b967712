/*
 * Packs one file into a zip archive beside it, unpacks the entries a mask selects, and makes and
 * finds the private temporary folders used for that. Both directions write under a temporary name
 * first, so a failure does not leave a half-written file under the final one. Unpacking without a
 * given folder takes one from MakePrivateTempFolder, which puts the process id into the name;
 * DeadPrivateTempFolders later reads that id back to tell whether the owner still runs.
 */
#include "Utility/Zip_UNT.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive/Zip.h"
#include "platform/db/FileSafety.h"

namespace {

QString ArchiveNameFor(const QString &FileName)
{
    // Only the last extension is dropped: "data.old.db" becomes "data.old.zip". Files that differ
    // only in that extension share one archive name.
    const QFileInfo info(FileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".zip"));
}

// Entry names may use either slash; a leading slash, a drive letter or a ".."
// part would write outside the folder.
bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole parts are compared, so "a..b" passes while "a/../b" and "a\..\b" are refused.
    for (const QString &part : name.split(separators))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

}  // namespace

bool ZipFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return false;
    const QString target = ArchiveNameFor(FileName);
    // The partial file lies in the target's folder and so on the same file system, which a
    // replacement by rename needs. One left by an interrupted run is removed first.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);

    if (!Tarkeen::Archive::ZipOneFile(FileName, info.fileName(), partial)) {
        QFile::remove(partial);
        return false;
    }
    // Only a complete archive, owner-only and on the disk, takes the place of an older one, in one step.
    ::chmod(QFile::encodeName(partial).constData(), Tarkeen::Db::OwnerFileMode);
    Tarkeen::Db::MaintenanceStep("zip-written");
    QString replaceError;
    if (!Tarkeen::Db::ReplaceDurably(partial, target, replaceError)) {
        QFile::remove(partial);
        return false;
    }
    // The source goes last, once the archive has its final name. The outcome of this removal does
    // not change the result: true means the archive is in place.
    QFile::remove(FileName);
    return true;
}

bool UnzipFile(const QString &Archive, const QString &Mask, QString &Folder, QString &ErrorText, qint64 MaxEntrySize)
{
    ErrorText.clear();
    Tarkeen::Archive::ZipReader archive;
    if (!archive.Open(Archive, ErrorText))
        return false;

    // All names are checked before anything is created or removed, including those the mask would
    // skip, so a bad last entry still stops the extraction before it touches the folder.
    const int count = archive.Count();
    for (int i = 0; i < count; ++i) {
        const QString name = archive.Name(i);
        if (!IsSafeEntryName(name) || archive.IsLink(i)) {
            ErrorText = QStringLiteral("unsafe entry in the archive: ") + name;
            return false;
        }
    }

    // Folder is also an output: it keeps the new path when a later step fails, so the caller can
    // clean up. Entries already committed by then stay in it.
    if (Folder.isEmpty()) {
        Folder = MakePrivateTempFolder(ErrorText);
        if (Folder.isEmpty())
            return false;
    }
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    if (!QDir().mkpath(Folder)) {
        ErrorText = QStringLiteral("cannot create the folder ") + Folder;
        return false;
    }
    QFile::remove(Folder + QFileInfo(Archive).completeBaseName() + QStringLiteral(".tdb"));

    // The pattern must match the whole name and "*" does not cross a "/", so "*.db" takes
    // "Data.DB" but not "sub/data.db".
    const QRegularExpression mask(QRegularExpression::wildcardToRegularExpression(Mask),
                                  QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < count; ++i) {
        const QString name = archive.Name(i);
        if (name.endsWith(QLatin1Char('/')) || !mask.match(name).hasMatch())
            continue;
        // The mask saw the name as stored; backslashes become folder separators only here. The
        // replacement works on a copy because it changes the string in place.
        const QString target = Folder + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString tooLarge = QStringLiteral("the entry %1 unpacks to more than %2 bytes").arg(name).arg(MaxEntrySize);
        // The stated size is checked first; the writing below holds to the bound whatever it says.
        const std::optional<quint64> stated = archive.StatedSize(i);
        // A negative limit is raised to 0 first, as the cast would turn -1 into the largest
        // unsigned value and let any size through.
        if (stated && *stated > quint64(std::max<qint64>(MaxEntrySize, 0))) {
            ErrorText = tooLarge;
            return false;
        }
        QDir().mkpath(QFileInfo(target).path());
        // QSaveFile writes to a temporary file and renames it in commit(). Leaving the loop before
        // that discards the data and keeps an older file of the same name.
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        qint64 written = 0;
        const bool read = archive.Read(i, [&](const char *Data, qint64 Size) {
            // The block is counted before it is written. With a limit of 10 and blocks of 8, the
            // first passes at 8 and the second is refused at 16 with none of it written; exactly
            // 10 bytes are allowed.
            written += Size;
            if (written > MaxEntrySize) {
                ErrorText = tooLarge;
                ok = false;
            } else {
                ok = ok && out.write(Data, Size) == Size;
            }
            return ok;
        }, ErrorText);
        // The order matters: commit() runs only when reading and writing both succeeded.
        if (!read || !ok || !out.commit()) {
            if (ErrorText.isEmpty())
                ErrorText = out.errorString() + QStringLiteral(": ") + target;
            return false;
        }
    }
    return true;
}

namespace {

// The pattern in DeadPrivateTempFolders spells this prefix out again, so the two must change
// together.
const QString PrivatePrefix = QStringLiteral("Nirel-");

}  // namespace

QString MakePrivateTempFolder(QString &ErrorText)
{
    QTemporaryDir temporary(QDir::tempPath() + QLatin1Char('/') + PrivatePrefix + QString::number(::getpid())
                            + QStringLiteral("-XXXXXX"));
    if (!temporary.isValid()) {
        ErrorText = temporary.errorString();
        if (ErrorText.contains(QLatin1String("No space left")))
            ErrorText = Tarkeen::Db::FileErrorText(ENOSPC, QDir::tempPath());
        return QString();
    }
    // Without this the destructor would delete the folder on return.
    temporary.setAutoRemove(false);
    return temporary.path();
}

QStringList DeadPrivateTempFolders()
{
    QStringList dead;
    static const QRegularExpression name(QStringLiteral("^Nirel-(\\d+)-[A-Za-z0-9]{6}$"));
    const QDir temp(QDir::tempPath());
    for (const QFileInfo &info : temp.entryInfoList({PrivatePrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = name.match(info.fileName());
        // Links and folders of other users are passed over even when their name fits.
        if (!m.hasMatch() || info.isSymLink() || info.ownerId() != ::geteuid())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Signal 0 only tests whether the process exists. Only ESRCH counts as gone: EPERM means
        // it runs under another user. If the id has been reused, the folder is kept.
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            dead << info.absoluteFilePath();
    }
    return dead;
}
