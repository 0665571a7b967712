/*
 * Keeps the state of a panel that folds down to its header: whether it is expanded, the heights
 * kept for that, the button position, the texts and the colours. TSmartIndent stores a left and a
 * top offset and TSmartMargins adds right and bottom ones; their inline setters end in Change,
 * which notifies whoever set OnChange. The panel owns one TSmartMargins and hands it out by
 * reference, so callers edit it in place. QWidget comes first among the panel's bases because Qt's
 * moc needs the QObject-derived base there.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/StyledControl.h"

enum TFormPosition { fpTop, fpButtom };

class TSmartIndent {
public:
    virtual ~TSmartIndent() = default;
    int Left() const { return m_left; }
    // Notifies even when the value stays the same, as the other inline setters here do, so an
    // OnChange handler that calls them unconditionally would recurse.
    void SetLeft(int v) { m_left = v; Change(); }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; Change(); }
    std::function<void()> OnChange;

protected:
    // The test is needed because calling an empty std::function throws std::bad_function_call.
    virtual void Change() { if (OnChange) OnChange(); }
    int m_left = 9;
    int m_top = 5;
};

class TSmartMargins : public TSmartIndent {
public:
    int Bottom() const { return m_bottom; }
    void SetBottom(int v) { m_bottom = v; Change(); }
    int Right() const { return m_right; }
    void SetRight(int v) { m_right = v; Change(); }
    // (Left, Top, Width - Right, Height - Bottom) as corner coordinates.
    QRect AsRect(int width, int height) const { return QRect(QPoint(m_left, m_top), QPoint(width - m_right, height - m_bottom)); }
    void SetRect(int left, int top, int right, int bottom);

private:
    // With the default margins AsRect(200, 100) runs from (9, 5) to (192, 96). Both corners belong
    // to the QRect, so its width() is 184 and its height() 92.
    int m_bottom = 4;
    int m_right = 8;
};

// A panel with a clickable header band that collapses it to the header and expands
// it again, optionally growing or shrinking its form by the same height.
class TSmartExpander_NRL : public QWidget, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartExpander_NRL(QWidget *parent = nullptr);

    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool value);
    int ButtonLeft() const { return m_buttonLeft; }
    void SetButtonLeft(int v) { m_buttonLeft = v; }
    int ButtonTop() const { return m_buttonTop; }
    void SetButtonTop(int v) { m_buttonTop = v; }
    // A QRect built from two points includes both, so adding 19 gives a 20 by 20 square: the
    // default position covers pixels 10 to 29 each way.
    QRect GetButtonRect() const { return QRect(QPoint(m_buttonLeft, m_buttonTop), QPoint(m_buttonLeft + 19, m_buttonTop + 19)); }
    QString CollapsedText() const { return m_collapsedText; }
    void SetCollapsedText(const QString &t) { m_collapsedText = t; update(); }
    QString ExpandedText() const { return m_expandedText; }
    void SetExpandedText(const QString &t) { m_expandedText = t; update(); }
    TFormPosition FormPosition() const { return m_formPosition; }
    void SetFormPosition(TFormPosition p) { m_formPosition = p; }
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int h);
    TColor HeaderColor() const { return m_headerColor; }
    // Only stores the colour; unlike SetColor it schedules no repaint.
    void SetHeaderColor(TColor c) { m_headerColor = c; }
    TColor HeaderTextColor() const { return m_headerTextColor; }
    void SetHeaderTextColor(TColor c) { m_headerTextColor = c; }
    TColor ContentColor() const { return m_contentColor; }
    void SetContentColor(TColor c) { m_contentColor = c; }
    TColor Color() const { return m_color; }
    void SetColor(TColor c) { m_color = c; update(); }
    // OnChange holds a single handler, so setting it through this reference replaces the one that
    // was there.
    TSmartMargins &InnerMargins() { return m_innerMargins; }
    bool ResizeForm() const { return m_resizeForm; }
    void SetResizeForm(bool on) { m_resizeForm = on; }
    const TStyleFont &HeaderFont() const { return m_headerFont; }
    bool Hover() const { return m_hover; }
    int FullHeight() const { return m_fullHeight; }

    std::function<void()> OnExpand;

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

    QRect HeaderRect() const;

protected:
    virtual void DoExpand();
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutClient();
    void setEnter(bool entered);

    TStyleFont m_headerFont = TStyleFont::Points(QStringLiteral("Tahoma"), 8, false);
    int m_buttonLeft = 10;
    int m_buttonTop = 10;
    bool m_down = false;
    int m_fullHeight = 0;
    int m_expandedMinimumHeight = 0;
    // QWIDGETSIZE_MAX is Qt's own default maximum, meaning no limit on the height.
    int m_expandedMaximumHeight = QWIDGETSIZE_MAX;
    bool m_hover = false;
    bool m_expanded = true;
    TSmartMargins m_innerMargins;
    QString m_expandedText;
    QString m_collapsedText;
    bool m_resizeForm = false;
    int m_headerHeight = 28;
    TColor m_headerColor = RGBColor(223, 223, 223);
    TFormPosition m_formPosition = fpTop;
    TColor m_headerTextColor = clBlack;
    TColor m_contentColor = clBtnFace;
    TColor m_color = RGBColor(240, 240, 240);
    bool m_enter = false;
    // A QPointer turns null when its widget is destroyed, so a child deleted while the panel is
    // collapsed leaves a null entry here; test each one before use.
    QList<QPointer<QWidget>> m_hiddenByCollapse;  // the children that collapsing hid
};
