#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// The application's exception handler: an error box with the unhandled-error
// text and the message as details (except for the platform's harmless focus
// message), and always a log line "<form name> -- <message>".
void HandleApplicationException(const QString &FormName, const QString &Message);

// Runs Step; an exception it raises goes to HandleApplicationException with
// FormName and Guarded answers false. Nothing leaves the boundary.
bool Guarded(const QString &FormName, const std::function<void()> &Step) noexcept;

// The program's application object: every event is delivered inside the
// boundary, so an exception in any handler reaches HandleApplicationException
// with the active form's name instead of ending the program. The failures
// that the control library reports reach the program's log.

class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv);
    bool notify(QObject *Receiver, QEvent *Event) override;
};

// The active form's name for the log line; empty when no form is active.
QString ActiveFormName();
