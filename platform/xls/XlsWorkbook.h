#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Tarkeen::Xls {

// What a cell of a worksheet holds.
enum class CellKind { Empty, Number, Text, Date, DateTime, Time };

struct Cell
{
    CellKind Kind = CellKind::Empty;
    double Number = 0;  // for Number
    QString Text;       // for Text; "yyyy-mm-dd", "hh:mm:ss" or both for the date kinds
};

// The cells of one worksheet, row by row; every row has the sheet's column count.
struct Sheet
{
    QString Name;
    QList<QList<Cell>> Rows;
};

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
