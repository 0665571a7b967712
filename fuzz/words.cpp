// Words of amount texts: any text gives words or nothing, without undefined
// behaviour, and a whole amount's words do not change with leading zeros.
#include "FuzzSupport.h"
#include "Utility/UConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = FuzzText(Data, Size);
    const QString words = NumberToWords(text);
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits && text.size() < 40)
        FUZZ_CHECK(NumberToWords(QStringLiteral("00") + text) == words);
    if (text.size() >= 3)
        TwoDigitsToWords(text.left(2));
    return 0;
}
