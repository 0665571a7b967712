#pragma once

#include <QString>

#include "Utility/Setting_UNT.h"  // TSortDirection, TChequeReminderSetting

// How a dock form is opened.
enum TFormMode { fmNone, fmNew, fmEdit, fmList, fmSelective, fmReminder };

enum TTarkeenOpenMode { tomNormal, tomGroup, tomGroupSelected };

enum TOpenReportMode { ormPrint, ormPerview, ormDesign };

enum TReceiptPrint_OpenMode { rpoPayment, rpoReceipt };

// The row a list form returns when opened to pick one; Code 0 is nothing chosen.
struct TSelectedItem
{
    qint32 Code = 0;
    QString Name;
};

struct TChequeInfo
{
    QString BankName;
    QString BankBranch;
    QString BankAccount;
    QString Description;
    qint64 Price = 0;  // currency, in ten-thousandths
    QString ToName;
    QString Date;
    QString Serial;
    bool IsRegister = false;
};
