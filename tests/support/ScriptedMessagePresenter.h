#pragma once

#include <QList>
#include <QQueue>

#include "Utility/Message_UNT.h"

// One thing a presenter was asked to show.
struct TShownMessage
{
    enum class TForm { Box, Balloon, Notice };
    TForm Form = TForm::Box;
    TMessageBoxRequest Request;  // for a box
    TBalloonRequest Balloon;     // for a balloon
    QString Notice;              // for a notice
};

// A presenter that shows nothing: it records every request and answers
// boxes from a script of answers. A box with no scripted answer left is
// answered as if closed with Esc. It installs itself for its lifetime.
class TScriptedMessagePresenter : public TMessagePresenter
{
public:
    TScriptedMessagePresenter();
    ~TScriptedMessagePresenter() override;
    TScriptedMessagePresenter(const TScriptedMessagePresenter &) = delete;
    TScriptedMessagePresenter &operator=(const TScriptedMessagePresenter &) = delete;

    // Queues the answer of the next box.
    void Answer(int ModalResult, bool CheckBoxChecked = false);

    QList<TShownMessage> Shown;
    QQueue<TMessageBoxAnswer> Answers;

    TMessageBoxAnswer ShowMessageBox(const TMessageBoxRequest &Request) override;
    void ShowBalloon(const TBalloonRequest &Request) override;
    void ShowFlashBox(const QString &Text) override;

private:
    TMessagePresenter *FPrevious;
};
