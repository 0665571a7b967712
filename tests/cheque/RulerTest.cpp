#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <set>

#include "cheque/Ruler_UNT.h"
#include "cheque/Templete_Get_UNT.h"

namespace {

constexpr int kSize = 30;

// The first pixel k with Trunc(k * 25.4 / 96) = mm, in whole numbers: k * 254 >= mm * 960.
int FirstPixelOf(int mm)
{
    return (mm * 960 + 253) / 254;
}

// Tick lengths of the scale: every even millimetre 5, every tenth 8, fiftieth 10, hundredth 12.
int TickLength(int mm)
{
    if (mm % 100 == 0) return 12;
    if (mm % 50 == 0) return 10;
    if (mm % 10 == 0) return 8;
    if (mm % 2 == 0) return 5;
    return 0;
}

QImage Draw(int width, int height, TTickPosition position, bool horizontal)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TRuler ruler;
    ruler.SetCanvas(&painter);
    ruler.SetWidth(width);
    ruler.SetHeight(height);
    ruler.SetTickPosition(position);
    if (horizontal)
        ruler.DrawHorizontalTicker();
    else
        ruler.DrawVerticalTicker();
    return image;
}

bool Ink(const QImage &image, int x, int y)
{
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

// The inked pixels of a band of the image (columns x0..x1, rows y0..y1).
std::set<std::pair<int, int>> InkIn(const QImage &image, int x0, int x1, int y0, int y1)
{
    std::set<std::pair<int, int>> ink;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (Ink(image, x, y))
                ink.insert({x, y});
    return ink;
}

}  // namespace

TEST(TempleteConversions, MillimetresAndDesignPixels)
{
    struct Case { int mm, px; } toPixels[] = {{15, 57}, {85, 321}, {170, 643}, {0, 0}, {1000, 3780}};
    for (const Case &c : toPixels) {
        EXPECT_EQ(MMTextToPixels(QString::number(c.mm)), c.px) << c.mm;
        // Plain arithmetic: the nearest whole number of mm * 96 / 25.4.
        EXPECT_EQ(c.px, int(std::floor(c.mm * 96 / 25.4 + 0.5))) << c.mm;
    }
    EXPECT_EQ(MMTextToPixels(QString()), 0);
    EXPECT_EQ(MMTextToPixels(QStringLiteral("x")), 0);

    struct Text { int px; const char *rounded, *truncated; } toText[] = {
        {55, "15", "14"}, {720, "190", "190"}, {480, "127", "127"}, {240, "64", "63"}, {0, "0", "0"}};
    for (const Text &t : toText) {
        EXPECT_EQ(PixelsToMMText(t.px), QLatin1String(t.rounded)) << t.px;
        EXPECT_EQ(PixelsToTruncMMText(t.px), QLatin1String(t.truncated)) << t.px;
        EXPECT_EQ(TPixelMMConverter::Pixel2MM_H(t.px), QString::fromLatin1(t.truncated).toInt());
        EXPECT_EQ(TPixelMMConverter::Pixel2MM_W(t.px), QString::fromLatin1(t.truncated).toInt());
    }
    // 720 px is 190.5 mm exactly: the half goes to the even neighbour.
    EXPECT_EQ(720 * 127 % 480, 240);
}

TEST(Ruler, HorizontalTicksFollowTheMillimetreScale)
{
    const int width = 643;
    const QImage top = Draw(width, kSize, tpTop, true);
    // The ticks hang from row 0; the numbers begin at row 15, below the longest tick.
    std::set<std::pair<int, int>> expected;
    for (int mm = 1; FirstPixelOf(mm) < width - 1; ++mm)
        for (int y = 0; y < TickLength(mm); ++y)
            expected.insert({FirstPixelOf(mm), y});
    EXPECT_EQ(InkIn(top, 0, width - 1, 0, 13), expected);

    struct Mark { int mm, column, length; } marks[] = {{2, 8, 5}, {10, 38, 8}, {50, 189, 10}, {100, 378, 12}};
    for (const Mark &m : marks) {
        SCOPED_TRACE(m.mm);
        EXPECT_EQ(FirstPixelOf(m.mm), m.column);
        int length = 0;
        while (length < kSize && Ink(top, m.column, length))
            ++length;
        EXPECT_EQ(length, m.length);
    }
    // 1 mm is odd: nothing between 2 mm's tick and the left edge.
    EXPECT_TRUE(InkIn(top, 0, 7, 0, kSize - 1).empty());

    // The number 10 sits under its tick, centred on it, from row 15 on.
    const auto label = InkIn(top, 38 - 10, 38 + 10, 15, kSize - 1);
    ASSERT_FALSE(label.empty());
    int left = width, right = 0;
    for (const auto &[x, y] : label)
        left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2.0, 38, 2.5);
    // No number for 2 mm.
    EXPECT_TRUE(InkIn(top, 3, 14, 15, kSize - 1).empty());
}

TEST(Ruler, BottomEdgeTicksRiseFromTheLowerBorderAndNumbersSitAbove)
{
    const QImage ruler = Draw(400, kSize, tpBottom, true);
    // A line from the bottom edge to Height - 8 leaves the row Height - 8 unpainted; the
    // bottom border row itself lies outside the area.
    for (int y = kSize - 1; y >= 15; --y)
        EXPECT_EQ(Ink(ruler, 38, y), y > kSize - 8) << y;
    EXPECT_FALSE(InkIn(ruler, 28, 48, 0, 14).empty());  // the number 10 at the top
}

TEST(Ruler, VerticalTicksOfTheLeftRuler)
{
    const int height = 321;
    // The left ruler has its ticks on its right edge.
    const QImage left = Draw(kSize, height, tpRight, false);
    std::set<std::pair<int, int>> expected;
    for (int mm = 1; FirstPixelOf(mm) - 1 < height - 1; ++mm)
        for (int x = std::max(kSize - TickLength(mm) + 1, 24); x < kSize; ++x)
            if (TickLength(mm))
                expected.insert({x, FirstPixelOf(mm) - 1});
    // Columns right of every number (numbers start at column 5 and are under 19 pixels wide).
    EXPECT_EQ(InkIn(left, 24, kSize - 1, 0, height - 1), expected);
    EXPECT_TRUE(Ink(left, kSize - 1, 37));
    EXPECT_FALSE(Ink(left, kSize - 1, 36));
    EXPECT_FALSE(Ink(left, kSize - 1, 38));
    // 10 mm's tick is 8 long: 7 pixels inside the area, from Width - 7.
    EXPECT_TRUE(Ink(left, kSize - 7, 37));
    EXPECT_FALSE(Ink(left, kSize - 8, 37));
    EXPECT_FALSE(InkIn(left, 5, 20, 37 - 12, 37 + 12).empty());  // its number

    // The right ruler: ticks from column 0, numbers from column 10.
    const QImage right = Draw(kSize, height, tpLeft, false);
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(Ink(right, x, 37)) << x;
    EXPECT_FALSE(Ink(right, 8, 37));
}
