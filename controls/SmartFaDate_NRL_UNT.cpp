/*
 * Converts dates between the Gregorian and the Persian calendar and writes Persian dates as text.
 * Both directions meet in a day number counted from 1970-01-01: Gregorian input goes through
 * DaysFromCivil and DayNumberToPersian, and the way back through PersianToDayNumber and
 * CivilFromDays. The constructors fill the year, month, day and time fields, and the name, weekday
 * and format methods only read them. Text input is checked on entry, but three plain numbers are
 * stored as given, so ToGregorianDate checks again before it converts. A Gregorian date that does
 * not exist is stored as year, month and day 0.
 */
#include "controls/SmartFaDate_NRL_UNT.h"

#include <QLocale>

namespace {

const char16_t *const kMonthNames[12] = {u"فروردين", u"ارديبهشت", u"خرداد", u"تير",  u"مرداد", u"شهريور",
                                         u"مهر",     u"آبان",     u"آذر",   u"دي",   u"بهمن",  u"اسفند"};
// Index 0 is Saturday, the first day of the Persian week, so GetDayOfWeek's 1..7 is used less one.
const char16_t *const kDayNames[7] = {u"شنبه",      u"يكشنبه",   u"دو شنبه", u"سه شنبه",
                                      u"چهار شنبه", u"پنج شنبه", u"جمعه"};
const char16_t *const kDaySmallNames[7] = {u"شنبه", u"يك", u"دو", u"سه", u"چهار", u"پنج", u"جمعه"};

// Entry m - 1 is the number of days before month m: six months of 31 days reach 186, five of 30
// reach 336, and the last entry is the length of an ordinary year.
constexpr int kPersianDaysBeforeMonth[13] = {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336, 365};
// A year is leap when its remainder modulo 33 is listed. Eight leap years in 33 make a cycle of 33
// * 365 + 8 = 12053 days.
constexpr int kLeapRemainders[8] = {1, 5, 9, 13, 17, 22, 26, 30};

// Rounds towards minus infinity, where C++ division rounds towards zero: FloorDiv(-1, 33) is -1,
// not 0. Remainders taken from it stay non-negative for a positive divisor, which the calendar
// arithmetic needs for dates before its starting points.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // January and February count as the end of the previous year, so a leap day falls last and
    // cannot shift the months before it.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March as 0; 20 March gives (153 * 0 + 2) / 5 + 20 - 1 = 19.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year Gregorian cycle has 146097 days, and 719468 days lie between 0000-03-01 and
    // 1970-01-01.
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same years that begin in March.
void CivilFromDays(std::int64_t z, int &y, int &m, int &d)
{
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of a
    // cycle: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, which also belong
    // to the next civil year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Leap years among the Persian years 1 .. year - 1 (counted backwards below year 1).
constexpr std::int64_t LeapYearsBefore(std::int64_t year)
{
    // Whole cycles bring eight leap years each and the rest is counted from the table. For 1403,
    // 1402 years are 42 cycles and 16 years, so the result is 336 + 4 = 340.
    const std::int64_t cycles = FloorDiv(year - 1, 33);
    const std::int64_t rest = year - 1 - cycles * 33;
    std::int64_t count = cycles * 8;
    for (int r : kLeapRemainders)
        if (r <= rest)
            ++count;
    return count;
}

constexpr std::int64_t DaysBeforePersianYear(std::int64_t year)
{
    // For 1403 this is 365 * 1402 + 340 = 512070. With 20 March 2024 being day 19802,
    // kPersianEpoch, the first day of year 1, comes to -492268.
    return 365 * (year - 1) + LeapYearsBefore(year);
}

// 1 Farvardin 1403 fell on 20 March 2024.
constexpr std::int64_t kPersianEpoch = DaysFromCivil(2024, 3, 20) - DaysBeforePersianYear(1403);

QString TwoDigits(int value)
{
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

int ParseDatePiece(const QString &piece)
{
    bool ok = false;
    // An empty piece fails here too, so "1403//5" raises instead of reading as month 0.
    const int value = piece.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(piece).toStdString());
    return value;
}

}  // namespace

TSplitedString SplitString(const QString &Text, const QString &Delimiter)
{
    TSplitedString result;
    QString rest = Text;
    // indexOf finds an empty delimiter at position 0 and nothing would be removed, so without this
    // test the loop would never end.
    if (!Delimiter.isEmpty()) {
        for (qsizetype p = rest.indexOf(Delimiter); p >= 0; p = rest.indexOf(Delimiter)) {
            result.append(rest.left(p));
            rest.remove(0, p + Delimiter.size());
        }
    }
    if (!rest.isEmpty())
        result.append(rest);
    return result;
}

QStringList PersianMonthNames()
{
    QStringList names;
    for (const char16_t *name : kMonthNames)
        names.append(QString::fromUtf16(name));
    return names;
}

bool TFaDate::IsPersianLeapYear(int year)
{
    // 1403 leaves 17, which is in the table, so 1403 is a leap year.
    const int r = static_cast<int>(year - FloorDiv(year, 33) * 33);
    for (int leap : kLeapRemainders)
        if (r == leap)
            return true;
    return false;
}

int TFaDate::PersianDaysInMonth(int year, int month)
{
    // The 0 also makes IsValidPersianDate refuse a bad month, since no day from 1 up can be within
    // it.
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return IsPersianLeapYear(year) ? 30 : 29;
}

bool TFaDate::IsValidPersianDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= PersianDaysInMonth(year, month);
}

std::int64_t TFaDate::PersianToDayNumber(int year, int month, int day)
{
    // The month must be 1..12 because it indexes the table unchecked; callers test it first.
    // 1403/2/10 gives -492268 + 512070 + 31 + 10 - 1 = 19842, which is 29 April 2024.
    return kPersianEpoch + DaysBeforePersianYear(year) + kPersianDaysBeforeMonth[month - 1] + day - 1;
}

void TFaDate::PersianDayToMonthDay(int n, int &month, int &day)
{
    // The six 31-day months end at day 186. Day 187 becomes 7/1, and day 366 becomes month 179 /
    // 30 + 7 = 12, day 30.
    if (n <= 186) {
        month = (n - 1) / 31 + 1;
        day = (n - 1) % 31 + 1;
    } else {
        month = (n - 187) / 30 + 7;
        day = (n - 187) % 30 + 1;
    }
}

void TFaDate::DayNumberToPersian(std::int64_t dayNumber, int &year, int &month, int &day)
{
    // 12053 days make 33 years; the estimate is off by at most a year either way.
    std::int64_t y = FloorDiv(33 * (dayNumber - kPersianEpoch) + 3, 12053) + 1;
    while (kPersianEpoch + DaysBeforePersianYear(y + 1) <= dayNumber)
        ++y;
    // After both loops the day lies on or after the start of year y and before the start of y + 1,
    // so the remainder passed on below is a valid day of that year.
    while (kPersianEpoch + DaysBeforePersianYear(y) > dayNumber)
        --y;
    year = static_cast<int>(y);
    PersianDayToMonthDay(static_cast<int>(dayNumber - kPersianEpoch - DaysBeforePersianYear(y)) + 1, month, day);
}

TFaDate::TFaDate(const QDateTime &gregorianDate)
{
    SetFromDateTime(gregorianDate);
}

TFaDate::TFaDate(const QString &persianDate)
{
    SetFromPersianText(persianDate);
}

TFaDate::TFaDate(std::uint16_t persianYear, std::uint16_t persianMonth, std::uint16_t persianDay)
{
    SetPersianDate(persianYear, persianMonth, persianDay);
}

TFaDate TFaDate::CreateByGregorianDate(const QDateTime &gregorianDate)
{
    return TFaDate(gregorianDate);
}

TFaDate TFaDate::CreateByGregorianDate(std::uint16_t gregorianYear, std::uint16_t gregorianMonth,
                                       std::uint16_t gregorianDay)
{
    TFaDate date;
    date.SetGregorianDate(gregorianYear, gregorianMonth, gregorianDay);
    return date;
}

TFaDate TFaDate::CreateByPersianDate(const QString &persianDate)
{
    return TFaDate(persianDate);
}

TFaDate TFaDate::CreateByPersianDate(std::uint16_t persianYear, std::uint16_t persianMonth,
                                     std::uint16_t persianDay)
{
    return TFaDate(persianYear, persianMonth, persianDay);
}

void TFaDate::ClearTime()
{
    fFaHour = fFaMinute = fFaSecond = fFaMilliSecond = 0;
}

void TFaDate::SetFromDateTime(const QDateTime &value)
{
    fHasTimeData = false;
    const QTime time = value.time();
    fFaHour = static_cast<std::uint16_t>(time.hour());
    fFaMinute = static_cast<std::uint16_t>(time.minute());
    fFaSecond = static_cast<std::uint16_t>(time.second());
    fFaMilliSecond = static_cast<std::uint16_t>(time.msec());
    const QDate date = value.date();
    int year = 0, month = 0, day = 0;
    // An invalid date leaves all three numbers 0; the names then come out empty, GetDayOfWeek
    // returns 0 and ToGregorianDate raises.
    if (date.isValid())
        DayNumberToPersian(DaysFromCivil(date.year(), date.month(), date.day()), year, month, day);
    fFaYear = static_cast<std::uint16_t>(year);
    fFaMonth = static_cast<std::uint16_t>(month);
    fFaDay = static_cast<std::uint16_t>(day);
}

void TFaDate::SetGregorianDate(int year, int month, int day)
{
    fHasTimeData = false;
    ClearTime();
    int py = 0, pm = 0, pd = 0;
    if (QDate::isValid(year, month, day))
        DayNumberToPersian(DaysFromCivil(year, month, day), py, pm, pd);
    fFaYear = static_cast<std::uint16_t>(py);
    fFaMonth = static_cast<std::uint16_t>(pm);
    fFaDay = static_cast<std::uint16_t>(pd);
}

// Stores the numbers unchecked, so impossible dates can exist as values until ToGregorianDate
// refuses them.
void TFaDate::SetPersianDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    fHasTimeData = false;
    ClearTime();
    fFaYear = year;
    fFaMonth = month;
    fFaDay = day;
}

void TFaDate::SetFromPersianText(const QString &text)
{
    const TSplitedString pieces = SplitString(text, QStringLiteral("/"));
    // Only too few pieces are refused; anything after the third is ignored, so "1403/1/5/9" reads
    // as 1403/1/5.
    if (pieces.size() < 3)
        throw std::invalid_argument("Invalid persian date format!");
    fHasTimeData = false;
    ClearTime();
    fFaYear = fFaMonth = fFaDay = 0;
    const int year = ParseDatePiece(pieces[0]);
    const int month = ParseDatePiece(pieces[1]);
    const int day = ParseDatePiece(pieces[2]);
    // A day the calendar does not have would convert to some other day.
    if (!IsValidPersianDate(year, month, day))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
    // The check above has limited the year to 1..9999, so narrowing to 16 bits loses nothing.
    fFaYear = static_cast<std::uint16_t>(year);
    fFaMonth = static_cast<std::uint16_t>(month);
    fFaDay = static_cast<std::uint16_t>(day);
}

QDateTime TFaDate::ToGregorianDate() const
{
    // Also keeps a month outside 1..12 away from the table lookup in PersianToDayNumber.
    if (!IsValidPersianDate(fFaYear, fFaMonth, fFaDay))
        throw EConvertError("Invalid argument to date encode");
    int y = 0, m = 0, d = 0;
    CivilFromDays(PersianToDayNumber(fFaYear, fFaMonth, fFaDay), y, m, d);
    return QDateTime(QDate(y, m, d), QTime(fFaHour, fFaMinute, fFaSecond, fFaMilliSecond));
}

QString TFaDate::GetGregorianDateString() const
{
    // Follows the application's default locale and raises EConvertError wherever ToGregorianDate
    // does.
    return QLocale().toString(ToGregorianDate().date(), QLocale::ShortFormat);
}

std::uint16_t TFaDate::GetDayOfWeek() const
{
    if (fFaMonth < 1 || fFaMonth > 12)
        return 0;
    // 1970-01-01 was a Thursday, day 6 of the Persian week.
    const std::int64_t n = PersianToDayNumber(fFaYear, fFaMonth, fFaDay);
    // Day 0 gives 5 + 1 = 6, Thursday. Day 19802 gives 19807 modulo 7 = 4, plus 1 = 5, Wednesday.
    // FloorDiv keeps days before 1970 within 1..7 as well.
    return static_cast<std::uint16_t>(n + 5 - FloorDiv(n + 5, 7) * 7 + 1);
}

std::uint16_t TFaDate::GetDayOfYear() const
{
    if (fFaMonth < 1 || fFaMonth > 12)
        return 0;
    return static_cast<std::uint16_t>(kPersianDaysBeforeMonth[fFaMonth - 1] + fFaDay);
}

std::uint16_t TFaDate::GetDaysInMonth() const
{
    return static_cast<std::uint16_t>(PersianDaysInMonth(fFaYear, fFaMonth));
}

QString TFaDate::DayName() const
{
    const int d = GetDayOfWeek();
    return d ? QString::fromUtf16(kDayNames[d - 1]) : QString();
}

QString TFaDate::DaySmallName() const
{
    const int d = GetDayOfWeek();
    return d ? QString::fromUtf16(kDaySmallNames[d - 1]) : QString();
}

QString TFaDate::MonthName() const
{
    return fFaMonth >= 1 && fFaMonth <= 12 ? QString::fromUtf16(kMonthNames[fFaMonth - 1]) : QString();
}

QString TFaDate::ToString() const
{
    return FormatDate(QStringLiteral("yyyy/mm/dd HH:nn"));
}

QString TFaDate::ToString(const QString &format) const
{
    return FormatDate(format);
}

QString TFaDate::ToDateString() const
{
    return FormatDate(QStringLiteral("yyyy/mm/dd"));
}

QString TFaDate::ToTimeString() const
{
    return FormatDate(QStringLiteral("HH:nn"));
}

QString TFaDate::FormatDate(const QString &format) const
{
    // Each token replaces every occurrence in the whole text, in this order.
    const QString year = QString::number(fFaYear);
    const QString dayName = DayName();
    const QString monthName = MonthName();
    // Order matters: longer tokens come before their own prefixes, or "d" would use up "dd".
    // Lower-case "mm" is the month and upper-case "MM" the minute, so those steps respect case,
    // while "mmm" and "mmmm" give the month name in either case. Inserted values hold only digits
    // or Persian letters, so later steps cannot match inside them. There is no escape, so Latin
    // token letters meant as plain text are replaced too.
    const struct {
        const char *token;
        QString value;
        Qt::CaseSensitivity cs;
    } steps[] = {
        {"yyyy", year, Qt::CaseInsensitive},
        {"yyy", year, Qt::CaseInsensitive},
        {"yy", year.mid(2, 2), Qt::CaseInsensitive},
        {"dddddd", dayName, Qt::CaseInsensitive},
        {"ddddd", dayName, Qt::CaseInsensitive},
        {"dddd", dayName, Qt::CaseInsensitive},
        {"ddd", DaySmallName(), Qt::CaseInsensitive},
        {"dd", TwoDigits(fFaDay), Qt::CaseInsensitive},
        {"d", QString::number(fFaDay), Qt::CaseInsensitive},
        {"mmmm", monthName, Qt::CaseInsensitive},
        {"mmm", monthName, Qt::CaseInsensitive},
        {"mm", TwoDigits(fFaMonth), Qt::CaseSensitive},
        {"m", QString::number(fFaMonth), Qt::CaseSensitive},
        {"hh", TwoDigits(fFaHour), Qt::CaseInsensitive},
        {"h", QString::number(fFaHour), Qt::CaseInsensitive},
        {"nn", TwoDigits(fFaMinute), Qt::CaseInsensitive},
        {"n", QString::number(fFaMinute), Qt::CaseInsensitive},
        {"MM", TwoDigits(fFaMinute), Qt::CaseSensitive},
        {"M", QString::number(fFaMinute), Qt::CaseSensitive},
        {"ss", TwoDigits(fFaSecond), Qt::CaseInsensitive},
        {"s", QString::number(fFaSecond), Qt::CaseInsensitive},
        {"zzz", QStringLiteral("%1").arg(fFaMilliSecond, 3, 10, QLatin1Char('0')), Qt::CaseInsensitive},
        {"z", QString::number(fFaMilliSecond), Qt::CaseInsensitive},
    };
    QString text = format;
    for (const auto &step : steps)
        text.replace(QLatin1String(step.token), step.value, step.cs);
    return text;
}
