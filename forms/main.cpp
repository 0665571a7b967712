#include <QApplication>

#include "forms/ChequeCommandLine.h"
#include "forms/Startup_Tarkeen_UNT.h"
#include "platform/app/ApplicationSetup.h"
#include "Utility/ExceptionBoundary.h"

int main(int argc, char **argv)
{
    // Balloons, drop-downs and the wait window need window positions and titles on
    // the X server (also under XWayland), unless the caller says otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // The arguments are the program's own: the toolkit is given none, so a payee such
    // as "-reverse" is never taken as one of its options.
    const QStringList arguments = ProgramArguments(argc, argv);
    int qtArgc = 1;
    TGuardedApplication app(qtArgc, argv);
    Tarkeen::ConfigureApplication(app);
    // No display name: the toolkit would add it to every window title, and the main
    // window is found by its exact title.
    app.setApplicationName(QStringLiteral("Tarkeen"));
    app.setQuitOnLastWindowClosed(false);
    return RunTarkeen(arguments);
}
