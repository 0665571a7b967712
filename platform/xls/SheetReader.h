#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "platform/xls/Sheet.h"

// The readers that run inside the short-lived workbook-reader process. They take
// hostile files: every size they meet is checked against the bounds below before
// anything is reserved or kept.
namespace Tarkeen::Xls {

// Reads the first worksheet of an Excel 97 (.xls) or Excel 2007 (.xlsx) workbook,
// told apart by their first bytes.
std::optional<Sheet> ReadSheetFile(const QString &Path, QString *Error);

// The same for .xlsx workbooks held in memory.
std::optional<Sheet> ReadXlsxBytes(const QByteArray &Bytes, QString *Error);

// The kind a number format gives a number cell: Number, Date, DateTime or Time.
CellKind NumberFormatKind(int FormatId, const QString &FormatCode);

// A day number of a sheet (1900 system, or 1904) as the date kinds show it, when
// it is a day between 1900 and 9999.
std::optional<QString> SerialDateText(double Serial, CellKind Kind, bool From1904);

}  // namespace Tarkeen::Xls
