// Scanned cheque strings, read without their name lookups: a text the firm's
// standard does not allow is refused and leaves the cheque as it was (so does an
// empty one); an accepted one has a real date, an amount above 0 and its fields
// from the text.
#include "FuzzSupport.h"
#include "Utility/SmartDate_UNT.h"
#include "cheque/Fenwa_UNT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = FuzzText(Data, Size);
    TFenwaChequeInfo info;
    info.Serial = QStringLiteral("before");
    try {
        ReadFenwaChequeFields(text, info);
    } catch (const EFenwaChequeError &) {
        FUZZ_CHECK(info.Serial == QStringLiteral("before") && info.Date.isEmpty() && info.BankCode.isEmpty());
        return 0;
    }
    // A text with no field at all is passed over.
    if (info.Serial == QStringLiteral("before")) {
        FUZZ_CHECK(info.Date.isEmpty() && info.BankCode.isEmpty());
        return 0;
    }
    QString date;
    FUZZ_CHECK(TryNormalizePersianDate(info.Date, date) && date == info.Date);
    FUZZ_CHECK(info.Price.Raw() > 0);
    FUZZ_CHECK(text.contains(info.Serial));
    return 0;
}
