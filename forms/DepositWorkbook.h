#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "platform/xls/XlsWorkbook.h"

// A workbook of cheques to deposit: the first worksheet of an Excel file, its
// first row naming the columns. The seven columns below are found by name,
// without case and in any order; other columns are ignored.

// What the list shows for an empty or unreadable due date.
extern const QString kInvalidDepositDate;

// The seven columns, in the order of the dataset.
const QStringList &DepositWorkbookFields();

// Why a workbook was refused.
enum class TDepositWorkbookFault {
    None,
    Unreadable,       // not a workbook, damaged, truncated, protected: Detail is the reason
    ColumnMissing,    // Detail is the missing name
    ColumnCount,      // a name appears more than once
    IdNotNumeric,     // Detail is the kind of the first cell that is not a number
    PriceNotNumeric,  // the same for Price
};

// One row of the sheet that is not shown as it stands.
struct TDepositWorkbookNote
{
    int SheetRow = 0;  // as a spreadsheet program numbers it, from 1 (the names are row 1)
    enum TKind { LeftOut, BadDate, BadAmount } Kind = LeftOut;
};

struct TDepositWorkbook
{
    TDepositWorkbookFault Fault = TDepositWorkbookFault::None;
    QString Detail;
    // The rows shown: ID > 0, dates normalised (or kInvalidDepositDate), Price an
    // amount in ten-thousandths (0 for an empty cell), other values as text.
    QList<QVariantList> Rows;
    QList<int> SheetRows;  // the sheet row of each shown row
    QList<TDepositWorkbookNote> Notes;
};

// Reads the whole workbook at Path before anything is shown.
TDepositWorkbook ReadDepositWorkbook(const QString &Path);

// The same rules applied to a sheet already read.
TDepositWorkbook DepositWorkbookFromSheet(const Tarkeen::Xls::Sheet &Sheet);

// The notes as lines for the user, one per sheet row.
QStringList DepositWorkbookNoteLines(const QList<TDepositWorkbookNote> &Notes);

// The declared types of the dataset's columns (Price is an amount).
QStringList DepositWorkbookTypes();
