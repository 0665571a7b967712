/*
 * Tests the balloon first as pure arithmetic, then as a real window. BalloonGeometry and
 * BalloonPoint are compared with tables of exact pixels. The SmartBalloon tests fill a component,
 * show it by control or by pixel coordinates, and check position, focus and closing. They hold the
 * balloon in a QPointer, which turns null when the object is deleted, so waiting for null proves
 * that it is gone and not just hidden.
 */
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/SmartBalloon_NRL_UNT.h"
#include "support/WaitFor.h"

TEST(BalloonGeometry, PlacesWindowArrowIconTitleAndText)
{
    struct Case {
        QPoint tip;
        QSize title, text;
        QRect window;
        QPoint icon, titleAt;
    };
    // The arrow's tip sits 20 pixels left of the window's right edge and 2 below its top. In the
    // first case the window therefore starts at 500 - (104 - 20) = 416 and 300 - 2 = 298. The
    // heights fit 50 + title + text: 50 + 14 + 30 = 94, and 50 when both are empty.
    const Case cases[] = {
        // The title is the wider part: width = 34 + 60 + 10.
        {{500, 300}, {60, 14}, {40, 30}, {416, 298, 104, 94}, {76, 32}, {8, 33}},
        // The text is the wider part: width = 10 + 200 + 10.
        {{500, 300}, {60, 14}, {200, 30}, {300, 298, 220, 94}, {192, 32}, {124, 33}},
        // An empty title and text still leave the frame around the icon.
        {{0, 0}, {0, 0}, {0, 0}, {-24, -2, 44, 50}, {16, 32}, {8, 33}},
    };
    for (const auto &c : cases) {
        const TBalloonGeometry g = BalloonGeometry(c.tip, c.title, c.text);
        EXPECT_EQ(g.window, c.window);
        // The arrow's tip, on the screen, is the point asked for.
        EXPECT_EQ(g.window.topLeft() + g.arrow.point(0), c.tip);
        EXPECT_EQ(g.arrow, QPolygon({QPoint(c.window.width() - 20, 2), QPoint(c.window.width() - 20, 22),
                                     QPoint(c.window.width() - 40, 22)}));
        // The body begins at the row where the arrow's base ends, and it takes the rest of the
        // height.
        EXPECT_EQ(g.body, QRect(0, 22, c.window.width(), c.window.height() - 22));
        EXPECT_EQ(g.icon, c.icon);
        EXPECT_EQ(g.title, c.titleAt);
        EXPECT_EQ(g.title.x() + c.title.width(), g.icon.x() - 8);  // title ends 8 pixels before the icon
        EXPECT_EQ(g.text, QPoint(10, 58));
    }
}

TEST(BalloonGeometry, PointOnAControlRoundsHalvesToEven)
{
    struct Case {
        QRect rect;
        TBalloonHoriz h;
        TBalloonVert v;
        QPoint expected;
    };
    // The two middle rows are needed together: truncation would turn 3.5 into 3, and rounding
    // halves up would turn 2.5 into 3.
    const Case cases[] = {
        {{100, 50, 80, 20}, blnLeft, blnTop, {100, 50}},
        {{100, 50, 80, 20}, blnRight, blnBottom, {180, 70}},
        {{100, 50, 5, 5}, blnMiddle, blnCenter, {102, 52}},   // 2.5 -> 2
        {{100, 50, 7, 7}, blnMiddle, blnCenter, {104, 54}},   // 3.5 -> 4
    };
    for (const auto &c : cases)
        EXPECT_EQ(BalloonPoint(c.rect, c.h, c.v), c.expected);
    EXPECT_EQ(BalloonIconName(blnInfo), "INFO");
    EXPECT_EQ(BalloonIconName(blnError), "ERROR");
    EXPECT_EQ(BalloonIconName(blnWarning), "WARNING");
}

TEST(SmartBalloon, RealBalloonPointsAtTheControlClosesAfterItsDurationAndNeverTakesFocus)
{
    auto window = ActiveWindow();
    auto *edit = new QLineEdit(window.get());
    edit->setGeometry(40, 30, 120, 24);
    edit->show();
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());

    TSmartBalloon_NRL component(window.get());
    component.Control = edit;
    component.Horizontal = blnRight;
    component.Vertical = blnBottom;
    component.Position = blnArrowBottomLeft;  // changes nothing
    component.Duration = 1;
    component.BalloonType = blnError;
    component.Title = QStringLiteral("Title");
    component.Text = {QStringLiteral(" one"), QStringLiteral("two ")};
    QPointer<TBalloon> balloon = component.ShowControlBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->isVisible());
    // Blanks around each line are trimmed, and the lines are joined by a newline.
    EXPECT_EQ(balloon->Text(), "one\ntwo");
    EXPECT_EQ(balloon->Type(), blnError);
    EXPECT_FALSE(balloon->IconImage()->pixmap().isNull());
    // Width and height without minus one, so the point lies just past the last pixel, as blnRight
    // and blnBottom give for a plain rectangle.
    const QPoint corner = edit->mapToGlobal(QPoint(edit->width(), edit->height()));
    EXPECT_EQ(balloon->geometry().topLeft() + balloon->Geometry().arrow.point(0), corner);
    EXPECT_EQ(balloon->TitleLabel()->pos(), balloon->Geometry().title);
    EXPECT_TRUE(edit->hasFocus());
    // Showing the balloon must not activate its window either, or the form would lose the
    // keyboard.
    EXPECT_EQ(QApplication::activeWindow(), window.get());

    EXPECT_TRUE(WaitFor([&] { return balloon.isNull(); }, 3000));
    EXPECT_TRUE(edit->hasFocus());
}

TEST(SmartBalloon, ClickClosesAndZeroDurationStays)
{
    // Duration is left at its default, under which the balloon has to stay until it is clicked.
    TSmartBalloon_NRL component;
    component.PixelCoordinateX = 300;
    component.PixelCoordinateY = 200;
    component.Title = QStringLiteral("T");
    component.Text = {QStringLiteral("X")};
    QPointer<TBalloon> balloon = component.ShowPixelBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->geometry().topLeft() + balloon->Geometry().arrow.point(0), QPoint(300, 200));
    ASSERT_TRUE(WaitForTicks(10));  // a close due now or soon would have come
    ASSERT_TRUE(balloon);
    // The click lands on the label, not on the balloon's own surface, and still has to close it.
    QTest::mouseClick(balloon->TextLabel(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return balloon.isNull(); }));
}

TEST(SmartBalloon, TextLinesStartAtTheLeftEdgeOfTheText)
{
    // Right-to-left reading, but not right-aligned: a short line starts where a long one does.
    TSmartBalloon_NRL component;
    component.PixelCoordinateX = 400;
    component.PixelCoordinateY = 200;
    component.Title = QStringLiteral("T");
    // One long and one short line: the long one sets the width of the label, so the place of the
    // short one shows the alignment.
    component.Text = {QStringLiteral(u"مممممممممممم"),
                      QStringLiteral(u"ل")};
    QPointer<TBalloon> balloon = component.ShowPixelBalloon();
    ASSERT_TRUE(balloon);
    const QLabel *text = balloon->TextLabel();
    // Starting at half the height leaves the long first line out of the measurement.
    const auto [first, last] = InkColumns(balloon->TextLabel(), text->height() / 2);
    ASSERT_GE(last, 0);
    // With right alignment the short line would end in the right half of the label.
    EXPECT_LT(last, text->width() / 2) << first << ".." << last << " of " << text->width();
    // Nothing else closes this balloon, since no duration was set.
    balloon->close();
}
