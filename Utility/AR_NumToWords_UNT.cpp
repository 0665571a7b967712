/*
 * Spells amounts as Arabic words by cutting the whole part into four groups of three digits, the
 * highest first, and wording each group on its own. GroupToWordsAR words one group and picks the
 * singular, dual or plural of the name it counts. NumToWordsAR calls it for the four groups and
 * for the hundredths, then puts joiners between the parts that have words. An empty result stands
 * for a zero group, and the joining rests on that.
 */
#include "Utility/AR_NumToWords_UNT.h"

#include <cmath>

namespace {

const char16_t *const kUnits[10] = {u"",     u"واحد", u"إثنان", u"ثلاثة",  u"أربعة",
                                    u"خمسة", u"ستة",  u"سبعة",  u"ثمانية", u"تسعة"};
const char16_t *const kTens[10] = {u"",     u"عشر", u"عشرون", u"ثلاثون", u"أربعون",
                                   u"خمسون", u"ستون", u"سبعون", u"ثمانون", u"تسعون"};
const char16_t *const kHundreds[10] = {u"",        u"مائة",    u"مائتين",  u"ثلاثمائة", u"أربعمائة",
                                       u"خمسمائة", u"ستمائة", u"سبعمائة", u"ثمانمائة", u"تسعمائة"};
// Rows go up by thousands; columns are singular, dual and plural, the parameter order of
// GroupToWordsAR.
const char16_t *const kScales[3][3] = {{u"ألف", u"ألفان", u"آلاف"},
                                       {u"مليون", u"مليونان", u"ملايين"},
                                       {u"مليار", u"ملياران", u"مليارات"}};

QString W(const char16_t *text)
{
    return QString::fromUtf16(text);
}

}  // namespace

QString GroupToWordsAR(const QString &Group, const QString &Singular, const QString &Dual, const QString &Plural)
{
    if (Group.isEmpty() || Group.size() > 3)
        return {};
    for (QChar c : Group)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const int n = Group.toInt();
    if (n == 0)
        return {};
    if (n == 1)
        return Singular;
    if (n == 2) {
        // A dual that is the singular word would make two read as one.
        return Dual == Singular ? W(kUnits[2]) + QLatin1Char(' ') + Singular : Dual;
    }
    // For 325, h = 3, t = 2, u = 5 and last = 25. The form of the counted name now depends on last
    // alone: 103 takes the plural, 125 the singular.
    const int h = n / 100, t = n / 10 % 10, u = n % 10, last = n % 100;
    QString unitsJoiner = t != 0 && u != 0 ? W(u" و ") : QString();
    const QString hundredsJoiner = h != 0 && t + u != 0 ? W(u" و ") : QString();
    QString unitsWord = W(kUnits[u]);
    // From 10 to 19 unit and ten make one compound, so a space replaces the joiner; 11 and 12 have
    // their own unit words.
    if (t == 1) {
        if (u == 1)
            unitsWord = W(u"أحد ");
        else if (u == 2)
            unitsWord = W(u"إثنا ");
        unitsJoiner = QStringLiteral(" ");
    }
    QString hundredsWord = W(kHundreds[h]);
    const QString *form = &Singular;
    if (last == 0) {
        if (h == 2)
            hundredsWord = W(u"مائتان ");
    } else if (last >= 3 && last <= 10) {
        form = &Plural;
    }
    return hundredsWord + hundredsJoiner + unitsWord + unitsJoiner + W(kTens[t]) + QLatin1Char(' ') + *form;
}

QString NumToWordsAR(bool Only, const QString &UnitName, const QString &HundredthName, double Value)
{
    if (Value == 0)
        return W(u"صفر ") + UnitName;
    QString text;
    if (Value > 0 && Value < 1e12) {
        auto whole = static_cast<qint64>(Value);
        // Rounds the hundredths, half to even in the default rounding mode: 7.999 gives whole 7
        // and fraction 100, which the carry below turns into 8 and 0.
        auto fraction = static_cast<int>(std::nearbyint((Value - static_cast<double>(whole)) * 100));
        if (fraction == 100) {
            // A fraction that rounds to a whole unit belongs to the whole part.
            ++whole;
            fraction = 0;
        }
        const QString fractionWords =
            GroupToWordsAR(QString::number(fraction), HundredthName, HundredthName, HundredthName);
        // The carry can lift 999999999999.999 to thirteen digits, which would shift the groups cut
        // below.
        if (whole >= 1'000'000'000'000)
            return Only ? W(u"فقط ") + W(u" لاغير") : QString();
        // Padding fixes the place of each group: 1234 becomes 000000001234, so groups[2] is worded
        // from 001 and groups[3] from 234.
        const QString digits = QString::number(whole).rightJustified(12, QLatin1Char('0'));
        QString groups[4];
        for (int i = 0; i < 3; ++i)
            groups[i] = GroupToWordsAR(digits.mid(3 * i, 3), W(kScales[2 - i][0]), W(kScales[2 - i][1]),
                                       W(kScales[2 - i][2]));
        groups[3] = GroupToWordsAR(digits.mid(9, 3), UnitName, UnitName, UnitName);
        const QString joiner = W(u" و ");
        // A group is joined to the next when both it and some lower group have words.
        QString after[3];
        for (int i = 0; i < 3; ++i) {
            bool lower = false;
            for (int j = i + 1; j < 4; ++j)
                lower = lower || !groups[j].isEmpty();
            if (!groups[i].isEmpty() && lower)
                after[i] = joiner;
        }
        const QString beforeFraction = !fractionWords.isEmpty() ? joiner : QString();
        // Must follow the choice of joiners: for 1000 the last group becomes the bare unit name,
        // with no joiner before it.
        if (groups[3].isEmpty())
            groups[3] = QLatin1Char(' ') + UnitName;
        if (whole == 0)
            text = fractionWords;
        else
            text = groups[0] + after[0] + groups[1] + after[1] + groups[2] + after[2] + groups[3] + beforeFraction +
                   fractionWords;
    }
    if (Only)
        text = W(u"فقط ") + text + W(u" لاغير");
    return text;
}
