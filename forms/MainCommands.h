#pragma once

#include <QString>

#include <functional>
#include <map>
#include <vector>

// One item of a menu: the command it runs, its caption and its icon (a resource
// under ":/menu/").
struct TMenuCommand
{
    int Menu;  // 0 help, 1 tools, 2 cheques
    int Id;
    QString Caption;
    QString Icon;
};

// The three menus in their order.
const std::vector<TMenuCommand> &MainMenuCommands();

// The action of each command, by id.
using TCommandTable = std::map<int, std::function<void()>>;

// The steps of the commands that belong to the main window itself.
struct TMainWindowSteps
{
    std::function<void()> Backup;
    std::function<void()> Restore;
    std::function<void()> RefreshCompanyHeader;  // after the company or the settings changed
    std::function<void()> CheckForUpdate;
    std::function<void()> RemoteSupport;
    std::function<void()> Exit;
};

// The commands this program carries: the forms they open, and the window's own Steps.
// A command whose form is not part of the program yet has no line; its item is shown
// disabled.
TCommandTable ProgramCommands(const TMainWindowSteps &Steps);
