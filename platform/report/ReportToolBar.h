#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace Tarkeen {

// Tool-bar entries of the preview and the designer, named so that tests and callers
// can find them.
template <typename Slot>
QAction *AddToolAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &key, QObject *receiver, Slot slot)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}

// Gives an action the icon of that name from the desktop's icon theme (or the style's own
// picture); the words stay as its tool tip, and show only where no picture exists.
inline void SetToolIcon(QAction *action, const QString &themeName, const QIcon &fallback = {})
{
    const QIcon icon = QIcon::fromTheme(themeName, fallback);
    if (!icon.isNull())
        action->setIcon(icon);
}

// A button that opens a menu; the caller fills the menu.
inline QMenu *AddToolMenu(QToolBar *bar, const char *name, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    bar->addWidget(button);
    return menu;
}

}  // namespace Tarkeen
