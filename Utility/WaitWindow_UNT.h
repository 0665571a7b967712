#pragma once

#include <QString>

class QWidget;

// The main program's side of the wait window: the separate program Holvane shows a
// message and a progress circle around a long step until it is closed again.

// How long CloseWaitWindow looks for the window, which may still be starting, and how
// long it pauses between looks.
constexpr int WaitWindowSearchBoundMs = 3000;
constexpr int WaitWindowSearchPauseMs = 50;

// Starts Holvane showing Msg and returns at once. When it cannot be started, the step
// simply runs without a wait window.
void ShowWaitWindow(const QString &Msg);

// Closes one wait window, then brings Form (or, without one, the active window) to the front.
void CloseWaitWindow(QWidget *Form = nullptr);

// The folder Holvane is started from: the running program's own folder unless set
// otherwise (an empty text restores that).
QString WaitWindowFolder();
void SetWaitWindowFolder(const QString &folder);
