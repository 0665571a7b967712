/*
 * Builds a date edit with a small button beside it and wires the button to a box that tells the
 * due-date text of the date entered.
 */
#include "Utility/DueDateRow.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "Utility/ExceptionBoundary.h"
#include "Utility/Message_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"

TDueDateRow BuildDueDateRow(QWidget *Parent, const QString &FormName)
{
    TDueDateRow r;
    r.Row = new QWidget(Parent);
    auto *layout = new QHBoxLayout(r.Row);
    layout->setContentsMargins(0, 0, 0, 0);
    r.Date_EDT = new TSmartDateEdit_NRL(r.Row);
    r.Date_EDT->setObjectName(QStringLiteral("ChequeDate_EDT"));
    r.Date_EDT->SetCalendarButton(true);
    r.CalcRemainDate_BTN = new QToolButton(r.Row);
    r.CalcRemainDate_BTN->setObjectName(QStringLiteral("CalcRemainDate_BTN"));
    r.CalcRemainDate_BTN->setText(QStringLiteral("..."));
    // A click leaves the keyboard focus where it was, and Tab passes over the button.
    r.CalcRemainDate_BTN->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(r.Date_EDT, 1);
    layout->addWidget(r.CalcRemainDate_BTN);
    TSmartDateEdit_NRL *date = r.Date_EDT;
    // The row is the connection's context, so the link ends with it. The lambda holds copies of
    // the pointer and the name because r is a local, and Guarded keeps an exception from leaving
    // the slot.
    QObject::connect(r.CalcRemainDate_BTN, &QToolButton::clicked, r.Row,
                     [date, FormName] { Guarded(FormName, [date] { ShowDueDate(*date); }); });
    return r;
}

void ShowDueDate(TSmartDateEdit_NRL &Date)
{
    if (!Date.IsValid())
        return;
    ShowMessageOK(QStringLiteral("موعد سررسيد"), GetDueDateText(Date.Text()), mkInformation);
}
