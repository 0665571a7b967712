#pragma once

#include <QBrush>
#include <QPen>
#include <QPointer>
#include <QWidget>
#include <functional>

enum TMousePosition {
    mpNormal, mpUpperLeftCornerBox, mpUpperRightCornerBox, mpLowerLeftCornerBox, mpLowerRightCornerBox,
    mpTopCenterBox, mpBottomCenterBox, mpLeftCenterBox, mpRightCenterBox
};

// The style of one kind of grab box (corners or edge centres).
class TSmartCtrlBox {
public:
    QBrush Brush() const { return m_brush; }
    void SetBrush(const QBrush &b) { m_brush = b; changed(); }
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen &p) { m_pen = p; changed(); }
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w; changed(); }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; changed(); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; changed(); }
    std::function<void()> OnChange;

private:
    void changed() { if (OnChange) OnChange(); }
    QBrush m_brush{Qt::black};
    QPen m_pen{Qt::black};
    int m_width = 5;
    bool m_visible = true;
    bool m_enabled = true;
};

// The window-sizing command of a grab position: 0xF009 moves, 0xF001..0xF008 size by an edge.
int ResizerCommand(TMousePosition position);

// A frame with eight grab boxes over one control of a design surface: dragging its body
// moves the control, dragging a box sizes it. The drag loop is the frame's own; the
// control's size limits bound it, and a control that refuses a bound pulls the frame back.
class TSmartResizer : public QWidget {
    Q_OBJECT
public:
    explicit TSmartResizer(QWidget *parent = nullptr);

    QWidget *Control() const { return m_control; }
    void SetControl(QWidget *control);
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    TSmartCtrlBox &CornerBoxes() { return m_cornerBoxes; }
    TSmartCtrlBox &CenterBoxes() { return m_centerBoxes; }

    std::function<void()> OnBoundsRectChange;
    std::function<void()> OnClick;
    std::function<void()> OnChangeControl;

    void BeginCustomizeBoundsRectControl();
    void EndCustomizeBoundsRectControl();
    void UpdateResizerModified();
    void PlaceBoxes();
    // After a form is built: the drag state cleared, the frame on its control or hidden.
    void Loaded();

    TMousePosition MousePosition() const { return m_mousePosition; }
    bool Dragging() const { return m_dragging; }
    QRect OutlineRect() const { return m_rPen; }
    // Box rectangles in the frame's coordinates, in the order of TMousePosition from mpUpperLeftCornerBox.
    QRect BoxRect(TMousePosition position) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void attach();  // the frame on its control (a sibling, in front), or hidden without one
    void hitTest(const QPoint &pos);
    void dragTo(const QPoint &globalPos);
    void applyFrameBounds();
    int boxesWidth() const;

    QPoint m_oldPos;
    TSmartCtrlBox m_cornerBoxes;
    TSmartCtrlBox m_centerBoxes;
    QPointer<QWidget> m_control;
    QPen m_pen{Qt::black, 1};
    QRect m_relativePosition;  // frame minus control: left, top, width, height
    TMousePosition m_mousePosition = mpNormal;
    bool m_dragging = false;
    int m_command = 0;
    QRect m_dragStart;  // the frame when the drag began
    QRect m_rPen;
    QRect m_boxes[8];
};
