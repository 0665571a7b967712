#include "forms/Startup_Tarkeen_UNT.h"

#include <exception>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Startup_UNT.h"
#include "Utility/Update_UNT.h"

bool RunStartupSteps(QObject *Owner)
{
    try {
        if (!PrepareStartup())
            return false;
        PrepareDataBaseFile();
        new TDM(Owner);
        if (!ConnectDatabase())
            return false;
        if (!CheckDatabaseVersion())
            return false;
        LoadSettings();
        return true;
    } catch (const std::exception &e) {
        MsgStartFailure(QString::fromUtf8(e.what()));
        return false;
    }
}
