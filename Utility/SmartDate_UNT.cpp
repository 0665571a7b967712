/*
 * Works on Persian dates held as "yyyy/mm/dd" text: it reads the clock, takes dates apart, moves
 * them by months or days, measures gaps and tidies typed input. Month arithmetic works on the
 * separate year, month and day numbers, while day arithmetic turns a date into a running day count
 * and back. Both refuse results outside the years 1 to 9999 with EConvertError. Typed input goes
 * through TryNormalizePersianDate, which reports failure by its return value instead of an
 * exception. Nothing is kept between calls.
 */
#include "Utility/SmartDate_UNT.h"

#include "controls/SmartFaDate_NRL_UNT.h"

#include <QStringList>

namespace {

const char16_t *const kWeekdayNames[7] = {u"شنبه",      u"يكشنبه",   u"دوشنبه", u"سه شنبه",
                                          u"چهار شنبه", u"پنج شنبه", u"جمعه"};

TFaDate Today()
{
    return TFaDate(QDateTime::currentDateTime());
}

// Pads with a leading zero to two places, so 7 gives "07"; longer numbers are not cut.
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Empty text fails the conversion too, so a date with a missing part, such as "1402/05", ends in
// EConvertError when AddPersianMonths reads its day.
int ToInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

// A running count turns gaps between dates into plain subtraction, with no special handling for
// month lengths or leap years.
std::int64_t DayNumber(const TFaDate &date)
{
    return TFaDate::PersianToDayNumber(date.Year(), date.Month(), date.Day());
}

// Dates are written with four-digit years; a count that leaves them is an error, not a wrapped year.
void RequireYearInRange(std::int64_t year, const QString &date, const QString &step)
{
    if (year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("'%1' %2 is outside the years 1 to 9999").arg(date, step).toStdString());
}

}  // namespace

QString PersianWeekdayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(kWeekdayNames[dayOfWeek - 1]) : QString();
}

QString GetTodayPersianDate(const QString &Separator)
{
    // The clock is read once, so year, month and day belong to the same moment even around
    // midnight.
    const TFaDate today = Today();
    return QString::number(today.Year()) + Separator + TwoDigits(today.Month()) + Separator + TwoDigits(today.Day());
}

QString GetTodayPersianLongDate()
{
    return Today().ToString(QStringLiteral("dd mmmm yyyy"));
}

QString GetCurrentTimeText(const QString &Separator)
{
    const QTime now = QTime::currentTime();
    return TwoDigits(now.hour()) + Separator + TwoDigits(now.minute());
}

QString GetTodayDayName()
{
    return PersianWeekdayName(Today().GetDayOfWeek());
}

QString DateTimeToPersianDate(const QDateTime &Value)
{
    return TFaDate(Value).ToDateString();
}

// Text without a slash comes back whole as the year, while the month and day are then empty.
QString GetPersianYear(const QString &Date)
{
    return Date.section(QLatin1Char('/'), 0, 0);
}

QString GetPersianMonth(const QString &Date)
{
    return Date.section(QLatin1Char('/'), 1, 1);
}

QString GetPersianDay(const QString &Date)
{
    // Takes everything after the second slash, so a fourth part stays in the day ("06/7") and
    // fails later as a number.
    return Date.count(QLatin1Char('/')) >= 2 ? Date.section(QLatin1Char('/'), 2) : QString();
}

QString AddPersianMonths(const QString &Date, int Months)
{
    int day = ToInteger(GetPersianDay(Date));
    const int month = ToInteger(GetPersianMonth(Date));
    int year = ToInteger(GetPersianYear(Date));
    // The starting date must be real before any arithmetic; the later shortening of the day is
    // meant for the target month only.
    if (!TFaDate::IsValidPersianDate(year, month, day))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(Date).toStdString());

    // Months are counted from 0 and in 64 bits, so a large Months value cannot overflow the sum.
    const std::int64_t t = std::int64_t(month) - 1 + Months;
    // Rounds down for negative counts, where plain division would round towards zero. Month 1
    // minus 1 month gives t = -1, yearsOn = -(12 / 12) = -1 and newMonth = -1 + 12 + 1 = 12 of the
    // year before.
    const std::int64_t yearsOn = t >= 0 ? t / 12 : -((11 - t) / 12);
    RequireYearInRange(year + yearsOn, Date, QStringLiteral("plus %1 months").arg(Months));
    year += int(yearsOn);
    const int newMonth = int(t - yearsOn * 12 + 1);
    // The last day of a longer month becomes the last day of the new month.
    day = std::min(day, TFaDate::PersianDaysInMonth(year, newMonth));
    // 1402/06/31 plus one month gives 1402/07/30, as month 7 has 30 days. Going back one month
    // then gives 1402/06/30, so the two steps do not cancel out.
    return QStringLiteral("%1/%2/%3").arg(year).arg(TwoDigits(newMonth), TwoDigits(day));
}

QString AddPersianDays(const QString &Date, int Days)
{
    int year = 0, month = 0, day = 0;
    TFaDate::DayNumberToPersian(DayNumber(TFaDate(Date)) + Days, year, month, day);
    // The year is checked before the result is built into a TFaDate and written as text.
    RequireYearInRange(year, Date, QStringLiteral("plus %1 days").arg(Days));
    return TFaDate(year, month, day).ToDateString();
}

// Positive when Date1 is the later date, zero on the same day, negative when Date1 is earlier.
int PersianDaysBetween(const QString &Date1, const QString &Date2)
{
    const TFaDate to = Date2.isEmpty() ? Today() : TFaDate(Date2);
    return static_cast<int>(DayNumber(TFaDate(Date1)) - DayNumber(to));
}

QString GetDueDateText(const QString &DueDate)
{
    // Days left until the due date, negative once it has passed. Above 30 a split into 30-day
    // months is added: 75 days read as 2 months and 15 days, while exactly 30 stays as days alone.
    const int n = PersianDaysBetween(DueDate, QString());
    QString tail;
    if (n > 30)
        tail = QString::asprintf(" یا %d ماه و %d روز", n / 30, n % 30);
    else if (n < 0)
        tail = QString::fromUtf8(" موعد سررسید گذشته است");
    QString days = QString::asprintf("%d روز", n);
    if (!tail.isEmpty())
        days = QStringLiteral("\n\r") + days + tail;
    return QString::asprintf("میزان زمان از تاریخ %s تا سررسید چک : %s",
                             qUtf8Printable(GetTodayPersianDate(QStringLiteral("/"))), qUtf8Printable(days));
}

int CountSubstring(const QString &SubStr, const QString &Text)
{
    // An empty search text matches at every position without moving on, so the loop below would
    // never end.
    if (SubStr.isEmpty())
        return 0;
    int count = 0;
    // The search resumes after the whole match, so overlapping matches are not counted: "aa"
    // occurs twice in "aaaa" and once in "aaa".
    for (qsizetype p = Text.indexOf(SubStr); p >= 0; p = Text.indexOf(SubStr, p + SubStr.size()))
        ++count;
    return count;
}

bool TryNormalizePersianDate(const QString &Text, QString &Normalized)
{
    // The "invalid date" text is set first, so each failing return leaves it in Normalized, and
    // NormalizePersianDate hands it on. Text and Normalized must be different strings, because
    // this line overwrites one before the other is read.
    Normalized = QString::fromUtf8("تاریخ نامعتبر");
    QString text = Text.trimmed();
    if (text.size() > 10 || text.size() < 6)
        return false;
    // One separator is used from here on: "1402-5-6" becomes "1402/5/6" and finally "1402/05/06".
    for (QChar separator : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('_'), QLatin1Char('\\')})
        text.replace(separator, QLatin1Char('/'));
    // Exactly two slashes are needed for the cuts at the first and last one to give year, month
    // and day.
    if (CountSubstring(QStringLiteral("/"), text) != 2)
        return false;
    const qsizetype first = text.indexOf(QLatin1Char('/')), last = text.lastIndexOf(QLatin1Char('/'));
    bool okYear = false, okMonth = false, okDay = false;
    int year = text.left(first).toInt(&okYear);
    const int month = text.mid(first + 1, last - first - 1).toInt(&okMonth);
    const int day = text.mid(last + 1).toInt(&okDay);
    // A year of five digits would give a text no date field holds.
    if (!okYear || !okMonth || !okDay || year < 0 || year > 9999)
        return false;
    // Two-digit years are of the thirteen-hundreds.
    if (year < 99)
        year = (QStringLiteral("13") + QString::number(year)).toInt();
    // The months' lengths of a typed date: Esfand 30 passes in every year.
    if (month < 1 || month > 12 || day < 1 || day > (month <= 6 ? 31 : 30))
        return false;
    Normalized = QStringLiteral("%1/%2/%3").arg(year).arg(TwoDigits(month), TwoDigits(day));
    return true;
}

QString NormalizePersianDate(const QString &Text)
{
    QString normalized;
    TryNormalizePersianDate(Text, normalized);
    return normalized;
}
