/*
 * Checks that system colours resolve to plain ones, and that plain colours pass through and
 * convert to and from QColor.
 */
#include <gtest/gtest.h>

#include "platform/color/Color.h"

TEST(Color, SystemColoursResolveAndPlainColoursPass)
{
    // In 32 bits this is 0xFF000008.
    EXPECT_EQ(clWindowText, -16777208);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(RGBColor(1, 2, 3)), RGBColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGBColor(10, 20, 30));
}
