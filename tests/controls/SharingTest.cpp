/*
 * Checks the free functions for colour blending and for numeric text against fixed tables, and
 * KeepNumericChars also against ICU. The tables pin rounding, clamping and the treatment of empty
 * input. The ICU test then walks the code point range one by one, so that the digit rule does not
 * rest on a few chosen samples.
 */
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include "controls/Sharing_UNT.h"

namespace {

struct BlendCase {
    TColor a, b;
    bool shade;
    TColor expected;
};

TEST(Sharing, BlendColorMixesEachChannel)
{
    // The plain results fit 135 + a/5 + b/5 per channel, and the shaded ones 138.25 + a/4 + b/4,
    // cut off at 255. For red 10 and 30 that gives 135 + 2 + 6 = 143 and 138.25 + 2.5 + 7.5 =
    // 148.25, stored as 148. The green of the last row is 213.6 and becomes 214, so results are
    // rounded, not truncated.
    const BlendCase cases[] = {
        {clWhite, clWhite, false, RGBColor(237, 237, 237)},
        {clWhite, clWhite, true, RGBColor(255, 255, 255)},  // 265.75 clamped
        {clBlack, clBlack, false, RGBColor(135, 135, 135)},
        {clBlack, clBlack, true, RGBColor(138, 138, 138)},
        {clWhite, clBlack, false, RGBColor(186, 186, 186)},
        // Channels are mixed separately.
        {RGBColor(10, 100, 250), RGBColor(30, 0, 255), false, RGBColor(143, 155, 236)},
        {RGBColor(10, 100, 250), RGBColor(30, 0, 255), true, RGBColor(148, 163, 255)},
        // System colours are resolved first: window is white, highlight (51, 153, 255),
        // button face (240, 240, 240).
        {clWindow, clBlack, false, RGBColor(186, 186, 186)},
        {clHighlight, clBtnFace, false, RGBColor(193, 214, 234)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlendColor(c.a, c.b, c.shade), c.expected)
            << std::hex << c.a << " " << c.b << " shade " << c.shade;
}

TEST(Sharing, AddThousandSeparatorsGroupsTheIntegerPart)
{
    // The sign does not count as a digit, so "-123" gets no comma. Digits after the point stay
    // ungrouped, and empty input turns into "0".
    const std::pair<const char *, const char *> cases[] = {
        {"", "0"},          {"123", "123"},         {"1234", "1,234"},
        {"-12", "-12"},     {"-123", "-123"},       {"-1234", "-1,234"},
        {"-123456", "-123,456"}, {"1000.5", "1,000.5"}, {"1234567.891", "1,234,567.891"},
        {"123456789012345", "123,456,789,012,345"}, {".25", ".25"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(AddThousandSeparators(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(Sharing, StripThousandSeparators)
{
    EXPECT_EQ(StripThousandSeparators(QString()), QStringLiteral("0"));
    EXPECT_EQ(StripThousandSeparators(QStringLiteral("1,234,567")), QStringLiteral("1234567"));
    EXPECT_EQ(StripThousandSeparators(QStringLiteral("-1,234.50")), QStringLiteral("-1234.50"));
}

TEST(Sharing, KeepNumericCharsKeepsDigitsDotsAndMinus)
{
    const QString persian = QString::fromUtf8("۱۲۳");
    EXPECT_EQ(KeepNumericChars(QStringLiteral("a1,2b.3-")), QStringLiteral("12.3-"));
    // Characters are filtered without parsing, so an exponent is not understood: "+1e5" loses its
    // plus and its "e" and leaves "15".
    EXPECT_EQ(KeepNumericChars(QStringLiteral(" +1e5 ")), QStringLiteral("15"));
    EXPECT_EQ(KeepNumericChars(persian + QStringLiteral(",٤")), persian + QString::fromUtf8("٤"));
    EXPECT_EQ(KeepNumericChars(QString()), QString());
}

// Every code point, judged against ICU's general categories. Code points newer than
// the Unicode version both libraries know are left out.
TEST(Sharing, KeepNumericCharsAgreesWithIcuOnEveryCodePoint)
{
    int checked = 0;
    for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are halves of a UTF-16 pair, not characters of their own.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        UVersionInfo age;
        u_charAge(cp, age);
        // Unassigned code points report age 0, so they are still checked and have to be removed.
        if (age[0] > 13)
            continue;
        const int8_t type = u_charType(cp);
        bool expected = type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
        // In ASCII the point and the minus are kept too, which no number category would cover.
        if (cp < 0x80)
            expected = (cp >= '0' && cp <= '9') || cp == '.' || cp == '-';
        // Code points above U+FFFF become two UTF-16 units here, so a filter that looks at single
        // units would fail.
        const QString one = QChar::fromUcs4(static_cast<char32_t>(cp)).operator QStringView().toString();
        ASSERT_EQ(KeepNumericChars(one) == one, expected) << "U+" << std::hex << cp;
        ++checked;
    }
    // Guards against the skips above leaving the loop with almost nothing to compare.
    EXPECT_GT(checked, 100000);
}

}  // namespace
