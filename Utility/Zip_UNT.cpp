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
#include <zip.h>

#include "platform/db/FileSafety.h"

namespace {

QString ZipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString ArchiveNameFor(const QString &FileName)
{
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
    for (const QString &part : name.split(separators))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

bool IsLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

bool ZipFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return false;
    const QString target = ArchiveNameFor(FileName);
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(FileName).constData(), 0, -1);
    bool ok = source != nullptr;
    if (ok) {
        const zip_int64_t index = zip_file_add(archive, info.fileName().toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            ok = false;
        } else {
            ok = zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0;
        }
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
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
    QFile::remove(FileName);
    return true;
}

bool UnzipFile(const QString &Archive, const QString &Mask, QString &Folder, QString &ErrorText, qint64 MaxEntrySize)
{
    ErrorText.clear();
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        ErrorText = QString::fromLocal8Bit(zip_error_strerror(&e)) + QStringLiteral(": ") + Archive;
        zip_error_fini(&e);
        return false;
    }
    struct Closer { zip_t *a; ~Closer() { zip_discard(a); } } closer{archive};

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (!IsSafeEntryName(name) || IsLink(archive, zip_uint64_t(i))) {
            ErrorText = QStringLiteral("unsafe entry in the archive: ") + name;
            return false;
        }
    }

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

    const QRegularExpression mask(QRegularExpression::wildcardToRegularExpression(Mask),
                                  QRegularExpression::CaseInsensitiveOption);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (name.endsWith(QLatin1Char('/')) || !mask.match(name).hasMatch())
            continue;
        const QString target = Folder + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString tooLarge = QStringLiteral("the entry %1 unpacks to more than %2 bytes").arg(name).arg(MaxEntrySize);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The stated size is checked first; the writing below holds to the bound whatever it says.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(std::max<qint64>(MaxEntrySize, 0))) {
            ErrorText = tooLarge;
            return false;
        }
        QDir().mkpath(QFileInfo(target).path());
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) {
            ErrorText = ZipError(archive);
            return false;
        }
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        zip_int64_t read = 0;
        qint64 written = 0;
        while (ok && (read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            written += read;
            if (written > MaxEntrySize) {
                ErrorText = tooLarge;
                ok = false;
                break;
            }
            ok = out.write(buffer, read) == read;
        }
        if (read < 0) {
            ErrorText = QString::fromLocal8Bit(zip_file_strerror(entry));
            ok = false;
        }
        zip_fclose(entry);
        if (!ok || !out.commit()) {
            if (ErrorText.isEmpty())
                ErrorText = out.errorString() + QStringLiteral(": ") + target;
            return false;
        }
    }
    return true;
}

namespace {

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
        if (!m.hasMatch() || info.isSymLink() || info.ownerId() != ::geteuid())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            dead << info.absoluteFilePath();
    }
    return dead;
}
