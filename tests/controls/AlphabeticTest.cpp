/*
 * Tests the spelling of amounts, three-digit groups and solar dates as Persian words. Amounts and
 * day words are compared with ICU's Persian spell-out, while fixed tables pin exact output, spaces
 * included, and the texts that must give an empty result. The ICU comparisons first pass the
 * library's words through NormalisePersian, because the library writes Arabic yeh where the
 * expected words have Persian yeh; the table tests compare the raw output.
 */
#include <gtest/gtest.h>

#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/IcuOracle.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <random>

namespace {

// Amounts below 10^12 with every length equally likely and many zero groups,
// which is where joiners and scale words go wrong.
std::vector<std::int64_t> SampledAmounts(std::size_t count, std::uint64_t seed)
{
    // The standard fixes the sequence of mt19937_64 for a given seed, and the code reduces it with
    // % rather than a distribution, so a failing amount turns up again on each run.
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> amounts;
    amounts.reserve(count);
    // power[i] is 10^i; index 12 is needed because digits runs from 1 to 12.
    std::int64_t power[13] = {1};
    for (int i = 1; i <= 12; ++i)
        power[i] = power[i - 1] * 10;
    while (amounts.size() < count) {
        const int digits = static_cast<int>(random() % 12) + 1;
        std::int64_t value = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(power[digits]));
        if (random() % 2 == 0) {
            // Blanks a three-digit group with one chance in three: for 1234567 and group 1,
            // 1234567 / 1000 % 1000 is 234, and taking off 234000 leaves 1000567.
            for (int group = 0; group < 4; ++group)
                if (random() % 3 == 0)
                    value -= (value / power[3 * group] % 1000) * power[3 * group];
        }
        amounts.push_back(value);
    }
    return amounts;
}

}  // namespace

TEST(Alphabetic, SpellAmountAgreesWithIcuPersianSpellOut)
{
    IcuOracle::SpellOut icu("fa");
    std::vector<std::int64_t> amounts = SampledAmounts(1'000'000, 20240320);
    for (std::int64_t n = 0; n < 100'000; ++n)
        amounts.push_back(n);
    amounts.push_back(999'999'999'999);
    for (std::int64_t n : amounts) {
        const QString ours = IcuOracle::NormalisePersian(SpellAmount(QString::number(n)));
        // ASSERT stops at the first mismatch, where EXPECT could report over a million.
        ASSERT_EQ(ours, icu(n)) << n;
    }
}

TEST(Alphabetic, SpellAmountExamplesAndRejectedTexts)
{
    struct { const char *digits; const char16_t *words; } cases[] = {
        {"0", u"صفر"},
        {"1000", u"يک هزار"},
        {"1001", u"يک هزار و يک"},
        {"1250000", u"يک ميليون و دويست و پنجاه هزار"},
        {"0001001", u"يک هزار و يک"},
        {"100", u"يکصد"},
        {"999999999999999", u"نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و "
                            u"نهصد و نود و نه هزار و نهصد و نود و نه"},
        {"000000000000000000001", u"يک"},
        // Beyond the last scale word there are no words rather than wrong ones.
        {"1000000000000000", u""},
        {"00", u""},
        {"", u""},
        {"1234.5", u""},
        {"-12", u""},
        {"-12345", u""},
        {"1,000", u""},
        {"12 3", u""},
        {"۱۲", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpellAmount(QString::fromUtf8(c.digits)), QString::fromUtf16(c.words)) << c.digits;
}

TEST(Alphabetic, NumberGroupsAndDayOrdinals)
{
    EXPECT_EQ(SpellNumberGroup(0), QString());
    EXPECT_EQ(SpellNumberGroup(105), QStringLiteral(u"يکصد و پنج"));
    EXPECT_EQ(SpellNumberGroup(310), QStringLiteral(u"سيصد و ده"));
    EXPECT_EQ(SpellNumberGroup(1000), QString());
    EXPECT_EQ(SpellNumberGroup(-1), QString());

    // Days 03 and 23 keep a trailing space that the other days lack, so the words must not be
    // trimmed before comparing.
    struct { const char *day; const char16_t *words; } days[] = {
        {"05", u" و پنج"}, {"20", u" و بيست"}, {"23", u" و بيست و سه "}, {"13", u" و سيزده"},
        {"03", u" و سه "}, {"00", u""},
    };
    for (const auto &c : days)
        EXPECT_EQ(SpellDayOrdinal(QLatin1String(c.day)), QString::fromUtf16(c.words)) << c.day;
}

TEST(Alphabetic, SpellSolarDate)
{
    const QStringList months = PersianMonthNames();
    EXPECT_EQ(SpellSolarDate(QStringLiteral("1403/12/30"), months),
              QStringLiteral(u" سي ام اسفند ماه يک هزار و چهارصد و سه"));
    EXPECT_EQ(SpellSolarDate(QStringLiteral("1402/12/23"), months),
              QStringLiteral(u" بيست و سوم اسفند ماه يک هزار و چهارصد و دو"));
    QStringList own = months;
    own[0] = QStringLiteral("Farvardin");
    EXPECT_EQ(SpellSolarDate(QStringLiteral("1403/01/03"), own), QStringLiteral(u" سوم Farvardin ماه يک هزار و چهارصد و سه"));
    // Refused dates give an empty string: 1404/12/30 falls in a common year, 1403/07/31 in a
    // 30-day month, and 1403/1/1 lacks its leading zeros.
    for (const char *date : {"1499/01/01", "1300/12/29", "1404/12/30", "1403/13/01", "1403/00/01", "1403/07/31",
                             "1403/01/00", "1403/1/1", "14a3/01/01", ""})
        EXPECT_EQ(SpellSolarDate(QLatin1String(date), months), QString()) << date;
}

// Day words are the cardinal words with the ordinal ending: "م", except that three
// becomes "سوم" and thirty "سی ام".
TEST(Alphabetic, DayOrdinalsFollowIcuCardinals)
{
    IcuOracle::SpellOut icu("fa");
    const QStringList months = PersianMonthNames();
    for (int day = 1; day <= 31; ++day) {
        QString expected = icu(day);
        // Cutting the two letters of the word for three and adding its ordinal covers 3 and 23
        // alike.
        if (expected.endsWith(QStringLiteral(u"سه")))
            expected = expected.chopped(2) + QStringLiteral(u"سوم");
        else if (day == 30)
            expected = QStringLiteral(u"سی ام");
        else
            expected += QStringLiteral(u"م");
        // Farvardin has 31 days, so one month serves the whole loop; the day is padded to two
        // digits because "1403/1/1" is refused.
        const QString date = QStringLiteral("1403/01/%1").arg(day, 2, 10, QLatin1Char('0'));
        const QString words = IcuOracle::NormalisePersian(SpellSolarDate(date, months));
        EXPECT_EQ(words, QLatin1Char(' ') + expected + QStringLiteral(u" فروردین ماه یک هزار و چهارصد و سه"))
            << day;
    }
}
