#pragma once

#include <QString>

#include <optional>

#include "platform/xls/Sheet.h"

namespace Tarkeen::Xls {

// The kind's name as a spreadsheet program calls it ("Number", "Text", "Date", ...).
QString CellKindName(CellKind Kind);

// Reads the whole first worksheet of an Excel 97 (.xls) or Excel 2007 (.xlsx)
// workbook, in a short-lived reader process under memory and time limits. A file
// that is not such a workbook, is damaged or truncated, is protected with a
// password, has no worksheet, is larger than an import can use or reaches outside
// itself gives nothing, with the reason in Error; so does a reader that crashed,
// ran out of its limits or answered nonsense.
std::optional<Sheet> ReadFirstSheet(const QString &Path, QString *Error = nullptr);

// The reader program: TarkeenSheetReader beside this program, and how long it may
// take; tests set others (an empty program restores the defaults).
QString SheetReaderProgram();
void SetSheetReaderProgram(const QString &Program, int TimeoutMs = 0);

}  // namespace Tarkeen::Xls
