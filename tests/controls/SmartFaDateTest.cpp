/*
 * Checks TFaDate's conversions between Gregorian and Persian dates, its calendar facts, its
 * formatting and its parsing. A walk over every day from 1900 to 2200 compares it with ICU's
 * Persian calendar as an independent source, while fixed tables pin known dates and edge cases.
 * The integer constructor stores what it is given and leaves impossible dates to fail on
 * conversion, whereas the text constructor refuses them at once.
 */
#include <gtest/gtest.h>

#include "controls/IcuOracle.h"
#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

QString Ymd(const TFaDate &d)
{
    return QStringLiteral("%1/%2/%3").arg(d.Year()).arg(d.Month()).arg(d.Day());
}

// Saturday is day 1 of the Persian week; QDate counts Monday as 1.
int PersianWeekday(const QDate &date)
{
    // Saturday is 6 in Qt, so (6 + 1) % 7 + 1 = 1; Friday is 5 and gives 7.
    return (date.dayOfWeek() + 1) % 7 + 1;
}

}  // namespace

TEST(FaDate, EveryDayFrom1900To2200AgreesWithIcuBothWays)
{
    IcuOracle::PersianCalendar icu;
    const QDate last(2200, 12, 31);
    int checked = 0;
    for (QDate g(1900, 1, 1); g <= last; g = g.addDays(1), ++checked) {
        const TFaDate ours = TFaDate::CreateByGregorianDate(g.year(), g.month(), g.day());
        const IcuOracle::PersianDate expected = icu.FromGregorian(g);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        ASSERT_EQ((IcuOracle::PersianDate{ours.Year(), ours.Month(), ours.Day()}), expected)
            << g.toString(Qt::ISODate).toStdString() << " gave " << Ymd(ours).toStdString();
        ASSERT_EQ(TFaDate(ours.Year(), ours.Month(), ours.Day()).ToGregorianDate().date(), g);
        ASSERT_EQ(icu.ToGregorian(expected), g);
        ASSERT_EQ(TFaDate(ours.ToDateString()).ToGregorianDate().date(), g);
        ASSERT_EQ(ours.GetDayOfWeek(), PersianWeekday(g)) << g.toString(Qt::ISODate).toStdString();
        // Stepping ahead by the length minus the day should reach the month's last day. From
        // 1403/01/05, 31 - 5 = 26 days lead to 1403/01/31, whose day equals the length; a length
        // of 32 would land on day 1 of the next month.
        ASSERT_EQ(ours.GetDaysInMonth(), icu.FromGregorian(g.addDays(ours.GetDaysInMonth() - ours.Day())).day);
    }
    // Both ends count, hence the + 1: 109,938 days. A loop that stopped early would fail here.
    EXPECT_EQ(checked, QDate(1900, 1, 1).daysTo(last) + 1);
}

TEST(FaDate, KnownConversions)
{
    struct Case {
        int gy, gm, gd;
        const char *persian;
    } cases[] = {
        {2024, 3, 20, "1403/01/01"}, {2024, 3, 19, "1402/12/29"}, {2025, 3, 20, "1403/12/30"},
        {2025, 3, 21, "1404/01/01"}, {2024, 1, 1, "1402/10/11"},  {2025, 1, 1, "1403/10/12"},
        {2000, 3, 20, "1379/01/01"}, {2021, 3, 20, "1399/12/30"}, {2021, 3, 21, "1400/01/01"},
        {2024, 9, 21, "1403/06/31"}, {2024, 9, 22, "1403/07/01"},
        // Outside the years that a fixed offset gets right.
        {2029, 1, 1, "1407/10/12"},  {1960, 3, 21, "1339/01/01"}, {1960, 3, 20, "1338/12/29"},
    };
    // Each row is checked in both directions. The new year moves between Gregorian days: 1403
    // starts on 20 March 2024 but, being a leap year, pushes the start of 1404 to 21 March 2025.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.persian);
        EXPECT_EQ(TFaDate::CreateByGregorianDate(c.gy, c.gm, c.gd).ToDateString(), QLatin1String(c.persian));
        EXPECT_EQ(TFaDate::CreateByPersianDate(QLatin1String(c.persian)).ToGregorianDate().date(),
                  QDate(c.gy, c.gm, c.gd));
    }
}

TEST(FaDate, WeekdaysMonthLengthsAndDayOfYear)
{
    const TFaDate nowruz1403(1403, 1, 1);
    EXPECT_EQ(nowruz1403.GetDayOfWeek(), 5);
    EXPECT_EQ(nowruz1403.DayName(), QStringLiteral(u"چهار شنبه"));
    EXPECT_EQ(nowruz1403.DaySmallName(), QStringLiteral(u"چهار"));
    EXPECT_EQ(TFaDate(1404, 1, 1).DayName(), QStringLiteral(u"جمعه"));
    EXPECT_EQ(TFaDate(1399, 12, 30).GetDayOfWeek(), 1);
    EXPECT_EQ(TFaDate(1399, 12, 30).DayName(), QStringLiteral(u"شنبه"));
    EXPECT_EQ(TFaDate(1403, 1, 6).DayName(), QStringLiteral(u"دو شنبه"));
    // The expected name is spelled with the Arabic yeh and kaf. QString compares code points, so
    // retyping it with the Persian letters would make the test fail.
    EXPECT_EQ(TFaDate(1403, 1, 5).DaySmallName(), QStringLiteral(u"يك"));

    EXPECT_EQ(TFaDate(1403, 12, 1).GetDaysInMonth(), 30);
    EXPECT_EQ(TFaDate(1402, 12, 1).GetDaysInMonth(), 29);
    // From 1403 to the next leap year, 1408, is five years, so a plain every-fourth-year rule
    // cannot pass.
    for (int year : {1395, 1399, 1403, 1408})
        EXPECT_TRUE(TFaDate::IsPersianLeapYear(year)) << year;
    for (int year : {1400, 1401, 1402, 1404, 1405, 1406, 1407})
        EXPECT_FALSE(TFaDate::IsPersianLeapYear(year)) << year;
    for (int year = 1300; year < 1500; ++year) {
        EXPECT_EQ(TFaDate(year, 6, 1).GetDaysInMonth(), 31);
        EXPECT_EQ(TFaDate(year, 7, 1).GetDaysInMonth(), 30);
    }

    EXPECT_EQ(TFaDate(1403, 1, 1).GetDayOfYear(), 1);
    // Six months of 31 days come first: 6 * 31 + 1 = 187.
    EXPECT_EQ(TFaDate(1403, 7, 1).GetDayOfYear(), 187);
    EXPECT_EQ(TFaDate(1403, 12, 30).GetDayOfYear(), 366);

    // No year is passed, so day 366 maps to 12/30 without a leap check. Past day 186 the months
    // count 30 days: 365 - 186 - 5 * 30 = 29.
    struct { int n, month, day; } days[] = {{1, 1, 1}, {31, 1, 31}, {32, 2, 1}, {186, 6, 31},
                                             {187, 7, 1}, {365, 12, 29}, {366, 12, 30}};
    for (const auto &c : days) {
        int month = 0, day = 0;
        TFaDate::PersianDayToMonthDay(c.n, month, day);
        EXPECT_EQ(month, c.month) << c.n;
        EXPECT_EQ(day, c.day) << c.n;
    }
}

TEST(FaDate, MonthsOutsideTheYearReadNoTable)
{
    const TFaDate odd(1403, 13, 40);
    EXPECT_EQ(odd.Month(), 13);
    EXPECT_EQ(odd.Day(), 40);
    EXPECT_EQ(odd.GetDayOfWeek(), 0);
    EXPECT_EQ(odd.GetDaysInMonth(), 0);
    EXPECT_EQ(odd.GetDayOfYear(), 0);
    EXPECT_TRUE(odd.DayName().isEmpty());
    EXPECT_TRUE(odd.MonthName().isEmpty());
    EXPECT_THROW(odd.ToGregorianDate(), EConvertError);
    // 1404 is not a leap year, so its month 12 ends at 29. The constructor still accepts 30, and
    // the conversion is what refuses it.
    EXPECT_THROW(TFaDate(1404, 12, 30).ToGregorianDate(), EConvertError);
    EXPECT_THROW(TFaDate(0, 0, 0).ToGregorianDate(), EConvertError);
}

TEST(FaDate, FormatTokens)
{
    // With month 1 and minute 7 a mix-up between the two shows at once: mm gives 01, while nn and
    // MM give 07.
    const TFaDate date(QDateTime(QDate(2024, 3, 24), QTime(9, 7, 3, 45)));
    ASSERT_EQ(Ymd(date), QLatin1String("1403/1/5"));
    struct { const char16_t *format, *expected; } cases[] = {
        {u"yyyy/mm/dd HH:nn", u"1403/01/05 09:07"},
        {u"yy-m-d", u"03-1-5"},
        {u"hh:MM:ss.zzz", u"09:07:03.045"},
        {u"h:n:s.z", u"9:7:3.45"},
        {u"mmmm", u"فروردين"},
        {u"ddd", u"يك"},
        {u"dddd dd mmmm سال yyyy", u"يكشنبه 05 فروردين سال 1403"},
        {u"YYYY", u"1403"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(date.ToString(QString::fromUtf16(c.format)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.format).toStdString();
    EXPECT_EQ(date.ToString(), QLatin1String("1403/01/05 09:07"));
    EXPECT_EQ(date.ToTimeString(), QLatin1String("09:07"));
    // HasTime() is false although 09:07 was passed in and survives the conversion back, so it does
    // not tell whether a time is present.
    EXPECT_FALSE(date.HasTime());
    EXPECT_EQ(TFaDate(1403, 1, 1).ToString(QStringLiteral(u"ddd")), QStringLiteral(u"چهار"));
    EXPECT_EQ(TFaDate(QDateTime(QDate(2024, 3, 24), QTime(0, 0, 0, 5))).ToString(QStringLiteral("zzz")),
              QLatin1String("005"));
    EXPECT_EQ(TFaDate(QDateTime(QDate(2024, 3, 24), QTime(0, 0, 0, 123))).ToString(QStringLiteral("zzz")),
              QLatin1String("123"));
    EXPECT_EQ(date.ToGregorianDate(), QDateTime(QDate(2024, 3, 24), QTime(9, 7, 3, 45)));
}

TEST(FaDate, ParsesDateTexts)
{
    const TFaDate loose(QStringLiteral("1403/1/5"));
    EXPECT_EQ(Ymd(loose), QLatin1String("1403/1/5"));
    EXPECT_EQ(loose.ToString(), QLatin1String("1403/01/05 00:00"));
    // A fourth piece after the day is ignored rather than refused.
    EXPECT_EQ(Ymd(TFaDate(QStringLiteral("1403/01/05/7"))), QLatin1String("1403/1/5"));
    EXPECT_EQ(Ymd(TFaDate(QStringLiteral("1403/12/30"))), QLatin1String("1403/12/30"));

    try {
        // A wrong separator fails as a format error with this exact text. Texts that split
        // correctly but hold a non-number or an impossible date raise EConvertError, as the list
        // below shows.
        TFaDate(QStringLiteral("1403-01-05"));
        FAIL() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Invalid persian date format!");
    }
    for (const char *text : {"1403/01/x", "1403/13/01", "1403/00/01", "1403/07/31", "1404/12/30", "1403/01/0",
                             "0/01/01", "70000/01/01"})
        EXPECT_THROW(TFaDate(QLatin1String(text)), EConvertError) << text;
}

TEST(FaDate, SplitStringPieces)
{
    // Empty pieces are kept at the start and in the middle, but a trailing delimiter adds none. An
    // empty delimiter returns the text whole, and an empty text gives no pieces.
    struct { const char *text, *delimiter; QStringList pieces; } cases[] = {
        {"a/b/c", "/", {"a", "b", "c"}},
        {"a//b", "/", {"a", "", "b"}},
        {"a/b/", "/", {"a", "b"}},
        {"/a", "/", {"", "a"}},
        {"", "/", {}},
        {"1403--01--05", "--", {"1403", "01", "05"}},
        {"a/b", "", {"a/b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitString(QLatin1String(c.text), QLatin1String(c.delimiter)), c.pieces) << c.text;
}
