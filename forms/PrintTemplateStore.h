#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Slip templates of the table PrintFiles, shared by the deposit-slip forms: a
// template is stored as a row with FileName = Prefix + id ("DP_7") and its part
// code, and the report folder keeps the file extracted from it.

// The report file name of the template with this id: Prefix + id.
QString PrintTemplateFileName(const QString &Prefix, int Id);

// Whether the report layer can load Bytes as a template; Error gets the reason.
bool IsLoadablePrintTemplate(const QByteArray &Bytes, QString *Error = nullptr);

// Reads FilePath and answers its bytes when they are a template the report
// layer can load; otherwise tells the user why and answers nothing.
std::optional<QByteArray> ReadPrintTemplateFile(const QString &FilePath);

// Readies the new row Id for the template file at FilePath: answers the file's
// bytes (read now) after removing a report file left in the report folder under
// the new row's name (by a deleted template that had the same id), so the new
// layout prints. When the file cannot be read or is no template, or the leftover
// cannot be removed, the user is told and nothing is answered.
std::optional<QByteArray> PreparePrintTemplate(int Id, const QString &Prefix, const QString &FilePath);
// Writes the row: ID, Name, FileName = Prefix + Id, File = Bytes, PartCode.
// Database errors raise.
void InsertPrintTemplate(int Id, const QString &Name, const QString &Prefix, int PartCode, const QByteArray &Bytes);

// Deletes the row Id and its report file; a file that is missing or cannot be
// removed is passed over in silence.
void DeletePrintTemplate(int Id, const QString &Prefix);
