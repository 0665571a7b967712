/*
 * Lays a frame with eight grab boxes over a sibling widget and turns mouse drags into geometry
 * changes. A press picks the box and starts the drag; each move then changes only the frame's
 * geometry, and the resize and move events that follow carry the change to the control in
 * applyFrameBounds. Outside a drag the direction is reversed and PlaceBoxes fits the frame to the
 * control. The flag m_dragging decides which of the two leads.
 */
#include "controls/SmartResizer_UNT.h"

#include <QMouseEvent>
#include <QPainter>

// The low digit is what dragTo decodes into edges: 4 stands for left and top together, 8 for right
// and bottom, 9 for a move of the whole frame.
int ResizerCommand(TMousePosition position)
{
    switch (position) {
    case mpUpperLeftCornerBox: return 0xF004;
    case mpUpperRightCornerBox: return 0xF005;
    case mpLowerLeftCornerBox: return 0xF007;
    case mpLowerRightCornerBox: return 0xF008;
    case mpTopCenterBox: return 0xF003;
    case mpBottomCenterBox: return 0xF006;
    case mpLeftCenterBox: return 0xF001;
    case mpRightCenterBox: return 0xF002;
    default: return 0xF009;
    }
}

TSmartResizer::TSmartResizer(QWidget *parent) : QWidget(parent)
{
    // A box style can change the frame's size as well as its look, so the layout is redone before
    // the repaint.
    const auto restyle = [this] {
        PlaceBoxes();
        update();
    };
    m_cornerBoxes.OnChange = restyle;
    m_centerBoxes.OnChange = restyle;
    // Without tracking, Qt sends move events only while a button is held, and the cursor could not
    // change over a box.
    setMouseTracking(true);
    hide();
}

void TSmartResizer::SetPen(const QPen &pen)
{
    m_pen = pen;
    PlaceBoxes();
    update();
}

void TSmartResizer::SetControl(QWidget *control)
{
    // Lifts the size limits that a drag left on the frame, even if the control stays the same,
    // since they would clamp the geometry PlaceBoxes sets.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (control == m_control)
        return;
    m_control = control;
    attach();
    if (OnChangeControl)
        OnChangeControl();
}

void TSmartResizer::Loaded()
{
    m_mousePosition = mpNormal;
    m_dragging = false;
    m_command = 0;
    attach();
}

void TSmartResizer::attach()
{
    if (m_control) {
        // Frame and control need the same parent because their geometries are compared directly.
        // setParent also hides a widget, so show has to follow it.
        setParent(m_control->parentWidget());
        show();
        PlaceBoxes();
        raise();
    } else {
        hide();
    }
}

void TSmartResizer::UpdateResizerModified()
{
    PlaceBoxes();
    update();
}

int TSmartResizer::boxesWidth() const
{
    int w = 0;
    if (m_cornerBoxes.Visible())
        w = m_cornerBoxes.Width();
    if (m_centerBoxes.Visible())
        w = std::max(w, m_centerBoxes.Width());
    return w;
}

void TSmartResizer::PlaceBoxes()
{
    const int w = boxesWidth();
    const int a = w / 2;
    const int o = w % 2;
    const int p = m_pen.width();
    // With 5-pixel boxes and a 1-pixel pen, a is 2 and p is 1, so a control at 100,100 sized 80 x
    // 40 gets a frame at 98,98 sized 84 x 44. The events this raises call PlaceBoxes again, which
    // stops there because an unchanged geometry raises none.
    if (m_control && !m_dragging) {
        const QRect c = m_control->geometry();
        setGeometry(c.left() - a - p + 1, c.top() - a - p + 1, c.width() + 2 * (p + a - 1), c.height() + 2 * (p + a - 1));
    }
    const int R = width(), B = height();
    if (p > 0)
        m_rPen = QRect(a, a, R - 2 * a, B - 2 * a);
    int c = m_cornerBoxes.Width(), h = c / 2;
    // The array follows TMousePosition less one: corners in 0 to 3, edge centres in 4 to 7.
    // Subtracting o corrects odd widths: in a frame 84 wide with 5-pixel boxes, the right boxes
    // start at 79 and end on the last column, 83.
    m_boxes[0] = QRect(a - h, a - h, c, c);
    m_boxes[1] = QRect(R - a - o - h, a - h, c, c);
    m_boxes[2] = QRect(a - h, B - a - o - h, c, c);
    m_boxes[3] = QRect(R - a - o - h, B - a - o - h, c, c);
    c = m_centerBoxes.Width();
    h = c / 2;
    m_boxes[4] = QRect(R / 2 - h, a - h, c, c);
    m_boxes[5] = QRect(R / 2 - h, B - a - o - h, c, c);
    m_boxes[6] = QRect(a - h, B / 2 - h, c, c);
    m_boxes[7] = QRect(R - a - o - h, B / 2 - h, c, c);
}

QRect TSmartResizer::BoxRect(TMousePosition position) const
{
    return position == mpNormal ? QRect() : m_boxes[position - 1];
}

void TSmartResizer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Both geometries are in the parent's coordinates, so their difference is the control's place
    // inside the frame.
    if (m_control && m_control->isVisible())
        painter.drawPixmap(m_control->geometry().topLeft() - geometry().topLeft(), m_control->grab());
    if (m_pen.width() > 0) {
        QPen outline = m_pen;
        outline.setWidth(1);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rPen.adjusted(0, 0, -1, -1));  // a 1-pixel outline inside the rectangle
    }
    const auto drawBoxes = [&](const TSmartCtrlBox &style, int first) {
        if (!style.Visible())
            return;
        for (int i = first; i < first + 4; ++i) {
            const QRect box = m_boxes[i];
            painter.fillRect(box, style.Brush());
            painter.setPen(QPen(style.Pen().color(), 1));
            painter.setBrush(Qt::NoBrush);
            // A wider pen is drawn as nested 1-pixel rectangles, so it grows inwards and stops at
            // the middle of the box: at most 3 rings for a width of 5.
            for (int k = 0; k < std::max(style.Pen().width(), 1) && 2 * k < box.width(); ++k)
                painter.drawRect(box.adjusted(k, k, -k - 1, -k - 1));
        }
    };
    drawBoxes(m_cornerBoxes, 0);
    drawBoxes(m_centerBoxes, 4);
}

void TSmartResizer::hitTest(const QPoint &pos)
{
    // A box holds its right and bottom edges too; the last box tested wins.
    const auto inside = [&](int i) {
        const QRect &r = m_boxes[i];
        return pos.x() >= r.left() && pos.x() <= r.left() + r.width() && pos.y() >= r.top() &&
               pos.y() <= r.top() + r.height();
    };
    Qt::CursorShape cursor = Qt::SizeAllCursor;
    m_mousePosition = mpNormal;
    // Disabled boxes are still painted but cannot be grabbed; a press on one counts as mpNormal
    // and moves the control.
    if (m_cornerBoxes.Visible() && m_cornerBoxes.Enabled()) {
        if (inside(0)) { m_mousePosition = mpUpperLeftCornerBox; cursor = Qt::SizeFDiagCursor; }
        if (inside(3)) { m_mousePosition = mpLowerRightCornerBox; cursor = Qt::SizeFDiagCursor; }
        if (inside(1)) { m_mousePosition = mpUpperRightCornerBox; cursor = Qt::SizeBDiagCursor; }
        if (inside(2)) { m_mousePosition = mpLowerLeftCornerBox; cursor = Qt::SizeBDiagCursor; }
    }
    if (m_centerBoxes.Visible() && m_centerBoxes.Enabled()) {
        if (inside(4)) { m_mousePosition = mpTopCenterBox; cursor = Qt::SizeVerCursor; }
        if (inside(5)) { m_mousePosition = mpBottomCenterBox; cursor = Qt::SizeVerCursor; }
        if (inside(6)) { m_mousePosition = mpLeftCenterBox; cursor = Qt::SizeHorCursor; }
        if (inside(7)) { m_mousePosition = mpRightCenterBox; cursor = Qt::SizeHorCursor; }
    }
    setCursor(cursor);
}

void TSmartResizer::mouseMoveEvent(QMouseEvent *event)
{
    // No hit test runs during a drag, so the grabbed box and its cursor stay fixed even when the
    // pointer leaves the box.
    if (m_dragging) {
        if (event->buttons() & Qt::LeftButton)
            dragTo(event->globalPosition().toPoint());
        return;
    }
    hitTest(event->position().toPoint());
}

void TSmartResizer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Runs before m_control is tested, because the callback may change the control.
    if (OnClick)
        OnClick();
    if (!m_control)
        return;
    hitTest(event->position().toPoint());
    // Global coordinates are needed because the frame itself moves under the pointer.
    m_oldPos = event->globalPosition().toPoint();
    m_command = ResizerCommand(m_mousePosition);
    BeginCustomizeBoundsRectControl();
    // Read after the drag has begun, since the limits set there can already resize the frame.
    m_dragStart = geometry();
}

void TSmartResizer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        // Applies the release point too, which may not have had a move event of its own.
        dragTo(event->globalPosition().toPoint());
        EndCustomizeBoundsRectControl();
    }
}

void TSmartResizer::BeginCustomizeBoundsRectControl()
{
    if (!m_control)
        return;
    m_dragging = true;
    const QRect f = geometry(), c = m_control->geometry();
    // Must be stored before the limits below are set: they can raise a resize event, and with
    // m_dragging on, applyFrameBounds already uses it. For a default frame it is -2, -2, 4, 4, so
    // a minimum width of 50 becomes 54.
    m_relativePosition = QRect(f.left() - c.left(), f.top() - c.top(), f.width() - c.width(), f.height() - c.height());
    // The control's limits widened by the frame's margins; an unlimited or zero one stays so.
    const auto widen = [](int value, int by, int unlimited) { return value == 0 || value >= unlimited ? value : value + by; };
    setMinimumSize(widen(m_control->minimumWidth(), m_relativePosition.width(), QWIDGETSIZE_MAX),
                   widen(m_control->minimumHeight(), m_relativePosition.height(), QWIDGETSIZE_MAX));
    setMaximumSize(widen(m_control->maximumWidth(), m_relativePosition.width(), QWIDGETSIZE_MAX),
                   widen(m_control->maximumHeight(), m_relativePosition.height(), QWIDGETSIZE_MAX));
}

void TSmartResizer::EndCustomizeBoundsRectControl()
{
    m_dragging = false;
}

void TSmartResizer::dragTo(const QPoint &globalPos)
{
    // Measured from the press and applied to the starting rectangle, so clamped or refused steps
    // do not add up to a drift.
    const QPoint d = globalPos - m_oldPos;
    QRect r = m_dragStart;
    const int edge = m_command - 0xF000;
    if (edge == 9) {
        r.translate(d);
    } else {
        const bool left = edge == 1 || edge == 4 || edge == 7;
        const bool right = edge == 2 || edge == 5 || edge == 8;
        const bool top = edge == 3 || edge == 4 || edge == 5;
        const bool bottom = edge == 6 || edge == 7 || edge == 8;
        // The size is bounded first, then the edge that is not dragged stays where it was.
        const int w = std::clamp(r.width() + (right ? d.x() : left ? -d.x() : 0), minimumWidth(), maximumWidth());
        const int h = std::clamp(r.height() + (bottom ? d.y() : top ? -d.y() : 0), minimumHeight(), maximumHeight());
        // QRect::right() is left + width - 1, hence the + 1. A frame at 98 and 84 wide whose left
        // edge is dragged 10 to the right gets w = 74 and left = 182 - 74 = 108, and its right
        // edge stays at 181.
        r = QRect(left ? m_dragStart.right() + 1 - w : r.left(), top ? m_dragStart.bottom() + 1 - h : r.top(), w, h);
    }
    setGeometry(r);
}

void TSmartResizer::applyFrameBounds()
{
    if (m_dragging && m_control) {
        const QRect f = geometry();
        const QRect wanted(f.left() - m_relativePosition.left(), f.top() - m_relativePosition.top(),
                           f.width() - m_relativePosition.width(), f.height() - m_relativePosition.height());
        const QRect before = m_control->geometry();
        m_control->setGeometry(wanted);
        const QRect c = m_control->geometry();
        // Snapping back raises this handler again, but the wanted bounds then equal the control's
        // own, so it does not go on.
        if (c == wanted) {
            if (c != before && OnBoundsRectChange)
                OnBoundsRectChange();
        } else {
            // Refused (limits, or a control that keeps its own place): the frame snaps back.
            setGeometry(c.left() + m_relativePosition.left(), c.top() + m_relativePosition.top(),
                        c.width() + m_relativePosition.width(), c.height() + m_relativePosition.height());
        }
    }
    // During a drag this only lays out the boxes for the new size; otherwise it also pulls the
    // frame back onto its control.
    PlaceBoxes();
}

void TSmartResizer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyFrameBounds();
}

void TSmartResizer::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    applyFrameBounds();
    // A move alone may just shift the old pixels, so the repaint is asked for explicitly.
    update();
}
