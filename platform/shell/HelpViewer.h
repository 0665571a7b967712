#pragma once

#include <QString>

namespace Tarkeen::Shell {

// Opens Page (for example "PersianInstall.htm") of the compiled help file
// HelpFile in the system's CHM viewer (xchm, else kchmviewer), started with an
// argument list. False when neither viewer is installed or it cannot start.
bool OpenHelpPage(const QString &HelpFile, const QString &Page);

}  // namespace Tarkeen::Shell
