#include "Utility/UConvert.h"

#include "Utility/SmartDate_UNT.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/EditRules.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <optional>

namespace {

// The largest whole amount that has words: the most an amount edit holds.
constexpr __int128 kMaxWhole = static_cast<__int128>(kMaxAmount);
constexpr int kDecimals = 4;
constexpr __int128 kPow10[kDecimals + 1] = {1, 10, 100, 1000, 10000};
// Ten-thousandths just past the largest amount that rounds to one with words:
// anything above is refused while it is read, before it is scaled, so the
// arithmetic stays far inside 128 bits whatever the length of the text.
constexpr __int128 kRawLimit = (kMaxWhole + 1) * kPow10[kDecimals];

// The amount in ten-thousandths, as the four-decimal money type holds it; more
// decimals are rounded half to even. Wider than 64 bits, so every amount the
// edits take (fifteen digits) has words here as it has on screen. Nothing for a
// text that is not an amount or lies beyond the largest amount.
std::optional<__int128> ParseFixedPoint(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == QLatin1Char('-');
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    __int128 raw = 0;
    int decimals = 0, digits = 0, lastDigit = 0;
    bool point = false, beyond = false, beyondHalf = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int d = c.digitValue();
        ++digits;
        if (point && decimals == kDecimals) {
            // Past the fourth decimal only the rounding matters.
            if (!beyond)
                lastDigit = d;
            else if (d != 0)
                beyondHalf = true;
            beyond = true;
            continue;
        }
        raw = raw * 10 + d;
        if (point)
            ++decimals;
        // raw is at most kRawLimit before this digit, so neither step can overflow.
        if (raw * kPow10[kDecimals - decimals] > kRawLimit)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    raw *= kPow10[kDecimals - decimals];
    if (beyond && (lastDigit > 5 || (lastDigit == 5 && (beyondHalf || raw % 2 == 1))))
        ++raw;
    return negative ? -raw : raw;
}

QString Digits(__int128 n)
{
    QString digits;
    do {
        digits.prepend(QLatin1Char(char('0' + int(n % 10))));
        n /= 10;
    } while (n != 0);
    return digits;
}

}  // namespace

QString NumberToWords(const QString &Text)
{
    const std::optional<__int128> amount = ParseFixedPoint(Text);
    if (!amount || *amount < 0)
        return {};
    __int128 whole = *amount / 10000;
    const __int128 rest = *amount % 10000;
    if (rest > 5000 || (rest == 5000 && whole % 2 == 1))
        ++whole;
    if (whole > kMaxWhole)
        return {};
    return SpellAmount(Digits(whole));
}

QString ThreeDigitsToWords(int n)
{
    return SpellNumberGroup(n);
}

QString TwoDigitsToWords(const QString &Day)
{
    return SpellDayOrdinal(Day);
}

QString DateToWords(const QString &Date, bool WithWeekday)
{
    const QString words = SpellSolarDate(Date, PersianMonthNames());
    if (!WithWeekday || words.isEmpty())
        return words;
    const TFaDate date(Date.mid(0, 4).toUShort(), Date.mid(5, 2).toUShort(), Date.mid(8, 2).toUShort());
    return PersianWeekdayName(date.GetDayOfWeek()) + words;
}
