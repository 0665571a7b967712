/*
 * Pins down the page that SetPrintPage and SetPreviewPage work out for a cheque given in
 * millimetres. Placed makes an input from an orientation and a position, and ExpectSetup compares
 * the result with a hand-worked Cell. Positions 0 to 5 place the cheque on a sheet of 297 x 210 or
 * 210 x 297 by means of margins, while position 6 makes the page the cheque itself.
 */
#include <gtest/gtest.h>

#include "cheque/ChequeLayout.h"

namespace {

ChequeInput Placed(int orientation, int position)
{
    ChequeInput in;
    in.orientation = orientation;
    in.position = position;
    return in;
}

// The orientation and position feed the call and the failure trace; the other fields are the
// expected result, with lengths in millimetres.
struct Cell {
    int orientation, position;
    double width, height;
    bool landscape;
    double left, top, right, bottom;
};

void ExpectSetup(const ChequePageSetup &s, const Cell &c)
{
    // Exact comparison works because the halves are cut to whole millimetres before they become
    // margins.
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.landscape, c.landscape);
    EXPECT_EQ(s.margins, QMarginsF(c.left, c.top, c.right, c.bottom));
    EXPECT_FALSE(s.showPicture);
}

// Cheque 170 x 85 mm: (210 - 85) / 2 = 62, (210 - 170) / 2 = 20.
TEST(ChequePageSetupTest, EveryCellFor170By85)
{
    // In landscape the cheque lies against the right edge for positions 0 to 2, 297 - 170 = 127,
    // and against the left for 3 to 5; in portrait those two groups are top and bottom, 297 - 85 =
    // 212.
    const Cell cells[] = {
        {0, 0, 297, 210, true, 127, 62, 0, 0},  {1, 0, 210, 297, false, 20, 0, 20, 0},
        {0, 1, 297, 210, true, 127, 125, 0, 0}, {1, 1, 210, 297, false, 40, 0, 0, 0},
        {0, 2, 297, 210, true, 127, 0, 0, 0},   {1, 2, 210, 297, false, 0, 0, 40, 0},
        {0, 3, 297, 210, true, 0, 62, 0, 0},    {1, 3, 210, 297, false, 20, 212, 20, 0},
        {0, 4, 297, 210, true, 0, 125, 0, 0},   {1, 4, 210, 297, false, 40, 212, 0, 0},
        {0, 5, 297, 210, true, 0, 0, 0, 0},     {1, 5, 210, 297, false, 0, 212, 40, 0},
        {0, 6, 170, 85, true, 0, 0, 0, 0},      {1, 6, 85, 170, false, 0, 0, 0, 0},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", position " << c.position);
        ExpectSetup(SetPrintPage(170, 85, Placed(c.orientation, c.position)), c);
    }
}

// Odd sizes halve toward zero: (210 - 87) / 2 = 61, (210 - 171) / 2 = 19.
TEST(ChequePageSetupTest, OddSizesHalveTowardZero)
{
    ExpectSetup(SetPrintPage(171, 87, Placed(0, 0)), {0, 0, 297, 210, true, 126, 61, 0, 0});
    ExpectSetup(SetPrintPage(171, 87, Placed(1, 3)), {1, 3, 210, 297, false, 19, 210, 19, 0});
    // A cheque wider than the sheet gives a negative half, still toward zero: (210 - 213) / 2 = -1.
    ExpectSetup(SetPrintPage(213, 87, Placed(1, 0)), {1, 0, 210, 297, false, -1, 0, -1, 0});
}

TEST(ChequePageSetupTest, UserMarginsAddToEachSide)
{
    ChequeInput in = Placed(1, 5);
    in.marginTop = 3;
    in.marginBottom = 4;
    in.marginRight = 5;
    in.marginLeft = 6;
    // The user's margins add to those of the position: top 212 + 3 = 215 and right 40 + 5 = 45,
    // while left and bottom start from 0.
    ExpectSetup(SetPrintPage(170, 85, in), {1, 5, 210, 297, false, 6, 215, 45, 4});
    in.position = 6;
    ExpectSetup(SetPrintPage(170, 85, in), {1, 6, 85, 170, false, 6, 3, 5, 4});
}

// The edge case of the table: portrait, bottom left, no user margins.
TEST(ChequePageSetupTest, PortraitBottomLeft)
{
    const ChequePageSetup s = SetPrintPage(170, 85, Placed(1, 5));
    EXPECT_EQ(s.margins.top(), 212);
    EXPECT_EQ(s.margins.right(), 40);
}

TEST(ChequePageSetupTest, PreviewIsTheChequeWithoutMargins)
{
    const ChequePageSetup s = SetPreviewPage(170, 85, true);
    EXPECT_EQ(s.width, 170);
    EXPECT_EQ(s.height, 85);
    EXPECT_EQ(s.margins, QMarginsF());
    EXPECT_TRUE(s.showPicture);
    EXPECT_FALSE(SetPreviewPage(170, 85, false).showPicture);
    ChequeInput in;
    in.dotMatrix = true;
    EXPECT_TRUE(SetPrintPage(170, 85, in).dotMatrix);
}

}  // namespace
