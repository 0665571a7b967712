/*
 * Builds the bundle of callbacks through which the cheque form reaches other windows. The pickers
 * and SaveDescription open a form through ExecuteForm, prepare it in one callback and copy its
 * outcome into a local variable in the next, so a default value comes back when that second
 * callback does not run. The printer, preview and batch steps work on an object the caller passes
 * in by reference.
 */
#include "cheque/ChequeFormSteps.h"

#include <QPrintDialog>
#include <QPrinter>

#include "cheque/Description_Get_UNT.h"
#include "cheque/Description_List_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Templete_Get_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "platform/report/ReportPreview.h"

TChequeFormSteps ProgramChequeFormSteps(QWidget *Parent)
{
    TChequeFormSteps steps;
    steps.PickTemplate = [](const QString &Key, const QString &Id) {
        TSelectedItem picked;
        ExecuteForm(
            Templete_List_FRM,
            [&](TTemplete_List_FRM &Form) {
                Form.ID = Id;
                Form.init(fmSelective, Key);
            },
            [&](TTemplete_List_FRM &Form, int) { picked = {Form.SelectedItem.Code, Form.SelectedItem.Name}; });
        return picked;
    };
    steps.DesignTemplate = [](int Id) { return DesignChequeTemplate(Id).Changed; };
    steps.OpenReceiptPrint = [](const QStringList &Items) { ExecuteReceiptPrint(QVariant(Items)); };
    steps.PickDescription = [] {
        TSelectedItem picked;
        ExecuteForm(
            Description_List_FRM, [](TDescription_List_FRM &Form) { Form.init(fmSelective, QString()); },
            [&](TDescription_List_FRM &Form, int) { picked = Form.SelectedItem; });
        return picked;
    };
    steps.SaveDescription = [](const QStringList &Items) {
        bool saved = false;
        ExecuteForm(
            Description_Get_FRM, [&](TDescription_Get_FRM &Form) { Form.init(Items); },
            [&](TDescription_Get_FRM &Form, int) { saved = Form.IsChanged(); });
        return saved;
    };
    // Parent is captured as a bare pointer, so it must outlive the returned steps. The dialog
    // works on the caller's printer, so accepted settings land in that object.
    steps.AskPrinter = [Parent](QPrinter &Printer) {
        QPrintDialog dialog(&Printer, Parent);
        return dialog.exec() == QDialog::Accepted;
    };
    steps.RunPreview = [](Tarkeen::ReportPreview &Preview) { Preview.exec(); };
    steps.RunBatchDialog = [](TBaseDock_FRM &Dialog) { Dialog.exec(); };
    return steps;
}
