/*
 * Spells a number in English by cutting it into groups of three digits. NumToWordsEN takes the
 * amount's decimal text, rounds the fraction to two digits and has GroupToWordsEN word each
 * non-zero group, adding a scale word from the second group up. The fraction follows either as a
 * hundredth amount or as single digits after "decimal". The word tables end in a space, so the
 * pieces are joined without separators, and finished text may keep a trailing one.
 */
#include "Utility/EN_NumToWords_UNT.h"

#include <QLocale>

#include <cmath>

namespace {

const char *const kSmall[20] = {"zero ",    "one ",     "two ",       "three ",    "four ",
                                "five ",    "six ",     "seven ",     "eight ",    "nine ",
                                "ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                                "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
const char *const kTens[10] = {"", "", "twenty ", "thirty ", "forty ", "fifty ", "sixty ", "seventy ", "eighty ",
                               "ninety "};
const char *const kScales[5] = {"thousand, ", "million, ", "billion, ", "trillion, ", "quadrillion, "};

}  // namespace

QString GroupToWordsEN(const QString &Group)
{
    if (Group.isEmpty() || Group.size() > 3)
        return {};
    for (QChar c : Group)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // Padding fixes the three positions: "7" becomes "007" and gives "seven ", while "000" gives
    // an empty text.
    const QString g = Group.rightJustified(3, QLatin1Char('0'));
    const int hundreds = g[0].digitValue(), tens = g[1].digitValue(), units = g[2].digitValue();
    QString words;
    if (hundreds != 0) {
        words += QLatin1String(kSmall[hundreds]) + QLatin1String("hundred ");
        if (tens != 0 || units != 0)
            words += QLatin1String("and ");
    }
    // Ten to nineteen have words of their own, so tens and units are read together: "115" takes
    // entry 15 after the hundred.
    if (tens == 1)
        return words + QLatin1String(kSmall[10 + units]);
    words += QLatin1String(kTens[tens]);
    if (units != 0)
        words += QLatin1String(kSmall[units]);
    return words;
}

QString NumToWordsEN(bool Only, const QString &UnitName, const QString &HundredthName, double Value,
                     bool Currency)
{
    if (Value == 0)
        return QLatin1String("Zero ") + UnitName;
    const double magnitude = std::fabs(Value);
    // Written as a negation so that NaN, which fails every comparison, is refused too. The limit
    // also keeps the number within six groups, matching the five scale words.
    if (!(magnitude < 1e18))
        return QStringLiteral("ERROR:");
    // The amount's shortest decimal text, so the fraction is rounded on the digits
    // that were typed: 0.145 is held as 0.14499... in binary yet reads 0.145.
    const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    auto whole = (point < 0 ? text : text.left(point)).toULongLong();
    // At least three digits are needed, because the third decides the rounding: 12.5 gives "500"
    // and 50 hundredths, 0.145 gives 14 + 1 = 15.
    const QString decimals = point < 0 ? QString() : text.mid(point + 1).leftJustified(3, QLatin1Char('0'));
    int cents = decimals.isEmpty() ? 0 : decimals.left(2).toInt() + (decimals[2] >= QLatin1Char('5') ? 1 : 0);
    // For example 1.995 gives 99 + 1 = 100, which becomes 2 with no fraction.
    if (cents == 100) {
        // A fraction that rounds to a whole unit belongs to the whole part.
        ++whole;
        cents = 0;
    }
    if (whole >= 1'000'000'000'000'000'000ULL)
        return QStringLiteral("ERROR:");
    // A trailing zero is dropped for the digit-by-digit reading: 50 becomes "5", 5 becomes "05"
    // and 25 stays "25".
    const QString fraction = cents == 0 ? QString()
                             : cents % 10 == 0 ? QString::number(cents / 10)
                                               : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));

    QString words;
    int place = 0;
    // Runs from the lowest group up and puts each in front: 1,000,567 gives 567, then skips the
    // empty thousands, then adds "one million, ".
    for (quint64 rest = whole; rest > 0; rest /= 1000, ++place) {
        const int group = static_cast<int>(rest % 1000);
        if (group != 0)
            words = GroupToWordsEN(QString::number(group)) + (place > 0 ? QLatin1String(kScales[place - 1]) : QLatin1String()) + words;
    }
    // When the lower groups are empty, the scale's comma is left at the end: 2,000 turns from "two
    // thousand, " into "two thousand ".
    if (words.endsWith(QLatin1String(", ")))
        words = words.chopped(2) + QLatin1Char(' ');

    if (Currency && !fraction.isEmpty()) {
        if (!words.isEmpty())
            words += UnitName + QLatin1String(" and ");
        // Puts back the zero dropped above, so "5" is read as fifty hundredths and not five.
        words += GroupToWordsEN(fraction.size() == 1 ? fraction + QLatin1Char('0') : fraction) + HundredthName;
    } else if (Currency) {
        if (!words.isEmpty())
            words += UnitName;
    } else if (!fraction.isEmpty()) {
        words += QLatin1String("decimal ");
        for (QChar digit : fraction)
            words += QLatin1String(kSmall[digit.digitValue()]);
    }

    if (!words.isEmpty() && words[0] >= QLatin1Char('a') && words[0] <= QLatin1Char('z'))
        words[0] = words[0].toUpper();
    if (Value < 0)
        words = (Currency ? QLatin1String("minus ") : QLatin1String("negative ")) + words;
    if (Only)
        words += QLatin1String(" only");
    return words;
}
