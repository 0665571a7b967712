/*
 * Checks the texts a cheque is composed of and how they come out in the prepared report. The table
 * test runs ComposeChequeTexts on a base template and input that each case alters, then compares
 * one text of the result. The other two tests go on through LayoutCheque and PrepareCheque, one
 * with fixed character widths and one with PrintMeasurer and broken fonts and values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "cheque/ChequeReport.h"
#include "cheque/ChequeTestSupport.h"
#include "Utility/UConvert.h"

namespace {

// The payee, purpose and national code carry blanks at both ends, and the expected texts contain
// none of those blanks. Cases that use these fields therefore also check the trimming, so keep the
// blanks when changing the values.
ChequeInput BaseInput()
{
    ChequeInput in;
    in.date = QStringLiteral("1402/05/23");
    in.amount = Tarkeen::Db::Currency::FromInt(1234560);
    in.payee = QStringLiteral("  علی رضایی ");
    in.purpose = QStringLiteral(" خرید کالا ");
    in.nationalCode = QStringLiteral(" 0012345678 ");
    in.variableDescription = QStringLiteral("شرح متغیر");
    return in;
}

// Sets the fixed description and nothing else. Page size and boxes are missing, which is enough
// for composing texts; a test that lays out a page has to add them itself.
ChequeTemplate BaseTemplate()
{
    ChequeTemplate t;
    t.descriptionText = QStringLiteral("این چک فاقد هرگونه خط خوردگی می باشد");
    return t;
}

// Takes the switch, the closing text and its repeat count in that order. An active closing is put
// in front of the text without a blank: "*" with 3 gives "***". Switched off, with an empty
// character or with count 0 it adds nothing.
ChequeClosing Closing(bool on, const QString &c, int n)
{
    return ChequeClosing{on, c, n};
}

// Runs every row of the table through ComposeChequeTexts. A new text or option needs just one more
// row here.
TEST(ChequeTextsTest, StepThreeComposesEveryText)
{
    const QString rial = QStringLiteral(" ريال");
    // The expected words come from the converters themselves, so the Persian cases check how
    // words, unit and closing are joined and not the spelling of the number.
    const QString words = NumberToWords(QStringLiteral("1234560"));
    const QString dateWords = DateToWords(QStringLiteral("1402/05/23"), false);
    // An empty conversion would reduce the expected texts to their unit or closing, and the cases
    // would then prove little, so the test stops here.
    ASSERT_FALSE(words.isEmpty());
    ASSERT_FALSE(dateWords.isEmpty());

    // A case changes template and input through set, and text is a pointer to the one member of
    // ChequeTexts that is compared. Side effects on the other texts go unnoticed by that case.
    struct Case {
        const char *name;
        std::function<void(ChequeTemplate &, ChequeInput &)> set;
        QString ChequeTexts::*text;
        QString expected;
    } cases[] = {
        {"figures: after-mark, amount, before-mark",
         [](ChequeTemplate &, ChequeInput &in) { in.afterPrice = QStringLiteral("#"); in.beforePrice = QStringLiteral("*="); },
         &ChequeTexts::price, QStringLiteral("#1,234,560*=")},
        {"figures without separators",
         [](ChequeTemplate &t, ChequeInput &in) { t.priceNoSeperator = true; in.afterPrice = QStringLiteral("#"); },
         &ChequeTexts::price, QStringLiteral("#1234560")},
        {"perforation: before-mark, amount, after-mark",
         [](ChequeTemplate &, ChequeInput &in) { in.beforePerferazh = QStringLiteral("<"); in.afterPerferazh = QStringLiteral(">"); },
         &ChequeTexts::perferazh, QStringLiteral("<1,234,560>")},
        {"perforation keeps its separators",
         [](ChequeTemplate &t, ChequeInput &) { t.priceNoSeperator = true; },
         &ChequeTexts::perferazh, QStringLiteral("1,234,560")},
        {"date as shown", [](ChequeTemplate &, ChequeInput &) {}, &ChequeTexts::date, QStringLiteral("1402/05/23")},
        {"date without separators", [](ChequeTemplate &t, ChequeInput &) { t.dateNoSeperator = true; },
         &ChequeTexts::date, QStringLiteral("14020523")},
        {"payee and purpose", [](ChequeTemplate &, ChequeInput &) {}, &ChequeTexts::toName,
         QStringLiteral("علی رضایی خرید کالا")},
        {"payee, for, purpose", [](ChequeTemplate &, ChequeInput &in) { in.printFor = true; }, &ChequeTexts::toName,
         QStringLiteral("علی رضایی بابت خرید کالا")},
        {"for and purpose alone",
         [](ChequeTemplate &, ChequeInput &in) { in.printFor = true; in.payee.clear(); }, &ChequeTexts::toName,
         QStringLiteral("بابت خرید کالا")},
        {"for without purpose",
         [](ChequeTemplate &, ChequeInput &in) { in.printFor = true; in.purpose = QStringLiteral("  "); }, &ChequeTexts::toName,
         QStringLiteral("علی رضایی")},
        {"closing before payee and for",
         [](ChequeTemplate &, ChequeInput &in) {
             // Without a payee the closing stands directly before the word for "for": three "*"
             // and then the text, with no blank where the name would have been.
             in.printFor = true;
             in.payee.clear();
             in.closingToName = Closing(true, QStringLiteral("*"), 3);
         },
         &ChequeTexts::toName, QStringLiteral("***بابت خرید کالا")},
        {"closing before national code",
         [](ChequeTemplate &, ChequeInput &in) { in.closingToName = Closing(true, QStringLiteral("-"), 2); },
         &ChequeTexts::nationalCode, QStringLiteral("--0012345678")},
        {"closing off", [](ChequeTemplate &, ChequeInput &in) { in.closingToName = Closing(false, QStringLiteral("-"), 2); },
         &ChequeTexts::nationalCode, QStringLiteral("0012345678")},
        {"closing with empty character",
         [](ChequeTemplate &, ChequeInput &in) { in.closingPrice = Closing(true, QString(), 4); },
         &ChequeTexts::alphabeticPrice, words + rial},
        {"closing with count 0",
         [](ChequeTemplate &, ChequeInput &in) { in.closingPrice = Closing(true, QStringLiteral("*"), 0); },
         &ChequeTexts::alphabeticPrice, words + rial},
        {"closing before amount in words",
         [](ChequeTemplate &, ChequeInput &in) { in.closingPrice = Closing(true, QStringLiteral("*"), 2); },
         &ChequeTexts::alphabeticPrice, QStringLiteral("**") + words + rial},
        {"Toman of 1,234,560", [](ChequeTemplate &, ChequeInput &in) { in.toman = true; }, &ChequeTexts::alphabeticPrice,
         words + rial + QStringLiteral(" معادل ") + NumberToWords(QStringLiteral("123456")) + QStringLiteral(" تومان ")},
        {"date in words with closing",
         [](ChequeTemplate &, ChequeInput &in) { in.closingDate = Closing(true, QStringLiteral("="), 1); },
         &ChequeTexts::alphabeticDate, QStringLiteral("=") + dateWords},
        {"date in words with weekday", [](ChequeTemplate &, ChequeInput &in) { in.dayName = true; },
         &ChequeTexts::alphabeticDate, DateToWords(QStringLiteral("1402/05/23"), true)},
        {"English tab spells the amount with its units, never in Toman",
         [](ChequeTemplate &, ChequeInput &in) {
             // Toman is switched on to show that it has no effect in this language. The amount
             // 1,234,560 has no fraction, so the unit name is printed and "Cents" does not appear.
             in.language = ChequeLanguage::English;
             in.toman = true;
             in.unitName = QStringLiteral("Dollars");
             in.hundredthName = QStringLiteral("Cents");
             in.closingPrice = Closing(true, QStringLiteral("*"), 1);
         },
         &ChequeTexts::alphabeticPrice,
         QStringLiteral("*One million, two hundred and thirty four thousand, five hundred and sixty Dollars")},
        {"Arabic tab spells the amount with its units",
         [](ChequeTemplate &, ChequeInput &in) {
             in.language = ChequeLanguage::Arabic;
             // A raw amount counts ten-thousandths: 12505000 / 10000 = 1250.50, which is spelled
             // as 1250 of the unit and 50 of the hundredth.
             in.amount = Tarkeen::Db::Currency::FromRaw(12505000);
             in.unitName = QStringLiteral("درهم");
             in.hundredthName = QStringLiteral("فلس");
         },
         &ChequeTexts::alphabeticPrice, QStringLiteral("ألف و مائتين و خمسون درهم و خمسون فلس")},
        {"Arabic tab takes the form's date words",
         [](ChequeTemplate &, ChequeInput &in) {
             in.language = ChequeLanguage::Arabic;
             // These words are printed as given, with only the closing in front; the numeric date
             // of the base input is not converted here.
             in.dateWords = QStringLiteral("الأحد 14 مایس 2023");
             in.closingDate = Closing(true, QStringLiteral("*"), 1);
         },
         &ChequeTexts::alphabeticDate, QStringLiteral("*الأحد 14 مایس 2023")},
        {"fixed description", [](ChequeTemplate &, ChequeInput &) {}, &ChequeTexts::description,
         QStringLiteral("این چک فاقد هرگونه خط خوردگی می باشد")},
        {"variable description", [](ChequeTemplate &, ChequeInput &) {}, &ChequeTexts::description1,
         QStringLiteral("شرح متغیر")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Template and input are built anew for each case, so a change made by one row cannot
        // reach the next.
        ChequeTemplate t = BaseTemplate();
        ChequeInput in = BaseInput();
        c.set(t, in);
        EXPECT_EQ(ComposeChequeTexts(t, in).*(c.text), c.expected);
    }
}

// Word texts in "IranNastaliq" get two blanks in front when the report is prepared.
TEST(ChequeTextsTest, NastaliqWordsGetTwoBlanksWhenPrepared)
{
    ChequeTemplate t = BaseTemplate();
    t.pageWidth = 170;
    t.pageHeight = 85;
    const QString nastaliq = QStringLiteral("IranNastaliq,178,0,12,0");
    // The date and national code get the same font as the word texts. Their missing blanks below
    // then show that the kind of text decides, and not the font alone.
    for (ChequeBox *box : {&t.toName, &t.alphabeticPrice, &t.date, &t.nationalCode})
        *box = ChequeBox{10, 10, 600, nastaliq};
    // The description has another font, which covers the opposite condition: a worded text outside
    // "IranNastaliq" stays unchanged.
    t.description = ChequeBox{10, 10, 600, QStringLiteral("Nirel,178,0,12,0")};
    const FixedMeasurer measurer;
    const std::optional<ChequePage> page = LayoutCheque(t, BaseInput(), measurer);
    ASSERT_TRUE(page);
    const Tarkeen::PreparedReport report = PrepareCheque(*page, SetPreviewPage(170, 85, false));
    ASSERT_EQ(report.pages.size(), 1u);
    QHash<QString, QString> printed;
    // Collects the printed text by object name, because the blanks are added to the prepared item
    // and not to the memo on the page. Should a name occur twice, the last item wins.
    for (const Tarkeen::PreparedItem &item : report.pages[0].items) printed[item.object->name] = item.text;
    EXPECT_EQ(printed[QStringLiteral("memToName")], QStringLiteral("  علی رضایی خرید کالا"));
    EXPECT_TRUE(printed[QStringLiteral("memAlphabeticPrice")].startsWith(QStringLiteral("  ")));
    // Figures and the national code are not among the word texts; other fonts get nothing.
    EXPECT_EQ(printed[QStringLiteral("memDate")], QStringLiteral("1402/05/23"));
    EXPECT_EQ(printed[QStringLiteral("memNationalCode")], QStringLiteral("0012345678"));
    EXPECT_EQ(printed[QStringLiteral("memDescription")], QStringLiteral("این چک فاقد هرگونه خط خوردگی می باشد"));
    // The laid-out page itself keeps the texts as composed.
    EXPECT_EQ(page->Memo(QStringLiteral("memToName"))->text, QStringLiteral("علی رضایی خرید کالا"));
}

// Broken font texts take the font reader's fallback and odd inputs lay out
// without raising.
TEST(ChequeTextsTest, BrokenInputsStillLayOut)
{
    ChequeTemplate t = BaseTemplate();
    t.pageWidth = 170;
    t.pageHeight = 85;
    // The font texts are empty, without separators, made of separators only, filled with words and
    // a negative number where numbers belong, and finally plain zeros.
    const QString fonts[] = {QString(), QStringLiteral("no commas"), QStringLiteral(",,,,"),
                             QStringLiteral("Nirel,abc,xyz,-5,99"), QStringLiteral("Nirel,178,0,0,0")};
    for (const QString &font : fonts) {
        SCOPED_TRACE(font.toStdString());
        t.toName = ChequeBox{10, 10, 300, font};
        t.price = ChequeBox{40, 10, 300, font};
        ChequeInput in = BaseInput();
        // The smallest 64-bit value has no positive counterpart in the same type, so it is the
        // hardest amount for code that turns the sign around.
        in.amount = Tarkeen::Db::Currency::FromRaw(std::numeric_limits<qint64>::min());
        in.date = QStringLiteral("13/99");
        // Filling is requested with no character to fill with, so the layout must cope with a
        // filler that has no width.
        in.autoFill = true;
        in.fillCharacter.clear();
        const std::optional<ChequePage> page = LayoutCheque(t, in, PrintMeasurer());
        ASSERT_TRUE(page);
        const ChequeMemo &payee = *page->Memo(QStringLiteral("memToName"));
        EXPECT_FALSE(payee.font.name.isEmpty());
        // Whatever the font text says, the memo must end up with a named font of at least size 1;
        // otherwise its height could become 0.
        EXPECT_GE(payee.font.size, 1);
        EXPECT_GT(payee.height, 0);
        EXPECT_EQ(PrepareCheque(*page, SetPrintPage(170, 85, in)).pages.size(), 1u);
    }
}

}  // namespace
