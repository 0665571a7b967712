#pragma once

// The key rules of the numeric, currency, text and code edits as pure functions:
// (text, selection, key) -> (text, caret, beep, balloon, calculator state). The
// edits call them for typed keys, paste, drops, input-method commits and the
// selection paste, so every way into an edit obeys the same rules.

#include <QString>
#include <optional>

// Key codes besides printable characters.
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kDelete = 127;  // the forward-delete key

enum TEditType { etString, etNumeric, etCurrency };
enum TValueType { vtInt, vtFloat };
enum TBEditType { betEntity, betString, betNumeric, betCurrency };

// Largest number an edit shows: more digits would not fit its length or be read exactly.
constexpr long double kMaxAmount = 999999999999999.0L;
// Largest amount a currency edit takes: the largest whole amount an amount field holds
// (Tarkeen::Db::Currency::MaxUnits), so an edit's value never wraps on its way to the data.
constexpr long double kMaxMoney = 922337203685477.0L;

struct EditState {
    QString text;
    int selStart = 0;  // caret when nothing is selected
    int selLength = 0;
};

struct Balloon {
    QString title;
    QString text;
};

enum CalcOp { opNone = -1, opAdd = 0, opMultiply = 1, opSubtract = 2, opDivide = 3 };

struct CalcState {
    long double accumulator = 0;
    int pending = opAdd;
    bool newNumber = false;  // the next digit starts a new number
};

// Calculator keys by their tags.
enum CalcKey {
    ckDigit0 = 0, ckAdd = 10, ckSubtract = 11, ckMultiply = 12, ckDivide = 13, ckPlusMinus = 14,
    ckDot = 15, ckClear = 16, ckEquals = 17, ckPercent = 18, ckZeroZero = 19,
};

struct CalcConfig {
    bool buttonEdit = false;  // the button edit's variant of the calculator
    bool currency = false;
    bool numeric = false;      // numeric (not currency) edit
    bool allowDecimals = false;  // vtFloat with Precision above 0
    int precision = 0;
    int maxLength = 0;  // 0: no limit
};

struct CalcOutcome {
    QString text;
    CalcState calc;
    bool beep = false;
    std::optional<Balloon> balloon;
};

// One calculator key on the edit's text.
CalcOutcome CalculatorKey(const CalcConfig &config, const CalcState &calc, const QString &text, int tag);
// Backspace while the calculator is open: the last character goes, "0" when none is left.
QString CalculatorBackspace(const QString &text);

struct SmartEditConfig {
    TEditType editType = etString;
    TValueType valueType = vtFloat;
    int precision = 0;
    int maxLength = 0;
    bool readOnly = false;
    bool editorEnabled = true;
    bool rangeChecked = false;  // spin buttons shown or range validated
    bool calculator = false;
    CalcConfig Calc() const;
};

struct ButtonEditConfig {
    TBEditType editType = betEntity;
    TValueType valueType = vtFloat;
    int precision = 0;
    int maxLength = 0;
    bool readOnly = false;
    bool showButton = true;
};

struct KeyOutcome {
    EditState state;  // selection cleared, caret at selStart
    CalcState calc;
    bool beep = false;
    bool refused = false;  // the key was dropped with a beep
    std::optional<Balloon> balloon;
    bool buttonClick = false;    // the button edit's picker is asked for
    QString searchKey;           // with buttonClick: the letter that asked
};

// A typed key of the numeric, currency or text edit (TSmartEdit_NRL).
KeyOutcome SmartEditKey(const SmartEditConfig &config, const EditState &state, const CalcState &calc, char16_t key);
// A typed key of the button edit (TSmartButtonEdit_NRL).
KeyOutcome ButtonEditKey(const ButtonEditConfig &config, const EditState &state, const CalcState &calc, char16_t key);

// Text put in by paste, drop or an input method: key by key through the typing
// rules without the calculator's operator keys; when any key would be refused
// the whole insertion is refused (one beep) and the text stays as it was.
KeyOutcome SmartEditInsert(const SmartEditConfig &config, const EditState &state, const CalcState &calc,
                           const QString &text);
KeyOutcome ButtonEditInsert(const ButtonEditConfig &config, const EditState &state, const CalcState &calc,
                             const QString &text);

// Classes of typed characters a masked edit takes.
enum TValidKeyFlag { vkLetter = 1, vkNumber = 2, vkSpace = 4, vkPunctuation = 8 };

struct MaskEditConfig {
    int validKeys = vkLetter | vkNumber | vkSpace | vkPunctuation;
    QString exclusiveChars;  // punctuation taken even without vkPunctuation
    bool readOnly = false;
    int maxLength = 0;
    // Persian and Arabic-Indic digits are accepted as digits but kept as typed.
    bool keepDigitScript = false;
};

// A typed key of the masked edit: characters of a class it does not take are
// dropped (silently, as the filter always did).
KeyOutcome MaskEditKey(const MaskEditConfig &config, const EditState &state, char16_t key);
KeyOutcome MaskEditInsert(const MaskEditConfig &config, const EditState &state, const QString &text);

// Which calculator setting a style's calculator mode gives an edit; nullopt leaves it.
std::optional<bool> CalculatorByMode(int calculatorMode, bool numeric, bool currency);

// The characters an edit with spin buttons or a checked range accepts at all.
bool IsValidSpinChar(bool editorEnabled, char16_t key);

// Persian and Arabic-Indic digits as ASCII digits; everything else unchanged.
QString NormalizeDigits(const QString &text);
// The currency edits' grouping of a changed text: digits, "." and "-" kept and
// grouped by "," when the text is longer than 3 characters.
QString RegroupAmount(const QString &text);
// Applies the grouping and keeps the caret at the same distance from the end.
EditState RegroupKeepingCaret(const EditState &state);
// The text's number: without "," and with Persian digits read as ASCII; nullopt when it is not a number.
std::optional<long double> ParseAmount(const QString &text);
// A number as the edits write it: up to 15 significant digits, never in exponent form.
QString FormatAmount(long double value);
// value rounded to the given decimals, halves to even.
long double RoundHalfEven(long double value, int decimals);
