#include "Utility/Database_Utility_UNT.h"
#include "Utility/SmartDate_UNT.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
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

bool CompactDatabase()
{
    bool ok = false;
    {
        TExclusiveFileUse hold;
        if (DM)
            DM->ADOConnection.Close();
        QString error;
        ok = hold.Locked()
             && CompactFile(GetDatabaseFileName(), GetDatabaseFolder() + QStringLiteral("tempdb.db"), error);
    }
    const bool connected = DM ? ConnectDatabase() : true;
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

        CompactDatabase();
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
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("فايل پشتيبان با موفقيت ايجاد گردید."), mkInformation, QDir::toNativeSeparators(archive));
        return archive;
    } catch (const std::exception &e) {
        ShowMessageOK(QStringLiteral("پیغام"), QStringLiteral("مشکلي در انجام عمليات رخ داده است."), mkError, QString::fromUtf8(e.what()));
        return QString();
    }
}

// ---- Restore

bool CheckDatabaseCandidate(const QString &File, QString &Reason)
{
    try {
        Connection c;
        c.Open(File, TGlobalResources::db_Password());
        const QString check = c.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok")) {
            Reason = QStringLiteral("فایل انتخابی آسیب دیده است.");
            return false;
        }
        if (!c.TableNames().contains(QStringLiteral("Cheques_Print"))) {
            Reason = QStringLiteral("فایل انتخابی بانک اطلاعاتی این برنامه نیست.");
            return false;
        }
        return true;
    } catch (const Error &) {
        Reason = QStringLiteral("فایل انتخابی بانک اطلاعاتی برنامه نیست یا با رمز دیگری ساخته شده است.");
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
        if (!UnzipFile(FileName, QStringLiteral("*.db"), extracted, error)) {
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
