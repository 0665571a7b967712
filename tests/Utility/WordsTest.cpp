/*
 * Checks the routines that write numbers, amounts and dates as Persian, English and Arabic words.
 * Large runs compare them with ICU or with a second routine of the program, after removing
 * differences in spelling style, while tables of examples fix the exact text, spaces included. The
 * random generators have fixed seeds, so a failing value comes up again on the next run. The
 * languages round differently: Persian amounts go half to even to a whole number, while English
 * and Arabic keep two decimals.
 */
#include <gtest/gtest.h>

#include "Utility/AR_NumToWords_UNT.h"
#include "Utility/EN_NumToWords_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/UConvert.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/IcuOracle.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <random>
#include <unordered_map>

namespace {

// Picks a digit count from 1 to maxDigits first and then a value below that power of ten, so short
// numbers come up as often as long ones. With 3 drawn the result lies between 0 and 999. maxDigits
// must be from 1 to 18, since 10^19 does not fit into 64 signed bits.
std::int64_t SampleBelow(std::mt19937_64 &random, int maxDigits)
{
    std::int64_t limit = 1;
    for (int i = random() % maxDigits + 1; i > 0; --i)
        limit *= 10;
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit));
}

}  // namespace

TEST(PersianWords, NumberToWordsAgreesWithIcuOnRoundedAmounts)
{
    IcuOracle::SpellOut icu("fa");
    std::mt19937_64 random(13790101);
    for (int i = 0; i < 1'000'000; ++i) {
        std::int64_t whole = SampleBelow(random, 12);
        QString text = QString::number(whole);
        // A quarter of the amounts carry decimals, which round half to even.
        if (i % 4 == 0) {
            // Four digits with leading zeros, so 50 is written as ".0050" and not as ".50".
            const int fraction = static_cast<int>(random() % 10000);
            text += QStringLiteral(".%1").arg(fraction, 4, 10, QLatin1Char('0'));
            // Works out the expected rounding on integers: 3.5000 goes up to 4, 2.5000 stays at 2,
            // and 2.5001 goes up to 3.
            if (fraction > 5000 || (fraction == 5000 && whole % 2 == 1))
                ++whole;
        }
        ASSERT_EQ(IcuOracle::NormalisePersian(NumberToWords(text)), icu(whole)) << text.toStdString();
    }
}

TEST(PersianWords, NumberToWordsExamples)
{
    // Rounding happens twice. 2.50006 becomes 2.5001 and then 3, while 2.50001 becomes 2.5000 and
    // then the even 2. 3.49995 becomes 3.5000 and then 4. An empty result means refusal: negative
    // amounts, even -0.4 that would round to zero, text that is no plain number, and amounts that
    // round to sixteen digits, such as 999999999999999.5.
    struct { const char *text; const char16_t *words; } cases[] = {
        {"0", u"صفر"}, {"0.4", u"صفر"}, {"0.5", u"صفر"}, {"1.5", u"دو"}, {"2.5", u"دو"}, {"3.5", u"چهار"},
        // Read to four decimals first, as the money type holds it.
        {"2.50001", u"دو"}, {"2.50006", u"سه"}, {"2.49994", u"دو"}, {"3.49995", u"چهار"}, {"-0", u"صفر"}, {"+7", u"هفت"}, {" 7 ", u"هفت"},
        {"1000", u"يک هزار"}, {"1001", u"يک هزار و يک"}, {"2500000", u"دو ميليون و پانصد هزار"},
        {"1000000", u"يک ميليون"}, {"1000001", u"يک ميليون و يک"}, {".5", u"صفر"}, {"7.", u"هفت"},
        {"922337203685477.5807", u"نهصد و بيست و دو تريليون و سيصد و سي و هفت ميليارد و دويست و سه ميليون و "
                                 u"ششصد و هشتاد و پنج هزار و چهارصد و هفتاد و هشت"},
        {"999999999999999.4999", u"نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و "
                                 u"نهصد و نود و نه هزار و نهصد و نود و نه"},
        {"999999999999999.5", u""}, {"1000000000000000", u""}, {"-5", u""}, {"-0.4", u""}, {"1,000", u""},
        {"", u""}, {"abc", u""}, {"1e3", u""}, {"1.2.3", u""}, {".", u""}, {"-", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberToWords(QLatin1String(c.text)), QString::fromUtf16(c.words)) << c.text;
    // Zero gives no words here, so an empty group adds nothing to a larger number; "صفر" appears
    // only when the whole amount is zero.
    EXPECT_EQ(ThreeDigitsToWords(0), QString());
    EXPECT_EQ(ThreeDigitsToWords(100), QString::fromUtf8("يکصد"));
    EXPECT_EQ(ThreeDigitsToWords(119), QString::fromUtf8("يکصد و نوزده"));
    EXPECT_EQ(ThreeDigitsToWords(200), QString::fromUtf8("دويست"));
    // This helper brings its own leading "and" and a space at both ends.
    EXPECT_EQ(TwoDigitsToWords(QStringLiteral("23")), QString::fromUtf8(" و بيست و سه "));
}

TEST(PersianWords, EveryAmountTheEditsTakeHasTheWordsShownOnScreen)
{
    // Fifteen digits, the most a currency edit holds, past the 64-bit money range too.
    for (const char *digits : {"922337203685477", "922337203685478", "922337203685477999", "999999999999999",
                               "444444444444444", "100000000000000", "1"}) {
        // The edits' own SpellAmount has to agree even where both refuse. The 18-digit entry is
        // the case expected to be empty. A 64-bit money value with four decimals ends at
        // 922337203685477.5807, so the first two entries lie on either side of that limit.
        const QString text = QString::fromLatin1(digits);
        EXPECT_EQ(NumberToWords(text), SpellAmount(text)) << digits;
        EXPECT_EQ(NumberToWords(text).isEmpty(), text.size() > 15) << digits;
    }
}

TEST(PersianWords, LongNumberTextsAreRefusedAlikeAtEveryLength)
{
    const QString seven = QString::fromUtf8("هفت");
    const QString largest = SpellAmount(QStringLiteral("999999999999999"));
    // The lengths run well past 19 digits, where a signed 64-bit integer overflows, so a value
    // that wrapped round would show up as words where none are expected.
    for (int length = 14; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const QString nines(length, QLatin1Char('9'));
        const QString power = QLatin1Char('1') + QString(length - 1, QLatin1Char('0'));
        // Fifteen nines are the largest amount; one digit more is beyond it, however many follow.
        EXPECT_EQ(NumberToWords(nines).isEmpty(), length > 15);
        EXPECT_EQ(NumberToWords(power).isEmpty(), length > 15);
        EXPECT_EQ(NumberToWords(nines + QStringLiteral(".4")).isEmpty(), length > 15);
        EXPECT_EQ(NumberToWords(QLatin1Char('-') + nines), QString());
        // Leading zeros and long fractions do not make an amount larger.
        EXPECT_EQ(NumberToWords(QString(length, QLatin1Char('0')) + QLatin1Char('7')), seven);
        EXPECT_EQ(NumberToWords(QStringLiteral("7.") + QString(length, QLatin1Char('4'))), seven);
        EXPECT_EQ(NumberToWords(QStringLiteral("999999999999999.") + QString(length, QLatin1Char('4'))), largest);
        // Fifteen nines with a fraction of nines round up to 10^15, one past the largest amount,
        // and are refused; with fours, as above, they round down and are read.
        EXPECT_EQ(NumberToWords(QStringLiteral("999999999999999.") + QString(length, QLatin1Char('9'))), QString());
    }
}

TEST(PersianWords, DateToWordsMatchesSpellSolarDateAndIcuWeekdays)
{
    IcuOracle::PersianCalendar icu;
    const QStringList months = PersianMonthNames();
    // Runs through each day of two hundred years. The first and the last year lie just outside the
    // accepted range, so they must give no words, with or without the weekday.
    for (int year = 1300; year <= 1499; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= TFaDate::PersianDaysInMonth(year, month); ++day) {
                const QString date = QStringLiteral("%1/%2/%3")
                                         .arg(year)
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                const QString words = DateToWords(date, false);
                if (year == 1300 || year == 1499) {
                    ASSERT_EQ(words, QString()) << date.toStdString();
                    ASSERT_EQ(DateToWords(date, true), QString()) << date.toStdString();
                    continue;
                }
                ASSERT_FALSE(words.isEmpty()) << date.toStdString();
                ASSERT_EQ(words, SpellSolarDate(date, months)) << date.toStdString();
                const QDate gregorian = icu.ToGregorian({year, month, day});
                // Qt counts Monday as 1 and Sunday as 7, while the Persian week starts on
                // Saturday. The formula turns Saturday, 6, into 1, Sunday, 7, into 2 and Friday,
                // 5, into 7. The date words begin with a space, so the weekday can be put straight
                // in front.
                ASSERT_EQ(DateToWords(date, true), PersianWeekdayName((gregorian.dayOfWeek() + 1) % 7 + 1) + words)
                    << date.toStdString();
            }
        }
    }
}

TEST(PersianWords, DateToWordsExamples)
{
    EXPECT_EQ(DateToWords(QStringLiteral("1402/12/23"), false),
              QString::fromUtf8(" بيست و سوم اسفند ماه يک هزار و چهارصد و دو"));
    // Six characters cover the weekday, the space and the first letter of the day. That the text
    // starts with this word matters, because other weekday names end in it.
    EXPECT_EQ(DateToWords(QStringLiteral("1402/12/26"), true).left(6), QString::fromUtf8("شنبه ب"));
    // 1403/01/06 is a Monday.
    EXPECT_TRUE(DateToWords(QStringLiteral("1403/01/06"), true).startsWith(QString::fromUtf8("دوشنبه ششم")));
    // Day words letter for letter, with the Arabic yeh of the tables.
    struct { const char *day; const char *words; } days[] = {
        {"01", " يکم "}, {"13", " سيزدهم "}, {"20", " بيستم "}, {"21", " بيست و يکم "},
        {"03", " سوم "}, {"23", " بيست و سوم "}, {"30", " سي ام "},
    };
    for (const auto &d : days)
        EXPECT_TRUE(DateToWords(QStringLiteral("1403/01/") + QLatin1String(d.day), false)
                        .startsWith(QString::fromUtf8(d.words) + QString::fromUtf8("فروردين")))
            << d.day;
    // Years at both ends of the range, the thirtieth of the last month in a common year, a month
    // 0, and a day 32 in a month of 31.
    for (const char *date : {"1300/01/01", "1499/01/01", "1404/12/30", "1403/00/10", "1403/01/32"})
        EXPECT_EQ(DateToWords(QLatin1String(date), true), QString()) << date;
}

TEST(EnglishWords, WholeNumbersAgreeWithIcuEnglishSpellOut)
{
    IcuOracle::SpellOut icu("en");
    std::mt19937_64 random(20240101);
    std::vector<std::int64_t> values;
    for (std::int64_t n = 1; n < 20'000; ++n)
        values.push_back(n);
    // One is added because zero can be drawn and is not part of this comparison.
    for (int i = 0; i < 200'000; ++i)
        values.push_back(SampleBelow(random, 15) + 1);
    values.push_back(999'999'999'999'999);
    values.push_back(1'000'000'000'000'000);
    // Still below 2^53, about 9.007 * 10^15, so the conversion to double keeps the last digit.
    values.push_back(8'000'000'000'000'005);
    for (std::int64_t n : values) {
        // ICU writes "twenty-one" where the program writes "twenty one".
        const QString expected = icu(n).replace(QLatin1Char('-'), QLatin1Char(' '));
        ASSERT_EQ(IcuOracle::PlainEnglish(NumToWordsEN(false, QString(), QString(), static_cast<double>(n), false)), expected)
            << n;
    }
}

TEST(EnglishWords, Examples)
{
    const QString d = QStringLiteral("Dollars"), c = QStringLiteral("Cents");
    // With currency on, the fraction is read as a number of cents; with it off, its digits are
    // read one by one, so 0.07 gives "zero seven". The sign word changes too, from "minus" to
    // "negative". Halves go away from zero: 0.145 gives 15 cents, though half to even would give
    // 14. The unit names are used as given, hence "One Dollars". Amounts of 10^18 and beyond give
    // "ERROR:".
    struct { bool only; double value; bool currency; const char *words; } cases[] = {
        {false, 1250.5, true, "One thousand, two hundred and fifty Dollars and fifty Cents"},
        {false, 2000000, true, "Two million Dollars"},
        {true, 0, true, "Zero Dollars"},
        {false, 1000005, true, "One million, five Dollars"},
        {false, 0.5, true, "Fifty Cents"},
        {false, 0.05, true, "Five Cents"},
        {false, -12.25, true, "minus Twelve Dollars and twenty five Cents"},
        {false, -12.25, false, "negative Twelve decimal two five "},
        {true, 121, true, "One hundred and twenty one Dollars only"},
        {false, 15, false, "Fifteen "},
        {false, 1000, false, "One thousand "},
        {false, 0.07, false, "Decimal zero seven "},
        // The fraction is rounded on its decimal digits, not on the binary value below them.
        {false, 0.145, true, "Fifteen Cents"},
        {false, 1234.285, true, "One thousand, two hundred and thirty four Dollars and twenty nine Cents"},
        {false, 2.675, false, "Two decimal six eight "},
        {false, 1.005, true, "One Dollars and one Cents"},
        // A fraction that rounds up to a whole unit is carried.
        {false, 1.999, true, "Two Dollars"},
        {false, 0.996, true, "One Dollars"},
        {false, 999.999, false, "One thousand "},
        {false, 1e18, true, "ERROR:"},
        {false, -1e19, true, "ERROR:"},
    };
    for (const auto &t : cases)
        EXPECT_EQ(NumToWordsEN(t.only, d, c, t.value, t.currency), QLatin1String(t.words)) << t.value;
    EXPECT_EQ(GroupToWordsEN(QStringLiteral("121")), QLatin1String("one hundred and twenty one "));
    EXPECT_EQ(GroupToWordsEN(QStringLiteral("100")), QLatin1String("one hundred "));
    EXPECT_EQ(GroupToWordsEN(QStringLiteral("15")), QLatin1String("fifteen "));
    // A group is at most three digits; a longer text or one with other characters gives nothing.
    EXPECT_EQ(GroupToWordsEN(QStringLiteral("1234")), QString());
    EXPECT_EQ(GroupToWordsEN(QStringLiteral("1a")), QString());
}

TEST(ArabicWords, Examples)
{
    const QString dirham = QString::fromUtf8("درهم"), fils = QString::fromUtf8("فلس");
    // Single letters stand in for the unit's forms, so the table shows which one is picked. 1 and
    // 2 are the bare singular and dual. Otherwise the last two digits decide: 3 to 10 take the
    // plural, as in 103, and the rest the singular, as in 11, 200 and 201.
    const QString s = QStringLiteral("S"), dual = QStringLiteral("D"), plural = QStringLiteral("P");
    struct { const char *group; const char *words; } groups[] = {
        {"0", ""}, {"1", "S"}, {"2", "D"}, {"3", "ثلاثة P"}, {"10", " عشر P"},
        {"011", "أحد  عشر S"}, {"12", "إثنا  عشر S"}, {"13", "ثلاثة عشر S"}, {"200", "مائتان  S"},
        {"201", "مائتين و واحد S"}, {"345", "ثلاثمائة و خمسة و أربعون S"}, {"103", "مائة و ثلاثة P"},
        {"1000", ""}, {"x", ""},
    };
    for (const auto &g : groups)
        EXPECT_EQ(GroupToWordsAR(QLatin1String(g.group), s, dual, plural), QString::fromUtf8(g.words)) << g.group;
    EXPECT_EQ(GroupToWordsAR(QStringLiteral("345"), QString::fromUtf8("ألف"), QString::fromUtf8("ألفان"),
                             QString::fromUtf8("آلاف")),
              QString::fromUtf8("ثلاثمائة و خمسة و أربعون ألف"));
    EXPECT_EQ(GroupToWordsAR(QStringLiteral("5"), QString::fromUtf8("ألف"), QString::fromUtf8("ألفان"),
                             QString::fromUtf8("آلاف")),
              QString::fromUtf8("خمسة آلاف"));

    // The thousands and millions have real dual and plural forms, but the currency unit has just
    // the one it was given: 3000000 takes the plural of million, while 5 keeps the singular
    // dirham. Negative amounts and 10^12 give no words, and the "only" frame is then put around
    // nothing.
    struct { bool only; double value; const char *words; } amounts[] = {
        {false, 1250.50, "ألف و مائتين و خمسون درهم و خمسون فلس"},
        {false, 0, "صفر درهم"},
        {false, 1, "درهم"},
        // Two is written out: the unit's dual is its singular.
        {false, 2, "إثنان درهم"},
        {false, 1001, "ألف و درهم"},
        {false, 1002, "ألف و إثنان درهم"},
        {false, 1000, "ألف درهم"},
        {false, 3000000, "ثلاثة ملايين درهم"},
        {false, 0.25, "خمسة و عشرون فلس"},
        {false, 0.02, "إثنان فلس"},
        {false, 2000000000, "ملياران درهم"},
        {false, 1.999, "إثنان درهم"},
        {true, 5, "فقط خمسة درهم لاغير"},
        {false, -5, ""},
        {true, -5, "فقط  لاغير"},
        {false, 1e12, ""},
    };
    for (const auto &a : amounts)
        EXPECT_EQ(NumToWordsAR(a.only, dirham, fils, a.value), QString::fromUtf8(a.words)) << a.value;
}

TEST(ArabicWords, DifferentAmountsNeverShareWords)
{
    const QString dirham = QString::fromUtf8("درهم"), fils = QString::fromUtf8("فلس");
    // Maps the hash of the words to the amount, which takes far less memory than keeping the
    // texts.
    std::unordered_map<std::size_t, std::int64_t> seen;
    std::mt19937_64 random(7);
    auto check = [&](std::int64_t cents) {
        const QString words = NumToWordsAR(false, dirham, fils, static_cast<double>(cents) / 100);
        const auto [it, inserted] = seen.emplace(qHash(words), cents);
        // The same amount can be drawn twice, which is no clash. Different amounts with the same
        // hash may still have different words, so the earlier text is built again and only equal
        // words fail.
        if (!inserted && it->second != cents) {
            ASSERT_NE(NumToWordsAR(false, dirham, fils, static_cast<double>(it->second) / 100), words)
                << cents << " and " << it->second << " read alike";
        }
    };
    // Covers each amount from 0 to 2999.99.
    for (std::int64_t cents = 0; cents < 300'000; ++cents)
        check(cents);
    // Whole parts stay below 10^12, where NumToWordsAR starts to return an empty text; larger
    // amounts would all read alike.
    for (int i = 0; i < 200'000; ++i)
        check(SampleBelow(random, 12) * 100 + static_cast<std::int64_t>(random() % 100));
}
