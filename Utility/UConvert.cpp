#include "Utility/UConvert.h"

#include "Utility/SmartDate_UNT.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <optional>

namespace {

// Far beyond every amount that has words; keeps the arithmetic in 128 bits.
constexpr __int128 kRawLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

// The amount in ten-thousandths, as the four-decimal money type holds it; more
// decimals are rounded half to even. Wider than 64 bits, so every amount the
// edits take (fifteen digits) has words here as it has on screen. Nothing for a
// text that is not an amount.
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
        if (point && decimals == 4) {
            // Past the fourth decimal only the rounding matters.
            if (!beyond)
                lastDigit = d;
            else if (d != 0)
                beyondHalf = true;
            beyond = true;
            continue;
        }
        raw = raw * 10 + d;
        if (raw > kRawLimit)
            return std::nullopt;
        if (point)
            ++decimals;
    }
    if (digits == 0)
        return std::nullopt;
    for (; decimals < 4; ++decimals)
        raw *= 10;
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
