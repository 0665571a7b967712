#pragma once

#include "platform/app/ModalResult.h"  // the message box answers with these

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;


// Message kinds: 1 information, 2 warning, 3 error, 4 question; any other
// kind beeps like information and shows no icon.
enum TMessageKind : int { mkInformation = 1, mkWarning = 2, mkError = 3, mkQuestion = 4 };

// Button sets, their buttons in order:
// 1 OK; 2 Cancel, OK; 3 No, Yes; 4 Cancel, No, Yes; 5 Cancel, Retry; 6 Abort, Retry, Ignore.
enum TButtonSet : int { bsOk = 1, bsCancelOk = 2, bsNoYes = 3, bsCancelNoYes = 4, bsCancelRetry = 5, bsAbortRetryIgnore = 6 };

// The beep of a kind, by the usual message-beep type values.
enum TMessageBeepType : unsigned {
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40
};

// The maker group's name: the title of every box of the system.
inline const QString MakerGroupTitle = QStringLiteral("گروه نرم افزاری نیرل");

// Pressed-button value of a box closed with Esc or its close button.
constexpr int CancelledButton = -1;

struct TMessageBoxRequest
{
    QString Title;
    QString Instruction;
    QString Content;
    QString Details;
    int ButtonSet = bsOk;
    int Kind = mkInformation;
    bool ShowCheckBox = false;
};

struct TMessageBoxAnswer
{
    int ModalResult = mrNone;
    bool CheckBoxChecked = false;
};

// A balloon points at Control when one is given, else at the screen point Point.
struct TBalloonRequest
{
    QPointer<QWidget> Control;
    QPoint Point;
    int Kind = mkWarning;
    QString Title;
    QString Text;
};

// Everything the message routines show goes through the one presenter.
// The default presenter shows real windows; tests install one that records
// what was shown and answers by script.
class TMessagePresenter
{
public:
    virtual ~TMessagePresenter() = default;
    virtual TMessageBoxAnswer ShowMessageBox(const TMessageBoxRequest &Request) = 0;
    virtual void ShowBalloon(const TBalloonRequest &Request) = 0;
    virtual void ShowFlashBox(const QString &Text) = 0;
};

// The presenter in use.
TMessagePresenter &MessagePresenter();
// Installs Presenter (nullptr: the default one) and answers the one it replaces.
TMessagePresenter *SetMessagePresenter(TMessagePresenter *Presenter);

// The message box: title, instruction, content, collapsible details, the
// kind's icon, the set's buttons, and the optional "do not ask again" box.
// Modal to the application and on top of other windows.
class TMessageBox : public QDialog
{
    Q_OBJECT
public:
    explicit TMessageBox(const TMessageBoxRequest &Request, QWidget *parent = nullptr);

    // Index of the pressed button in its set's order; CancelledButton for
    // Esc, the close button or a box not answered yet.
    int PressedButton() const { return FPressedButton; }
    bool CheckBoxChecked() const;
    int ButtonSet() const { return FButtonSet; }

    const QList<QPushButton *> &Buttons() const { return FButtons; }
    QCheckBox *CheckBox() const { return FCheckBox; }
    QLabel *DetailsLabel() const { return FDetails; }
    QPushButton *DetailsLink() const { return FDetailsLink; }

private:
    int FButtonSet;
    int FPressedButton = CancelledButton;
    QList<QPushButton *> FButtons;
    QCheckBox *FCheckBox = nullptr;
    QLabel *FDetails = nullptr;
    QPushButton *FDetailsLink = nullptr;
};

// The self-closing notice: pops up at the left, closes itself after
// 2000 ms and deletes itself when closed.
class TFlashBox : public QWidget
{
    Q_OBJECT
public:
    explicit TFlashBox(const QString &Text);
    QLabel *TextLabel() const { return FText; }

private:
    QLabel *FText;
};

// The labels of a button set in the order they are added.
QStringList ButtonSetCaptions(int ButtonSet);

// Builds the box for ShowMessageBox.
TMessageBox *CreateMessageBox(const QString &Title, const QString &Instruction, const QString &Content,
                              const QString &Details, int ButtonSet, int Kind, bool ShowCheckBox);

// The modal result of the pressed button (index in the set's order, or CancelledButton).
int MapMessageBoxResult(int PressedButton, int ButtonSet);

// The beep of a kind.
unsigned GetMessageBeepType(int Kind);

// Shows a modal box and answers the modal result; CheckBoxChecked receives
// the check box's state (false when there is none).
int ShowMessageBox(const QString &Title, const QString &Instruction, const QString &Content,
                   const QString &Details, int ButtonSet, int Kind, bool ShowCheckBox,
                   bool &CheckBoxChecked);

// A balloon of the kind pointing at Control, shown for 2 seconds.
void ShowControlBalloon(QWidget *Control, int Kind, const QString &Title, const QString &Text);
// The same balloon at a screen point.
void ShowPointBalloon(int X, int Y, const QString &Title, const QString &Text, int Kind);

// Pops up a notice with the text, then brings the active form to the front.
void ShowFlashBox(const QString &Text);
