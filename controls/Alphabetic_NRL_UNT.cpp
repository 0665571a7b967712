#include "controls/Alphabetic_NRL_UNT.h"

#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

constexpr QStringView kUnits[10] = {u"صفر", u"يک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"};
constexpr QStringView kTeens[10] = {u"ده",     u"يازده", u"دوازده", u"سيزده", u"چهارده",
                                    u"پانزده", u"شانزده", u"هفده",   u"هجده",  u"نوزده"};
constexpr QStringView kTens[10] = {u"",     u"",     u"بيست", u"سي",     u"چهل",
                                   u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
constexpr QStringView kHundreds[10] = {u"",      u"يکصد",  u"دويست", u"سيصد",  u"چهارصد",
                                       u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};
// Scale words per group of three digits, counted from the right.
constexpr QStringView kScales[5] = {u"", u"هزار", u"ميليون", u"ميليارد", u"تريليون"};
constexpr QStringView kJoiner = u" و ";

bool AllDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int TwoDigitValue(QStringView text)
{
    return text.size() == 2 && AllDigits(text) ? text.toInt() : -1;
}

// Appends the words of 1 .. 999 (nothing for 0).
void AppendGroup(QString &out, int n)
{
    const int h = n / 100, t = n / 10 % 10, u = n % 10;
    bool joined = false;
    auto add = [&](QStringView word) {
        if (joined)
            out += kJoiner;
        out += word;
        joined = true;
    };
    if (h != 0)
        add(kHundreds[h]);
    if (t == 1) {
        add(kTeens[u]);
        return;
    }
    if (t != 0)
        add(kTens[t]);
    if (u != 0)
        add(kUnits[u]);
}

}  // namespace

QString SpellNumberGroup(int n)
{
    QString text;
    if (n > 0 && n <= 999)
        AppendGroup(text, n);
    return text;
}

QString SpellDayOrdinal(const QString &Day)
{
    QString text;
    auto add = [&](QStringView word) {
        text += kJoiner;
        text += word;
    };
    const int n = Day.toInt();
    if (n >= 10 && n <= 19) {
        add(kTeens[n - 10]);
        return text;
    }
    const QChar tens = Day.size() > 0 ? Day[0] : QChar(), units = Day.size() > 1 ? Day[1] : QChar();
    if (tens >= QLatin1Char('2') && tens <= QLatin1Char('9'))
        add(kTens[tens.digitValue()]);
    if (tens != QLatin1Char('1') && units >= QLatin1Char('1') && units <= QLatin1Char('9')) {
        add(kUnits[units.digitValue()]);
        // The ordinal of three is built on this blank (" سه م ").
        if (units == QLatin1Char('3'))
            text += QLatin1Char(' ');
    }
    return text;
}

QString SpellAmount(const QString &Digits)
{
    if (!AllDigits(Digits))
        return {};
    if (Digits == QLatin1String("0"))
        return kUnits[0].toString();
    QStringView digits(Digits);
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    // Beyond the last scale word there are no words rather than wrong ones.
    if (digits.size() > 3 * qsizetype(std::size(kScales)))
        return {};
    QString text;
    text.reserve(160);
    qsizetype groupEnd = digits.size() % 3 ? digits.size() % 3 : 3;
    for (qsizetype begin = 0; begin < digits.size(); begin = groupEnd, groupEnd += 3) {
        int value = 0;
        for (qsizetype i = begin; i < groupEnd; ++i)
            value = value * 10 + digits[i].digitValue();
        if (value == 0)
            continue;
        if (!text.isEmpty())
            text += kJoiner;
        AppendGroup(text, value);
        const QStringView scale = kScales[(digits.size() - groupEnd) / 3];
        if (!scale.isEmpty()) {
            text += QLatin1Char(' ');
            text += scale;
        }
    }
    return text;
}

QString SpellSolarDate(const QString &Date, const QStringList &MonthNames)
{
    const QString year = Date.mid(0, 4);
    if (!(year > QLatin1String("1300") && year < QLatin1String("1499")) || !AllDigits(year))
        return {};
    const QString dayDigits = Date.mid(8, 2);
    const int month = TwoDigitValue(QStringView(Date).mid(5, 2)), day = TwoDigitValue(dayDigits);
    if (!TFaDate::IsValidPersianDate(year.toInt(), month, day) || month > MonthNames.size())
        return {};

    QString dayText = SpellDayOrdinal(dayDigits) + QStringLiteral(u"م ");
    dayText.remove(0, 2);
    if (dayText == QStringLiteral(u" سه م "))
        dayText = QStringLiteral(u" سوم ");
    else if (dayText == QStringLiteral(u" بيست و سه م "))
        dayText = QStringLiteral(u" بيست و سوم ");
    else if (dayText == QStringLiteral(u" سيم "))
        dayText = QStringLiteral(u" سي ام ");
    return dayText + MonthNames[month - 1] + QStringLiteral(u" ماه ") + SpellAmount(year);
}
