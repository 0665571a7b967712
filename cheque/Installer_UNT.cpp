/*
 * Opens template packages, checks them and copies what they hold into the program's database.
 * OpenPackage turns a path into a TPackageFile, which names the file to read and owns any
 * temporary folder made for it, so it has to outlive whatever reads from that folder. Cheque
 * templates are then read row by row out of the package's database, while a slip template is taken
 * as one block of bytes. Errors after the opening travel as exceptions to the import or query
 * function, which turns them into a result text or a message box. Both imports write inside a
 * transaction and commit it last.
 */
#include "cheque/Installer_UNT.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/ProductSignature.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Zip_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/FileSafety.h"
#include "platform/db/Query.h"
#include "platform/report/ReportTemplate.h"

using Tarkeen::Db::Error;

namespace {

// Pattern with "%s" filled by Value; a "%1" inside Value stays as it is.
QString Fill(const QString &Pattern, const QString &Value, const QString &Second = QString())
{
    QString text = Pattern;
    // The search for the second "%s" starts behind the inserted Value, so a "%s" inside Value is
    // left alone. Pattern "%s: %s" with "a%s" and "b" gives "a%s: b". Values without a mark in the
    // pattern are dropped.
    const qsizetype first = text.indexOf(QStringLiteral("%s"));
    if (first >= 0) {
        text.replace(first, 2, Value);
        const qsizetype second = text.indexOf(QStringLiteral("%s"), first + Value.size());
        if (second >= 0)
            text.replace(second, 2, Second);
    }
    return text;
}

QString ExtensionOf(int Kind)
{
    // Both slip kinds share one extension, so a deposit slip and a cash slip are told apart by the
    // Kind passed along, not by the file name.
    return Kind == pkChequeTemplates ? QStringLiteral(".tdb") : QStringLiteral(".fr3");
}

// A file name as a wildcard that matches only itself.
QString LiteralMask(const QString &Name)
{
    QString mask;
    for (const QChar c : Name) {
        // A special character is wrapped in brackets so that it stands for itself: the name "a[1]"
        // becomes the mask "a[[]1[]]". Without this, a package whose name holds such characters
        // would not match its own entry.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            mask += QLatin1Char('[') + c + QLatin1Char(']');
        else
            mask += c;
    }
    return mask;
}

// The file of Folder named Name, its letter case aside; empty when none.
QString FileInFolder(const QString &Folder, const QString &Name)
{
    const QDir dir(Folder);
    // The folder is listed and compared because a path built from Name would miss an entry in
    // another letter case on a case-sensitive file system. Hidden files are included, since a name
    // that begins with a dot counts as hidden on Unix.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (info.fileName().compare(Name, Qt::CaseInsensitive) == 0)
            return info.absoluteFilePath();
    return {};
}

// The package's template file, unpacked when it is an archive; the private
// folder goes when this does.
struct TPackageFile
{
    // Runs on early returns and exceptions as well. Pass the struct by reference: a copy would
    // delete the shared folder when it ends, while the other one still reads from it. With an
    // empty Folder, as for a bare slip file, nothing is removed.
    ~TPackageFile() { RemoveUnzipFolder(Unzip); }
    TUnzipResult Unzip;
    QString File;       // the template file to read
    QString Signature;  // its signature file, empty when there is none
};

// False with Unzip's texts when the archive cannot serve.
// A bare template database is read from a private copy, so nothing the
// database engine does can change the user's file.
bool CopyIntoPrivateFolder(const QString &Path, TPackageFile &Package, QString &ErrorText)
{
    // The size is tested before the folder is made, so a refused file leaves nothing behind and
    // costs no copying.
    if (QFileInfo(Path).size() > MaxTemplateDatabaseBytes) {
        ErrorText = QStringLiteral("the file %1 is larger than %2 bytes").arg(QFileInfo(Path).fileName()).arg(MaxTemplateDatabaseBytes);
        return false;
    }
    // The folder is recorded in Package before the copy starts. If the copy fails halfway,
    // ~TPackageFile still finds the folder and removes it with the partial file.
    Package.Unzip.Folder = MakePrivateTempFolder(ErrorText);
    if (Package.Unzip.Folder.isEmpty())
        return false;
    Package.File = QDir(Package.Unzip.Folder).filePath(QFileInfo(Path).fileName());
    return Tarkeen::Db::CopyOwnerOnly(Path, Package.File, ErrorText);
}

// A full temporary folder is told as such, not as a package that cannot be read.
void NameFullTempFolder(TUnzipResult &Unzip)
{
    // Just the message for the user is exchanged; SysError keeps the system's own words as the
    // details.
    if (Tarkeen::Db::IsDiskFullText(Unzip.SysError))
        Unzip.Error = TempleteTexts::TempFolderFull;
}

// There are three ways to Package.File. A bare slip file is used where it lies, a bare template
// database is copied first, and an archive is unpacked. A bare file leaves Signature empty, so
// SignatureHolds refuses it wherever a signature is required.
bool OpenPackage(const QString &Path, int Kind, TPackageFile &Package)
{
    if (!IsPackageArchive(Path)) {
        Package.File = Path;
        QString error;
        if (Kind == pkChequeTemplates && !CopyIntoPrivateFolder(Path, Package, error)) {
            Package.Unzip.Error = TempleteTexts::UnzipFailed;
            Package.Unzip.SysError = error;
            NameFullTempFolder(Package.Unzip);
            return false;
        }
        return true;
    }
    if (!UnzipTemplatePackage(Path, Kind, Package.Unzip)) {
        NameFullTempFolder(Package.Unzip);
        return false;
    }
    Package.File = Package.Unzip.FileName;
    // completeBaseName cuts at the last dot, so "pay.v2.zip" looks for "pay.v2.sig". Finding none
    // is no failure here: Signature stays empty, and it matters only to callers that ask
    // SignatureHolds.
    Package.Signature =
        FileInFolder(Package.Unzip.Folder, QFileInfo(Path).completeBaseName() + QStringLiteral(".sig"));
    return true;
}

// What a template database may hold: the two tables it is read for, their
// indexes and the engine's own counter table.
void CheckPackageSchema(Tarkeen::Db::Connection &Package)
{
    Tarkeen::Db::Query schema(&Package);
    schema.SetSQL(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"));
    schema.Open();
    // The refused entries are collected instead of throwing at the first one, so a single message
    // names them together.
    QStringList refused;
    for (schema.First(); !schema.Eof(); schema.Next()) {
        const QString type = schema.FieldByName(QStringLiteral("type")).AsString();
        const QString name = schema.FieldByName(QStringLiteral("name")).AsString();
        const QString table = schema.FieldByName(QStringLiteral("tbl_name")).AsString();
        // For an index or a trigger tbl_name is the table it belongs to, for a view it is the
        // view's own name. A trigger on Info therefore passes this test and is stopped by the type
        // test below, while an index on Info passes both.
        const bool wanted = table.compare(QLatin1String("Info"), Qt::CaseInsensitive) == 0
                            || table.compare(QLatin1String("Cheques_Print"), Qt::CaseInsensitive) == 0
                            || table == QLatin1String("sqlite_sequence");
        if (!(wanted && (type == QLatin1String("table") || type == QLatin1String("index"))))
            refused << type + QLatin1Char(' ') + name;
    }
    if (!refused.isEmpty())
        throw Error(TempleteTexts::InvalidPackage + QStringLiteral(" (") + refused.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

}  // namespace

void OpenTemplatePackage(Tarkeen::Db::Connection &Package, const QString &File)
{
    Package.OpenReadOnly(File, TGlobalResources::db_Password());
    // No read of a template package needs more; a hostile file is stopped, not waited for.
    Package.SetWorkBound(MaxPackageReadSteps, 1000);
    // Comes after the bound, so the schema query runs under it too, and before the caller's first
    // query. Otherwise a view named Info could answer a select that is meant for the table.
    CheckPackageSchema(Package);
}

namespace {

QByteArray ReadBounded(const QString &Path, qint64 Bound)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString() + QStringLiteral(": ") + QFileInfo(Path).fileName());
    // Tested before reading, so an oversized file is never loaded into memory. A file of exactly
    // Bound bytes still passes.
    if (file.size() > Bound)
        throw Error(QStringLiteral("the file %1 is larger than %2 bytes").arg(QFileInfo(Path).fileName()).arg(Bound));
    return file.read(Bound + 1);
}

// Data is handed in instead of being read again, so ImportSlipTemplate stores the very bytes that
// were checked. A package without a signature file counts as not signed, with its own reason. The
// 4096 bytes read below match the bound under which UnzipTemplatePackage extracts the signature.
bool SignatureHolds(const TPackageFile &Package, const QByteArray &Data, QString &Reason)
{
    if (Package.Signature.isEmpty()) {
        Reason = QStringLiteral("بسته امضا ندارد.");
        return false;
    }
    QFile file(Package.Signature);
    if (!file.open(QIODevice::ReadOnly)) {
        Reason = file.errorString();
        return false;
    }
    return VerifyProductSignature(Data, file.read(4096), Reason);
}

// A whole number of the package: null is 0, a real is rounded, a text must
// read as a number.
int PackageInteger(const Tarkeen::Db::Query &Rows, const QString &Column)
{
    const QVariant v = Rows.FieldByName(Column).Value();
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    double d = 0;
    // Text is read in the C locale, so "12.5" means the same whatever decimal sign the system
    // uses. A byte array is not converted at all: ok stays false and the test below refuses it, as
    // it does an empty text.
    if (v.typeId() == QMetaType::QString)
        d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    else if (v.typeId() != QMetaType::QByteArray)
        d = v.toDouble(&ok);
    // The limit of 1e9 keeps the rounded number within a 32-bit int. llround takes halves away
    // from zero: 12.5 becomes 13 and -12.5 becomes -13. The message quotes at most 40 characters,
    // so a long text cannot flood it.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e9)
        throw Error(QStringLiteral("%1 is not a number: %2").arg(Column, v.toString().left(40)));
    return int(std::llround(d));
}

QString PackageText(const Tarkeen::Db::Query &Rows, const QString &Column)
{
    return Rows.FieldByName(Column).AsString();
}

// One template held in memory between reading the package and writing the target. Columns and
// Values run in parallel, entry i of one belonging to entry i of the other; put in ReadPackageRow
// keeps this by adding to both.
struct TPackageTemplate
{
    QString Name;
    QStringList Columns;
    QVariantList Values;
};

// These are the endings of column names in the package and in Cheques_Print alike, so the spelling
// must stay as the tables have it. "Price" leads to CHQ_T_Price, CHQ_L_Price, CHQ_W_Price and
// CHQ_F_Price.
const char *const kItems[] = {"Date", "Alphabetic_Date", "Price", "Alphabetic_Price",
                              "ToName", "Perferazh", "Description"};

// The row of Cheques_Print that the current package row becomes, without its id.
TPackageTemplate ReadPackageRow(const Tarkeen::Db::Query &Rows, const QString &Name)
{
    TPackageTemplate t;
    t.Name = Name;
    auto put = [&t](const QString &column, const QVariant &value) {
        t.Columns << column;
        t.Values << value;
    };
    put(QStringLiteral("CHQ_Name"), Name);
    put(QStringLiteral("CHQ_H_Page"), PackageInteger(Rows, QStringLiteral("CHQ_H_Page")));
    put(QStringLiteral("CHQ_W_Page"), PackageInteger(Rows, QStringLiteral("CHQ_W_Page")));
    for (const char *item : kItems) {
        for (const char *prefix : {"CHQ_T_", "CHQ_L_", "CHQ_W_"}) {
            const QString column = QLatin1String(prefix) + QLatin1String(item);
            put(column, PackageInteger(Rows, column));
        }
        const QString font = QStringLiteral("CHQ_F_") + QLatin1String(item);
        put(font, ReplaceOldBrandWord(PackageText(Rows, font)));
    }
    for (const char *prefix : {"CHQ_T_", "CHQ_L_", "CHQ_W_"}) {
        const QString column = QLatin1String(prefix) + QStringLiteral("Line");
        put(column, PackageInteger(Rows, column));
    }

    // Older packages have no national-code box: it goes under the payee's top,
    // right of the line, 200 wide.
    auto present = [&Rows](const char *column) { return Rows.FieldIndex(QLatin1String(column)) >= 0; };
    // A missing column, a null, a zero and a negative number all come out as 0, which the lines
    // below read as not set. A text that is no number still throws in PackageInteger.
    auto positive = [&](const char *column) {
        return present(column) ? std::max(PackageInteger(Rows, QLatin1String(column)), 0) : 0;
    };
    const int top = positive("CHQ_T_NationalCode");
    const int left = positive("CHQ_L_NationalCode");
    const int width = positive("CHQ_W_NationalCode");
    // The three values fall back separately, so a package that sets only the top keeps it. With
    // CHQ_T_ToName 140, CHQ_L_Line 300 and nothing set for this box, it gets top 140, left 320 and
    // width 200.
    put(QStringLiteral("CHQ_T_NationalCode"), top > 0 ? top : PackageInteger(Rows, QStringLiteral("CHQ_T_ToName")));
    put(QStringLiteral("CHQ_L_NationalCode"), left > 0 ? left : PackageInteger(Rows, QStringLiteral("CHQ_L_Line")) + 20);
    put(QStringLiteral("CHQ_W_NationalCode"), width > 0 ? width : 200);
    // When the package lacks this column it is left out of the INSERT too, so the target table's
    // own default applies.
    if (present("CHQ_F_NationalCode"))
        put(QStringLiteral("CHQ_F_NationalCode"), ReplaceOldBrandWord(PackageText(Rows, QStringLiteral("CHQ_F_NationalCode"))));

    for (const char *prefix : {"CHQ_T_", "CHQ_L_", "CHQ_W_"}) {
        const QString column = QLatin1String(prefix) + QStringLiteral("Description1");
        put(column, PackageInteger(Rows, column));
    }
    put(QStringLiteral("CHQ_F_Description1"), ReplaceOldBrandWord(PackageText(Rows, QStringLiteral("CHQ_F_Description1"))));

    put(QStringLiteral("CHQ_Description_Text"), TempleteTexts::FixedDescription);
    put(QStringLiteral("CHQ_IsChange"), 1);
    // A null picture is passed on as null and not as an empty blob. One that is too large throws,
    // which ends the import of the whole package before anything is written.
    const QVariant image = Rows.FieldByName(QStringLiteral("CHQ_Image")).Value();
    const QByteArray bytes = image.toByteArray();
    if (bytes.size() > MaxTemplatePictureBytes)
        throw Error(QStringLiteral("the picture is larger than %1 bytes").arg(MaxTemplatePictureBytes));
    put(QStringLiteral("CHQ_ImageExt"), Rows.FieldByName(QStringLiteral("CHQ_ImageExt")).Value());
    put(QStringLiteral("CHQ_Image"), image.isNull() || !image.isValid() ? QVariant() : QVariant(bytes));
    return t;
}

void InsertTemplate(Tarkeen::Db::Connection &Connection, const TPackageTemplate &T, int Id)
{
    QStringList marks;
    // The loop runs once more than there are columns, because CHQ_ID is written in front of them:
    // 45 columns need 46 marks. The values are bound to the marks; the names put into the SQL text
    // are literals of ReadPackageRow and never come from the package.
    for (qsizetype i = 0; i <= T.Columns.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList values = T.Values;
    values.prepend(Id);
    Connection.Exec(QStringLiteral("INSERT INTO Cheques_Print (CHQ_ID, %1) VALUES (%2)")
                        .arg(T.Columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
}

// The shared body of the two slip imports. The file is read into memory once, and the signature
// check, the test load and the INSERT work on those same bytes, so a change on disk in between has
// no effect.
bool ImportSlipTemplate(const QString &Path, const QString &Name, QString &ResultText, int Id, int Kind,
                        bool RequireSignature)
{
    TPackageFile package;
    if (!OpenPackage(Path, Kind, package)) {
        ResultText = package.Unzip.Error + QStringLiteral(" : ") + package.Unzip.SysError;
        return false;
    }
    try {
        const QByteArray bytes = ReadBounded(package.File, MaxSlipTemplateBytes);
        QString reason;
        if (RequireSignature && !SignatureHolds(package, bytes, reason))
            throw Error(reason);
        // A template is stored only when the report layer takes it: no script, no SQL, well formed.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!Tarkeen::ReportTemplate::load(buffer, &reason))
            throw Error(QStringLiteral("قالب چاپ معتبر نیست: ") + reason);

        const bool deposit = Kind == pkDepositSlip;
        const QString fileName = (deposit ? QStringLiteral("DP_") : QStringLiteral("CP_")) + QString::number(Id);
        Tarkeen::Db::Connection &connection = ProgramConnection();
        Tarkeen::Db::Transaction transaction(connection);
        connection.Exec(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, PartCode, File) VALUES (?, ?, ?, ?, ?)"),
                        {Id, Name, fileName, deposit ? 210 : 212, bytes});
        // A template file left by a deleted row of this id would print instead of the new one.
        const QString stale = GetReportFileName(fileName);
        // Done before the commit on purpose: if the old file cannot be removed, the exception
        // skips Commit, and no success is reported for a row whose printout would still come from
        // the old file.
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            throw Error(QStringLiteral("cannot remove ") + stale);
        transaction.Commit();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const Error *>(&e);
        ResultText = Fill(TempleteTexts::FailedText, Name, db ? db->Text() : QString::fromUtf8(e.what()));
        return false;
    }
    ResultText = Fill(TempleteTexts::InstalledText, Name);
    return true;
}

// Error brings its text as a QString, which is used as it is. Other exceptions offer what() as
// bytes, read here as UTF-8.
QString ErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const Error *>(&e))
        return db->Text();
    return QString::fromUtf8(e.what());
}

}  // namespace

QString ReplaceOldBrandWord(const QString &Text)
{
    return QString(Text).replace(QStringLiteral("Dorv"), QStringLiteral("Nirel"), Qt::CaseInsensitive);
}

bool IsPackageArchive(const QString &Path)
{
    // Decided by the name alone; the content is not looked at, so a zip archive under another
    // ending is handled as a bare template file.
    return Path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

bool UnzipTemplatePackage(const QString &Path, int Kind, TUnzipResult &Result)
{
    Result = TUnzipResult();
    const QString base = QFileInfo(Path).completeBaseName();
    // The entry must be named after the archive: "pay.v2.zip" of kind 0 has to hold "pay.v2.tdb".
    // An archive that was renamed no longer matches its content.
    const QString name = base + ExtensionOf(Kind);
    const qint64 bound = Kind == pkChequeTemplates ? MaxTemplateDatabaseBytes : MaxSlipTemplateBytes;
    QString folder;
    QString error;
    // The signature first: each extraction clears the folder's ".tdb" of this name.
    const bool unpacked = UnzipFile(Path, LiteralMask(base + QStringLiteral(".sig")), folder, error, 4096)
                          && UnzipFile(Path, LiteralMask(name), folder, error, bound);
    // Recorded before the outcome is tested, because the first extraction may have made the folder
    // even when the second one failed. RemoveUnzipFolder needs the path to clear it.
    Result.Folder = folder;
    if (!unpacked) {
        Result.Error = TempleteTexts::UnzipFailed;
        Result.SysError = error;
        RemoveUnzipFolder(Result);
        return false;
    }
    Result.FileName = FileInFolder(folder, name);
    if (Result.FileName.isEmpty()) {
        Result.Error = TempleteTexts::InvalidPackage;
        Result.SysError = TempleteTexts::UnzipAdvice;
        RemoveUnzipFolder(Result);
        return false;
    }
    return true;
}

void RemoveUnzipFolder(TUnzipResult &Result)
{
    // The test is essential: QDir with an empty path means the current directory, which would then
    // be deleted with all its contents. Clearing the path afterwards makes a second call, such as
    // the one from ~TPackageFile, do nothing.
    if (!Result.Folder.isEmpty())
        QDir(Result.Folder).removeRecursively();
    Result.Folder.clear();
}

QString GetPackageConnectionString(const QString &Path)
{
    return Path;
}

void ReadTemplatePackageInfo(const QString &Path, TTempateInfo &Info)
{
    // Reset first, so after a failure or with an empty Info table the caller sees the "unknown"
    // marks and not the values of the package shown before.
    Info = TTempateInfo();
    TPackageFile package;
    if (!OpenPackage(Path, pkChequeTemplates, package)) {
        ShowMessageOK(TempleteTexts::MessageInstruction, package.Unzip.Error, mkError, package.Unzip.SysError);
        return;
    }
    try {
        // Declared after package and inside the try block, so the database is closed before
        // ~TPackageFile deletes the folder. An open file could not be deleted on Windows.
        Tarkeen::Db::Connection connection;
        OpenTemplatePackage(connection, GetPackageConnectionString(package.File));
        Tarkeen::Db::Query query(&connection);
        query.SetSQL(QStringLiteral("Select * from [Info]"));
        query.Open();
        if (query.IsEmpty())
            return;
        // Filled apart and assigned at the end, so an exception at the second or third field
        // cannot leave Info half filled.
        TTempateInfo read;
        read.Count = query.FieldByName(QStringLiteral("RecordCount")).AsString().trimmed();
        read.Version = query.FieldByName(QStringLiteral("Version")).AsString().trimmed();
        read.Description = query.FieldByName(QStringLiteral("Description")).AsString().trimmed();
        Info = read;
    } catch (const std::exception &e) {
        ShowMessageOK(TempleteTexts::InstallErrorInstruction, TempleteTexts::InstallErrorContent, mkError, ErrorText(e));
    }
}

bool CheckTemplatePackageSignature(const QString &Path, int Kind, QString &Reason)
{
    Reason.clear();
    TPackageFile package;
    if (!OpenPackage(Path, Kind, package)) {
        Reason = package.Unzip.Error + QStringLiteral(" : ") + package.Unzip.SysError;
        return false;
    }
    try {
        return SignatureHolds(package, ReadBounded(package.File, Kind == pkChequeTemplates ? MaxTemplateDatabaseBytes
                                                                                            : MaxSlipTemplateBytes),
                              Reason);
    } catch (const std::exception &e) {
        Reason = ErrorText(e);
        return false;
    }
}

bool ImportChequeTemplates(const QString &Path, const QString &Name, QString &ResultText, int Id, bool Ask,
                           int *IdsUsed, bool RequireSignature)
{
    if (IdsUsed)
        *IdsUsed = 0;
    TPackageFile package;
    if (!OpenPackage(Path, pkChequeTemplates, package)) {
        if (Ask)
            ShowMessageOK(TempleteTexts::MessageInstruction, package.Unzip.Error, mkError, package.Unzip.SysError);
        ResultText = package.Unzip.Error + QStringLiteral(" : ") + package.Unzip.SysError;
        return false;
    }

    // Follows the template being worked on, so the failure text names the right one. Until the
    // first row is read it is the given name or the package's file name.
    QString current = Name.isEmpty() ? QFileInfo(Path).completeBaseName() : Name;
    QList<TPackageTemplate> chosen;
    try {
        if (RequireSignature) {
            QString reason;
            if (!SignatureHolds(package, ReadBounded(package.File, MaxTemplateDatabaseBytes), reason))
                throw Error(reason);
        }
        Tarkeen::Db::Connection source;
        OpenTemplatePackage(source, GetPackageConnectionString(package.File));
        Tarkeen::Db::Query rows(&source);
        rows.SetSQL(QStringLiteral("Select * from Cheques_Print order by CHQ_ID"));
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            current = Name.isEmpty() ? rows.FieldByName(QStringLiteral("CHQ_Name")).AsString() : Name;
            // The questions come while the package is being read, before the target's transaction
            // begins, so that transaction does not stay open while the user thinks. A declined
            // template is not read further and takes no id.
            if (Ask && !AskInstallTemplate(current))
                continue;
            chosen << ReadPackageRow(rows, current);
        }

        // The whole package or nothing.
        Tarkeen::Db::Connection &target = ProgramConnection();
        Tarkeen::Db::Transaction transaction(target);
        // Ids run on without gaps over the chosen templates: with Id 150 and three of them the
        // rows get 150, 151 and 152, and IdsUsed becomes 3. If none was chosen, nothing is
        // inserted and the function still returns true, with ResultText unchanged.
        int next = Id != 0 ? Id : GetNextID(QStringLiteral("CHEQUES_PRINT"), QStringLiteral("CHQ_ID"), 100).toInt();
        for (const TPackageTemplate &t : std::as_const(chosen)) {
            current = t.Name;
            InsertTemplate(target, t, next++);
        }
        transaction.Commit();
    } catch (const std::exception &e) {
        const QString message = ErrorText(e);
        ResultText = Fill(TempleteTexts::FailedText, current, message);
        if (Ask)
            ShowMessageOK(TempleteTexts::InstallErrorInstruction, TempleteTexts::InstallErrorContent, mkError, message);
        return false;
    }

    if (IdsUsed)
        *IdsUsed = int(chosen.size());
    // Runs after the commit, so no box announces a template that was not stored. Each turn
    // overwrites ResultText, which ends up naming the last template.
    for (const TPackageTemplate &t : std::as_const(chosen)) {
        ResultText = Fill(TempleteTexts::InstalledText, t.Name);
        if (Ask)
            ShowMessageOK(TempleteTexts::InstalledInstruction, TempleteTexts::InstalledContent, mkInformation);
    }
    return true;
}

void InstallChequeTemplatePackage(const QString &Path)
{
    QString ignored;
    // With Ask set, failures and successes are shown in boxes along the way, so the text and the
    // return value are not needed.
    ImportChequeTemplates(Path, QString(), ignored, 0, true);
}

bool ImportDepositSlipTemplate(const QString &Path, const QString &Name, QString &ResultText, int Id,
                               bool RequireSignature)
{
    return ImportSlipTemplate(Path, Name, ResultText, Id, pkDepositSlip, RequireSignature);
}

bool ImportCashSlipTemplate(const QString &Path, const QString &Name, QString &ResultText, int Id,
                            bool RequireSignature)
{
    return ImportSlipTemplate(Path, Name, ResultText, Id, pkCashSlip, RequireSignature);
}
