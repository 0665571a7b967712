/*
 * Spells whole numbers and solar dates in Persian words. An amount is cut into groups of three
 * digits from the right, each group is spelled by SpellNumberGroup and followed by its scale word;
 * a date combines a day ordinal, a month name from the caller and the year spelled as an amount.
 * The parts are glued with the three-character joiner, and the code that removes a surplus joiner
 * counts on that length. Input that does not fit gives an empty text, so callers should test for
 * it.
 */
#include "controls/Alphabetic_NRL_UNT.h"

#include "controls/SmartFaDate_NRL_UNT.h"

namespace PersianWords {
const char16_t *const Units[10] = {u"صفر", u"يک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"};
const char16_t *const Teens[10] = {u"ده",     u"يازده", u"دوازده", u"سيزده", u"چهارده",
                                   u"پانزده", u"شانزده", u"هفده",   u"هجده",  u"نوزده"};
// Indexed by the tens digit itself. Entries 0 and 1 stay blank because 10 to 19 come from Teens.
const char16_t *const Tens[10] = {u"",     u"",     u"بيست", u"سي",     u"چهل",
                                  u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
const char16_t *const Hundreds[10] = {u"",      u"يکصد",  u"دويست", u"سيصد",  u"چهارصد",
                                      u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};
const char16_t *const Scales[5] = {u"", u"هزار", u"ميليون", u"ميليارد", u"تريليون"};
const char16_t *const Zero = u"صفر";
const char16_t *const Joiner = u" و ";
}  // namespace PersianWords

namespace {

QString Word(const char16_t *text)
{
    return QString::fromUtf16(text);
}

bool AllDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int TwoDigitValue(const QString &text)
{
    return text.size() == 2 && AllDigits(text) ? text.toInt() : -1;
}

}  // namespace

QString SpellNumberGroup(int n)
{
    using namespace PersianWords;
    if (n < 0 || n > 999)
        return {};
    const QString joiner = Word(Joiner);
    const int h = n / 100, r = n % 100;
    QString text;
    if (h != 0)
        text += Word(Hundreds[h]) + joiner;
    // Returns with the hundreds' joiner still in place, since a teen word follows it: 115 becomes
    // "يکصد و پانزده".
    if (r >= 10 && r <= 19)
        return text + Word(Teens[r - 10]);
    if (r / 10 != 0)
        text += Word(Tens[r / 10]) + joiner;
    if (r % 10 != 0)
        text += Word(Units[r % 10]) + joiner;
    // Each part above added a joiner, so the last one is surplus. For 0 the text is empty and
    // chopping does nothing.
    text.chop(3);
    return text;
}

QString SpellDayOrdinal(const QString &Day)
{
    using namespace PersianWords;
    const QString joiner = Word(Joiner);
    const int n = Day.toInt();
    if (n >= 10 && n <= 19)
        return joiner + Word(Teens[n - 10]);
    QString text;
    // The characters are read by position, so the day needs its leading zero: "05" is five, but
    // "5" would be taken as a tens digit.
    const QChar tens = Day.size() > 0 ? Day[0] : QChar(), units = Day.size() > 1 ? Day[1] : QChar();
    if (tens >= QLatin1Char('2') && tens <= QLatin1Char('9'))
        text += joiner + Word(Tens[tens.digitValue()]);
    if (tens != QLatin1Char('1') && units >= QLatin1Char('1') && units <= QLatin1Char('9')) {
        text += joiner + Word(Units[units.digitValue()]);
        // The ordinal of three is built on this blank (" سه م ").
        if (units == QLatin1Char('3'))
            text += QLatin1Char(' ');
    }
    return text;
}

QString SpellAmount(const QString &Digits)
{
    using namespace PersianWords;
    if (!AllDigits(Digits))
        return {};
    if (Digits == QLatin1String("0"))
        return Word(Zero);
    // Leading zeros fill the first group: "1389" gets two and becomes "001389". The outer
    // remainder adds none when the length already divides by three.
    const QString padded = QString((3 - Digits.size() % 3) % 3, QLatin1Char('0')) + Digits;
    const qsizetype groups = padded.size() / 3;
    const QString joiner = Word(Joiner);
    QString text;
    for (qsizetype i = 0; i < groups; ++i) {
        const int value = QStringView(padded).mid(3 * i, 3).toInt();
        // A zero group gets no scale word, so 1000000 has no "thousand" in it. Since this comes
        // before the limit on scales, extra leading zeros are harmless, and "000" gives an empty
        // text.
        if (value == 0)
            continue;
        const qsizetype place = groups - 1 - i;
        if (place >= 5)
            return {};
        text += SpellNumberGroup(value) + QLatin1Char(' ') + Word(Scales[place]) + joiner;
    }
    // Drops the last joiner; trimming then removes the blank left before the empty scale word of
    // the lowest group.
    text.chop(3);
    return text.trimmed();
}

QString SpellSolarDate(const QString &Date, const QStringList &MonthNames)
{
    const QString year = Date.mid(0, 4);
    // Comparing as text orders four-digit years like numbers, and both ends are excluded.
    if (!(year > QLatin1String("1300") && year < QLatin1String("1499")) || !AllDigits(year))
        return {};
    const int month = TwoDigitValue(Date.mid(5, 2));
    const QString dayDigits = Date.mid(8, 2);
    const int day = TwoDigitValue(dayDigits);
    // The size check keeps the MonthNames index below inside a short list.
    if (!TFaDate::IsValidPersianDate(year.toInt(), month, day) || month > MonthNames.size())
        return {};

    QString dayText = SpellDayOrdinal(dayDigits) + QStringLiteral(u"م ");
    // Cuts the blank and the "و" of the leading joiner but keeps its second blank, which the
    // comparisons below include. Day 23 arrives as " بيست و سه م " and day 30 as " سيم ", and both
    // are replaced by their irregular forms.
    dayText.remove(0, 2);
    if (dayText == QStringLiteral(u" سه م "))
        dayText = QStringLiteral(u" سوم ");
    else if (dayText == QStringLiteral(u" بيست و سه م "))
        dayText = QStringLiteral(u" بيست و سوم ");
    else if (dayText == QStringLiteral(u" سيم "))
        dayText = QStringLiteral(u" سي ام ");
    return dayText + MonthNames[month - 1] + QStringLiteral(u" ماه ") + SpellAmount(year);
}
