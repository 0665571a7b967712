/*
 * Arranges child widgets in rows that fill from the right edge. The panel's constructor installs
 * the layout, AddControl feeds it widgets, and both AddControl and a resize run doResize, which
 * has the layout place everything again. One routine, place, serves measuring and positioning
 * alike, so the height reported for a width matches the real arrangement.
 */
#include "controls/SmartFlowPanel_NRL_UNT.h"

#include <QLayout>

namespace {

// Places items from the right edge leftwards, wrapping to a new row when the next
// one does not fit.
class RightLeftFlowLayout : public QLayout {
public:
    explicit RightLeftFlowLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items; deleting them leaves the widgets themselves alone.
    ~RightLeftFlowLayout() override { qDeleteAll(m_items); }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    // Ownership passes to the caller, and null for an index out of range tells Qt's removal loops
    // to stop.
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize size;
        for (auto *item : m_items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    // Returns the height used. At width 100, three 40 by 20 items go to x 60 and 20, then x 60 at
    // y 20, giving 40.
    int place(const QRect &rect, bool apply) const
    {
        int right = rect.right() + 1, y = rect.top(), rowHeight = 0;
        for (auto *item : m_items) {
            const QSize hint = item->sizeHint();
            // The rowHeight test lets an item wider than the panel stay on an empty row instead of
            // wrapping first.
            if (right - hint.width() < rect.left() && rowHeight > 0) {
                right = rect.right() + 1;
                y += rowHeight;
                rowHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(right - hint.width(), y), hint));
            right -= hint.width();
            rowHeight = std::max(rowHeight, hint.height());
        }
        return y + rowHeight - rect.top();
    }

    QList<QLayoutItem *> m_items;
};

}  // namespace

TSmartFlowPanel_NRL::TSmartFlowPanel_NRL(QWidget *parent) : QFrame(parent)
{
    new RightLeftFlowLayout(this);
}

void TSmartFlowPanel_NRL::AddControl(QWidget *control)
{
    layout()->addWidget(control);
    doResize();
}

void TSmartFlowPanel_NRL::doResize()
{
    layout()->invalidate();
    layout()->setGeometry(contentsRect());
    update();
}

void TSmartFlowPanel_NRL::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    doResize();
}
