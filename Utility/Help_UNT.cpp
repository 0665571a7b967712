#include "Utility/Help_UNT.h"

#include <QFileInfo>

#include "Utility/Library_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "platform/shell/HelpViewer.h"

void ShowHelp(const QString &Topic)
{
    if (Topic.isEmpty()) {
        MsgHelpTopicMissing();
        return;
    }
    const QString help = GetProgramFolder() + QStringLiteral("help.chm");
    if (!QFileInfo::exists(help)) {
        MsgHelpFileMissing();
        return;
    }
    Tarkeen::Shell::OpenHelpPage(help, Topic + QStringLiteral(".htm"));
}
