/*
 * Places drop-downs in global coordinates, first beside their anchor and then within the screen's
 * available area. The widget and menu forms only gather rectangles; the first DropDownOrigin makes
 * the decisions.
 */
#include "controls/PopupPlacement.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint DropDownOrigin(const QRect &anchor, const QSize &popup, bool rightToLeft, const QRect &screen)
{
    // QRect::right() is the last pixel inside, hence the + 1: an anchor from 100 to 179 and a
    // popup 120 wide give x = 60, ending at 179 too.
    int x = rightToLeft ? anchor.right() + 1 - popup.width() : anchor.left();
    int y = anchor.bottom() + 1;
    if (screen.isValid()) {
        // It flips above only when it fits there whole; otherwise it stays below and is pushed up
        // by the limit on y, possibly over the anchor.
        if (y + popup.height() > screen.bottom() + 1 && anchor.top() - popup.height() >= screen.top())
            y = anchor.top() - popup.height();
        x = std::max(screen.left(), std::min(x, screen.right() + 1 - popup.width()));
        y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - popup.height()));
    }
    return {x, y};
}

namespace {

QRect ScreenOf(const QWidget *anchor, const QPoint &at)
{
    // No screen is found when the anchor's centre lies off them all; the widget's own screen then
    // serves.
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = anchor->screen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QPoint DropDownOrigin(const QWidget *anchor, const QSize &popup)
{
    const QRect global(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    return DropDownOrigin(global, popup, anchor->isRightToLeft(), ScreenOf(anchor, global.center()));
}

int DropDownLeft(const QWidget *anchor, int popupWidth)
{
    return DropDownOrigin(anchor, QSize(popupWidth, 0)).x();
}

void PopupMenuUnder(QMenu *menu, const QWidget *anchor, const QRect &local)
{
    const QRect area = local.isNull() ? anchor->rect() : local;
    const QRect global(anchor->mapToGlobal(area.topLeft()), area.size());
    // The style must be applied before sizeHint is asked, or the size could differ from the menu
    // shown.
    menu->ensurePolished();
    const QSize size = menu->sizeHint();
    menu->popup(DropDownOrigin(global, size, menu->isRightToLeft(), ScreenOf(anchor, global.center())));
}

void MarkAsDropDown(QWidget *popup)
{
    popup->setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
}
