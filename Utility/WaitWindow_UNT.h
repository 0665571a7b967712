#pragma once

#include <QString>

#include "platform/jobs/Job.h"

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

// Shows the wait window with Msg and runs Work as a background job. Until the job
// has ended this program's windows refuse the user's keys, clicks and close requests
// (a command is not started, nor queued, behind the job); closing the wait window, or
// CancelWaitJob, cancels the job. At its end the wait window is closed
// (CloseWaitWindow with Form) and Done runs with the outcome. While another such job
// runs nothing starts and the answer is null. The job belongs to Form (or, without
// one, to the application): a form that goes away takes its job with it.
Tarkeen::Jobs::TJob *RunBehindWaitWindow(const QString &Msg, QWidget *Form,
                                         std::function<void(Tarkeen::Jobs::TJobControl &)> Work,
                                         std::function<void(const Tarkeen::Jobs::TJobOutcome &)> Done);
// The job behind the wait window, while one runs.
Tarkeen::Jobs::TJob *WaitJob();
// What closing the wait window does: cancels the job behind it.
void CancelWaitJob();

// The folder Holvane is started from: the running program's own folder unless set
// otherwise (an empty text restores that).
QString WaitWindowFolder();
void SetWaitWindowFolder(const QString &folder);
