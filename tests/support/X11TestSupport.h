#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/x11/X11Window.h"

struct xcb_connection_t;

// Helpers for tests that run the real wait-window program on the X server of the test
// run (xvfb-run sets DISPLAY).
namespace X11Test {

inline const QString HolvaneCaption = QStringLiteral("NirelHolvane");

// Polls `condition` every few milliseconds until it holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);

// The shown windows titled `title` once there are at least `count` (fewer on timeout).
std::vector<Tarkeen::X11::WindowId> WaitForWindows(const QString &title, size_t count, int timeoutMs = 30000);

// The shown top-level windows of a process, bottom of the stack first.
std::vector<Tarkeen::X11::WindowId> ShownWindowsOf(qint64 pid);

// True when the process is gone or only waits to be reaped.
bool ProcessEnded(qint64 pid);

// The arguments a running process was started with, program first.
QStringList CommandLine(qint64 pid);

// A connection to the X server, waiting a moment should the server be starting afresh
// (Xvfb does when its last client leaves, unless told -noreset). Null when none comes.
xcb_connection_t *Connect();

// Once the window's program has handled every message sent to the window before
// this call: it has answered two _NET_WM_PINGs, the second sent after the first
// answer, so that what the first batch of messages asked (a close) has been
// acted on too. False when no answer comes within timeoutMs.
bool HandledEarlierMessages(Tarkeen::X11::WindowId window, int timeoutMs = 10000);

// The window's pixels as the X server holds them.
QImage GrabWindow(Tarkeen::X11::WindowId window);

// Once the window's pixels have stayed the same for stillMs: an animation has ended.
// False when they still change after timeoutMs.
bool WaitForStillPicture(Tarkeen::X11::WindowId window, int stillMs = 150, int timeoutMs = 30000);

// The smallest rectangle holding every pixel in which two images of one size differ.
QRect DifferingRegion(const QImage &a, const QImage &b);

// Tests that show windows on the shared X server or send it input take turns:
// this waits for the turn (a lock file per display) and holds it until the
// returned descriptor is closed; -1 when the lock file cannot be had.
int TakeTurnOnDisplay();

}  // namespace X11Test

// Every wait window has one title and one place on the screen, so tests that show wait
// windows on the shared X server take turns, and each leaves none behind.
class WaitWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int lockFd = -1;
    xcb_connection_t *hold = nullptr;  // keeps the server from starting afresh meanwhile
};
