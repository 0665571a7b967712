/*
 * Checks, stores and deletes slip templates, each of which has a PrintFiles row and may have a
 * report file of the same name. A new template goes through PreparePrintTemplate and then
 * InsertPrintTemplate, which writes the bytes without checking them again. PrintTemplateFileName
 * forms the name for the leftover check, the row and the deletion, so the three agree.
 */
#include "forms/PrintTemplateStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "platform/report/ReportTemplate.h"

namespace {

void TellRefused(const QString &Text, const QString &Details)
{
    ShowMessageOK(QStringLiteral("پيام"), Text, mkError, Details);
}

}  // namespace

QString PrintTemplateFileName(const QString &Prefix, int Id)
{
    return Prefix + QString::number(Id);
}

bool IsLoadablePrintTemplate(const QByteArray &Bytes, QString *Error)
{
    // QBuffer wants a non-const array; the copy shares its data with Bytes, so it costs little.
    QByteArray copy = Bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Tarkeen::ReportTemplate::load(buffer, Error).has_value();
}

std::optional<QByteArray> ReadPrintTemplateFile(const QString &FilePath)
{
    QFile file(FilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        TellRefused(QStringLiteral("فایل قالب انتخابی قابل خواندن نیست."), file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QString error;
    // readAll does not report a failure in its result, so the file's error state is tested before
    // the bytes are tried as a template.
    if (file.error() != QFileDevice::NoError || !IsLoadablePrintTemplate(bytes, &error)) {
        TellRefused(QStringLiteral("فایل انتخابی یک قالب چاپ معتبر نیست."),
                    file.error() != QFileDevice::NoError ? file.errorString() : error);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> PreparePrintTemplate(int Id, const QString &Prefix, const QString &FilePath)
{
    // Reading comes first, so a refused file leaves the leftover report file untouched.
    const std::optional<QByteArray> bytes = ReadPrintTemplateFile(FilePath);
    if (!bytes)
        return std::nullopt;
    const QString fileName = PrintTemplateFileName(Prefix, Id);
    const QString leftover = GetReportFileName(fileName);
    // exists() follows links and answers false for one whose target is gone; isSymLink() catches
    // that case.
    if (QFileInfo::exists(leftover) || QFileInfo(leftover).isSymLink()) {
        QFile file(leftover);
        if (!file.remove()) {
            WriteLog(QStringLiteral("StorePrintTemplate -- cannot remove %1: %2").arg(leftover, file.errorString()));
            TellRefused(QStringLiteral("فایل قالب قبلی با همین نام قابل حذف نیست و قالب جدید ذخیره نشد."),
                        leftover + QLatin1Char('\n') + file.errorString());
            return std::nullopt;
        }
    }
    return bytes;
}

void InsertPrintTemplate(int Id, const QString &Name, const QString &Prefix, int PartCode, const QByteArray &Bytes)
{
    ExecSQL(QStringLiteral("INSERT INTO PrintFiles (ID, Name, FileName, File, PartCode) VALUES (?, ?, ?, ?, ?)"),
            {Id, Name, PrintTemplateFileName(Prefix, Id), Bytes, PartCode});
}

void DeletePrintTemplate(int Id, const QString &Prefix)
{
    // The row goes first: if the statement raises, the report file stays.
    ExecSQL(QStringLiteral("DELETE FROM PrintFiles WHERE ID = ?"), {Id});
    QFile::remove(GetReportFileName(PrintTemplateFileName(Prefix, Id)));
}
