/*
 * Keeps exceptions from leaving event handling and guarded steps. Guarded wraps one step and
 * TGuardedApplication::notify wraps the delivery of an event; both turn what they catch into text
 * for ReportEscaped, which passes it to HandleApplicationException for the message box and the
 * log. The application object also routes the controls' log lines to the same log.
 */
#include "Utility/ExceptionBoundary.h"

#include <QWidget>

#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/ControlMessages.h"

// The focus error is logged without a box; other messages get both.
void HandleApplicationException(const QString &FormName, const QString &Message)
{
    if (!Message.contains(QLatin1String("Cannot Focus a disabled or invisible window"), Qt::CaseInsensitive))
        ShowMessageOK(QStringLiteral("هشدار"),
                      QStringLiteral("خطای مدیریت نشده در برنامه رخ داده است، لطفا در اولین فرصت مورد را به واحد "
                                     "پشتیبانی اطلاع دهید."),
                      mkError, Message);
    WriteLog(FormName + QStringLiteral(" -- ") + Message);
}

namespace {

// The handler itself must never let a second exception out of the boundary.
void ReportEscaped(const QString &FormName, const QString &Message) noexcept
{
    try {
        HandleApplicationException(FormName, Message);
    } catch (...) {
        // Neither the box nor the log took it: the standard error is what is left.
        qWarning("%s -- %s", qUtf8Printable(FormName), qUtf8Printable(Message));
    }
}

}  // namespace

// True means that Step ran to its end. After false, whatever Step did before throwing remains
// done.
bool Guarded(const QString &FormName, const std::function<void()> &Step) noexcept
{
    try {
        Step();
        return true;
    } catch (const std::exception &e) {
        ReportEscaped(FormName, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportEscaped(FormName, QStringLiteral("Unknown error"));
    }
    return false;
}

QString ActiveFormName()
{
    // Null when no window of the program is active; the report then carries an empty form name.
    const QWidget *form = QApplication::activeWindow();
    return form ? form->objectName() : QString();
}

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    SetControlLogHook([](const QString &Line) { WriteLog(Line); });
}

bool TGuardedApplication::notify(QObject *Receiver, QEvent *Event)
{
    // Catching per event lets the event loop carry on with the next one; the failed event is
    // answered as not handled.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &e) {
        ReportEscaped(ActiveFormName(), QString::fromUtf8(e.what()));
    } catch (...) {
        ReportEscaped(ActiveFormName(), QStringLiteral("Unknown error"));
    }
    return false;
}
