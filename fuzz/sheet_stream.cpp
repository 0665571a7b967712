// The plain rows the workbook reader passes back: whatever comes, a sheet within
// the bounds whose rows all have one length, or a reason; a sheet read back
// writes out as the very same bytes.
#include "FuzzSupport.h"
#include "platform/xls/SheetReader.h"
#include "platform/xls/SheetStream.h"

using namespace Tarkeen::Xls;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray stream = FuzzBytes(Data, Size);
    QString error;
    const auto sheet = DecodeSheet(stream, &error);
    if (!sheet) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(sheet->Rows.size() <= kMaxRows);
    for (const auto &row : sheet->Rows) {
        FUZZ_CHECK(row.size() == sheet->Rows.first().size());
        FUZZ_CHECK(row.size() <= kMaxColumns);
    }
    FUZZ_CHECK(EncodeSheet(*sheet) == stream);
    return 0;
}
