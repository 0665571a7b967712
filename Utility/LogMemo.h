#pragma once

#include <QString>

class QPlainTextEdit;

// Appends Line to a form's log memo, first dropping its oldest lines so that
// at most KeepLines + 1 remain; once the lines pass what the memo shows at
// LineHeight pixels a line, the memo scrolls to the newest.
void AppendLogLine(QPlainTextEdit *Memo, const QString &Line, int KeepLines = 1000, int LineHeight = 20);
