#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// A read-only, unwrapped log memo named Name that fills Holder.
QPlainTextEdit *AddLogMemo(QWidget *Holder, const QString &Name);

// Appends Line to a form's log memo, first dropping its oldest lines so that
// at most KeepLines + 1 remain; once the lines pass what the memo shows at
// LineHeight pixels a line, the memo scrolls to the newest.
void AppendLogLine(QPlainTextEdit *Memo, const QString &Line, int KeepLines = 1000, int LineHeight = 20);
