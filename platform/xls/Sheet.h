#pragma once

#include <QList>
#include <QString>

// A worksheet as an import reads it, and the part of one it can use: what
// the workbook reader hands back and what checks its answer share.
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

// The part of a sheet an import can use; a sheet holding values beyond it is refused.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
inline constexpr qint64 kMaxCells = 1000000;  // of the used area, rows times columns
inline constexpr int kMaxCellText = 32767;    // characters, as spreadsheet programs allow

}  // namespace Tarkeen::Xls
