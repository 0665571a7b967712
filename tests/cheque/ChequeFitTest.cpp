#include <gtest/gtest.h>

#include "cheque/ChequeTestSupport.h"

namespace {

const FixedMeasurer kFixed;
// The usual text gap on both sides, in report units (0.5 mm each).
const double kGaps = 2 * MmToUnits(0.5);

TEST(ChequeFitTest, WidthFittingShrinksWrapsOrLeavesAlone)
{
    const QString payee = QString(20, QLatin1Char('x'));   // 20 characters: 280 units at 14 points
    struct Case {
        const char *name;
        double width;
        bool keepWidth, mayWrap;
        QString font;
        double size, expectedWidth;
        bool wrap;
    } cases[] = {
        // 20 x s + gaps <= 200 first holds at 9 points.
        {"too long, one line", 200, true, false, QStringLiteral("Nirel"), 9, 200, false},
        // 14 -> 13 still too wide; below 13 the text wraps and shrinking stops.
        {"too long, may wrap", 200, true, true, QStringLiteral("Nirel"), 12, 200, true},
        {"fits at once", 400, true, true, QStringLiteral("Nirel"), 14, 400, false},
        {"narrower than 10 units", 9, true, true, QStringLiteral("Nirel"), 14, 9, false},
        {"zero width", 0, true, false, QStringLiteral("Nirel"), 14, 0, false},
        // The perforation amount takes its fitted text's width.
        {"takes its text's width", 400, false, false, QStringLiteral("Nirel"), 14, 280 + kGaps, false},
        // Nastaliq texts keep 10 units clear on each side: 20 x s + 20 <= 200 at 9 points.
        {"nastaliq gap", 200, true, false, QStringLiteral("IranNastaliq"), 9, 200, false},
        // Never below one point.
        {"one point at least", 12, true, false, QStringLiteral("Nirel"), 1, 12, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChequeMemo m = FixedMemo(payee, c.width, 14, c.font);
        FitMemoWidth(m, c.keepWidth, c.mayWrap, kFixed);
        EXPECT_EQ(m.font.size, c.size);
        EXPECT_DOUBLE_EQ(m.width, c.expectedWidth);
        EXPECT_EQ(m.wordWrap, c.wrap);
    }
}

TEST(ChequeFitTest, FillCountsWorkedOutByHand)
{
    struct Case {
        const char *name;
        QString text, fill;
        double width, size;
        bool wrap;
        int count;
        QString result;
    } cases[] = {
        // Room 100 - gaps = 96.22; a = 5 + 2 = 7; b grows from 15 while b <= 89.22: 15 characters.
        {"one line", QStringLiteral("abc"), QStringLiteral("*"), 100, 5, false, 15, QStringLiteral("abc") + QString(15, QLatin1Char('*'))},
        // An empty fill character counts as a blank.
        {"blank", QStringLiteral("abc"), QString(), 100, 5, false, 15, QStringLiteral("abc") + QString(15, QLatin1Char(' '))},
        // Text already wider than the room: nothing fits.
        {"no room", QString(30, QLatin1Char('a')), QStringLiteral("*"), 100, 5, false, 0, QString(30, QLatin1Char('a'))},
        {"narrower than 10 units", QStringLiteral("a"), QStringLiteral("*"), 9, 1, false, 0, QStringLiteral("a")},
        // Wrapped into 17 "a" / "bb" at room 96.22 (the two together are 20 characters, 100 units);
        // the last line grows from 10 while 7 <= 96.22 - b: to 90, 16 characters.
        {"wrapped, last line fills", QString(17, QLatin1Char('a')) + QStringLiteral(" bb"), QStringLiteral("*"), 100, 5, true, 16,
         QString(17, QLatin1Char('a')) + QStringLiteral(" bb") + QString(16, QLatin1Char('*'))},
        // A first line that cannot wrap (one long word) and is wider than the box.
        {"wrapped, overlong word", QString(40, QLatin1Char('a')), QStringLiteral("*"), 100, 5, true, 0, QString(40, QLatin1Char('a'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChequeMemo m = FixedMemo(c.text, c.width, c.size);
        m.wordWrap = c.wrap;
        EXPECT_EQ(CountFillChars(m, c.fill, kFixed), c.count);
        EXPECT_EQ(m.text, c.result);
    }
}

// A measurer under which one more fill character never widens the line must
// not loop: the count stops when the line takes no more.
TEST(ChequeFitTest, FillStopsWhenTheLineDoesNotGrow)
{
    class ZeroWidthFill final : public ChequeMeasurer {
    public:
        double TextWidth(const Tarkeen::ReportFont &, const QString &text, double) const override
        {
            return QString(text).remove(QChar(0x200C)).size() * 5.0;
        }
        QStringList WrapLines(const Tarkeen::ReportFont &, const QString &text, double) const override { return {text}; }
        double LineHeight(const Tarkeen::ReportFont &) const override { return 10; }
    } measurer;
    ChequeMemo m = FixedMemo(QStringLiteral("abc"), 200, 5);
    EXPECT_EQ(CountFillChars(m, QString(QChar(0x200C)), measurer), 0);
    m.wordWrap = true;
    EXPECT_EQ(CountFillChars(m, QString(QChar(0x200C)), measurer), 0);
}

TEST(ChequeFitTest, FixedFillGoesOnTheFirstLine)
{
    ChequeMemo m = FixedMemo(QStringLiteral("ab\ncd"), 100, 5);
    AppendFillChars(m, QStringLiteral("-"), 3);
    EXPECT_EQ(m.text, QStringLiteral("ab---\ncd"));
    AppendFillChars(m, QString(), 0);
    EXPECT_EQ(m.text, QStringLiteral("ab---\ncd"));
}

TEST(ChequeFitTest, HeightsAddHalfOrThreeTimesTheSize)
{
    struct Case {
        const char *name;
        QString font;
        bool figures, wrap;
        double extra;
        int lines;
    } cases[] = {
        {"figures", QStringLiteral("NirelNum"), true, false, 11 / 2, 1},
        {"figures in Chisel", QStringLiteral("Chisel"), true, false, 0, 1},
        {"words", QStringLiteral("Nirel"), false, false, 33, 1},
        // "aaaa bbbb cccc" at 11 points in 100 units wraps into three lines.
        {"wrapped words", QStringLiteral("Nirel"), false, true, 33, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChequeMemo m = FixedMemo(QStringLiteral("aaaa bbbb cccc"), 100, 11, c.font);
        m.wordWrap = c.wrap;
        FitMemoHeight(m, c.figures, kFixed);
        EXPECT_NEAR(m.height, c.lines * 22 + 2 * MmToUnits(0.25) + c.extra, 1e-9);
    }
}

}  // namespace
