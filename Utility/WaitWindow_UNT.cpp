#include "Utility/WaitWindow_UNT.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include "platform/x11/X11Window.h"

namespace {

// The title by which the wait window is recognised; Holvane sets it.
const QString WaitWindowCaption = QStringLiteral("NirelHolvane");

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

}  // namespace

QString WaitWindowFolder()
{
    return FolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : FolderOverride();
}

void SetWaitWindowFolder(const QString &folder)
{
    FolderOverride() = folder;
}

void ShowWaitWindow(const QString &Msg)
{
    // Without an X server the window could not come up, and nothing could close it.
    if (!Tarkeen::X11::DisplayAvailable())
        return;
    // Started from the program's own installed folder, never from a folder that users
    // or other programs can write into, and with the message as one argument of a
    // list, so no shell ever reads it.
    const QString folder = WaitWindowFolder();
    QProcess process;
    process.setProgram(QDir(folder).filePath(QStringLiteral("Holvane")));
    process.setArguments({Msg});
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    // The window is found by its title on the X server, whatever platform this program uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.startDetached();
}

void CloseWaitWindow(QWidget *Form)
{
    if (Tarkeen::X11::DisplayAvailable()) {
        const QDeadlineTimer bound(WaitWindowSearchBoundMs);
        while (!Tarkeen::X11::CloseWindowByTitle(WaitWindowCaption) && !bound.hasExpired())
            QThread::msleep(WaitWindowSearchPauseMs);
    }

    if (Form) {
        Form->show();
        Form->setFocus();
    }
    if (QWidget *front = Form ? Form->window() : QApplication::activeWindow()) {
        front->raise();
        front->activateWindow();
    }
}
