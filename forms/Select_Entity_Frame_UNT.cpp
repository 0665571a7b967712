/*
 * Joins a code edit and a name label in one row and empties them together. A picker's choice comes
 * in through SetSelectedItem, and a click on the side button then writes its code into the edit.
 * When the edit loses the focus while empty, the event filter has the label emptied too, so no
 * name stays beside a missing code.
 */
#include "forms/Select_Entity_Frame_UNT.h"

#include <QEvent>
#include <QHBoxLayout>

#include "controls/SmartLabel_NRL_UNT.h"

TSelect_Entity_Frame::TSelect_Entity_Frame(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("Select_Entity_Frame"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Code_EDT = new TSmartButtonEdit_NRL(this);
    Code_EDT->setObjectName(QStringLiteral("Code_EDT"));
    Code_EDT->SetEditType(betEntity);
    Code_EDT->SetMaxLength(6);
    Code_EDT->SetShowButton(true);
    QFont digits(QStringLiteral("NirelNum"));
    digits.setBold(true);
    Code_EDT->setFont(digits);
    Code_EDT->setFixedWidth(90);
    Name_LBL = new TSmartLabel_NRL(this);
    Name_LBL->setObjectName(QStringLiteral("Name_LBL"));
    Name_LBL->setTextFormat(Qt::PlainText);
    QFont text(QStringLiteral("Nirel"));
    text.setBold(true);
    Name_LBL->setFont(text);
    row->addWidget(Code_EDT);
    row->addWidget(Name_LBL, 1);
    Code_EDT->installEventFilter(this);
    Code_EDT->OnButtonClick = [this](QObject *) { Code_EDTButtonClick(); };
}

void TSelect_Entity_Frame::Clear()
{
    Code_EDT->clear();
    Name_LBL->clear();
}

void TSelect_Entity_Frame::Enabled(bool AEnabled, bool AClear)
{
    if (AClear)
        Clear();
    Code_EDT->setEnabled(AEnabled);
    Name_LBL->setEnabled(AEnabled);
}

// Outer spaces are dropped, so " 12 " gives 12; a typed 0 and an unreadable text such as "12a"
// look the same to the caller.
int TSelect_Entity_Frame::Code() const
{
    bool ok = false;
    const int code = Code_EDT->text().trimmed().toInt(&ok);
    return ok ? code : 0;
}

void TSelect_Entity_Frame::Code_EDTExit()
{
    if (Code_EDT->text().isEmpty())
        Clear();
}

void TSelect_Entity_Frame::Code_EDTButtonClick()
{
    // Code 0 stands for no choice, so the click empties both controls.
    if (SelectedItem.Code != 0) {
        Code_EDT->setText(QString::number(SelectedItem.Code));
        Code_EDTExit();
    } else {
        Clear();
    }
}

bool TSelect_Entity_Frame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Code_EDT && Event->type() == QEvent::FocusOut)
        Code_EDTExit();
    // The event is passed on, so the edit still does its own focus handling.
    return QFrame::eventFilter(Watched, Event);
}
