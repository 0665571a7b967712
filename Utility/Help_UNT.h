#pragma once

#include <QString>

// Opens topic Topic of help.chm beside the program in the system's CHM
// viewer. An empty topic or a missing help file shows its message instead.
void ShowHelp(const QString &Topic);
