#pragma once

#include <QString>
#include <functional>

// Messages the library's components show themselves (the calendar's date errors,
// the search manager's filter errors). They go through one hook, which the
// program or a test may replace; by default a message box with an OK button.
enum TControlMessageKind { cmkError, cmkPlain };

void SetControlMessageHook(std::function<void(TControlMessageKind, const QString &)> hook);  // empty: default
void ShowControlMessage(TControlMessageKind kind, const QString &text);

// Where the components write a line about a failure; the program points it at
// its log. By default the line goes to the debug output.
void SetControlLogHook(std::function<void(const QString &)> hook);  // empty: default

// A failure the user must hear of: one log line (Where, " -- ", Details) and one
// error message with Text and, on the next line, Details.
void ReportControlFailure(const QString &Where, const QString &Text, const QString &Details);

// The message of a list whose rows could not be read.
inline const QString ListNotReadText = QStringLiteral("اطلاعات فهرست خوانده نشد.");
