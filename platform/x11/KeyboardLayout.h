#pragma once

#include <QByteArray>

// The keyboard layout of the X session: the XKB groups the user has
// configured, and locking one of them as the current group.
namespace Tarkeen::X11 {

// The group of Layout (such as "us" or "ir") in the X server's rule names
// (rules, model, layouts, variants, options, each ended by a NUL); -1 when
// the layout is not among the first four groups.
int KeyboardLayoutGroup(const QByteArray &RuleNames, const QByteArray &Layout);

// Locks the group of Layout on the core keyboard of this program's X
// connection. False when the program does not run on X11 or the layout is
// not configured; nothing changes then.
bool LockKeyboardLayout(const QByteArray &Layout);

}  // namespace Tarkeen::X11
