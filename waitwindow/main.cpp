#include <QApplication>
#include <QFont>
#include <QLabel>

#include <cstdio>

#include "waitwindow/Holvane_UNT.h"

int main(int argc, char **argv)
{
    // The main program finds this window by its title on the X server, so the window
    // must live there (also under XWayland) unless the caller says otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // The first argument is the message, whatever it looks like: Qt is given no
    // arguments to read options such as "-platform" from.
    const QString message = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    app.setApplicationName(QStringLiteral("Holvane_FRM"));
    app.setLayoutDirection(Qt::RightToLeft);
    QFont::insertSubstitutions(QStringLiteral("Nirel"), {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Nazli")});

    THolvane_FRM form(message);
    form.show();

    // Lets a test see what the label shows without reading pixels.
    if (!qEnvironmentVariableIsEmpty("HOLVANE_PRINT_MESSAGE")) {
        std::fputs(form.Message_LBL->text().toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return app.exec();
}
