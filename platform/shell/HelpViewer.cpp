/*
 * Finds an installed CHM viewer and starts it detached on one page of a help file.
 */
#include "platform/shell/HelpViewer.h"

#include <QProcess>
#include <QStandardPaths>

namespace Tarkeen::Shell {

bool OpenHelpPage(const QString &HelpFile, const QString &Page)
{
    // When xchm is found its start result is the answer; kchmviewer is tried only without it. Page
    // a.htm of /h/x.chm becomes file:/h/x.chm#xchm:/a.htm.
    if (const QString xchm = QStandardPaths::findExecutable(QStringLiteral("xchm")); !xchm.isEmpty())
        return QProcess::startDetached(xchm, {QStringLiteral("file:") + HelpFile + QStringLiteral("#xchm:/") + Page});
    if (const QString kchm = QStandardPaths::findExecutable(QStringLiteral("kchmviewer")); !kchm.isEmpty())
        return QProcess::startDetached(kchm, {QStringLiteral("-showPage"), Page, HelpFile});
    return false;
}

}  // namespace Tarkeen::Shell
