#pragma once

#include <QString>

class QToolButton;
class QWidget;
class TSmartDateEdit_NRL;

// The cheque-date row of the entry dialogs: the date edit with its calendar and, beside it, the
// small button that tells how long is left until the date is due.
struct TDueDateRow
{
    QWidget *Row = nullptr;
    TSmartDateEdit_NRL *Date_EDT = nullptr;
    QToolButton *CalcRemainDate_BTN = nullptr;
};

TDueDateRow BuildDueDateRow(QWidget *Parent, const QString &FormName);

// "موعد سررسيد" with the due-date text of a complete date; a half-typed date shows nothing.
void ShowDueDate(TSmartDateEdit_NRL &Date);
