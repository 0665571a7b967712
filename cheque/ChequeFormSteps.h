#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "Utility/BaseDock_UNT.h"

class QPrinter;
class QWidget;
namespace Tarkeen {
class ReportPreview;
}

// The steps of the cheque form that leave it: pickers, dialogs and the preview.
// The form starts with the program's own; tests put theirs in place.
struct TChequeFormSteps
{
    std::function<TSelectedItem(const QString &SearchKey, const QString &CurrentId)> PickTemplate;
    std::function<bool(int TemplateId)> DesignTemplate;
    std::function<void(const QStringList &Items)> OpenReceiptPrint;
    // The description list as a picker; Code 0 for nothing picked.
    std::function<TSelectedItem()> PickDescription;
    // A new description from its items (group, text); answers whether it saved.
    std::function<bool(const QStringList &Items)> SaveDescription;
    // The print dialog on the printer; false when cancelled.
    std::function<bool(QPrinter &)> AskPrinter;
    // Runs the prepared preview (modally by default).
    std::function<void(Tarkeen::ReportPreview &)> RunPreview;
    // Runs the batch row dialog (modally by default).
    std::function<void(TBaseDock_FRM &)> RunBatchDialog;
};

// The program's own steps: the template and description lists as pickers, the
// designer, the voucher form, the print dialog over Parent and modal runs.
TChequeFormSteps ProgramChequeFormSteps(QWidget *Parent);
