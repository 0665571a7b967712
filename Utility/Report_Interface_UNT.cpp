/*
 * Maps report names to template files in the prints folder and keeps those files in step with the
 * rows of the table PrintFiles. ExtractPrintFile reads a row, checks its name, compares the row's
 * digest with the one stored beside the template, has BackupReportFile move an outdated file
 * aside, and then writes the template and its new digest. These digest files are the only state
 * carried from one call to the next. The remaining functions read a template's description lines
 * and build the header and footer of printed grids.
 */
#include "Utility/Report_Interface_UNT.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Utility/Data_Module.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "platform/report/ReportTemplate.h"

// Name is joined on unchecked, so a name that comes from outside has to pass IsValidReportName
// first.
QString GetReportFileName(const QString &Name)
{
    return GetPrintsFolder() + Name + QStringLiteral(".fr3");
}

bool IsValidReportName(const QString &Name)
{
    // Both separators are refused on every platform, so the joined path stays directly inside the
    // prints folder. Trimming serves the test alone: " A " passes and keeps its spaces.
    return !Name.trimmed().isEmpty() && !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'))
           && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(QChar(0));
}

namespace {

// Beside each template written from a row: the digest of the row's bytes it came from.
QString RowDigestFileName(const QString &FileName)
{
    return GetReportFileName(FileName) + QStringLiteral(".row");
}

// Hex text survives the trimmed() on reading back, and it is never empty, even for no bytes, so an
// empty stored digest can only mean that none was read.
QByteArray Digest(const QByteArray &Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

// A file that is missing, unreadable or empty gives the same empty result.
QByteArray ReadAll(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &Path, const QByteArray &Bytes)
{
    // QSaveFile replaces the target only at commit(), so a failed or short write leaves the
    // previous file whole.
    QSaveFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size() && file.commit();
}

}  // namespace

bool ExtractPrintFile(int ID, QString &FileName)
{
    // Stays empty when the row is absent or its name is refused. Later failures return false with
    // the name already filled in.
    FileName.clear();
    Tarkeen::Db::Query query(&ProgramConnection());
    query.SetSQL(QStringLiteral("Select * From PrintFiles Where ID = ?"));
    query.SetParams({ID});
    query.Open();
    auto notFound = [] {
        ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("قالب چاپ در پایگاه داده پیدا نشد"), mkError,
                      QStringLiteral("با پشتیبانی فنی تماس بگیرید"));
        return false;
    };
    // A name with a folder part would write outside the prints folder.
    const QString name = query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("FileName")).AsString();
    if (!IsValidReportName(name))
        return notFound();
    FileName = name;
    const QString path = GetReportFileName(FileName);
    const QByteArray bytes = query.FieldByName(QStringLiteral("File")).AsBytes();
    const QByteArray rowDigest = Digest(bytes);
    if (QFileInfo(path).isFile()) {
        // The file stays while it came from the row as the row is now, so the designer's
        // edits survive; a row changed since (a package installed again) writes it anew,
        // the old file kept as a backup.
        const QByteArray stored = ReadAll(RowDigestFileName(FileName)).trimmed();
        // A row without bytes has nothing to replace the file with. With an equal digest the file
        // itself is not compared, which is how edits are kept.
        if (bytes.isEmpty() || stored == rowDigest)
            return true;
        if (stored.isEmpty() && ReadAll(path) == bytes) {
            WriteAll(RowDigestFileName(FileName), rowDigest);  // from now on edits to it are kept
            return true;
        }
        // Stops before the write below could replace a file that was not moved aside.
        if (!BackupReportFile(FileName))
            return false;
    }
    // A row without bytes would leave an empty file that is never written again.
    if (bytes.isEmpty())
        return notFound();
    if (!QDir().mkpath(GetPrintsFolder()))
        return false;
    if (!WriteAll(path, bytes))
        return false;
    WriteAll(RowDigestFileName(FileName), rowDigest);  // without it the next call compares contents
    return true;
}

std::optional<QStringList> GetReportDescription(const QString &FileName)
{
    if (!IsValidReportName(FileName))
        return std::nullopt;
    const auto report = Tarkeen::ReportTemplate::loadFile(GetReportFileName(FileName));
    if (!report)
        return std::nullopt;
    return report->description;
}

QString GetBackupFileName(const QString &Name, int Index)
{
    // An Index below 1 counts as 1. With A_1.fr3 and A_2.fr3 present, A and 1 give A_3.fr3.
    for (int n = std::max(1, Index);; ++n) {
        const QString candidate = GetReportFileName(Name + QLatin1Char('_') + QString::number(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool BackupReportFile(const QString &FileName)
{
    QString file = FileName;
    QString name = QFileInfo(FileName).completeBaseName();
    if (!QFileInfo(FileName).isFile()) {
        file = GetReportFileName(FileName);
        name = FileName;
    }
    // Nothing to move counts as success.
    if (!QFileInfo::exists(file))
        return true;
    if (!QDir().mkpath(GetPrintsFolder()))
        return false;
    return QFile::rename(file, GetBackupFileName(name, 1));
}

bool ReportFileExists(const QString &Name)
{
    return QFileInfo::exists(GetReportFileName(Name));
}

QString GetCompanyHeader()
{
    QString name, address, telephone;
    if (DM) {
        Tarkeen::Db::Query query(&DM->ADOConnection);
        query.SetSQL(QStringLiteral("SELECT * FROM  Info LIMIT 1"));
        query.Open();
        if (!query.IsEmpty()) {
            name = query.FieldByName(QStringLiteral("Name")).AsString().trimmed();
            address = query.FieldByName(QStringLiteral("Address")).AsString().trimmed();
            telephone = query.FieldByName(QStringLiteral("Tel")).AsString().trimmed();
        }
    }
    if (name.isEmpty())
        name = QStringLiteral("..: نام شرکت ثبت نشده :..");
    if (!address.isEmpty())
        address = QStringLiteral(" آدرس : %1 ").arg(address);
    if (!telephone.isEmpty())
        telephone = QStringLiteral(" تلفن : %1 ").arg(telephone);
    return name + QStringLiteral("\n\r") + address + telephone;
}

void FillGridPrintTexts(Tarkeen::GridPrintOptions &Options)
{
    // Replaces header and footer texts the caller has set; the time is that of this call.
    Options.headerText = GetCompanyHeader();
    Options.footerText = GetTodayPersianDate(QStringLiteral("/")) + QStringLiteral(" - ") + GetCurrentTimeText(QStringLiteral(":"));
}
