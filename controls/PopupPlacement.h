#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;
class QWidget;

// Where a drop-down window or menu of a control opens: under the control (above it when
// the screen has no room below), lined up with the control's leading edge so that it
// grows toward the inside of a right-to-left form, and always whole on the screen.
QPoint DropDownOrigin(const QRect &anchor, const QSize &popup, bool rightToLeft, const QRect &screen);
QPoint DropDownOrigin(const QWidget *anchor, const QSize &popup);
// Only the left edge, for drop-downs that choose above or below by rules of their own.
int DropDownLeft(const QWidget *anchor, int popupWidth);

// Opens a menu under a rectangle of a widget (the whole widget when empty), lined up
// with the rectangle's edge on the menu's own reading side.
void PopupMenuUnder(QMenu *menu, const QWidget *anchor, const QRect &local = {});

// Announces a borderless pop-up window as a drop-down to the window system, so that a
// compositing window manager gives it the drop shadow of drop-downs. Without a compositor
// X11 draws no shadows at all.
void MarkAsDropDown(QWidget *popup);
