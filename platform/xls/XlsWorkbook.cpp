#include "platform/xls/XlsWorkbook.h"

#include <QFile>

#include <freexl.h>

namespace Tarkeen::Xls {

namespace {

QString ErrorText(int Code)
{
    switch (Code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory to read the workbook");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("the file is not an Excel 97 workbook (.xls)");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("the workbook is truncated");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no workbook");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("the workbook's texts cannot be read");
    default:
        return QStringLiteral("the workbook is damaged (error %1)").arg(Code);
    }
}

// Closes the handle on every way out.
struct Handle
{
    const void *Value = nullptr;
    ~Handle()
    {
        if (Value)
            freexl_close(Value);
    }
};

bool Fail(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
    return false;
}

}  // namespace

QString CellKindName(CellKind Kind)
{
    switch (Kind) {
    case CellKind::Empty:
        return QStringLiteral("Empty");
    case CellKind::Number:
        return QStringLiteral("Number");
    case CellKind::Text:
        return QStringLiteral("Text");
    case CellKind::Date:
        return QStringLiteral("Date");
    case CellKind::DateTime:
        return QStringLiteral("DateTime");
    case CellKind::Time:
        return QStringLiteral("Time");
    }
    return {};
}

std::optional<Sheet> ReadFirstSheet(const QString &Path, QString *Error)
{
    if (!QFile::exists(Path)) {
        Fail(Error, ErrorText(FREEXL_FILE_NOT_FOUND));
        return std::nullopt;
    }
    Handle book;
    int rc = freexl_open(QFile::encodeName(Path).constData(), &book.Value);
    if (rc != FREEXL_OK) {
        Fail(Error, ErrorText(rc));
        return std::nullopt;
    }
    unsigned int info = 0;
    if (freexl_get_info(book.Value, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        Fail(Error, QStringLiteral("the workbook is protected with a password"));
        return std::nullopt;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(book.Value, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        Fail(Error, QStringLiteral("the workbook has no worksheet"));
        return std::nullopt;
    }
    if ((rc = freexl_select_active_worksheet(book.Value, 0)) != FREEXL_OK) {
        Fail(Error, ErrorText(rc));
        return std::nullopt;
    }
    Sheet sheet;
    const char *name = nullptr;
    if (freexl_get_worksheet_name(book.Value, 0, &name) == FREEXL_OK && name)
        sheet.Name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if ((rc = freexl_worksheet_dimensions(book.Value, &rows, &columns)) != FREEXL_OK) {
        Fail(Error, ErrorText(rc));
        return std::nullopt;
    }
    sheet.Rows.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QList<Cell> line;
        line.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if ((rc = freexl_get_cell_value(book.Value, r, c, &value)) != FREEXL_OK) {
                Fail(Error, ErrorText(rc));
                return std::nullopt;
            }
            Cell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.Kind = CellKind::Number;
                cell.Number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.Kind = CellKind::Number;
                cell.Number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.Kind = CellKind::Text;
                cell.Text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cell.Kind = value.type == FREEXL_CELL_DATE       ? CellKind::Date
                            : value.type == FREEXL_CELL_DATETIME ? CellKind::DateTime
                                                                 : CellKind::Time;
                cell.Text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                break;
            }
            line << cell;
        }
        sheet.Rows << line;
    }
    return sheet;
}

}  // namespace Tarkeen::Xls
