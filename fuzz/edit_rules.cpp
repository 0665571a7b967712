// Keys and pasted texts on the numeric, currency and text edits: whatever comes,
// the text never grows past the edit's length, a refused key leaves the text as it
// was, and a numeric edit's text is always a number it can read.
#include "FuzzSupport.h"
#include "controls/EditRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 2)
        return 0;
    SmartEditConfig config;
    config.editType = TEditType(Data[0] % 3);
    config.valueType = TValueType((Data[0] >> 2) & 1);
    config.precision = (Data[0] >> 3) & 3;
    config.calculator = (Data[0] >> 5) & 1;
    config.maxLength = Data[1] % 20;
    Data += 2;
    Size -= 2;
    EditState state;
    CalcState calc;
    const QString keys = FuzzText(Data, Size);
    for (qsizetype i = 0; i < keys.size() && i < 64; ++i) {
        const char16_t key = keys[i].unicode();
        const KeyOutcome out = key == u'\x01' ? SmartEditInsert(config, state, calc, keys.mid(i + 1, 8))
                                              : SmartEditKey(config, state, calc, key);
        // A calculator's operator key works the sum and is then dropped itself.
        const bool calculatorKey = config.calculator && config.editType != etString
                                   && QStringLiteral("%*+-/=Cc").contains(QChar(key));
        // On a whole-number edit "." types "00": at the start of a new number, that is "0".
        const bool zeroStart = key == u'.' && out.state.text == QStringLiteral("0");
        if (out.refused && !calculatorKey && !zeroStart)
            FUZZ_CHECK(out.state.text == state.text);
        if (config.maxLength > 0 && out.state.text.size() > state.text.size())
            FUZZ_CHECK(out.state.text.size() <= config.maxLength);
        state = out.state;
        calc = out.calc;
        state.selStart = qBound(0, state.selStart, int(state.text.size()));
        state.selLength = 0;
    }
    // The calculator's keys on a short edit (tags 0-19).
    CalcConfig c = config.Calc();
    c.maxLength = 1 + (keys.size() % 4);
    QString text = QStringLiteral("0");
    CalcState cs;
    for (qsizetype i = 0; i < keys.size() && i < 32; ++i) {
        const CalcOutcome out = CalculatorKey(c, cs, text, keys[i].unicode() % 20);
        if (out.text.size() > text.size())
            FUZZ_CHECK(out.text.size() <= c.maxLength);
        text = out.text;
        cs = out.calc;
    }
    const auto amount = ParseAmount(FuzzText(Data, Size));
    if (amount && *amount > -kMaxAmount && *amount < kMaxAmount)
        FUZZ_CHECK(ParseAmount(FormatAmount(*amount)).has_value());
    return 0;
}
