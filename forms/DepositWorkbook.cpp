/*
 * Turns the first worksheet of an Excel workbook into cheque rows for a dataset, or into one fault
 * that refuses the whole book. ReadDepositWorkbook opens the file and hands the sheet to
 * DepositWorkbookFromSheet, which finds the columns, checks that ID and Price hold numbers, and
 * only then converts row by row. The first fault ends the work with no rows, while trouble in a
 * single row becomes a note and leaves the others alone. The field list, the type list and the
 * enum are tied by position, so they have to change together.
 */
#include "forms/DepositWorkbook.h"

#include <QLocale>

#include <cmath>

#include "Utility/SmartDate_UNT.h"
#include "platform/db/Currency.h"
#include "platform/xls/XlsWorkbook.h"

using Tarkeen::Xls::Cell;
using Tarkeen::Xls::CellKind;

const QString kInvalidDepositDate = QStringLiteral("تاريخ نامعتبر");

const QStringList &DepositWorkbookFields()
{
    static const QStringList fields = {QStringLiteral("ID"),         QStringLiteral("ChequeDate"), QStringLiteral("Serial"),
                                       QStringLiteral("BankName"),   QStringLiteral("BankBranch"), QStringLiteral("BankAccount"),
                                       QStringLiteral("Price")};
    return fields;
}

QStringList DepositWorkbookTypes()
{
    return {QStringLiteral("DOUBLE"),    QStringLiteral("TEXT(255)"), QStringLiteral("TEXT(255)"), QStringLiteral("TEXT(255)"),
            QStringLiteral("TEXT(255)"), QStringLiteral("TEXT(255)"), QStringLiteral("CURRENCY")};
}

namespace {

enum { kId, kDate, kSerial, kBankName, kBankBranch, kBankAccount, kPrice };

// A text of blanks counts as empty, so a cell holding only spaces does not make a numeric column
// fail.
bool IsEmpty(const Cell &c)
{
    return c.Kind == CellKind::Empty || (c.Kind == CellKind::Text && c.Text.trimmed().isEmpty());
}

// A number as a sheet shows it: whole numbers without a point or an exponent.
QString NumberText(double Value)
{
    // The finite test and the 1e15 bound keep the cast to qint64 in range.
    if (std::isfinite(Value) && Value == std::trunc(Value) && std::fabs(Value) < 1e15)
        return QString::number(qint64(Value));
    QString text = QLocale::c().toString(Value, 'f', 10);
    // 2.5 arrives as "2.5000000000" and leaves as "2.5". The loop stops at the point, so zeros of
    // the whole part survive: 3e15 loses only its decimals and then the point.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString CellText(const Cell &c)
{
    if (IsEmpty(c))
        return QString();
    return c.Kind == CellKind::Number ? NumberText(c.Number) : c.Text;
}

// A whole ID becomes an integer, 12.0 giving 12; 12.5, or a size of 1e15 and more, stays a double.
QVariant IdValue(double Value)
{
    if (Value == std::trunc(Value) && std::fabs(Value) < 1e15)
        return qint64(Value);
    return Value;
}

// The first cell of the column below the names that holds something other
// than a number; Empty when every filled cell is a number.
CellKind FirstNonNumeric(const QList<QList<Cell>> &Rows, int Column)
{
    // Row 0 holds the names. The column index is not checked here, so each row must be as wide as
    // the names row.
    for (int r = 1; r < Rows.size(); ++r) {
        const Cell &c = Rows[r][Column];
        if (!IsEmpty(c) && c.Kind != CellKind::Number)
            return c.Kind;
    }
    return CellKind::Empty;
}

}  // namespace

TDepositWorkbook ReadDepositWorkbook(const QString &Path)
{
    QString error;
    const auto sheet = Tarkeen::Xls::ReadFirstSheet(Path, &error);
    if (!sheet) {
        TDepositWorkbook book;
        book.Fault = TDepositWorkbookFault::Unreadable;
        book.Detail = error;
        return book;
    }
    return DepositWorkbookFromSheet(*sheet);
}

TDepositWorkbook DepositWorkbookFromSheet(const Tarkeen::Xls::Sheet &Sheet)
{
    TDepositWorkbook book;
    // The columns by name.
    const QStringList &fields = DepositWorkbookFields();
    QList<int> columns;
    // A sheet without rows gives an empty list here, so it ends as ColumnMissing for ID.
    const QList<Cell> names = Sheet.Rows.value(0);
    for (const QString &field : fields) {
        QList<int> found;
        for (int c = 0; c < names.size(); ++c)
            if (names[c].Kind == CellKind::Text && names[c].Text.compare(field, Qt::CaseInsensitive) == 0)
                found << c;
        if (found.isEmpty()) {
            book.Fault = TDepositWorkbookFault::ColumnMissing;
            book.Detail = field;
            return book;
        }
        if (found.size() > 1) {
            book.Fault = TDepositWorkbookFault::ColumnCount;
            return book;
        }
        // columns[i] is the sheet column of fields[i], which lets the enum index it whatever order
        // the sheet uses.
        columns << found.first();
    }
    // ID is tested before Price, so a book wrong in both reports ID. Past this loop a filled cell
    // in either column is known to be a number.
    for (const auto &[index, fault] : {std::pair{kId, TDepositWorkbookFault::IdNotNumeric},
                                       std::pair{kPrice, TDepositWorkbookFault::PriceNotNumeric}}) {
        const CellKind kind = FirstNonNumeric(Sheet.Rows, columns[index]);
        if (kind != CellKind::Empty) {
            book.Fault = fault;
            book.Detail = Tarkeen::Xls::CellKindName(kind);
            return book;
        }
    }

    for (int r = 1; r < Sheet.Rows.size(); ++r) {
        QList<Cell> cells;
        for (int c : std::as_const(columns))
            cells << Sheet.Rows[r][c];
        // The index counts from 0 and the sheet from 1: index 4 is sheet row 5.
        const int sheetRow = r + 1;
        const Cell &id = cells[kId];
        if (IsEmpty(id) || !(id.Number > 0)) {
            // A row with nothing in the seven columns is only the sheet's blank space.
            if (std::any_of(cells.begin(), cells.end(), [](const Cell &c) { return !IsEmpty(c); }))
                book.Notes << TDepositWorkbookNote{sheetRow, TDepositWorkbookNote::LeftOut};
            continue;
        }
        const Cell &price = cells[kPrice];
        qint64 amount = 0;
        if (!IsEmpty(price)) {
            const double raw = std::nearbyint(price.Number * Tarkeen::Db::Currency::Scale);
            // 1250.5 becomes 12505000 ten-thousandths. The bounds lie just inside the qint64
            // range, as casting a larger double is undefined; the negated test also catches NaN.
            if (!(raw >= -9.2e18 && raw <= 9.2e18)) {
                book.Notes << TDepositWorkbookNote{sheetRow, TDepositWorkbookNote::BadAmount};
                // Leaving here, before the date is looked at, keeps a row to one note at most.
                continue;
            }
            amount = qint64(raw);
        }
        // Only a text (or a number typed without separators) can hold a solar date;
        // a date cell of the sheet is a Gregorian day.
        const Cell &date = cells[kDate];
        // An empty date keeps this text without a note; an unreadable one keeps it too, but is
        // noted, and the row is still shown.
        QString dateText = kInvalidDepositDate;
        if (!IsEmpty(date)) {
            QString normalized;
            const bool readable = (date.Kind == CellKind::Text || date.Kind == CellKind::Number)
                                  && TryNormalizePersianDate(CellText(date), normalized);
            if (readable)
                dateText = normalized;
            else
                book.Notes << TDepositWorkbookNote{sheetRow, TDepositWorkbookNote::BadDate};
        }
        // The order must be that of DepositWorkbookFields, and SheetRows grows in step so that
        // both lists share an index.
        book.Rows << QVariantList{IdValue(id.Number),           dateText,
                                  CellText(cells[kSerial]),     CellText(cells[kBankName]),
                                  CellText(cells[kBankBranch]), CellText(cells[kBankAccount]),
                                  amount};
        book.SheetRows << sheetRow;
    }
    return book;
}

QStringList DepositWorkbookNoteLines(const QList<TDepositWorkbookNote> &Notes)
{
    QStringList lines;
    for (const TDepositWorkbookNote &n : Notes) {
        QString what;
        switch (n.Kind) {
        case TDepositWorkbookNote::LeftOut:
            what = QStringLiteral("کد خالی است یا بزرگتر از صفر نیست؛ سطر نمایش داده نشد.");
            break;
        case TDepositWorkbookNote::BadDate:
            what = QStringLiteral("تاریخ چک قابل خواندن نیست.");
            break;
        case TDepositWorkbookNote::BadAmount:
            what = QStringLiteral("مبلغ خارج از محدوده است؛ سطر نمایش داده نشد.");
            break;
        }
        lines << QStringLiteral("سطر %1: %2").arg(n.SheetRow).arg(what);
    }
    return lines;
}
