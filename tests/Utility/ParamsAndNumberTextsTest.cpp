/*
 * Checks the reading of delimited parameter lists and the number texts that go with them, mostly
 * by running tables of inputs against expected results. ItemsOf flattens a TCustomParam into a
 * QStringList so that a whole split is compared at once, and ErrorOf turns a thrown
 * ECustomParamError into its text so that a test can tell an index error from a conversion error.
 * Grouping by thousands is checked on fixed texts and then on random integers against ICU's
 * English format. The tests share only constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "Utility/String_Utility_UNT.h"
#include "Utility/UtilityClasses_UNT.h"
#include "controls/IcuOracle.h"

#include <limits>
#include <random>

namespace {

QStringList ItemsOf(const TCustomParam &params)
{
    QStringList items;
    for (int i = 0; i < params.Count(); ++i)
        items.append(params.GetData(i).AsString());
    return items;
}

template <typename F>
std::string ErrorOf(F read)
{
    // An exception of another type passes through to gtest, which fails the test. A read that
    // succeeds gives "no error", which equals neither message below, so a missing exception is
    // noticed too.
    try {
        read();
    } catch (const ECustomParamError &e) {
        return e.what();
    }
    return "no error";
}

const std::string kCountError = "تعداد بیشتر از حد مجاز لیست است";
const std::string kConversionError = "خطا در تبدیل نوع داده رخ داده است";

}  // namespace

TEST(CustomParam, SplitsAtTheDelimiterAndTrimsItems)
{
    // A delimiter closes an item, so "a;b;" has two items, while "a;;" has "a" and one empty item.
    // Blanks, tabs and line ends around an item are cut off. The two-character delimiter ";;" does
    // not split at all.
    struct { const char *text, *delimiter; QStringList items; } cases[] = {
        {"a;b", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {"a;;", ";", {"a", ""}},
        {"0;;x", ";", {"0", "", "x"}},
        {" 5 ;\tx\r\n", ";", {"5", "x"}},
        {"1#2#3", "#", {"1", "2", "3"}},
        {"a;;b", ";;", {"a;;b"}},
        {"", ";", {}},
    };
    for (const auto &c : cases) {
        const TCustomParam params(QString::fromUtf8(c.text), QLatin1String(c.delimiter));
        EXPECT_EQ(params.Count(), c.items.size()) << c.text;
        EXPECT_EQ(ItemsOf(params), c.items) << c.text;
    }
}

TEST(CustomParam, IndexesAndElements)
{
    // Without a delimiter in it the text is no list: GetData gives the whole text, blanks
    // included, for index 5 as well as 0. HasElement still accepts index 0 only.
    const TCustomParam single(QStringLiteral(" 1"), QStringLiteral(";"));
    EXPECT_EQ(single.GetData(0).AsString(), QLatin1String(" 1"));
    EXPECT_EQ(single.GetData(5).AsString(), QLatin1String(" 1"));
    EXPECT_TRUE(single.HasElement(0));
    EXPECT_FALSE(single.HasElement(1));

    // Once a text has split, index 3 is the first one past "0;;x" and raises the count error, but
    // a negative index raises std::out_of_range.
    const TCustomParam three(QStringLiteral("0;;x"), QStringLiteral(";"));
    EXPECT_EQ(ErrorOf([&] { three.GetData(3); }), kCountError);
    EXPECT_THROW(three.GetData(-1), std::out_of_range);
    EXPECT_TRUE(three.HasElement(2));
    EXPECT_FALSE(three.HasElement(3));
    EXPECT_FALSE(three.HasElement(-1));
    EXPECT_EQ(TCustomParam(QStringLiteral("0;x;"), QStringLiteral(";")).Count(), 2);

    // The single argument is the delimiter, so there are no items until SetInput brings a text,
    // which is then split with that delimiter.
    TCustomParam empty(QStringLiteral(";"));
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_FALSE(empty.HasElement(0));
    empty.SetInput(QStringLiteral("7;8"));
    EXPECT_EQ(empty.Count(), 2);
    EXPECT_EQ(empty.GetData(1).AsInteger(), 8);
    EXPECT_EQ(TCustomParam(QVariant(42), QStringLiteral(";")).GetData(0).AsInteger(), 42);
}

TEST(CustomParam, AListIsTakenAsItsItems)
{
    // Items may hold the delimiter; they are trimmed like split items, empty ones kept.
    const TCustomParam params(QStringList{" 0 ", "a;b;;;;;;;;99", "", "-reverse"}, QStringLiteral(";"));
    EXPECT_EQ(params.Count(), 4);
    EXPECT_EQ(ItemsOf(params), (QStringList{"0", "a;b;;;;;;;;99", "", "-reverse"}));
    EXPECT_EQ(params.GetData(0).AsInteger(), 0);
    EXPECT_TRUE(params.HasElement(3));
    EXPECT_FALSE(params.HasElement(4));
    EXPECT_EQ(ErrorOf([&] { params.GetData(4); }), kCountError);

    // A one-item list is still a list: no index beyond it reads the whole input.
    const TCustomParam one(QStringList{"x;y"}, QStringLiteral(";"));
    EXPECT_EQ(one.GetData(0).AsString(), QLatin1String("x;y"));
    EXPECT_FALSE(one.HasElement(1));
    EXPECT_FALSE(TCustomParam(QStringList{}, QStringLiteral(";")).HasElement(0));
}

TEST(CustomParam, TypedReads)
{
    const TCustomParam params(QStringLiteral("5 ;x;2.5;True;false;0;yes;-1234.56789;12abc;1,234.5"), QStringLiteral(";"));
    EXPECT_EQ(params.GetData(0).AsInteger(), 5);
    EXPECT_EQ(ErrorOf([&] { params.GetData(1).AsInteger(); }), kConversionError);
    EXPECT_EQ(ErrorOf([&] { params.GetData(2).AsInteger(); }), kConversionError);
    EXPECT_DOUBLE_EQ(params.GetData(2).AsFloat(), 2.5);
    // An amount is held in whole ten-thousandths, so 2.5 becomes 25000. Further decimals are
    // rounded: -1234.56789 is -12345678.9 ten-thousandths and becomes -12345679.
    EXPECT_EQ(params.GetData(2).AsCurrency(), 25000);
    EXPECT_EQ(params.GetData(7).AsCurrency(), -12345679);
    EXPECT_TRUE(params.GetData(3).AsBoolean());
    EXPECT_FALSE(params.GetData(4).AsBoolean());
    EXPECT_FALSE(params.GetData(5).AsBoolean());
    EXPECT_TRUE(params.GetData(0).AsBoolean());
    EXPECT_EQ(ErrorOf([&] { params.GetData(6).AsBoolean(); }), kConversionError);
    EXPECT_EQ(ErrorOf([&] { params.GetData(8).AsFloat(); }), kConversionError);
    // Number texts carry no thousands separators.
    EXPECT_EQ(ErrorOf([&] { params.GetData(9).AsFloat(); }), kConversionError);
    EXPECT_EQ(ErrorOf([&] { params.GetData(9).AsBoolean(); }), kConversionError);
    EXPECT_EQ(params.GetData(1).AsString(), QLatin1String("x"));
}

TEST(CustomParam, CurrencyReadsTheDecimalTextExactly)
{
    // The outermost amounts are the limits of qint64 themselves, whose 19 digits a double could
    // not hold. Half a ten-thousandth rounds away from zero: 0.00005 gives 1 and -0.00005 gives
    // -1, but 0.00004999 gives 0.
    struct { const char *text; qint64 raw; } cases[] = {
        {"444444444444444", 4444444444444440000}, {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()}, {"999999999999.9999", 9999999999999999},
        {"0.00005", 1}, {"-0.00005", -1}, {"0.00004999", 0}, {"1e3", 10000000}, {"2.5E-3", 25}, {".5", 5000},
        {"+7.", 70000}, {"000000000000000000000000012", 120000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCustomParamValue(QString::fromLatin1(c.text)).AsCurrency(), c.raw) << c.text;
    // One ten-thousandth past either limit has to fail rather than wrap round. 1e15 fails as well,
    // since 10^19 ten-thousandths exceed the qint64 limit of about 9.22 * 10^18.
    for (const char *text : {"922337203685477.5808", "-922337203685477.5809", "1e15", "1,000", "inf", "nan", "", ".", "1e99999"})
        EXPECT_EQ(ErrorOf([&] { TCustomParamValue(QString::fromLatin1(text)).AsCurrency(); }), kConversionError) << text;
}

TEST(NumberTexts, FormatThousandsGroupsLikeIcuEnglish)
{
    // Only digits before the point are grouped, and the sign is not counted as one: "-123" gets no
    // comma.
    struct { const char *text, *expected; } cases[] = {
        {"1234567", "1,234,567"}, {"1234.5", "1,234.5"}, {"1234.56", "1,234.56"}, {"-123456", "-123,456"},
        {"123", "123"},           {"-123", "-123"},       {"12.3456", "12.3456"},  {"", ""},
        {"1000.", "1,000."},      {".5", ".5"},          {"-1234567.891", "-1,234,567.891"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatThousands(QLatin1String(c.text)), QLatin1String(c.expected)) << c.text;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> icu(icu::NumberFormat::createInstance(icu::Locale("en_US"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    // The fixed seed gives the same 20000 values in each run, so a mismatch can be repeated.
    std::mt19937_64 random(1234567);
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 0 to 63 bits gives numbers of all lengths; unshifted, nearly all would have
        // 18 or 19 digits.
        const auto value = static_cast<std::int64_t>(random() >> (random() % 64)) * (i % 2 ? 1 : -1);
        icu::UnicodeString expected;
        icu->format(static_cast<int64_t>(value), expected);
        const QString ours = FormatThousands(QString::number(value));
        ASSERT_EQ(ours, IcuOracle::ToQString(expected)) << value;
        ASSERT_EQ(RemoveThousandSeparators(ours), QString::number(value));
    }
}

TEST(NumberTexts, BalanceStatus)
{
    EXPECT_EQ(GetBalanceStatus(10.5), QString::fromUtf8("بستانکار"));
    // The sign is tested without rounding first, so the smallest negative amount already counts as
    // negative.
    EXPECT_EQ(GetBalanceStatus(-0.0001), QString::fromUtf8("بدهکار"));
    EXPECT_EQ(GetBalanceStatus(0), QString::fromUtf8("بي حساب"));
    EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1,234,5,,6")), QLatin1String("123456"));
}
