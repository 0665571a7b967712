/*
 * A panel widget that folds down to its header band and back, painting the band, arrow, caption
 * and content area itself. Space or a mouse press and release on the band leads to SetExpanded,
 * which swaps the height limits, hides or shows direct children, can resize the surrounding form,
 * and ends in DoExpand. The sizes and the list of hidden children saved while collapsing are what
 * the next expansion restores. Colours come from the style manager through Loaded and setEnter,
 * and paintEvent only reads the resulting members.
 */
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/ReadableColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Stores all four sides before the single Change call, so whatever reacts to it sees a complete
// set.
void TSmartMargins::SetRect(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    Change();
}

TSmartExpander_NRL::TSmartExpander_NRL(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the band's hover colour
    // would not follow the pointer.
    setMouseTracking(true);
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -12));
    m_collapsedText = QStringLiteral("\u0627\u0637\u0644\u0627\u0639\u0627\u062A \u0628\u06CC\u0634\u062A\u0631");  // "اطلاعات بیشتر"
    m_expandedText = QStringLiteral("\u0627\u0637\u0644\u0627\u0639\u0627\u062A \u06A9\u0645\u062A\u0631");  // "اطلاعات کمتر"
    m_innerMargins.OnChange = [this] {
        layoutClient();
        update();
    };
    resize(245, 145);
    layoutClient();
}

void TSmartExpander_NRL::SetHeaderHeight(int h)
{
    m_headerHeight = h;
    layoutClient();
}

// The header height is added to the top margin, so a layout inside the widget starts below the
// band.
void TSmartExpander_NRL::layoutClient()
{
    setContentsMargins(m_innerMargins.Left(), m_innerMargins.Top() + m_headerHeight, m_innerMargins.Right(),
                       m_innerMargins.Bottom());
}

// With a width of 245 and a header height of 30 this covers x 3 to 241 and y 3 to 26, the same
// pixels paintEvent fills for the band.
QRect TSmartExpander_NRL::HeaderRect() const
{
    // Right and bottom edges excluded, as the band is painted.
    return QRect(3, 3, width() - 6, m_headerHeight - 6);
}

void TSmartExpander_NRL::Loaded()
{
    if (!SettingManager())
        return;
    const TPanelStyle &style = SettingManager()->PanelStyle();
    m_headerColor = style.HeaderColor;
    m_contentColor = style.BackColor;
    m_color = style.ContentColor;
    m_headerFont = style.HeaderFont;
    SetBackgroundColor(this, m_color);
    update();
}

void TSmartExpander_NRL::setEnter(bool entered)
{
    if (entered == m_enter)
        return;
    // The state is recorded even without a style manager; the colours then stay as they are.
    m_enter = entered;
    if (SettingManager()) {
        const TPanelStyle &style = SettingManager()->PanelStyle();
        m_headerColor = entered ? style.OnEnterHeaderColor : style.HeaderColor;
        m_color = entered ? style.OnEnterContentColor : style.ContentColor;
        m_contentColor = style.BackColor;
        m_headerFont = style.HeaderFont;
        SetBackgroundColor(this, m_color);
    }
    update();
}

void TSmartExpander_NRL::DoEnter() { setEnter(true); }
void TSmartExpander_NRL::DoExit() { setEnter(false); }

void TSmartExpander_NRL::SetExpanded(bool value)
{
    if (value == m_expanded)
        return;
    m_expanded = value;
    update();
    // Null when the expander is itself the top-level window, so it is never resized as its own
    // form.
    QWidget *form = window() != this ? window() : nullptr;
    if (value) {
        // Only the children that collapsing hid come back; one the form hid stays hidden.
        for (const QPointer<QWidget> &child : std::as_const(m_hiddenByCollapse))
            if (child && child->parentWidget() == this)
                child->show();
        // The pointers are guarded: a child deleted meanwhile reads as null, and one moved to
        // another parent is left alone.
        m_hiddenByCollapse.clear();
        setMinimumHeight(m_expandedMinimumHeight);
        setMaximumHeight(m_expandedMaximumHeight);
        // Must precede the resize below, after which height() would equal m_fullHeight and the
        // form would not grow.
        if (m_resizeForm && form)
            form->resize(form->width(), form->height() + (m_fullHeight - height()));
        resize(width(), m_fullHeight);
    } else {
        // Read before the limits change, because setting them resizes the widget at once. With 145
        // here and a header of 30, the form shrinks by 115.
        m_fullHeight = height();
        // Inside a layout only a maximum holds the band's height; resize alone would be undone.
        m_expandedMinimumHeight = std::min(minimumHeight(), m_fullHeight);
        m_expandedMaximumHeight = maximumHeight();
        setMinimumHeight(m_headerHeight);
        setMaximumHeight(m_headerHeight);
        resize(width(), m_headerHeight);
        if (m_resizeForm && form)
            form->resize(form->width(), form->height() - (m_fullHeight - m_headerHeight));
        m_hiddenByCollapse.clear();
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !child->isHidden()) {
                m_hiddenByCollapse << child;
                child->hide();
            }
    }
    // Comes last, so the handler finds sizes and children already switched, in both directions.
    DoExpand();
}

void TSmartExpander_NRL::DoExpand()
{
    if (OnExpand) {
        OnExpand();
        update();
    }
}

void TSmartExpander_NRL::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), ToQColor(m_contentColor));
    if (m_expanded)
        p.fillRect(QRect(QPoint(3, m_headerHeight), QPoint(w - 3 - 1, h - 3 - 1)), ToQColor(m_color));
    const TColor band = m_hover ? BlendColor(m_headerColor, clWhite, true) : m_headerColor;
    p.fillRect(QRect(QPoint(3, 3), QPoint(w - 3 - 1, m_headerHeight - 3 - 1)), ToQColor(band));

    // The caption keeps its colour only while it stays readable on the band.
    QColor fontColor = ToQColor(m_headerFont.Color);
    if (ContrastRatio(fontColor, ToQColor(band)) < 4.5)
        fontColor = ReadableTextColor(ToQColor(band));
    // At fpTop the arrow points up when expanded and down when collapsed; at fpButtom it is the
    // reverse.
    const bool up = (m_expanded && m_formPosition == fpTop) || (!m_expanded && m_formPosition == fpButtom);
    const QPolygon arrow = up ? QPolygon({QPoint(16, 10), QPoint(11, 15), QPoint(21, 15)})
                              : QPolygon({QPoint(11, 10), QPoint(21, 10), QPoint(16, 15)});
    p.setPen(QPen(fontColor, 1));
    p.setBrush(fontColor);
    p.drawPolygon(arrow);

    const QFont font = m_headerFont.ToQFont();
    p.setFont(font);
    const QString text = m_expanded ? m_expandedText : m_collapsedText;
    const QFontMetrics metrics(font);
    // The point is the text's baseline start: at width 245, a caption 80 wide starts at x 156 and
    // ends 9 pixels before the right edge.
    p.drawText(QPoint(w - metrics.horizontalAdvance(text) - 9, 5 + metrics.ascent()), text);
}

void TSmartExpander_NRL::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        SetExpanded(!m_expanded);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSmartExpander_NRL::mouseMoveEvent(QMouseEvent *event)
{
    const bool hover = HeaderRect().contains(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update(HeaderRect());
    }
    QWidget::mouseMoveEvent(event);
}

void TSmartExpander_NRL::leaveEvent(QEvent *event)
{
    // No move event arrives once the pointer is outside, so the hover state is dropped here.
    if (m_hover) {
        m_hover = false;
        update(HeaderRect());
    }
    QWidget::leaveEvent(event);
}

void TSmartExpander_NRL::mousePressEvent(QMouseEvent *event)
{
    const bool down = HeaderRect().contains(event->position().toPoint());
    if (down != m_down) {
        m_down = down;
        update(HeaderRect());
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TSmartExpander_NRL::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_down) {
        // Cleared before toggling, since SetExpanded can run the OnExpand handler. Only the press
        // position decides; the release position is not checked.
        m_down = false;
        SetExpanded(!m_expanded);
    }
    QWidget::mouseReleaseEvent(event);
}
