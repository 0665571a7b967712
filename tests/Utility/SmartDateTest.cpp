/*
 * Checks Persian date arithmetic, part reading and normalizing on dates held as text such as
 * "1403/05/09". Fixed tables pin month ends, leap years and rejected input, while a sweep over
 * seventeen years compares the results with ICU's Persian calendar as an independent oracle.
 * Text() puts the oracle's dates into the form the tested functions return, so both sides compare
 * as strings. The tests for today's date read the system clock and skip themselves when midnight
 * passes between two readings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Utility/SmartDate_UNT.h"
#include "controls/IcuOracle.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <unicode/calendar.h>

#include <random>

namespace {

// Pads month and day to two digits but leaves the year unpadded, so year 1 becomes "1/01/01", the
// same form AddPersianMonths returns.
QString Text(const IcuOracle::PersianDate &d)
{
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

// ICU's own month arithmetic keeps the day, or the month's last day when it is shorter.
QString IcuAddMonths(const IcuOracle::PersianDate &d, int months)
{
    // ICU calls do nothing once the status holds a failure, so one variable can run through the
    // whole chain.
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the time zone object, so the raw pointer is not leaked. UTC has no clock
    // changes that could move a date.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("fa_IR@calendar=persian"), status));
    // A new calendar holds the current time; clearing it keeps fields that are not set below, such
    // as milliseconds, from leaking in.
    calendar->clear();
    // ICU counts months from 0, hence the minus 1 here and the plus 1 when the month is read back.
    // Noon keeps the moment away from either day boundary.
    calendar->set(d.year, d.month - 1, d.day, 12, 0, 0);
    calendar->add(UCAL_MONTH, months, status);
    return Text({calendar->get(UCAL_EXTENDED_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                 calendar->get(UCAL_DATE, status)});
}

}  // namespace

TEST(SmartDate, AddPersianMonthsExamples)
{
    // The day is kept unless the target month is shorter: 1402/06/31 plus 1 gives 07/30, and
    // 1402/01/31 plus 11 gives 12/29. Adding 3 to month 11 passes the year's end and gives month 2
    // of the next year. Zero months still pads the text.
    struct { const char *date; int months; const char *expected; } cases[] = {
        {"1402/11/15", 3, "1403/02/15"},  {"1402/06/31", 1, "1402/07/30"}, {"1402/12/10", 12, "1403/12/10"},
        {"1402/05/31", 1, "1402/06/31"},  {"1399/11/30", 1, "1399/12/30"}, {"1403/5/9", 0, "1403/05/09"},
        {"1402/07/30", 0, "1402/07/30"},  {"1402/12/29", 12, "1403/12/29"},
        // 1403 is a leap year: its Esfand has 30 days; 1404's has 29.
        {"1403/11/30", 1, "1403/12/30"},  {"1403/12/30", 0, "1403/12/30"}, {"1403/12/30", 12, "1404/12/29"},
        {"1404/11/30", 1, "1404/12/29"},  {"1402/01/31", 11, "1402/12/29"}, {"1402/01/15", 24, "1404/01/15"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddPersianMonths(QLatin1String(c.date), c.months), QLatin1String(c.expected)) << c.date;
    // A month that is no number, month 13, a day past the month's end and a missing day must raise
    // instead of being clamped.
    for (const char *date : {"1403/x/01", "1403/13/01", "1404/12/30", "1403/07/31", "1403/01"})
        EXPECT_THROW(AddPersianMonths(QLatin1String(date), 1), EConvertError) << date;
}

TEST(SmartDate, ArithmeticOutsideTheYearsRaises)
{
    // The int limits would overflow a plain sum of months or days, so the functions must detect
    // them before the result wraps into a valid year.
    constexpr int Most = std::numeric_limits<int>::max(), Least = std::numeric_limits<int>::min();
    // Valid years run from 1 to 9999: one month after 9999/12 would be year 10000, and 1403 * 12
    // months before 1403/06 would be year 0.
    struct { const char *date; int count; } months[] = {
        {"1403/01/01", Most}, {"1403/01/01", Least}, {"9999/12/01", 1}, {"0001/01/01", -1}, {"1403/06/15", -1403 * 12},
    };
    for (const auto &c : months)
        EXPECT_THROW(AddPersianMonths(QLatin1String(c.date), c.count), EConvertError) << c.date << " + " << c.count;
    // 600000 days are about 1642 years, more than the 1403 available. From 9999/12/29 two days
    // leave the year whether its last month has 29 or 30 days.
    struct { const char *date; int count; } days[] = {
        {"1403/01/01", -600000}, {"1403/01/01", Most}, {"1403/01/01", Least}, {"9999/12/29", 2}, {"0001/01/01", -1},
    };
    for (const auto &c : days)
        EXPECT_THROW(AddPersianDays(QLatin1String(c.date), c.count), EConvertError) << c.date << " + " << c.count;
    // The edges themselves are dates.
    EXPECT_EQ(AddPersianMonths(QStringLiteral("1403/01/01"), (9999 - 1403) * 12 + 11), QStringLiteral("9999/12/01"));
    // Going back 1402 years from 1403 lands exactly on year 1, which is written without leading
    // zeros.
    EXPECT_EQ(AddPersianMonths(QStringLiteral("1403/01/01"), -1402 * 12), QStringLiteral("1/01/01"));
    EXPECT_EQ(AddPersianDays(AddPersianDays(QStringLiteral("1403/01/01"), 300000), -300000), QStringLiteral("1403/01/01"));
}

TEST(SmartDate, MonthAndDayArithmeticAgreesWithIcu)
{
    IcuOracle::PersianCalendar icu;
    // The fixed seed repeats the same sequence in each run, so a reported failure can be
    // reproduced.
    std::mt19937 random(1403);
    // Starts at 1393/01/01 and takes each day of seventeen Persian years, so month ends and leap
    // days are all met as starting points.
    for (QDate g(2014, 3, 21); g < QDate(2031, 3, 21); g = g.addDays(1)) {
        const IcuOracle::PersianDate p = icu.FromGregorian(g);
        const QString date = Text(p);
        for (int months : {0, 1, static_cast<int>(random() % 60)})
            ASSERT_EQ(AddPersianMonths(date, months), IcuAddMonths(p, months)) << date.toStdString() << " + " << months;
        // Gives -2000 to 2000, so the steps go backwards as well as forwards.
        const int days = static_cast<int>(random() % 4001) - 2000;
        const QString later = AddPersianDays(date, days);
        ASSERT_EQ(later, Text(icu.FromGregorian(g.addDays(days)))) << date.toStdString() << " + " << days;
        // The result is the first date minus the second, so it has the sign of the step that led
        // from date to later.
        ASSERT_EQ(PersianDaysBetween(later, date), days);
    }
}

TEST(SmartDate, TodayAndDueDates)
{
    IcuOracle::PersianCalendar icu;
    const QDate now = QDate::currentDate();
    const QString today = GetTodayPersianDate(QStringLiteral("/"));
    // The clock is read again after the call; if the day differs, today may belong to either date
    // and a comparison would prove nothing.
    if (QDate::currentDate() != now)
        GTEST_SKIP() << "the day changed during the test";
    EXPECT_EQ(today, Text(icu.FromGregorian(now)));
    // replace() changes a string in place, so it works on a copy and today stays usable below.
    EXPECT_EQ(GetTodayPersianDate(QStringLiteral("-")), QString(today).replace(QLatin1Char('/'), QLatin1Char('-')));
    // An empty second date counts as today.
    EXPECT_EQ(PersianDaysBetween(today, QString()), 0);
    EXPECT_EQ(PersianDaysBetween(today, today), 0);
    EXPECT_EQ(DateTimeToPersianDate(QDateTime(now, QTime(23, 59))), today);
    // Qt numbers Monday 1 to Sunday 7, while the names start with Saturday as 1: Saturday gives (6
    // + 1) % 7 + 1 = 1 and Monday gives 3.
    EXPECT_EQ(GetTodayDayName(), PersianWeekdayName((now.dayOfWeek() + 1) % 7 + 1));
    EXPECT_EQ(GetTodayPersianLongDate(), TFaDate(QDateTime(now, QTime())).ToString(QStringLiteral("dd mmmm yyyy")));
    EXPECT_EQ(GetCurrentTimeText(QStringLiteral(":")).size(), 5);

    // Up to 30 days the text names only days. From 31 on it adds months and days, where 45 becomes
    // 1 month and 15 days. A date already past keeps its negative count.
    const QString head = QString::fromUtf8("میزان زمان از تاریخ ") + today + QString::fromUtf8(" تا سررسید چک : ");
    EXPECT_EQ(GetDueDateText(AddPersianDays(today, 10)), head + QString::fromUtf8("10 روز"));
    EXPECT_EQ(GetDueDateText(AddPersianDays(today, 30)), head + QString::fromUtf8("30 روز"));
    EXPECT_EQ(GetDueDateText(AddPersianDays(today, 31)),
              head + QString::fromUtf8("\n\r31 روز یا 1 ماه و 1 روز"));
    EXPECT_EQ(GetDueDateText(AddPersianDays(today, 45)),
              head + QString::fromUtf8("\n\r45 روز یا 1 ماه و 15 روز"));
    EXPECT_EQ(GetDueDateText(AddPersianDays(today, -3)),
              head + QString::fromUtf8("\n\r-3 روز موعد سررسید گذشته است"));
}

TEST(SmartDate, WeekdayNamesWriteMondayWithoutBlank)
{
    EXPECT_EQ(PersianWeekdayName(3), QString::fromUtf8("دوشنبه"));
    // The comparison is by code point, and this name is spelled with the Arabic forms of yeh and
    // kaf, so retyping it on a Persian keyboard would break the match.
    EXPECT_EQ(PersianWeekdayName(2), QString::fromUtf8("يكشنبه"));
    // Numbers outside 1 to 7 give an empty name, not an error.
    EXPECT_EQ(PersianWeekdayName(0), QString());
    EXPECT_EQ(PersianWeekdayName(8), QString());
}

TEST(SmartDate, PartReadersAndCounting)
{
    // The readers return a part as it is written, without padding, and an absent part as empty
    // text.
    EXPECT_EQ(GetPersianYear(QStringLiteral("1403/5/9")), QLatin1String("1403"));
    EXPECT_EQ(GetPersianMonth(QStringLiteral("1403/5/9")), QLatin1String("5"));
    EXPECT_EQ(GetPersianDay(QStringLiteral("1403/5/9")), QLatin1String("9"));
    EXPECT_EQ(GetPersianMonth(QStringLiteral("1403")), QString());
    EXPECT_EQ(GetPersianDay(QStringLiteral("1403/5")), QString());

    // Matches do not overlap: "aaaa" holds two, not three. An empty search text counts as 0.
    EXPECT_EQ(CountSubstring(QStringLiteral("aa"), QStringLiteral("aaaa")), 2);
    EXPECT_EQ(CountSubstring(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
    EXPECT_EQ(CountSubstring(QString(), QStringLiteral("aaa")), 0);
}

TEST(SmartDate, NormalizePersianDate)
{
    const QString invalid = QString::fromUtf8("تاریخ نامعتبر");
    // A null expected text marks input that must be refused. Two-digit years get 13 put in front,
    // so 98 becomes 1398. Unlike AddPersianMonths, this check accepts 1404/12/30.
    struct { const char *text; const char *expected; } cases[] = {
        {" 1403-5-9 ", "1403/05/09"}, {"98.1.1", "1398/01/01"}, {"1403_1_1", "1403/01/01"},
        {"1403\\12\\30", "1403/12/30"}, {"05/1/10", "135/01/10"},  {"1399/12/30", "1399/12/30"},
        // Esfand 30 in a common year and in a leap year alike; the months' lengths are 31 then 30.
        {"1402/12/30", "1402/12/30"},   {"1403/12/30", "1403/12/30"}, {"1404/12/30", "1404/12/30"},
        {"1402/06/31", "1402/06/31"},   {"1402/07/30", "1402/07/30"}, {"1402/12/31", nullptr},
        {"1403/07/31", nullptr},        {"1403/13/01", nullptr},  {"1403/01/00", nullptr},
        {"1403/1/1/1", nullptr},        {"12345", nullptr},       {"1403/01/001", nullptr},
        {"1403/0/10", nullptr},         {"1403/a/10", nullptr},   {"-5/1/1", nullptr},
        {"14002/1-1", nullptr},
    };
    for (const auto &c : cases) {
        QString normalized;
        EXPECT_EQ(TryNormalizePersianDate(QLatin1String(c.text), normalized), c.expected != nullptr) << c.text;
        // On failure the output is not left empty but holds the invalid-date text, which
        // NormalizePersianDate returns as its result too.
        EXPECT_EQ(normalized, c.expected ? QLatin1String(c.expected) : invalid) << c.text;
        EXPECT_EQ(NormalizePersianDate(QLatin1String(c.text)), normalized);
    }
}
