#include <QApplication>

#include "forms/Main_Tarkeen_UNT.h"
#include "platform/app/ApplicationSetup.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    app.setApplicationName(QStringLiteral("Tarkeen"));
    app.setApplicationDisplayName(QStringLiteral("نـرم افــزار چاپ چک نیرل "));

    TMain_Tarkeen_FRM mainForm;
    mainForm.show();
    return app.exec();
}
