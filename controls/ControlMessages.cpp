#include "controls/ControlMessages.h"

#include <QMessageBox>

namespace {

std::function<void(TControlMessageKind, const QString &)> &Hook()
{
    static std::function<void(TControlMessageKind, const QString &)> hook;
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
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
