// Date texts typed or read from sheets: an accepted date is year/mm/dd of a real
// month and day and normalises to itself; a refused one gives the invalid-date text.
#include "FuzzSupport.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/UConvert.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = FuzzText(Data, Size);
    QString normalized;
    if (!TryNormalizePersianDate(text, normalized)) {
        FUZZ_CHECK(normalized == QStringLiteral("تاریخ نامعتبر"));
        return 0;
    }
    static const QRegularExpression shape(QStringLiteral("^\\d+/\\d{2}/\\d{2}$"));
    FUZZ_CHECK(shape.match(normalized).hasMatch());
    const int month = normalized.right(5).left(2).toInt();
    const int day = normalized.right(2).toInt();
    FUZZ_CHECK(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    FUZZ_CHECK(month <= 6 || day <= 30);
    QString twice;
    FUZZ_CHECK(TryNormalizePersianDate(normalized, twice) && twice == normalized);
    DateToWords(normalized, true);
    return 0;
}
