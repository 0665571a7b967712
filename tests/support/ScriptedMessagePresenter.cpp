/*
 * Takes the place of the current message presenter: requests are appended to Shown in the order
 * they come, and a box takes its reply from the front of Answers.
 */
#include "support/ScriptedMessagePresenter.h"

TScriptedMessagePresenter::TScriptedMessagePresenter() : FPrevious(SetMessagePresenter(this)) {}

TScriptedMessagePresenter::~TScriptedMessagePresenter()
{
    // Puts back the presenter found at construction, so nested instances must end in reverse
    // order.
    SetMessagePresenter(FPrevious);
}

void TScriptedMessagePresenter::Answer(int ModalResult, bool CheckBoxChecked)
{
    Answers.enqueue({ModalResult, CheckBoxChecked});
}

TMessageBoxAnswer TScriptedMessagePresenter::ShowMessageBox(const TMessageBoxRequest &Request)
{
    TShownMessage shown;
    shown.Form = TShownMessage::TForm::Box;
    shown.Request = Request;
    Shown << shown;
    // The request is already recorded, so an unscripted box still appears in Shown.
    if (Answers.isEmpty())
        return {MapMessageBoxResult(CancelledButton, Request.ButtonSet), false};
    return Answers.dequeue();
}

void TScriptedMessagePresenter::ShowBalloon(const TBalloonRequest &Request)
{
    TShownMessage shown;
    shown.Form = TShownMessage::TForm::Balloon;
    shown.Balloon = Request;
    Shown << shown;
}

void TScriptedMessagePresenter::ShowFlashBox(const QString &Text)
{
    TShownMessage shown;
    shown.Form = TShownMessage::TForm::Notice;
    shown.Notice = Text;
    Shown << shown;
}
