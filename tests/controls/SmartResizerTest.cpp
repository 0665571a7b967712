/*
 * Tests TSmartResizer, a frame with grab boxes that is laid around a control and moves or resizes
 * it by mouse. Events are synthesised at screen points and sent straight to the frame: a hover
 * picks the grab box, a press starts the drag, moves change the frame and control together, and a
 * release ends it. The fixture gives each test a new surface with one control at (50, 60), 100 by
 * 20, and the resizer shares that surface as its parent, so both use the same coordinates.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/SmartResizer_UNT.h"

namespace {

// A control that keeps its own place, as an aligned control does.
class PinnedWidget : public QWidget {
public:
    using QWidget::QWidget;
    QPoint pinned;

protected:
    // Calling move() here brings a second move event, but by then the position equals pinned, so
    // the recursion stops after one step.
    void moveEvent(QMoveEvent *) override
    {
        if (pos() != pinned)
            move(pinned);
    }
};

// Sends a mouse event at a screen point, with the buttons held.
void Mouse(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is worked out anew for each event because the frame itself moves during a
    // drag. A move event has no button of its own; the held ones travel in buttons.
    QMouseEvent event(type, w->mapFromGlobal(global), w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Presses at a point of the frame, drags by delta in two steps and releases.
void Drag(TSmartResizer &resizer, QPoint at, QPoint delta)
{
    // Taken once, in screen coordinates, before anything moves. Mapping again later in the drag
    // would add the frame's own movement to delta.
    const QPoint start = resizer.mapToGlobal(at);
    // A hover without buttons comes first, so the resizer knows which box is under the pointer
    // when the press arrives.
    Mouse(&resizer, QEvent::MouseMove, start, Qt::NoButton);
    Mouse(&resizer, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(&resizer, QEvent::MouseMove, start + delta / 2, Qt::LeftButton);
    Mouse(&resizer, QEvent::MouseMove, start + delta, Qt::LeftButton);
    Mouse(&resizer, QEvent::MouseButtonRelease, start + delta, Qt::NoButton);
}

class Resizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = ActiveWindow(500, 400);
        control = new QWidget(surface.get());
        control->setGeometry(50, 60, 100, 20);
        control->show();
    }
    std::unique_ptr<QWidget> surface;
    QWidget *control = nullptr;
};

}  // namespace

TEST_F(Resizer, PlaceBoxesAroundTheControl)
{
    struct Case {
        int boxWidth, penWidth;
        QRect frame, outline, upperLeft, upperRight, lowerRight, rightCenter;
    };
    // With 5-pixel boxes the frame reaches 5 / 2 = 2 pixels beyond the control, so 100 by 20
    // becomes 104 by 24. Corner boxes sit flush with the frame: 104 - 5 = 99 and 24 - 5 = 19.
    // Centre boxes start at half the frame less half the box: 12 - 2 = 10, and in the second case
    // 15 - 3 = 12.
    const Case cases[] = {
        // The defaults: 5-pixel boxes and a 1-pixel pen.
        {5, 1, {48, 58, 104, 24}, {2, 2, 100, 20}, {0, 0, 5, 5}, {99, 0, 5, 5}, {99, 19, 5, 5}, {99, 10, 5, 5}},
        // Even boxes and a wider pen.
        {6, 3, {45, 55, 110, 30}, {3, 3, 104, 24}, {0, 0, 6, 6}, {104, 0, 6, 6}, {104, 24, 6, 6}, {104, 12, 6, 6}},
    };
    for (const auto &c : cases) {
        // The resizer is on the stack but has a parent, so it must be destroyed before the surface
        // does it; the fixture's surface outlives the test body.
        TSmartResizer resizer(surface.get());
        resizer.CornerBoxes().SetWidth(c.boxWidth);
        resizer.CenterBoxes().SetWidth(c.boxWidth);
        resizer.SetPen(QPen(Qt::black, c.penWidth));
        resizer.SetControl(control);
        EXPECT_EQ(resizer.geometry(), c.frame);
        EXPECT_EQ(resizer.OutlineRect(), c.outline);
        EXPECT_EQ(resizer.BoxRect(mpUpperLeftCornerBox), c.upperLeft);
        EXPECT_EQ(resizer.BoxRect(mpUpperRightCornerBox), c.upperRight);
        EXPECT_EQ(resizer.BoxRect(mpLowerRightCornerBox), c.lowerRight);
        EXPECT_EQ(resizer.BoxRect(mpRightCenterBox), c.rightCenter);
        EXPECT_EQ(resizer.parentWidget(), surface.get());
        EXPECT_TRUE(resizer.isVisible());
    }
    // Without visible boxes the frame is the control and the pen.
    TSmartResizer bare(surface.get());
    bare.CornerBoxes().SetVisible(false);
    bare.CenterBoxes().SetVisible(false);
    bare.SetControl(control);
    EXPECT_EQ(bare.geometry(), QRect(50, 60, 100, 20));
}

TEST_F(Resizer, DragsPerGrabCode)
{
    struct Case {
        TMousePosition grab;
        int command;
        QRect control;  // after a drag by (+10, +6)
    };
    // The edge opposite the grabbed one must stay put. Dragging the left box by 10 gives x = 60
    // and width 90, so the right edge remains at 150; dragging the top by 6 gives y = 66 and
    // height 14, so the bottom remains at 80.
    const Case cases[] = {
        {mpNormal, 0xF009, {60, 66, 100, 20}},
        {mpLeftCenterBox, 0xF001, {60, 60, 90, 20}},
        {mpRightCenterBox, 0xF002, {50, 60, 110, 20}},
        {mpTopCenterBox, 0xF003, {50, 66, 100, 14}},
        {mpUpperLeftCornerBox, 0xF004, {60, 66, 90, 14}},
        {mpUpperRightCornerBox, 0xF005, {50, 66, 110, 14}},
        {mpBottomCenterBox, 0xF006, {50, 60, 100, 26}},
        {mpLowerLeftCornerBox, 0xF007, {60, 60, 90, 26}},
        {mpLowerRightCornerBox, 0xF008, {50, 60, 110, 26}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grab);
        // The previous case left the control moved or resized, and the expected rectangles assume
        // the starting place.
        control->setGeometry(50, 60, 100, 20);
        TSmartResizer resizer(surface.get());
        resizer.SetControl(control);
        int changes = 0;
        resizer.OnBoundsRectChange = [&] { ++changes; };
        // (30, 12) lies inside the frame but clear of the boxes, so it grabs the whole control for
        // a move.
        const QPoint at = c.grab == mpNormal ? QPoint(30, 12) : resizer.BoxRect(c.grab).center();
        EXPECT_EQ(ResizerCommand(c.grab), c.command);
        Drag(resizer, at, QPoint(10, 6));
        EXPECT_EQ(control->geometry(), c.control);
        EXPECT_FALSE(resizer.Dragging());
        EXPECT_GT(changes, 0);
        // The frame stays around the control.
        EXPECT_EQ(resizer.geometry(), c.control.adjusted(-2, -2, 2, 2));
    }
}

TEST_F(Resizer, ControlLimitsStopTheDrag)
{
    control->setMaximumWidth(120);
    TSmartResizer resizer(surface.get());
    resizer.SetControl(control);
    Drag(resizer, resizer.BoxRect(mpLowerRightCornerBox).center(), QPoint(50, 0));
    // The drag asks for 150, but the control's limit of 120 plus 2 pixels on each side holds the
    // frame at 124.
    EXPECT_EQ(resizer.width(), 124);
    EXPECT_EQ(control->width(), 120);
    // After the drag the frame's limits are the control's again only while dragging.
    resizer.SetControl(nullptr);
    // Releasing the control puts back Qt's default maximum, so one control's limit does not carry
    // over to the next.
    EXPECT_EQ(resizer.maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(Resizer, RefusingControlPullsTheFrameBack)
{
    auto *pinned = new PinnedWidget(surface.get());
    // Must be set before setGeometry: with the default (0, 0) the move handler would drag the
    // widget to the corner.
    pinned->pinned = QPoint(200, 200);
    pinned->setGeometry(200, 200, 60, 30);
    pinned->show();
    TSmartResizer resizer(surface.get());
    resizer.SetControl(pinned);
    int changes = 0;
    resizer.OnBoundsRectChange = [&] { ++changes; };
    Drag(resizer, QPoint(20, 15), QPoint(30, 25));
    EXPECT_EQ(pinned->pos(), QPoint(200, 200));
    // The frame goes back around the place the control insisted on, 200 - 2 = 198 and 60 + 4 = 64,
    // and no change is reported because the control ended where it began.
    EXPECT_EQ(resizer.geometry(), QRect(198, 198, 64, 34));
    EXPECT_EQ(changes, 0);
}

TEST_F(Resizer, HoverPicksTheBoxAndControlChangesFireOnce)
{
    TSmartResizer resizer(surface.get());
    int changed = 0, clicks = 0;
    resizer.OnChangeControl = [&] { ++changed; };
    resizer.OnClick = [&] { ++clicks; };
    resizer.SetControl(control);
    // Assigning the same control again is not a change, so the count stays at 1.
    resizer.SetControl(control);
    EXPECT_EQ(changed, 1);
    for (TMousePosition p : {mpUpperLeftCornerBox, mpUpperRightCornerBox, mpLowerLeftCornerBox, mpLowerRightCornerBox,
                             mpTopCenterBox, mpBottomCenterBox, mpLeftCenterBox, mpRightCenterBox}) {
        Mouse(&resizer, QEvent::MouseMove, resizer.mapToGlobal(resizer.BoxRect(p).center()), Qt::NoButton);
        EXPECT_EQ(resizer.MousePosition(), p);
    }
    Mouse(&resizer, QEvent::MouseMove, resizer.mapToGlobal(QPoint(30, 12)), Qt::NoButton);
    EXPECT_EQ(resizer.MousePosition(), mpNormal);
    EXPECT_EQ(resizer.cursor().shape(), Qt::SizeAllCursor);
    // A box holds its right and bottom edges too.
    const QRect box = resizer.BoxRect(mpUpperLeftCornerBox);
    // For a box at (0, 0) of 5 by 5 this is the point (5, 5), one past the last pixel
    // QRect::contains would accept.
    Mouse(&resizer, QEvent::MouseMove, resizer.mapToGlobal(QPoint(box.left() + box.width(), box.top() + box.height())),
          Qt::NoButton);
    EXPECT_EQ(resizer.MousePosition(), mpUpperLeftCornerBox);

    resizer.SetControl(nullptr);
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(resizer.isVisible());
    // sendEvent reaches the frame even though it is hidden. Without a control a press still counts
    // as a click but starts no drag.
    Mouse(&resizer, QEvent::MouseButtonPress, resizer.mapToGlobal(QPoint(1, 1)), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(resizer.Dragging());
}
