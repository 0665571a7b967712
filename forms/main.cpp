#include <QApplication>

#include "forms/Main_Tarkeen_UNT.h"
#include "forms/Startup_Tarkeen_UNT.h"
#include "platform/app/ApplicationSetup.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/ExceptionBoundary.h"

int main(int argc, char **argv)
{
    TGuardedApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    app.setApplicationName(QStringLiteral("Tarkeen"));
    app.setApplicationDisplayName(GetAppTitle());

    if (!RunStartupSteps(&app))
        return 1;
    TMain_Tarkeen_FRM mainForm;
    mainForm.show();
    return app.exec();
}
