#include <gtest/gtest.h>

#include "Utility/AmountWords.h"
#include "controls/IcuOracle.h"

using Tarkeen::Db::Currency;

namespace {

const QString kDirham = QStringLiteral("درهم");
const QString kFils = QStringLiteral("فلس");
const QString kDollars = QStringLiteral("Dollars");
const QString kCents = QStringLiteral("Cents");

// One amount of the table: as typed, whether it may be written in Toman, and its
// Arabic words with درهم and فلس, written out by hand from the word tables
// (nullptr past the twelve digits the Arabic words read).
struct TAmountCase
{
    const char *Text;
    bool TakesToman;
    const char *Arabic;
};

const TAmountCase kAmounts[] = {
    {"0", false, "صفر درهم"},
    {"1", false, "درهم"},
    {"9", false, "تسعة درهم"},
    // The Toman rule switches at the last digit: 10 and 20 take it, 15 and 19 do not.
    {"10", true, " عشر درهم"},
    {"15", false, "خمسة عشر درهم"},
    {"19", false, "تسعة عشر درهم"},
    {"20", true, "عشرون درهم"},
    {"999", false, "تسعمائة و تسعة و تسعون درهم"},
    {"1000", true, "ألف درهم"},
    {"1001", false, "ألف و درهم"},
    {"12,340", true, "إثنا  عشر ألف و ثلاثمائة و أربعون درهم"},
    {"12345", false, "إثنا  عشر ألف و ثلاثمائة و خمسة و أربعون درهم"},
    {"1,234,560", true, "مليون و مائتين و أربعة و ثلاثون ألف و خمسمائة و ستون درهم"},
    {"1234565", false, "مليون و مائتين و أربعة و ثلاثون ألف و خمسمائة و خمسة و ستون درهم"},
    {"1100000", true, "مليون و مائة ألف درهم"},
    {"2500000", true, "مليونان و خمسمائة ألف درهم"},
    {"1000001", false, nullptr},
    {"999999999990", true,
     "تسعمائة و تسعة و تسعون مليار و تسعمائة و تسعة و تسعون مليون و تسعمائة و تسعة و تسعون ألف و تسعمائة و تسعون درهم"},
    {"۱۲۰", true, "مائة و عشرون درهم"},  // Persian digits read as ASCII ones
    {"922,337,203,685,470", true, nullptr},
    {"922337203685477", false, nullptr},
    // Fractions: half to even in Persian, cents in English and Arabic.
    {"0.5", false, "خمسون فلس"},
    {"1.5", false, "درهم و خمسون فلس"},
    {"2.5", false, "إثنان درهم و خمسون فلس"},
    {"10.5", false, " عشر درهم و خمسون فلس"},
    {"10.0001", false, " عشر درهم"},
    {"1.999", false, "إثنان درهم"},
    {"1,234.5678", false, "ألف و مائتين و أربعة و ثلاثون درهم و سبعة و خمسون فلس"},
};

// Whole units rounded half to even, as the Persian words read them.
std::int64_t HalfEven(qint64 raw)
{
    std::int64_t whole = raw / Currency::Scale;
    const qint64 rest = raw % Currency::Scale;
    if (rest > Currency::Scale / 2 || (rest == Currency::Scale / 2 && whole % 2 == 1))
        ++whole;
    return whole;
}

// ICU's Persian words in ours: past the billions ICU counts thousands of billions
// where we name trillions.
QString IcuPersian(IcuOracle::SpellOut &Icu, std::int64_t Value)
{
    return Icu(Value).replace(QStringLiteral("هزار میلیارد"), QStringLiteral("تریلیون"));
}

// English words in one form: ICU's, with its hyphens as blanks.
QString PlainEnglish(QString words)
{
    return IcuOracle::PlainEnglish(words.replace(QLatin1Char('-'), QLatin1Char(' ')));
}

}  // namespace

class AmountWordsTable : public testing::TestWithParam<TAmountCase>
{
protected:
    IcuOracle::SpellOut persian{"fa"};
    IcuOracle::SpellOut english{"en"};
};

TEST_P(AmountWordsTable, EachLanguageAndUnitAgreesWithItsOracle)
{
    const TAmountCase &c = GetParam();
    const std::optional<Currency> amount = AmountOfText(QString::fromUtf8(c.Text));
    ASSERT_TRUE(amount) << c.Text;
    const qint64 raw = amount->Raw();
    EXPECT_EQ(AmountTakesToman(*amount), c.TakesToman);

    // Persian: the Rials rounded half to even, the Tomans a tenth of the whole Rials.
    const QString rials = PersianAmountWords(*amount, TAmountUnit::Rial);
    ASSERT_TRUE(rials.endsWith(QStringLiteral(" ريال"))) << rials.toStdString();
    const QString rialWords = rials.chopped(5);
    EXPECT_EQ(IcuOracle::NormalisePersian(rialWords), IcuPersian(persian, HalfEven(raw))) << rials.toStdString();
    const QString tomanWords = TomanWords(*amount);
    EXPECT_EQ(IcuOracle::NormalisePersian(tomanWords), IcuPersian(persian, raw / Currency::Scale / 10));
    EXPECT_EQ(PersianAmountWords(*amount, TAmountUnit::RialToman),
              rialWords + QStringLiteral(" ريال معادل ") + tomanWords + QStringLiteral(" تومان "));

    // English: whole units and cents rounded half up, each named when not zero.
    const std::int64_t cents = (raw + 50) / 100;
    QStringList english_;
    if (cents / 100 != 0 || cents == 0)
        english_ << english(cents / 100) << QStringLiteral("dollars");
    if (cents % 100 != 0)
        english_ << english(cents % 100) << QStringLiteral("cents");
    const QString englishWords = EnglishAmountWords(*amount, kDollars, kCents);
    EXPECT_EQ(PlainEnglish(englishWords), PlainEnglish(english_.join(QLatin1Char(' ')))) << englishWords.toStdString();
    EXPECT_TRUE(englishWords.at(0).isUpper()) << englishWords.toStdString();

    if (c.Arabic)
        EXPECT_EQ(ArabicAmountWords(*amount, kDirham, kFils), QString::fromUtf8(c.Arabic));
}

INSTANTIATE_TEST_SUITE_P(Amounts, AmountWordsTable, testing::ValuesIn(kAmounts),
                         [](const testing::TestParamInfo<TAmountCase> &info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(AmountWords, TextsThatAreNoAmountHaveNone)
{
    for (const char *text : {"", " ", "abc", "1.23456", "1e3", "9223372036854775807", "1,2a"})
        EXPECT_FALSE(AmountOfText(QLatin1String(text))) << text;
    EXPECT_EQ(AmountOfText(QStringLiteral(" 1,234,560 ")), Currency::FromInt(1234560));
}
