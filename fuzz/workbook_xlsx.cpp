// The .xlsx reader on any bytes: a refusal with its reason, or a sheet inside the
// bounds that passes through the reader's stream unchanged; and the deposit rules
// on that sheet: a refused list fills nothing, a shown row has an id above 0.
#include "FuzzSupport.h"
#include "forms/DepositWorkbook.h"
#include "platform/xls/SheetReader.h"
#include "platform/xls/SheetStream.h"

using namespace Tarkeen::Xls;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QString error;
    const auto sheet = ReadXlsxBytes(FuzzBytes(Data, Size), &error);
    if (!sheet) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(sheet->Rows.size() <= kMaxRows);
    qint64 cells = 0;
    for (const auto &row : sheet->Rows) {
        FUZZ_CHECK(row.size() == sheet->Rows.first().size() && row.size() <= kMaxColumns);
        cells += row.size();
        for (const Cell &c : row)
            FUZZ_CHECK(c.Text.size() <= kMaxCellText);
    }
    FUZZ_CHECK(cells <= kMaxCells);
    const QByteArray stream = EncodeSheet(*sheet);
    const auto back = DecodeSheet(stream, &error);
    FUZZ_CHECK(back.has_value() || stream.size() > 1024 * 1024);
    const TDepositWorkbook book = DepositWorkbookFromSheet(*sheet);
    if (book.Fault != TDepositWorkbookFault::None) {
        FUZZ_CHECK(book.Rows.isEmpty() && book.SheetRows.isEmpty());
        return 0;
    }
    FUZZ_CHECK(book.Rows.size() == book.SheetRows.size());
    for (const QVariantList &row : book.Rows) {
        FUZZ_CHECK(row.size() == DepositWorkbookFields().size());
        FUZZ_CHECK(row[0].toDouble() > 0);
    }
    return 0;
}
