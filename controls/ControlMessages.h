#pragma once

#include <QString>
#include <functional>

// Messages the library's components show themselves (the calendar's date errors,
// the search manager's filter errors). They go through one hook, which the
// program or a test may replace; by default a message box with an OK button.
enum TControlMessageKind { cmkError, cmkPlain };

void SetControlMessageHook(std::function<void(TControlMessageKind, const QString &)> hook);  // empty: default
void ShowControlMessage(TControlMessageKind kind, const QString &text);
