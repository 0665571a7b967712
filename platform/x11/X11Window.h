#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Finding and closing another program's top-level window by its title, on the X server
// named by DISPLAY. Every routine opens its own short connection, so it works whatever
// platform this process itself uses (offscreen in tests), and answers false or empty
// when there is no X server to talk to.
namespace Tarkeen::X11 {

using WindowId = std::uint32_t;

// True when an X server can be reached.
bool DisplayAvailable();

// Shown windows whose title (_NET_WM_NAME, else WM_NAME) is exactly `title`, found by
// walking the whole window tree from the root, so it works with or without a window
// manager (a reparenting manager puts the program's window below its frame).
std::vector<WindowId> FindWindowsByTitle(const QString &title);

// Asks the window to close with the ICCCM WM_DELETE_WINDOW message, as a window manager's
// close button does. False when the window does not take that message or cannot be reached.
bool RequestClose(WindowId window);

// Closes the first shown window titled `title`; false when there is none.
bool CloseWindowByTitle(const QString &title);

// Readers of a window's properties.
QString WindowTitle(WindowId window);
QStringList WindowStates(WindowId window);  // atom names in _NET_WM_STATE
QStringList WindowTypes(WindowId window);   // atom names in _NET_WM_WINDOW_TYPE
QRect WindowGeometry(WindowId window);      // inside area, in root coordinates
qint64 WindowProcessId(WindowId window);    // _NET_WM_PID, 0 when not set
std::vector<std::uint32_t> WindowProperty32(WindowId window, const char *property);  // 32-bit items

}  // namespace Tarkeen::X11
