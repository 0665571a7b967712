/*
 * Passes component messages and failure lines to replaceable hooks, with a message box and the
 * debug output as fallbacks. ReportControlFailure uses both ways, logging first because the
 * message box blocks until it is closed.
 */
#include "controls/ControlMessages.h"

#include <QDebug>
#include <QMessageBox>

namespace {

std::function<void(TControlMessageKind, const QString &)> &Hook()
{
    // Created on first use, so a hook can be set even while other files' globals are still being
    // initialised.
    static std::function<void(TControlMessageKind, const QString &)> hook;
    return hook;
}

std::function<void(const QString &)> &LogHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

}  // namespace

void SetControlMessageHook(std::function<void(TControlMessageKind, const QString &)> hook)
{
    Hook() = std::move(hook);
}

void ShowControlMessage(TControlMessageKind kind, const QString &text)
{
    if (Hook()) {
        Hook()(kind, text);
        return;
    }
    QMessageBox box(kind == cmkError ? QMessageBox::Critical : QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    // Keeps angle brackets in an error text from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SetControlLogHook(std::function<void(const QString &)> hook)
{
    LogHook() = std::move(hook);
}

void ReportControlFailure(const QString &Where, const QString &Text, const QString &Details)
{
    const QString line = Where + QStringLiteral(" -- ") + Details;
    if (LogHook())
        LogHook()(line);
    else
        qWarning().noquote() << line;
    ShowControlMessage(cmkError, Details.isEmpty() ? Text : Text + QLatin1Char('\n') + Details);
}
