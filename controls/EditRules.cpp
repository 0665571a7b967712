/*
 * Works out what a key does to an edit's text, caret and calculator state, and returns the result
 * as a value. Nothing is remembered between calls, so the EditState and CalcState of one outcome
 * are the input of the next. A key's digit is folded to ASCII first, then the config's gates
 * apply, plainKey builds the candidate text, fitsNumberEdit judges it for number edits, and
 * currency text is regrouped last. The smart edit's operator keys branch off to CalculatorKey,
 * where applyPending does the arithmetic. Inserted text is replayed through the same key functions
 * one character at a time.
 */
#include "controls/EditRules.h"

#include "platform/db/Currency.h"

#include <charconv>
#include <cmath>

#include "controls/Sharing_UNT.h"

// Stops the build if the two limits drift apart. fitsNumberEdit compares against kMaxMoney alone,
// so a smaller MaxUnits would otherwise go unnoticed until an amount failed to fit.
static_assert(qint64(kMaxMoney) == Tarkeen::Db::Currency::MaxUnits);

namespace {

const QString kInvalidAmount = QStringLiteral("مبلغ نامعتبر");
const QString kInvalidValue = QStringLiteral("مقدار نامعتبر");
const QString kNoNegative = QStringLiteral("مبلغ به صورت منفی مجاز نمی باشد");
const QString kNoDecimals = QStringLiteral("در این بخش نمی توانید عدد اعشاری وارد کنید.");
const QString kTooLarge = QStringLiteral("نتیجه عملیات از بزرگترین مقدار مجاز بیشتر است.");
const QString kResult = QStringLiteral("نتیجه عملیات  : ");

// ASCII only, so digits of other scripts must pass through normalizeDigit first; fitsNumberEdit
// fails on one that did not.
bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// Each block holds its ten digits in order, so the distance from the block's zero is the digit's
// value: 0x06F5 - 0x06F0 = 5 gives '5'.
char16_t normalizeDigit(char16_t c)
{
    if (c >= 0x06F0 && c <= 0x06F9)
        return char16_t('0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669)
        return char16_t('0' + (c - 0x0660));
    return c;
}

// Flags start false and there is no balloon, so returning this untouched means the key was let
// through without an effect.
KeyOutcome outcomeOf(const EditState &state, const CalcState &calc)
{
    KeyOutcome o;
    o.state = state;
    o.calc = calc;
    return o;
}

EditState atEnd(const QString &text)
{
    return {text, int(text.size()), 0};
}

EditState withCaret(const QString &text, int caret)
{
    return {text, caret, 0};
}

// What the platform's edit does with a key: insert over the selection (within
// maxLength), Backspace and Delete. nullopt when the length limit refuses it.
std::optional<EditState> plainKey(const EditState &s, char16_t key, int maxLength)
{
    QString text = s.text;
    // A stale caret or selection is pulled into the text, the caret first because the length's
    // limit depends on it: caret 3 with length 9 in a five-character text selects 2.
    int caret = std::clamp(s.selStart, 0, int(text.size()));
    const int sel = std::clamp(s.selLength, 0, int(text.size()) - caret);
    if (key == kBackspace || key == kDelete) {
        // At the start Backspace, and at the end Delete, match no branch; the text comes back
        // unchanged as a success, not as nullopt.
        if (sel > 0)
            text.remove(caret, sel);
        else if (key == kBackspace && caret > 0)
            text.remove(--caret, 1);
        else if (key == kDelete && caret < text.size())
            text.remove(caret, 1);
        return withCaret(text, caret);
    }
    // The selection goes before the length is measured, so typing over selected text works even in
    // a full edit.
    text.remove(caret, sel);
    if (maxLength > 0 && text.size() + 1 > maxLength)
        return std::nullopt;
    text.insert(caret, QChar(key));
    return withCaret(text, caret + 1);
}

// Whether a number edit may hold the text: digits with an optional leading
// "-" and one ".", no more decimals than it allows, and no longer than its
// length once grouped. "", "-" and "5." pass: they are numbers on their way.
bool fitsNumberEdit(const QString &text, bool currency, bool allowDecimals, int precision, int maxLength)
{
    // Separators are only drawn, and after a keystroke they may sit in the wrong places, as in
    // "1,2345". They are ignored here and put back for the length test at the end.
    const QString bare = QString(text).remove(QLatin1Char(','));
    const qsizetype start = bare.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype dot = -1;
    // A second "." finds dot already set, falls to the digit test and fails there, as does a "-"
    // anywhere but in front.
    for (qsizetype i = start; i < bare.size(); ++i) {
        if (bare.at(i) == QLatin1Char('.') && dot < 0)
            dot = i;
        else if (!isDigit(bare.at(i).unicode()))
            return false;
    }
    // The decimals number size - dot - 1: "12.345" has 6 - 2 - 1 = 3 and fails a precision of 2,
    // while "5." has 0 and passes.
    if (dot >= 0 && (!allowDecimals || bare.size() - dot - 1 > precision))
        return false;
    if (currency) {
        // An amount past what an amount field holds is refused here, not wrapped later.
        static const QString largest = QString::number(qint64(kMaxMoney));
        // Compared as text, so a long run of digits cannot overflow a number type. Once leading
        // zeros are gone ("007" becomes "7"), the longer string is the larger number, and at equal
        // length character order is numeric order.
        QString whole = bare.mid(start, (dot < 0 ? bare.size() : dot) - start);
        while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
            whole.remove(0, 1);
        if (whole.size() > largest.size() || (whole.size() == largest.size() && whole > largest))
            return false;
    }
    // The limit counts what will be shown: a currency text "1234567" is measured as "1,234,567", 9
    // characters instead of 7.
    return maxLength <= 0 || (currency ? RegroupAmount(bare) : bare).size() <= maxLength;
}

bool fitsCalculator(const CalcConfig &cfg, const QString &text)
{
    return fitsNumberEdit(text, cfg.currency, cfg.allowDecimals, cfg.precision, cfg.maxLength);
}

// A refused result can be far larger than an edit shows. From 1e18 on it is written with 15
// significant digits in general form, which fits the small buffer, where fixed form could need
// hundreds of digits.
QString messageNumber(long double value)
{
    if (std::fabs(value) < 1e18L)
        return FormatAmount(value);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// newNumber can stay as it is, because CalculatorKey takes a text of "0" as the start of a new
// number anyway.
void refuseResult(CalcOutcome &o, const QString &title, const QString &message)
{
    o.balloon = Balloon{title, message};
    o.text = QStringLiteral("0");
    o.calc.accumulator = 0;
    o.calc.pending = opNone;
}

// Text that does not parse, such as a lone "-", counts as 0, so the arithmetic has an operand in
// every case.
long double textValue(const QString &text)
{
    return ParseAmount(text.isEmpty() ? QStringLiteral("0") : text).value_or(0);
}

// Combines the shown number with the accumulator by the operator stored earlier, not the one just
// pressed, so a chain runs left to right without precedence: 2 + 3 * 4 = makes 5 at "*" and 20 at
// "=". A fresh CalcState works as well, since it adds the first number to 0.
void applyPending(const CalcConfig &cfg, CalcOutcome &o)
{
    if (o.text.isEmpty())
        o.text = QStringLiteral("0");
    const long double x = textValue(o.text);
    long double acc = o.calc.accumulator;
    // Division by zero gives 0 instead of infinity, and opNone falls to the default, which takes
    // the shown number as the first operand.
    switch (o.calc.pending) {
    case opAdd: acc += x; break;
    case opMultiply: acc *= x; break;
    case opSubtract: acc -= x; break;
    case opDivide: acc = x == 0 ? 0 : acc / x; break;
    default: acc = x; break;
    }
    // An overflowing product ends here as 0, so the comparisons, rounding and formatting below
    // work on a finite number.
    if (!std::isfinite(acc))
        acc = 0;
    o.calc.accumulator = acc;
    const QString s = messageNumber(acc);
    // The button edit refuses negative results for numeric and currency alike, the smart edit for
    // currency only, so a numeric smart edit can go below zero.
    const bool refuseNegative = cfg.buttonEdit ? (cfg.currency || cfg.numeric) : cfg.currency;
    if (refuseNegative && acc < 0) {
        const QString message = cfg.buttonEdit ? kNoNegative + QStringLiteral(".\n") : kNoNegative + QStringLiteral("\n\r");
        refuseResult(o, kInvalidAmount, message + kResult + s);
        return;
    }
    // A fraction is refused here, not rounded away: 7 / 2 in an edit without decimals reports 3.5
    // in the balloon and leaves "0" as the text.
    if ((cfg.precision == 0 || !cfg.allowDecimals) && acc != std::trunc(acc)) {
        refuseResult(o, kInvalidValue, kNoDecimals + QLatin1Char('\n') + kResult + s);
        return;
    }
    // Kept to the edit's decimals, as a written value is.
    if (cfg.allowDecimals) {
        acc = RoundHalfEven(acc, cfg.precision);
        // The accumulator is rounded together with the text, so the next operation goes on from
        // the number shown: 10 / 3 at precision 2 continues from 3.33.
        o.calc.accumulator = acc;
    }
    // More digits than an edit can hold would be shown rounded or cut: refuse instead.
    if (std::fabs(acc) > kMaxAmount || !fitsCalculator(cfg, FormatAmount(acc))) {
        refuseResult(o, kInvalidAmount, kTooLarge + QLatin1Char('\n') + kResult + s);
        return;
    }
    o.text = FormatAmount(acc);
    // Makes the next digit tag replace the result; without it, typing 7 after a result of 5 would
    // give "57".
    o.calc.newNumber = true;
}

}  // namespace

QString NormalizeDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = QChar(normalizeDigit(c.unicode()));
    return result;
}

QString RegroupAmount(const QString &text)
{
    // Three characters cannot need a separator, and they are returned without passing through
    // KeepNumericChars.
    if (text.size() <= 3)
        return text;
    return AddThousandSeparators(KeepNumericChars(text));
}

EditState RegroupKeepingCaret(const EditState &state)
{
    const QString grouped = RegroupAmount(state.text);
    // A text that is already grouped keeps its selection; one that changes gets only a caret.
    if (grouped == state.text)
        return state;
    // Counting from the end lets separators appear on the left without moving the caret among the
    // digits: "1234" with the caret at 2 becomes "1,234" with it at 5 + 2 - 4 = 3, still before
    // the "3". The clamp matters when a separator vanishes and the caret was at the start: "1,23"
    // at 0 would give 3 + 0 - 4 = -1.
    const int caret = std::clamp(int(grouped.size()) + state.selStart - int(state.text.size()), 0, int(grouped.size()));
    return withCaret(grouped, caret);
}

std::optional<long double> ParseAmount(const QString &text)
{
    const QByteArray latin = NormalizeDigits(text).remove(QLatin1Char(',')).toLatin1();
    if (latin.isEmpty())
        return std::nullopt;
    long double value = 0;
    const char *begin = latin.constData(), *end = begin + latin.size();
    // The fixed format takes no exponent, and the test of r.ptr demands that the whole text was
    // read: "12a" and "1e5" give nullopt, not 12 and 1.
    auto r = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return value;
}

QString FormatAmount(long double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    const long double magnitude = std::fabs(value);
    // Whole digits and decimals share a budget of 15: 1234.5 has 4 whole digits, so 11 decimals
    // are written and their zeros trimmed to "1234.5". Below 1 the leading zero counts as one
    // digit, which also keeps negative logarithms out of the count.
    const int intDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, 15 - intDigits);
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    // Zeros are trimmed only after a point; without this test a whole number of 15 digits or more
    // would lose its own trailing zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative such as -1e-20 is written as all zeros and trimmed to "-0", which would look
    // like a negative amount.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

long double RoundHalfEven(long double value, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    // nearbyint follows the current floating-point rounding mode, by default to nearest with ties
    // to even: 0.125 at 2 decimals scales to 12.5 and gives 0.12, while 0.375 scales to 37.5 and
    // gives 0.38. Code that changes the mode changes this result.
    return std::nearbyint(value * scale) / scale;
}

// buttonEdit stays false, which selects the smart edit's sign rules in CalculatorKey. The
// precision is copied even when decimals are off, so readers must test allowDecimals as well.
CalcConfig SmartEditConfig::Calc() const
{
    CalcConfig c;
    c.currency = editType == etCurrency;
    c.numeric = editType == etNumeric;
    c.allowDecimals = valueType == vtFloat && precision > 0;
    c.precision = precision;
    c.maxLength = maxLength;
    return c;
}

// Tags 0 to 9 are digits and the others CalcKey values; an unknown tag returns text and state
// unchanged. The text is the operand being typed, while the accumulator holds what came before it.
CalcOutcome CalculatorKey(const CalcConfig &cfg, const CalcState &calc, const QString &text, int tag)
{
    CalcOutcome o;
    o.text = text;
    o.calc = calc;
    // Taken before any branch clears newNumber. Replacing a lone "0" is what prevents numbers like
    // "05".
    const bool startsNew = o.text == QLatin1String("0") || o.calc.newNumber;
    if (tag >= 0 && tag <= 9) {
        const QString digit = QString::number(tag);
        if (startsNew) {
            o.text = digit;
            o.calc.newNumber = false;
        } else if (!fitsCalculator(cfg, o.text + digit)) {
            o.beep = true;  // no more digits or decimals than typing allows
        } else {
            o.text += digit;
        }
        return o;
    }
    switch (tag) {
    case ckAdd:
    case ckSubtract:
    case ckMultiply:
    case ckDivide:
        applyPending(cfg, o);
        // Stored only after applyPending, which must still see the previous operator. It is stored
        // after a refused result too, so the chain then goes on from 0.
        o.calc.pending = tag == ckAdd ? opAdd : tag == ckSubtract ? opSubtract : tag == ckMultiply ? opMultiply : opDivide;
        break;
    case ckPlusMinus:
        // In the button edit this key can only take a minus away; a text without one stays as it
        // is and gets a balloon showing the refused number.
        if (cfg.buttonEdit) {
            if (o.text != QLatin1String("0") && o.text.contains(QLatin1Char('-')))
                o.text.remove(0, 1);
            else if (!o.text.contains(QLatin1Char('-')))
                o.balloon = Balloon{kInvalidAmount, kNoNegative + QStringLiteral("\n\r") + kResult + QLatin1Char('-') + o.text};
        } else if (o.text != QLatin1String("0")) {
            // A currency text cannot gain a minus here but can lose one. A numeric text toggles,
            // as long as the longer text still fits.
            if (cfg.currency && !o.text.contains(QLatin1Char('-')))
                o.balloon = Balloon{kInvalidAmount, kNoNegative + QStringLiteral("\n\r") + kResult + QLatin1Char('-') + o.text};
            else if (o.text.startsWith(QLatin1Char('-')))
                o.text.remove(0, 1);
            else if (fitsCalculator(cfg, QLatin1Char('-') + o.text))
                o.text.prepend(QLatin1Char('-'));
            else
                o.beep = true;  // the sign would not fit the edit's length
        }
        break;
    case ckDot:
        // A second point is ignored without a beep. After a finished result the point belongs to a
        // new number, so a point in the old text does not count and "0." begins.
        if (!startsNew && o.text.contains(QLatin1Char('.')))
            break;
        if (!cfg.allowDecimals || !fitsCalculator(cfg, startsNew ? QStringLiteral("0.") : o.text + QLatin1Char('.'))) {
            o.beep = true;  // no decimals here, or no room for the point
        } else if (startsNew) {
            o.text = QStringLiteral("0.");
            o.calc.newNumber = false;
        } else {
            o.text += QLatin1Char('.');
        }
        break;
    case ckClear:
        o.text = QStringLiteral("0");
        o.calc.accumulator = 0;
        o.calc.pending = opNone;
        break;
    case ckEquals:
        applyPending(cfg, o);
        if (o.text.isEmpty())
            o.text = QStringLiteral("0");
        // With the operator dropped, the next one takes the shown number as its first operand:
        // after 2 + 3 = the text is "5", and "+" keeps 5 where a leftover opAdd would make it 10.
        o.calc.accumulator = textValue(o.text);
        o.calc.pending = opNone;
        break;
    case ckPercent: {
        if (o.text.isEmpty())
            o.text = QStringLiteral("0");
        // The percentage is taken of the accumulator, and only the text is replaced: 200 + 10 %
        // shows 20, and "=" then gives 220 because the pending addition is still there. A refused
        // percentage leaves the text alone, unlike applyPending, which resets it.
        long double r = o.calc.accumulator * textValue(o.text) / 100;
        if ((cfg.precision == 0 || !cfg.allowDecimals) && r != std::trunc(r)) {
            o.balloon = Balloon{kInvalidValue, kNoDecimals + QLatin1Char('\n') + kResult + messageNumber(r)};
            break;
        }
        if (cfg.allowDecimals)
            r = RoundHalfEven(r, cfg.precision);
        // The magnitude is tested first, so FormatAmount is not asked to write a huge number in
        // fixed form.
        if (std::fabs(r) > kMaxAmount || !fitsCalculator(cfg, FormatAmount(r)))
            o.balloon = Balloon{kInvalidAmount, kTooLarge + QLatin1Char('\n') + kResult + messageNumber(r)};
        else
            o.text = FormatAmount(r);
        break;
    }
    case ckZeroZero:
        // Two zeros on a fresh number are still just 0, so the text stays a single "0".
        if (startsNew) {
            o.text = QStringLiteral("0");
            o.calc.newNumber = false;
        } else if ((cfg.maxLength == 0 || o.text.size() + 2 < cfg.maxLength) && fitsCalculator(cfg, o.text + QStringLiteral("00"))) {
            o.text += QStringLiteral("00");
        } else {
            o.beep = true;
        }
        break;
    default:
        break;
    }
    return o;
}

// Empty input gives "0" too, since chop does nothing to it. "-5" leaves "-", which textValue reads
// as 0.
QString CalculatorBackspace(const QString &text)
{
    QString t = text;
    t.chop(1);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

namespace {

}  // namespace

// Keys above 255 are refused outright, so a Persian digit must be folded before it is tested here.
// Enter fails in both modes; Backspace fails only while the editor is disabled.
bool IsValidSpinChar(bool editorEnabled, char16_t key)
{
    const bool control = key < 32 || key == kDelete;
    if (!editorEnabled)
        return control && key != kBackspace && key != kEnter;
    if (key > 255)
        return false;
    return key == '+' || key == '-' || isDigit(key) || key == '.' || (control && key != kEnter);
}

namespace {

// Leaves the state in the outcome alone, and that state may already differ from the input: a
// calculator operator comes back refused with its result as the text.
KeyOutcome refused(KeyOutcome o)
{
    o.beep = true;
    o.refused = true;
    return o;
}

KeyOutcome finish(KeyOutcome o, const EditState &state, bool currency)
{
    o.state = currency ? RegroupKeepingCaret(state) : state;
    return o;
}

}  // namespace

// The order of the gates matters: read-only comes before anything that changes the text, and the
// calculator before the number rules, which refuse its operators. Changes are collected in o, so
// later returns carry them along.
KeyOutcome SmartEditKey(const SmartEditConfig &cfg, const EditState &state, const CalcState &calc, char16_t rawKey)
{
    KeyOutcome o = outcomeOf(withCaret(state.text, state.selStart), calc);
    o.state.selLength = state.selLength;
    const bool number = cfg.editType != etString;
    const bool currency = cfg.editType == etCurrency;
    // Persian and Arabic-Indic digits are the same keys as the ASCII ones.
    const char16_t key = normalizeDigit(rawKey);
    if (cfg.readOnly || !cfg.editorEnabled)
        return refused(o);
    // Only a text edit lets Enter through; in a number edit it reaches a refusal further down.
    if (cfg.editType == etString && key == kEnter)
        return o;
    if (cfg.rangeChecked && !IsValidSpinChar(cfg.editorEnabled, key))
        return refused(o);
    if (key == kDelete && o.state.text.isEmpty()) {  // Delete on an empty text clears the edit
        o.state = atEnd(number ? QStringLiteral("0") : QString());
        o.calc = CalcState{};
        return o;
    }
    // When rangeChecked is set only "+" and "-" arrive here, since IsValidSpinChar has already
    // refused the other calculator characters. For "C" the tag stays -1, so the clearing is done
    // on the spot and CalculatorKey is not called.
    if (cfg.calculator && number) {
        int tag = -1;
        switch (key) {
        case '%': tag = ckPercent; break;
        case '*': tag = ckMultiply; break;
        case '+': tag = ckAdd; break;
        case '-': tag = ckSubtract; break;
        case '/': tag = ckDivide; break;
        case '=': tag = ckEquals; break;
        case 'C':
        case 'c':
            o.state = atEnd(QStringLiteral("0"));
            o.calc.newNumber = true;
            o.calc.pending = opNone;
            break;
        default: break;
        }
        if (tag >= 0) {
            // The beep of this outcome needs no copying, because the refusal that follows sets it
            // anyway.
            const CalcOutcome c = CalculatorKey(cfg.Calc(), o.calc, o.state.text, tag);
            o.state = currency ? RegroupKeepingCaret(atEnd(c.text)) : atEnd(c.text);
            o.calc = c.calc;
            o.balloon = c.balloon;
        }
        // The operator key itself goes on and is refused below.
    }
    if (!number) {
        if (auto s = plainKey(o.state, key, cfg.maxLength))
            return finish(o, *s, false);
        return refused(o);
    }
    const QString &text = o.state.text;
    const bool startsNew = text == QLatin1String("0") || o.calc.newNumber;
    const bool allowDecimals = cfg.valueType == vtFloat && cfg.precision > 0;
    // A typed key never leaves anything but a number the edit can hold.
    auto accept = [&](const EditState &next) {
        // Deletions skip the check, so a text that already breaks the limits can still be
        // shortened.
        const bool deletion = key == kBackspace || key == kDelete;
        if (!deletion && !fitsNumberEdit(next.text, currency, allowDecimals, cfg.precision, cfg.maxLength))
            return refused(o);
        return finish(o, next, currency);
    };
    if (key == '.' && !allowDecimals) {
        // No decimals: the "." key types "00".
        if (startsNew) {
            o.state = atEnd(QStringLiteral("0"));
            o.calc.newNumber = false;
            return refused(o);
        }
        // The zeros go to the end wherever the caret is: "12" becomes "1200".
        if (cfg.maxLength == 0 || text.size() + 2 < cfg.maxLength)
            return accept(atEnd(text + QStringLiteral("00")));
        return refused(o);
    }
    if (!(isDigit(key) || key == '.' || key == kBackspace || key == kDelete))
        return refused(o);
    const int dot = int(text.indexOf(QLatin1Char('.')));
    // Applies only with the caret behind the point: "1.25" at precision 2 already has 4 - 1 - 1 =
    // 2 decimals, so a third is refused there, while digits before the point may still be added.
    if (cfg.valueType == vtFloat && key != kBackspace && key != kDelete && dot > 0 && o.state.selStart > dot &&
        text.size() - dot - 1 >= cfg.precision)
        return refused(o);
    if (startsNew && isDigit(key)) {
        // Must be cleared along with the replacement; left set, typing 1 and then 2 would end as
        // "2" instead of "12".
        o.calc.newNumber = false;
        return finish(o, atEnd(QString(QChar(key))), currency);
    }
    if (text.size() == 1 && key == kBackspace)
        return finish(o, atEnd(QStringLiteral("0")), currency);
    if (key == '.' && dot >= 0)
        return refused(o);
    // The point goes behind the single character wherever the caret is, so "0" becomes "0." and no
    // text starts with a bare point this way.
    if (text.size() == 1 && key == '.')
        return accept(atEnd(text + QLatin1Char('.')));
    if (auto s = plainKey(o.state, key, cfg.maxLength))
        return accept(*s);
    return refused(o);
}

KeyOutcome ButtonEditKey(const ButtonEditConfig &cfg, const EditState &state, const CalcState &calc, char16_t rawKey)
{
    // Typing keeps the calculator's pending operation; only clearing the edit drops it.
    KeyOutcome o = outcomeOf(state, calc);
    const char16_t key = normalizeDigit(rawKey);
    const bool number = cfg.editType == betNumeric || cfg.editType == betCurrency;
    const bool currency = cfg.editType == betCurrency;
    if (cfg.readOnly)
        return refused(o);
    if (cfg.showButton) {
        if (key == '+') {
            o.buttonClick = true;
            return o;
        }
        // Delete is code 127 and thus above '9' too; without the exception it would open the
        // picker. Persian digits are already folded, so they count as digits here and not as
        // letters.
        if (cfg.editType == betEntity && key > '9' && key != kDelete) {
            o.buttonClick = true;
            o.searchKey = QString(QChar(key));
            return o;
        }
    }
    if (key == kDelete && state.text.isEmpty()) {
        o.state = atEnd(number ? QStringLiteral("0") : QString());
        o.calc = CalcState{};
        return o;
    }
    const QString &text = state.text;
    switch (cfg.editType) {
    case betString:
        if (key == kEnter)
            return o;
        break;
    case betEntity:
        if (!(isDigit(key) || key == kBackspace || key == kDelete))
            return refused(o);
        // An entity text may become empty, where the number types below fall back to "0".
        if (key == kBackspace && text.size() == 1)
            return finish(o, atEnd(QString()), false);
        break;
    case betNumeric:
    case betCurrency: {
        // Unlike the smart edit, where this key types "00", the button edit refuses the point when
        // it has no decimals.
        if (key == '.' && (cfg.valueType == vtInt || cfg.precision == 0))
            return refused(o);
        if (!(isDigit(key) || key == '.' || key == kBackspace || key == kDelete))
            return refused(o);
        const int dot = int(text.indexOf(QLatin1Char('.')));
        if (cfg.valueType == vtFloat && key != kBackspace && key != kDelete && dot > 0 && state.selStart > dot &&
            text.size() - dot - 1 >= cfg.precision)
            return refused(o);
        if (isDigit(key) && text == QLatin1String("0"))
            return finish(o, atEnd(QString(QChar(key))), currency);
        if (key == kBackspace && text.size() == 1)
            return finish(o, atEnd(QStringLiteral("0")), currency);
        if (key == '.' && dot >= 0)
            return refused(o);
        if (key == '.' && text.size() == 1)
            return fitsNumberEdit(text + QLatin1Char('.'), currency, true, cfg.precision, cfg.maxLength)
                       ? finish(o, atEnd(text + QLatin1Char('.')), currency)
                       : refused(o);
        break;
    }
    }
    // The folded key is inserted, so a string edit also stores a Persian five as "5".
    if (auto s = plainKey(state, key, cfg.maxLength)) {
        const bool deletion = key == kBackspace || key == kDelete;
        if (number && !deletion &&
            !fitsNumberEdit(s->text, currency, cfg.valueType == vtFloat && cfg.precision > 0, cfg.precision, cfg.maxLength))
            return refused(o);
        return finish(o, *s, currency);
    }
    return refused(o);
}

namespace {

// Feeds each character to step with the state left by the one before. A selection is thus replaced
// by the first character and the rest follow the caret. Empty text returns the input state without
// a beep.
template <class Step>
KeyOutcome insertText(const EditState &state, const CalcState &calc, const QString &raw, bool number, Step step)
{
    QString text = raw;
    if (number) {
        text = text.trimmed();
        text.remove(QLatin1Char(','));  // separators are never typed; they are drawn
    } else {
        // The pair is replaced first; otherwise each "\r\n" would turn into two spaces.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    KeyOutcome o = outcomeOf(state, calc);
    for (QChar c : text) {
        KeyOutcome next = step(o.state, o.calc, c.unicode());
        if (next.refused || next.buttonClick) {
            // Built from the original arguments, not from o, so the characters already taken are
            // discarded too.
            KeyOutcome refusedAll = outcomeOf(state, calc);
            return refused(refusedAll);
        }
        o = next;
    }
    return o;
}

}  // namespace

KeyOutcome SmartEditInsert(const SmartEditConfig &config, const EditState &state, const CalcState &calc,
                           const QString &text)
{
    SmartEditConfig cfg = config;
    cfg.calculator = false;  // pasted "+" or "=" are characters, not calculator keys
    return insertText(state, calc, text, cfg.editType != etString,
                      [&](const EditState &s, const CalcState &c, char16_t k) { return SmartEditKey(cfg, s, c, k); });
}

KeyOutcome ButtonEditInsert(const ButtonEditConfig &config, const EditState &state, const CalcState &calc,
                             const QString &text)
{
    KeyOutcome o = outcomeOf(state, calc);
    // Only the string type takes inserted text; the entity, numeric and currency types refuse even
    // plain digits.
    if (config.readOnly || config.editType != betString)
        return refused(o);
    ButtonEditConfig cfg = config;
    cfg.showButton = false;  // a pasted "+" is a character, not a request for the picker
    return insertText(state, calc, text, false,
                      [&](const EditState &s, const CalcState &c, char16_t k) { return ButtonEditKey(cfg, s, c, k); });
}

KeyOutcome MaskEditKey(const MaskEditConfig &cfg, const EditState &state, char16_t rawKey)
{
    KeyOutcome o = outcomeOf(state, CalcState{});
    const char16_t key = normalizeDigit(rawKey);
    const QChar c(key);
    if (cfg.readOnly)
        return refused(o);
    // Control keys and Delete skip the class filter, so they work whatever validKeys holds.
    if (key >= 32 && key != kDelete) {
        const bool punctuation = (key >= 33 && key <= 47) || (key >= 58 && key <= 64) || (key >= 91 && key <= 96) ||
                                 (key >= 123 && key <= 126);
        // Numbers that are not decimal digits, such as "½", are dropped even with vkNumber set.
        // The tests run on the folded key, so Persian digits pass as ASCII ones.
        bool drop = false;
        if (c.isLetter())
            drop = !(cfg.validKeys & vkLetter);
        else if (c.isDigit())  // digits of other scripts than the two read as ASCII are not numbers here
            drop = !(cfg.validKeys & vkNumber) || !isDigit(key);
        else if (c.isNumber())
            drop = true;
        else if (key == ' ')
            drop = !(cfg.validKeys & vkSpace);
        else if (punctuation)
            drop = !(cfg.validKeys & vkPunctuation) && !cfg.exclusiveChars.contains(c);
        // refused without beep marks the silent drop, while read-only and a full edit do beep. In
        // an insertion the same drop rejects the whole text with a beep, because insertText reacts
        // to refused.
        if (drop) {
            o.refused = true;
            return o;
        }
    }
    if (key == kEnter)
        return o;
    // The filter judged the folded digit; what goes into the text is the typed one if
    // keepDigitScript is set.
    if (auto s = plainKey(state, cfg.keepDigitScript ? rawKey : key, cfg.maxLength))
        return finish(o, *s, false);
    return refused(o);
}

KeyOutcome MaskEditInsert(const MaskEditConfig &cfg, const EditState &state, const QString &text)
{
    return insertText(state, CalcState{}, text, false,
                      [&](const EditState &s, const CalcState &, char16_t k) { return MaskEditKey(cfg, s, k); });
}

// Only mode 0 switches the calculator off. Modes 1 and 2 switch it on for their own kind and leave
// the other as it was, so nullopt must not be read as false.
std::optional<bool> CalculatorByMode(int mode, bool numeric, bool currency)
{
    // cmNone, cmCurrency, cmNumeric, cmBoth, cmDefualt
    switch (mode) {
    case 0: return (numeric || currency) ? std::optional<bool>(false) : std::nullopt;
    case 1: return currency ? std::optional<bool>(true) : std::nullopt;
    case 2: return numeric ? std::optional<bool>(true) : std::nullopt;
    case 3: return (numeric || currency) ? std::optional<bool>(true) : std::nullopt;
    default: return std::nullopt;
    }
}
