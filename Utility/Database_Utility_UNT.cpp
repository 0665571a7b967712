#include "Utility/Database_Utility_UNT.h"
#include "Utility/SmartDate_UNT.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>

#include "Utility/Data_Module.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Update_UNT.h"
#include "Utility/Zip_UNT.h"
#include "controls/ControlMessages.h"

using Tarkeen::Db::Connection;
using Tarkeen::Db::Error;

namespace {

// No database of this program comes near it; an archive entry unpacking past it is refused.
constexpr qint64 kMaxRestoredDatabaseSize = qint64(4) << 30;

// How far the database entry of a backup archive may unpack: within half the
// free space of the extraction folder (room is left for the safety backup and
// the swap) and the maximum, and, since a database of ours is enciphered and
// does not compress, within a small multiple of the archive's own size.
qint64 RestoredEntryBound(const QString &Archive)
{
    const qint64 room = QStorageInfo(QDir::tempPath()).bytesAvailable() / 2;
    const qint64 packed = QFileInfo(Archive).size() * 16 + (qint64(16) << 20);
    return std::min({room, packed, kMaxRestoredDatabaseSize});
}

bool IsPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Replaces Target with Source in one step.
bool ReplaceFile(const QString &Source, const QString &Target, QString &ErrorText)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(Source).toStdString(), QFile::encodeName(Target).toStdString(), error);
    if (error)
        ErrorText = QString::fromStdString(error.message());
    return !error;
}


// Whether a new file can be made in Folder: tried, since neither permissions
// nor a read-only mount or an immutable folder show in one flag for every user.
bool FolderTakesFiles(const QString &Folder, QString &ErrorText)
{
    QTemporaryFile probe(QDir(Folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    if (probe.open())
        return true;
    ErrorText = probe.errorString();
    return false;
}

}  // namespace


QString GetDefaultDBName()
{
    return QStringLiteral("NIREL");
}

QString GetDatabaseFolder()
{
    const QString root = GetDataPath();
    return root + ExistingNameNoCase(root, QStringLiteral("DATA")) + QLatin1Char('/');
}

QString GetDatabaseFileName()
{
    return GetDatabaseFolder() + GetDefaultDBName() + QStringLiteral(".db");
}

QString GetConnectionString()
{
    return GetDatabaseFileName();
}

bool ConnectDatabase()
{
    try {
        Connection &c = ProgramConnection();
        c.Close();
        c.Open(GetConnectionString(), TGlobalResources::db_Password());
        // Every change would fail later without a word: refuse it now, as a
        // read-write open of a write-protected file does.
        if (c.IsReadOnly()) {
            c.Close();
            throw Error(QStringLiteral("the database file cannot be written: ") + GetConnectionString());
        }
        // Changes write a journal beside the file: a folder that takes no new
        // file would make each of them fail with "unable to open database file".
        QString folderError;
        if (!FolderTakesFiles(GetDatabaseFolder(), folderError)) {
            c.Close();
            throw Error(QStringLiteral("the database folder cannot be written: ") + GetDatabaseFolder() + QStringLiteral(" (")
                        + folderError + QLatin1Char(')'));
        }
        return true;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        if (text.contains(QLatin1String(Tarkeen::Db::UnrecognizedFormatText), Qt::CaseInsensitive))
            ShowMessageOK(QStringLiteral("اجرای ناموفق برنامه"), QStringLiteral("بانک اطلاعاتی برنامه مخدوش شده است؛ ادامه اجرا امکان پذیر نیست."), mkError, text);
        else
            MsgPathAccessDenied(QStringLiteral("خطا : ") + text);
        return false;
    }
}

int ExecSQL(const QString &SQL, const QVariantList &Params)
{
    return ProgramConnection().Exec(SQL, Params);
}

void RefreshQuery(Tarkeen::Db::Query *Query)
{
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
    const QVariant max = ProgramConnection().Scalar(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(Field, Table));
    if (!max.isValid() || max.isNull())
        return QString::number(Default);
    return QString::number(Tarkeen::Db::Field(Field, max).AsLargeInt() + 1);
}

QString GetDatabaseVersion()
{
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
    Connection c;
    c.Open(GetConnectionString(), TGlobalResources::db_Password());
    return c.TableNames();
}

bool TableExists(const QString &Name)
{
    return GetTableNames().contains(Name, Qt::CaseSensitive);
}

// ---- Other connections

QReadWriteLock &DatabaseFileLock()
{
    static QReadWriteLock lock;
    return lock;
}

TWorkerConnection::~TWorkerConnection()
{
    Disconnect();
}

bool TWorkerConnection::Connect(QString *ErrorText)
{
    Disconnect();
    if (!DatabaseFileLock().tryLockForRead()) {
        if (ErrorText)
            *ErrorText = QStringLiteral("the database file is being replaced");
        return false;
    }
    FLocked = true;
    try {
        Open(GetConnectionString(), TGlobalResources::db_Password());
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
    Close();
    if (FLocked) {
        DatabaseFileLock().unlock();
        FLocked = false;
    }
}

// ---- Compaction

namespace {

// Holds the file for a swap: waits a while for other connections to close.
class TExclusiveFileUse
{
public:
    TExclusiveFileUse() : FLocked(DatabaseFileLock().tryLockForWrite(10000)) {}
    ~TExclusiveFileUse() { if (FLocked) DatabaseFileLock().unlock(); }
    bool Locked() const { return FLocked; }

private:
    bool FLocked;
};

bool CompactFile(const QString &Database, const QString &Temp, QString &ErrorText)
{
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
            Connection source;
            source.Open(Database, key);
            // Rows are copied table by table; references are checked after.
            source.ExecScript(QStringLiteral("PRAGMA foreign_keys=OFF;"));
            source.Exec(QStringLiteral("ATTACH DATABASE ? AS tempdb KEY ?"), QVariantList{Temp, key});
            source.Scalar(QStringLiteral("SELECT sqlcipher_export('tempdb')"));
            source.ExecScript(QStringLiteral("DETACH DATABASE tempdb;"));
        }
        Connection compacted;
        compacted.Open(Temp, key);
        const QString check = compacted.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            throw Error(QStringLiteral("the compacted file fails its check: ") + check);
        compacted.Close();
    } catch (const Error &e) {
        ErrorText = e.Text();
        QFile::remove(Temp);
        return false;
    }
    if (!ReplaceFile(Temp, Database, ErrorText)) {
        QFile::remove(Temp);
        return false;
    }
    return true;
}

}  // namespace

bool CompactDatabase(QString *ErrorText)
{
    bool ok = false;
    QString error;
    {
        TExclusiveFileUse hold;
        if (DM)
            DM->ADOConnection.Close();
        if (!hold.Locked())
            error = QStringLiteral("the database is in use by another task");
        else
            ok = CompactFile(GetDatabaseFileName(), GetDatabaseFolder() + QStringLiteral("tempdb.db"), error);
    }
    const bool connected = DM ? ConnectDatabase() : true;
    if (ok && !connected)
        error = QStringLiteral("the database could not be opened again");
    if (ErrorText)
        *ErrorText = error;
    return ok && connected;
}

// ---- Backup

QString BackupFileName(const QString &DatabaseVersion)
{
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z.]"));
    return QStringLiteral("%1[%2]Ver%3.db")
        .arg(GetTodayPersianDate(QStringLiteral("-")), GetCurrentTimeText(QStringLiteral("-")),
             QString(DatabaseVersion).remove(unsafe));
}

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
        QDir().mkpath(folder);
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
        const bool compacted = CompactDatabase(&compactError);
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("cannot create the folder ") + folder);
        QFile::remove(target);
        QFile source(GetDatabaseFileName());
        if (!source.copy(target))
            throw Error(source.errorString() + QStringLiteral(": ") + target);
        if (!ZipFile(target)) {
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("خطایی در فشرده سازی فایل پشتیبان رخ داده است."), mkError);
            return QString();
        }
        const QString archive = QDir(folder).filePath(QFileInfo(target).completeBaseName() + QStringLiteral(".zip"));
        QString details = QDir::toNativeSeparators(archive);
        if (!compacted)
            details += QLatin1Char('\n') + QStringLiteral("بانک اطلاعاتی پیش از پشتیبان گیری فشرده نشد: ") + compactError;
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("فايل پشتيبان با موفقيت ايجاد گردید."),
                      compacted ? mkInformation : mkWarning, details);
        return archive;
    } catch (const std::exception &e) {
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QString::fromUtf8(e.what()));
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
        if (present.contains(QStringLiteral("Version")))
            version = c.Scalar(QStringLiteral("SELECT Max(Name) FROM Version")).toString();
        QStringList missing;
        for (const QString &table : ProgramTables(version))
            if (!present.contains(table))
                missing << table;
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

bool RestoreDatabase(const QString &FileName)
{
    if (!AskConfirmRestore())
        return false;

    QString candidate = FileName;
    QString extracted;
    struct Cleanup { QString &folder; ~Cleanup() { if (!folder.isEmpty()) QDir(folder).removeRecursively(); } }
        cleanup{extracted};
    if (QFileInfo(FileName).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (!UnzipFile(FileName, QStringLiteral("*.db"), extracted, error, RestoredEntryBound(FileName))) {
            ShowMessageOK(QStringLiteral("خطا"), QStringLiteral("در انجام عملیات فشرده سازی خطایی رخ داده است، ادامه عملیات امکان پذیر نیست."), mkError, error);
            return false;
        }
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
        if (BackupDatabase(SettingOption.AutoBackupPath).isEmpty()) {
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QStringLiteral("ایجاد نسخه پشتیبان از اطلاعات فعلی ممکن نشد؛ عملیات بازیابی انجام نشد."));
            return false;
        }
        const QString database = GetDatabaseFileName();
        const QString incoming = database + QStringLiteral(".restoring");
        const QString previous = database + QStringLiteral(".previous");
        {
            TExclusiveFileUse hold;
            if (!hold.Locked())
                throw Error(QStringLiteral("the database is in use by another task"));
            if (DM)
                DM->ADOConnection.Close();
            QFile::remove(incoming);
            QFile::remove(previous);
            QString error;
            // The current file stays in place until the whole copy is there.
            const bool ready = QFile::copy(candidate, incoming) && QFile::copy(database, previous)
                               && ReplaceFile(incoming, database, error);
            if (!ready) {
                QFile::remove(incoming);
                QFile::remove(previous);
                ConnectDatabase();
                throw Error(error.isEmpty() ? QStringLiteral("cannot copy the backup beside the database") : error);
            }
        }
        const bool accepted = ConnectDatabase() && CheckDatabaseVersion();
        if (accepted) {
            QFile::remove(previous);
            ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("عملیات بازیابی با موفقیت به اتمام رسید."), mkInformation);
            return true;
        }
        // A backup the program cannot use gives way to the database it replaced.
        {
            TExclusiveFileUse hold;
            if (DM)
                DM->ADOConnection.Close();
            QString error;
            ReplaceFile(previous, database, error);
        }
        ConnectDatabase();
        ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("مشکلی در بروزرسانی فایل پشتیبان رخ داده است."), mkWarning, QStringLiteral("با پشتیبانی فنی تماس بگیرید."));
        return false;
    } catch (const std::exception &e) {
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QString::fromUtf8(e.what()));
        return false;
    }
}
