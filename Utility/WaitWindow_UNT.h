#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// The main program's side of the wait window: the separate program Holvane shows a
// message and a progress circle around a long step until it is closed again.

// Starts Holvane showing Msg and returns at once. When it cannot be started, the step
// simply runs without a wait window.
void ShowWaitWindow(const QString &Msg);

// Closes the wait window this program started last and has not closed yet (a window
// of another program with the same title is left alone), then brings Form (or,
// without one, the active window) to the front. Returns at once; without a wait
// window of ours nothing is closed.
void CloseWaitWindow(QWidget *Form = nullptr);

// Runs Work on a worker thread while this thread goes on painting and running its
// timers; user input waits until Work has ended. Cancelled turns true when the user
// closes the wait window shown last, so Work can stop early. What Work throws is
// thrown again here. Answers whether the user cancelled.
bool RunWhileWaiting(const std::function<void(const std::atomic<bool> &Cancelled)> &Work);

// The folder Holvane is started from: the running program's own folder unless set
// otherwise (an empty text restores that).
QString WaitWindowFolder();
void SetWaitWindowFolder(const QString &folder);
