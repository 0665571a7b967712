#include "Utility/UConvert.h"

#include "Utility/SmartDate_UNT.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <optional>

namespace {

// The amount in ten-thousandths, as the four-decimal money type holds it; more
// decimals are rounded half to even. Nothing for a text that is not an amount or
// does not fit in 64 bits.
std::optional<qint64> ParseFixedPoint(const QString &text)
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
        if (raw > std::numeric_limits<qint64>::max())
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
    if (raw > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return static_cast<qint64>(negative ? -raw : raw);
}

}  // namespace

QString NumberToWords(const QString &Text)
{
    const std::optional<qint64> amount = ParseFixedPoint(Text);
    if (!amount || *amount < 0)
        return {};
    qint64 whole = *amount / 10000;
    const qint64 rest = *amount % 10000;
    if (rest > 5000 || (rest == 5000 && whole % 2 == 1))
        ++whole;
    return SpellAmount(QString::number(whole));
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
