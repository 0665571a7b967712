// Font texts of templates and packages: what is read is in range, and what is
// written from it reads back the same.
#include "FuzzSupport.h"
#include "platform/font/FontText.h"

using namespace Tarkeen::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const auto parts = ParseFontText(FuzzText(Data, Size));
    if (!parts)
        return 0;
    FUZZ_CHECK(!parts->charset || (*parts->charset >= 0 && *parts->charset <= 255));
    FUZZ_CHECK(!parts->size || (*parts->size > 0 && *parts->size < 1000));
    FUZZ_CHECK(!parts->style || (*parts->style >= 0 && *parts->style <= 15));
    // A name holds no comma once read, so the written text splits as it did.
    if (parts->name.contains(QLatin1Char(',')) || !parts->charset || !parts->color || !parts->size || !parts->style)
        return 0;
    const QString written = FormatFontText(parts->name, *parts->charset, *parts->color, *parts->size, *parts->style);
    const auto again = ParseFontText(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->name == parts->name);
    FUZZ_CHECK(again->charset == parts->charset && again->color == parts->color && again->style == parts->style);
    // Sizes are written to ten significant digits; what was written reads back as written.
    FUZZ_CHECK(qAbs(*again->size - *parts->size) <= 1e-9 * *parts->size);
    FUZZ_CHECK(FormatFontText(again->name, *again->charset, *again->color, *again->size, *again->style) == written);
    return 0;
}
